#!/usr/bin/env bash
# Builds Gubra and runs every test: the unit, widget, soak and end-to-end
# tests; the unit tests and the soak again under AddressSanitizer and
# UndefinedBehaviorSanitizer; a Release build with clang and its rule and
# flow tests; and bounded fuzzing runs, side by side, of gubra-selfplay, the
# network host and the legality of moves.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)

bash scripts/build.sh
echo "== tests"
(cd build && ctest --output-on-failure -j"$jobs")

echo "== sanitizers"
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Sanitize -DGUBRA_WERROR=ON -DGUBRA_BUILD_BENCH=OFF >/dev/null
cmake --build build-asan -j"$jobs" --target rules_tests flow_tests picture_tests net_tests gubra-soak
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
# Two groups of about a minute each, side by side on two cores.
(cd build-asan && ./rules_tests --gtest_brief=1 && ./picture_tests --gtest_brief=1 &&
    ./net_tests --gtest_brief=1) &
first=$!
(cd build-asan && ./flow_tests --gtest_brief=1 && ./gubra-soak --games 3000 --seed 20261217) &
second=$!
wait "$first"
wait "$second"

echo "== clang, Release"
# Every target but the benchmarks, every warning an error.
CXX=clang++-14 cmake -S . -B build-clang -DCMAKE_BUILD_TYPE=Release -DGUBRA_WERROR=ON \
    -DGUBRA_BUILD_BENCH=OFF >/dev/null
cmake --build build-clang -j"$jobs"
(cd build-clang && ./rules_tests --gtest_brief=1 && ./flow_tests --gtest_brief=1 &&
    ./net_tests --gtest_brief=1)

echo "== fuzzing"
CXX=clang++-14 cmake -S . -B build-fuzz -DGUBRA_FUZZ=ON -DGUBRA_WERROR=ON -DGUBRA_BUILD_BENCH=OFF >/dev/null
cmake --build build-fuzz -j"$jobs" --target selfplay_fuzz host_fuzz legality_fuzz
# The three run side by side, each on its own corpus; any one failing fails.
fuzz() { # NAME CORPUS SECONDS
    local corpus out status=0
    corpus=$(mktemp -d)
    out=$(mktemp)
    cp "$2"/* "$corpus"/
    ./build-fuzz/"$1" -max_total_time="$3" -timeout=10 -rss_limit_mb=2048 \
        -print_final_stats=1 "$corpus" >"$out" 2>&1 || status=$?
    echo "== $1"
    tail -n 12 "$out"
    rm -rf "$corpus" "$out"
    return "$status"
}
# Whole games from a seed; the lines the network host reads, from several
# connections at once; placed pieces and moves as a peer might send them,
# against the jump tree.
fuzz selfplay_fuzz tests/fuzz/corpus "${GUBRA_FUZZ_SECONDS:-60}" &
selfplay=$!
fuzz host_fuzz tests/fuzz/host_corpus "${GUBRA_HOST_FUZZ_SECONDS:-30}" &
host=$!
fuzz legality_fuzz tests/fuzz/legality_corpus "${GUBRA_LEGALITY_FUZZ_SECONDS:-30}" &
legality=$!
wait "$selfplay"
wait "$host"
wait "$legality"

echo "test.sh: every test passed"
