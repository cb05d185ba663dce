#!/usr/bin/env bash
# Installs what building and testing Gubra needs on Debian 12, if missing.
set -euo pipefail

packages=(g++ cmake make pkg-config qt6-base-dev libgtest-dev libgmock-dev
          libbenchmark-dev xvfb xdotool x11-utils clang-14 libclang-rt-14-dev
          dpkg-dev file appstream desktop-file-utils qt6-translations-l10n
          shared-mime-info qt6-l10n-tools qt6-tools-dev openbox wmctrl ccache libasound2
          openssl libboost-dev libssl-dev)

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
