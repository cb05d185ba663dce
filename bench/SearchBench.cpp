// Speed of the search: complete moves generated per second in the positions
// of seeded random playouts, and the stronger computers' decisions over a
// fixed set of positions from every set-up.
#include "BitBoard.h"
#include "Engine.h"
#include "Playouts.h"
#include "TreeMoves.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace {

using namespace gubra;

// A board with nobody moved yet and player 1 to move. The rules object is local, and only the
// board built from it is returned.
SearchBoard Start(bool square, int players) {
    UnitTahy g;
    g.CurrentPlayer = 1;
    g.SetUpBoard(square, static_cast<std::uint8_t>(players));
    SearchBoard b(g);
    return b;
}

std::uint8_t Next(const SearchBoard& b) {
    return NextPlayer(b.SideToMove(), b.Geometry().playerCount);
}

// Random legal moves from the start, the same every run.
SearchBoard Playout(bool square, int players, int plies, unsigned seed) {
    // A player without a move still passes the turn but draws no random number. With the same
    // seed, a longer playout runs through the shorter one's positions: the board after 30 plies
    // lies on the way to the one after 60.
    SearchBoard b = Start(square, players);
    MoveGenScratch gen;
    MoveList list;
    std::mt19937 rng(seed);
    for (int k = 0; k < plies; ++k) {
        gen.Generate(b, list);
        if (list.size > 0) b.Make(list.moves[rng() % std::uint32_t(list.size)]);
        b.SetSideToMove(Next(b));
    }
    return b;
}

// Only the generator is timed: the positions of a few seeded random
// playouts are laid out beforehand, every ply of each game.
std::vector<SearchBoard> PlayoutPositions(bool square, int players) {
    // Seed 42, four games of 150 plies, keeping every ply: 600 positions, each taken before its
    // ply is played.
    return bench::PlayoutPositions(square, players, 42, 4, 150, 1);
}

