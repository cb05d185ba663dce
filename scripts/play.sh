#!/usr/bin/env bash
# Builds the game alone (not the tests, tools and benchmarks) and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh gubra
exec build/gubra "$@"
