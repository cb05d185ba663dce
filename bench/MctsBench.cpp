// Speed of Mistr's tree search on the star against two: its playouts a
// second, and a whole decision of today's Mistr beside the Mistr from before
// the tree search, over the same positions of seeded random games.
#include "Engine.h"
#include "Mcts.h"
#include "Playouts.h"

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

namespace {

using namespace gubra;

// Every tenth ply of a few seeded random games, while all still move.
std::vector<SearchBoard> Positions(bool square, int players) {
    return bench::PlayoutPositions(square, players, 41, 3, 60, 10);
}

void TreeSearch(benchmark::State& state, bool square, int players) {
    const std::vector<SearchBoard> positions = Positions(square, players);
    MoveGenScratch gen;
    MoveList roots;
    std::uint64_t playouts = 0, moves = 0;
    std::size_t i = 0;
    for (auto _ : state) {
        gen.Generate(positions[i], roots);
        const MctsResult r = ChooseByMcts(positions[i], roots, CrowdMcts);
        playouts += r.playouts;
        moves += r.positions;
        benchmark::DoNotOptimize(r.move);
        if (++i == positions.size()) i = 0;
    }
    state.counters["playouts/s"] =
        benchmark::Counter(double(playouts), benchmark::Counter::kIsRate);
    state.counters["moves/s"] = benchmark::Counter(double(moves), benchmark::Counter::kIsRate);
}
BENCHMARK_CAPTURE(TreeSearch, star3, false, 3)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(TreeSearch, square4, true, 4)->Unit(benchmark::kMillisecond);

void Decision(benchmark::State& state, bool square, int players, Strength strength) {
    const std::vector<SearchBoard> positions = Positions(square, players);
    Engine engine;
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(engine.Choose(positions[i], strength, {NoCell, NoCell}).move);
        if (++i == positions.size()) i = 0;
    }
}
BENCHMARK_CAPTURE(Decision, star3_before, false, 3, Strength::MistrPlan)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Decision, star3_now, false, 3, Strength::Mistr)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
