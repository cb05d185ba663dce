#!/usr/bin/env bash
# Configures and builds Gubra into build/ (dependencies first). With target
# names, builds only those and what they need (the game alone starts sooner);
# without, everything.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DGUBRA_WERROR=ON >/dev/null
if [ $# -gt 0 ]; then
    targets=()
    for t in "$@"; do targets+=(--target "$t"); done
    cmake --build build -j"$(nproc)" "${targets[@]}"
else
    cmake --build build -j"$(nproc)"
fi
