#!/usr/bin/env bash
# Configures and builds Gubra into build/ (dependencies first).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DGUBRA_WERROR=ON >/dev/null
cmake --build build -j"$(nproc)"
