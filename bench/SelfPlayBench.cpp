// Whole computer games of the five standard set-ups, through the turn flow.
#include "SelfPlay.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <sstream>

namespace {

void BM_SelfPlayGame(benchmark::State& state) {
    static const char* const boards[] = {"square", "square", "square", "star", "star"};
    static const char* const players[] = {"1", "2", "4", "1", "3"};
    const auto k = static_cast<std::size_t>(state.range(0));
    const std::vector<std::string> args{"--board", boards[k], "--players", players[k]};
    std::size_t lines = 0;
    for (auto _ : state) {
        std::istringstream in;
        std::ostringstream out, err;
        benchmark::DoNotOptimize(gubra::RunSelfPlay(args, in, out, err));
        const std::string text = out.str();
        lines = static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
    }
    state.SetLabel(std::string(boards[k]) + "/" + players[k] + " events=" + std::to_string(lines));
}
BENCHMARK(BM_SelfPlayGame)->DenseRange(0, 4)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
