#!/usr/bin/env bash
# Start-up to the first painted frame (median of ten runs) and peak memory,
# under a private X server at 1280 pixels (cell size 48).
# Usage: bench/startup.sh [BUILD_DIR]
set -euo pipefail
build=${1:-build}
work=$(mktemp -d)
trap 'kill $xvfb 2>/dev/null || true; rm -rf "$work"' EXIT
exec 5>"$work/display"
Xvfb -displayfd 5 -screen 0 1280x1024x24 -nolisten tcp -noreset >/dev/null 2>&1 &
xvfb=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.05; done
export DISPLAY=":$(cat "$work/display")" XDG_RUNTIME_DIR="$work"
# The bench's settings and kept games, never the user's.
export XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data"
for _ in $(seq 100); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.05; done
for _ in $(seq 10); do "$build/startup_bench" >>"$work/runs" 2>/dev/null; done
grep 'first frame' "$work/runs" | awk '{print $3}' | sort -n |
    awk '{a[NR]=$1} END {printf "start-up to first frame: median %.1f ms, min %.1f, max %.1f (10 runs)\n", (a[5]+a[6])/2, a[1], a[NR]}'
grep 'peak memory' "$work/runs" | awk '{print $3}' | sort -n | tail -1 |
    awk '{printf "peak memory: %.1f MB (largest of 10 runs)\n", $1}'
