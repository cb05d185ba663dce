#!/usr/bin/env bash
# Builds Gubra and runs every test: the unit, widget, soak and end-to-end
# tests; the unit tests and the soak again under AddressSanitizer and
# UndefinedBehaviorSanitizer; a Release build with clang and its rule and
# flow tests; and bounded fuzzing runs of gubra-selfplay and the network host.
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
corpus=$(mktemp -d)
cp tests/fuzz/corpus/* "$corpus"/
./build-fuzz/selfplay_fuzz -max_total_time="${GUBRA_FUZZ_SECONDS:-60}" -timeout=10 \
    -rss_limit_mb=2048 -print_final_stats=1 "$corpus" 2>&1 | tail -n 12
rm -rf "$corpus"
# The lines the network host reads, from several connections at once.
corpus=$(mktemp -d)
cp tests/fuzz/host_corpus/* "$corpus"/
./build-fuzz/host_fuzz -max_total_time="${GUBRA_HOST_FUZZ_SECONDS:-30}" -timeout=10 \
    -rss_limit_mb=2048 -print_final_stats=1 "$corpus" 2>&1 | tail -n 12
rm -rf "$corpus"
# Placed pieces and moves as a peer might send them, against the jump tree.
corpus=$(mktemp -d)
cp tests/fuzz/legality_corpus/* "$corpus"/
./build-fuzz/legality_fuzz -max_total_time="${GUBRA_LEGALITY_FUZZ_SECONDS:-30}" -timeout=10 \
    -rss_limit_mb=2048 -print_final_stats=1 "$corpus" 2>&1 | tail -n 12
rm -rf "$corpus"

echo "test.sh: every test passed"