// Both counters are totals that the library divides by the elapsed time. One iteration generates
// for one position, so the iteration count serves as the number of positions.
void Rates(benchmark::State& state, std::int64_t moves) {
    state.counters["moves/s"] = benchmark::Counter(double(moves), benchmark::Counter::kIsRate);
    state.counters["positions/s"] =
        benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

// Every move of each position in turn, over and over.
template <class Generator, class Position>
void Generating(benchmark::State& state, Generator& gen, const std::vector<Position>& positions) {
    // The list is reused from one position to the next. `positions` must not be empty, since the
    // first pass reads element 0 before any check of the index.
    MoveList list;
    std::int64_t moves = 0;
    std::size_t i = 0;
    for (auto _ : state) {
        gen.Generate(positions[i], list);
        moves += list.size;
        // Makes the list's contents count as used, so the optimizer cannot drop the generation
        // whose moves are otherwise only counted.
        benchmark::DoNotOptimize(list.moves.data());
        // Wraps by comparison, which keeps a division out of the timed loop. The library picks the
        // number of iterations, so a run may stop partway through the positions.
        if (++i == positions.size()) i = 0;
    }
    Rates(state, moves);
}

void MoveGeneration(benchmark::State& state, bool square, int players) {
    const std::vector<SearchBoard> positions = PlayoutPositions(square, players);
    MoveGenScratch gen;
    Generating(state, gen, positions);
}
BENCHMARK_CAPTURE(MoveGeneration, star3, false, 3);
BENCHMARK_CAPTURE(MoveGeneration, square4, true, 4);
BENCHMARK_CAPTURE(MoveGeneration, square2, true, 2);
BENCHMARK_CAPTURE(MoveGeneration, square1, true, 1);
BENCHMARK_CAPTURE(MoveGeneration, star1, false, 1);

// The same positions and the same complete moves, on sets of cells.
void BitMoveGeneration(benchmark::State& state, bool square, int players) {
    const std::vector<SearchBoard> boards = PlayoutPositions(square, players);
    // One geometry serves all the boards, because they come from games of the same set-up. It and
    // the bit boards are built before the timed loop starts.
    const auto geometry = BitGeometry::From(boards.front().Geometry());
    std::vector<BitBoard> positions;
    for (const SearchBoard& b : boards) positions.emplace_back(b, geometry);
    BitMoveGen gen;
    Generating(state, gen, positions);
}
BENCHMARK_CAPTURE(BitMoveGeneration, star3, false, 3);
BENCHMARK_CAPTURE(BitMoveGeneration, square4, true, 4);
BENCHMARK_CAPTURE(BitMoveGeneration, square2, true, 2);
BENCHMARK_CAPTURE(BitMoveGeneration, square1, true, 1);
BENCHMARK_CAPTURE(BitMoveGeneration, star1, false, 1);

// Not a speed: a fixed count of positions from seeded random games, and
// scattered pieces now and then, on which both generators must give the
// same moves; every sixteenth also against the rules unit's jump tree. The
// CI tests check thousands; this checks a million over the five set-ups.
std::vector<SearchMove> SortedMoves(const MoveList& list) {
    // The generators may list the same moves in different orders, so the lists are compared only
    // after sorting.
    return test::SortedMoves({list.begin(), list.end()});
}

using test::TreeMoves;

// Places each piece by drawing cells until one is on the board, free and usable for its player.
// The loop has no other exit, so every piece needs such a cell to be left.
void Scatter(UnitTahy& g, std::mt19937& rng) {
    // Clears the marks of the opening layout first; otherwise cells whose pieces are about to be
    // moved away would still count as taken.
    for (auto& column : g.Occupied) column.fill(0);
    for (std::uint8_t p = 1; p <= 4; ++p) {
        // All four numbers are tried because the players of a game need not be numbered without
        // gaps.
        if (!TakesPart(p, g.PlayerCount)) continue;
        for (int i = 1; i <= g.PieceCount; ++i)
            for (;;) {
                const int x = 1 + int(rng() % std::uint32_t(g.BoardWidth));
                const int y = 1 + int(rng() % std::uint32_t(g.BoardHeight));
                if (g.CellKind[x][y] == Field::None || g.Occupied[x][y] || !g.UsableFor(p, x, y))
                    continue;
                g.Pieces[p][i] = {x, y};
                g.Occupied[x][y] = 1;
                break;
            }
    }
}

void BitCrossCheck(benchmark::State& state, bool square, int players) {
    UnitTahy g;
    g.CurrentPlayer = 1;
    g.SetUpBoard(square, static_cast<std::uint8_t>(players));
    const auto search = SearchGeometry::From(g);
    const auto bits = BitGeometry::From(*search);
    MoveGenScratch old;
    BitMoveGen gen;
    MoveList list;
    // Each set-up gets its own repeatable sequence: square4 is seeded with 900 + 10 + 4 = 914,
    // star3 with 900 + 0 + 3 = 903.
    std::mt19937 rng(unsigned(900 + square * 10 + players));
    std::int64_t positions = 0, moves = 0;
    int ply = 0;
    for (auto _ : state) {
        // A new game starts every 200 plies, so 200,000 iterations play 1,000 games. About one in
        // eight starts from scattered pieces.
        if (ply == 0) {
            g.CurrentPlayer = 1;
            g.SetUpBoard(square, static_cast<std::uint8_t>(players));
            if (rng() % 8 == 0) Scatter(g, rng);
        }
        // The rules object `g` holds the game, and both boards are built anew from it each ply, so
        // the two generators and the jump tree all judge the same position.
        const SearchBoard board(g, search);
        old.Generate(board, list);
        // A copy, because the next generator writes into the same `list`.
        const std::vector<SearchMove> expected = SortedMoves(list);
        gen.Generate(BitBoard(board, bits), list);
        if (SortedMoves(list) != expected) {
            state.SkipWithError(
                ("the generators differ at position " + std::to_string(positions)).c_str());
            break;
        }
        if (positions % 16 == 0 && TreeMoves(g) != expected) {
            state.SkipWithError(
                ("the rules differ at position " + std::to_string(positions)).c_str());
            break;
        }
        ++positions;
        moves += std::int64_t(expected.size());
        const std::uint8_t p = g.CurrentPlayer;
        if (!expected.empty()) {
            // Drawn from the sorted moves, so the course of the game does not depend on the order
            // in which a generator finds them.
            const SearchMove m = expected[rng() % expected.size()];
            const CellPos a = PosOf(m.from), b = PosOf(m.to);
            for (int i = 1; i <= g.PieceCount; ++i)
                if (g.Pieces[p][i] == a) g.Pieces[p][i] = b;
            // The move is applied by hand, so the piece table and the occupied marks must change
            // together; the next ply's boards are built from both.
            g.Occupied[a.x][a.y] = 0;
            g.Occupied[b.x][b.y] = 1;
        }
        g.CurrentPlayer = NextPlayer(p, g.PlayerCount);
        if (++ply == 200) ply = 0;
    }
    state.counters["positions"] = double(positions);
    state.counters["moves"] = double(moves);
}
BENCHMARK_CAPTURE(BitCrossCheck, square1, true, 1)->Iterations(200000);
BENCHMARK_CAPTURE(BitCrossCheck, square2, true, 2)->Iterations(200000);
BENCHMARK_CAPTURE(BitCrossCheck, square4, true, 4)->Iterations(200000);
BENCHMARK_CAPTURE(BitCrossCheck, star1, false, 1)->Iterations(200000);
BENCHMARK_CAPTURE(BitCrossCheck, star3, false, 3)->Iterations(200000);

// Positions after 0, 30 and 60 random plies of every set-up.
void Decision(benchmark::State& state, Strength strength, bool square, int players, int plies) {
    const SearchBoard b = Playout(square, players, plies, 7);
    Engine engine;
    std::uint64_t nodes = 0;
    for (auto _ : state) {
        const EngineResult r = engine.Choose(b, strength, {NoCell, NoCell});
        // Overwritten each time, so the counter shows the nodes of the last decision, not a sum.
        nodes = r.nodes;
        benchmark::DoNotOptimize(r);
    }
    state.counters["nodes"] = double(nodes);
}

// Two strengths, five set-ups and three depths give 30 benchmarks, with names such as
// `Decision/Mistr/star3/30` that a filter can pick out.
void RegisterDecisions() {
    struct SetUp {
        const char* name;
        bool square;
        int players;
    };
    const SetUp setups[] = {{"square1", true, 1},
                            {"square2", true, 2},
                            {"square4", true, 4},
                            {"star1", false, 1},
                            {"star3", false, 3}};
    for (auto [strength, name] :
         {std::pair{Strength::Pokrocily, "Pokrocily"}, std::pair{Strength::Mistr, "Mistr"}})
        for (const SetUp& s : setups)
            for (int plies : {0, 30, 60})
                benchmark::RegisterBenchmark(
                    (std::string("Decision/") + name + "/" + s.name + "/" + std::to_string(plies))
                        .c_str(),
                    [=, strength = strength](benchmark::State& st) {
                        // Runs long after the registering function has returned, so the set-up and
                        // the depth are captured by value. `strength` is a structured binding,
                        // which C++17 does not let a lambda capture implicitly, hence its own
                        // initializer.
                        Decision(st, strength, s.square, s.players, plies);
                    })
                    ->Unit(benchmark::kMillisecond);
}

} // namespace

int main(int argc, char** argv) {
    // Must come before the run, which covers only what is registered by then; the captured
    // benchmarks above register themselves during static initialization.
    RegisterDecisions();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
