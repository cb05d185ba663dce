#!/usr/bin/env bash
# The embedded images are exactly what the generator makes.
set -euo pipefail
build=${1:?build directory}
resources=$(cd "$(dirname "$0")/../resources" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$build/make_images" "$work"
for f in FIGURA.bmp POLEDOMTM.bmp POLEDOMSV.bmp POLETMAVE.bmp POLESVETE.bmp MAINICON.ico; do
    cmp "$work/$f" "$resources/$f" || { echo "FAIL: $f differs from the generator's" >&2; exit 1; }
done
echo "images: passed"
