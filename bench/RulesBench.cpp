// Speed of the rules: legality tests and whole jump trees from busy positions.
#include "UnitTahy.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

using gubra::CellPos;
using gubra::JumpNode;
using gubra::UnitTahy;

void NewGame(UnitTahy& g, bool square, int players) {
    g.CurrentPlayer = 1;
    g.SetUpBoard(square, static_cast<std::uint8_t>(players));
}

void Move(UnitTahy& g, int p, int i, int x, int y) {
    const CellPos from = g.Pieces[p][i];
    g.Occupied[from.x][from.y] = 0;
    g.Pieces[p][i] = {x, y};
    g.Occupied[x][y] = 1;
}

// Moves other pieces than player 1's piece `mover` onto `cells`, taking
// them from the last player backwards.
void Scatter(UnitTahy& g, const std::vector<CellPos>& cells, int mover) {
    std::size_t k = 0;
    for (int p = g.PlayerCount == 2 ? 3 : g.PlayerCount; p >= 1 && k < cells.size(); --p)
        for (int i = 1; i <= g.PieceCount && k < cells.size(); ++i)
            if (!(p == 1 && i == mover)) {
                Move(g, p, i, cells[k].x, cells[k].y);
                ++k;
            }
}

// Mid-game square: pieces on every even/even cell of the middle, so one piece
// from (3, 3) chains diagonal jumps over most of the board.
void MidGameSquare(UnitTahy& g) {
    NewGame(g, true, 4);
    std::vector<CellPos> cells;
    for (int x = 4; x <= 12; x += 2)
        for (int y = 4; y <= 12; y += 2) cells.push_back({x, y});
    Scatter(g, cells, 1);
    Move(g, 1, 1, 3, 3);
}

// Mid-game star: the interior's even rows full, so player 1's piece on
// (7, 13) climbs row by row through the hexagon.
void MidGameStar(UnitTahy& g) {
    NewGame(g, false, 3);
    std::vector<CellPos> cells;
    for (int y = 6; y <= 12; y += 2)
        for (int x = 4; x <= 10; ++x) cells.push_back({x, y});
    Scatter(g, cells, 13);
}

double SumDistances(const JumpNode* n, int dirs) {
    double sum = n->Distance;
    for (int d = 1; d <= dirs; ++d)
        if (n->Child[d]) sum += SumDistances(n->Child[d], dirs);
    return sum;
}

std::size_t CountNodes(const JumpNode* n, int dirs) {
    std::size_t c = 1;
    for (int d = 1; d <= dirs; ++d)
        if (n->Child[d]) c += CountNodes(n->Child[d], dirs);
    return c;
}

// The piece with the largest tree, so the figure is for a busy tree.
int BusiestPiece(UnitTahy& g, std::size_t& nodes) {
    int best = 1;
    nodes = 0;
    for (int i = 1; i <= g.PieceCount; ++i) {
        const CellPos a = g.Pieces[g.CurrentPlayer][i];
        g.UpdateTargetPoint();
        g.CreateJumpRoot(a.x, a.y);
        g.ExpandJumpNode(g.JumpTreeRoot);
        const std::size_t n = CountNodes(g.JumpTreeRoot, g.DirectionCount);
        g.FreeJumpTree(g.JumpTreeRoot);
        if (n > nodes) {
            nodes = n;
            best = i;
        }
    }
    return best;
}

void SetUpPosition(UnitTahy& g, int which) {
    switch (which) {
    case 0:
        NewGame(g, true, 4);
        break;
    case 1:
        MidGameSquare(g);
        break;
    case 2:
        NewGame(g, false, 3);
        break;
    default:
        MidGameStar(g);
        break;
    }
}

const char* const PositionNames[] = {"square4/start", "square4/midgame", "star3/start",
                                     "star3/midgame"};

void BM_JumpTree(benchmark::State& state) {
    UnitTahy g;
    SetUpPosition(g, static_cast<int>(state.range(0)));
    std::size_t nodes = 0;
    const CellPos a = g.Pieces[1][BusiestPiece(g, nodes)];
    for (auto _ : state) {
        g.UpdateTargetPoint();
        g.CreateJumpRoot(a.x, a.y);
        g.ExpandJumpNode(g.JumpTreeRoot);
        // Walk it as the computer player does.
        benchmark::DoNotOptimize(SumDistances(g.JumpTreeRoot, g.DirectionCount));
        g.FreeJumpTree(g.JumpTreeRoot);
    }
    state.SetLabel(std::string(PositionNames[state.range(0)]) + " nodes=" + std::to_string(nodes));
}
BENCHMARK(BM_JumpTree)->DenseRange(0, 3);

void BM_IsLegalMove(benchmark::State& state) {
    UnitTahy g;
    SetUpPosition(g, static_cast<int>(state.range(0)));
    std::size_t nodes = 0;
    const CellPos a = g.Pieces[1][BusiestPiece(g, nodes)];
    // A destination that no chain reaches: the whole tree is searched.
    std::int32_t bx = 0, by = 0;
    for (int x = 1; x <= g.BoardWidth && bx == 0; ++x)
        for (int y = g.BoardHeight; y >= 1 && bx == 0; --y)
            if (g.CellKind[x][y] != gubra::Field::None && g.Occupied[x][y] == 0) {
                bx = x;
                by = y;
            }
    for (auto _ : state) benchmark::DoNotOptimize(g.IsLegalMove(a.x, a.y, bx, by));
    state.SetLabel(std::string(PositionNames[state.range(0)]) + " nodes=" + std::to_string(nodes));
}
BENCHMARK(BM_IsLegalMove)->DenseRange(0, 3);

void BM_ChooseComputerMove(benchmark::State& state) {
    UnitTahy g;
    SetUpPosition(g, static_cast<int>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(g.ChooseComputerMove());
    state.SetLabel(PositionNames[state.range(0)]);
}
BENCHMARK(BM_ChooseComputerMove)->DenseRange(0, 3);

} // namespace

BENCHMARK_MAIN();
