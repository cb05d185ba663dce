// The search's board: its moves agree with the rules on random positions of
// every set-up, and making and unmaking a move restores it exactly.
#include "SearchBoard.h"
#include "BoardFixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

namespace gubra::test {
namespace {

void TreeCells(const JumpNode* n, int directions, std::vector<Cell>& out) {
    for (int d = 1; d <= directions; ++d)
        if (const JumpNode* c = n->Child[d]) {
            out.push_back(CellOf(c->X, c->Y));
            TreeCells(c, directions, out);
        }
}

// Every destination of the piece on `at` by the rules: its steps and every
// node of its jump tree but the root.
std::vector<Cell> RuleMoves(UnitTahy& g, CellPos at) {
    std::vector<Cell> out;
    for (std::uint8_t d = 1; d <= g.DirectionCount; ++d) {
        std::int32_t nx = 0, ny = 0;
        if (g.StepTarget(d, at.x, at.y, nx, ny)) out.push_back(CellOf(nx, ny));
    }
    g.UpdateTargetPoint();
    g.CreateJumpRoot(at.x, at.y);
    g.ExpandJumpNode(g.JumpTreeRoot);
    TreeCells(g.JumpTreeRoot, g.DirectionCount, out);
    g.FreeJumpTree(g.JumpTreeRoot);
    return out;
}

// Random legal moves from the start, chosen through the rules alone, so the
// positions are as crowded as real games.
void RandomPlayout(UnitTahy& g, std::mt19937& rng, int moves) {
    const std::vector<int> seats = Seats(g.PlayerCount);
    for (int k = 0; k < moves; ++k) {
        const int p = seats[std::size_t(k) % seats.size()];
        g.CurrentPlayer = static_cast<std::uint8_t>(p);
        for (int tries = 0; tries < 20; ++tries) {
            const int i = 1 + int(rng() % g.PieceCount);
            const CellPos at = g.Pieces[p][i];
            const std::vector<Cell> to = RuleMoves(g, at);
            if (to.empty()) continue;
            const CellPos t = PosOf(to[rng() % to.size()]);
            g.Occupied[at.x][at.y] = 0;
            Put(g, p, i, t.x, t.y);
            break;
        }
    }
}

class SearchMoves : public ::testing::TestWithParam<SetUpParam> {};

TEST_P(SearchMoves, AgreeWithTheRulesOnRandomPositions) {
    const auto [square, players] = GetParam();
    std::mt19937 rng(square * 100 + players);
    MoveGenScratch scratch;
    MoveList list;
    UnitTahy g;
    NewGame(g, square, players);
    const auto geometry = SearchGeometry::From(g);
    for (int round = 0; round < 2000; ++round) {
        NewGame(g, square, players);
        if (round % 2 == 0)
            Scatter(g, rng);
        else
            RandomPlayout(g, rng, int(rng() % 120));
        for (int p : Seats(players)) {
            g.CurrentPlayer = static_cast<std::uint8_t>(p);
            const SearchBoard board(g, geometry);
            scratch.Generate(board, list);
            std::vector<SearchMove> fast(list.begin(), list.end());
            std::vector<SearchMove> rules;
            for (int i = 1; i <= g.PieceCount; ++i) {
                const CellPos at = g.Pieces[p][i];
                for (Cell to : RuleMoves(g, at)) rules.push_back({CellOf(at.x, at.y), to});
            }
            auto order = [](SearchMove a, SearchMove b) {
                return a.from != b.from ? a.from < b.from : a.to < b.to;
            };
            std::sort(fast.begin(), fast.end(), order);
            std::sort(rules.begin(), rules.end(), order);
            ASSERT_EQ(fast, rules) << "round " << round << " player " << p;
            for (SearchMove m : fast) {
                const CellPos a = PosOf(m.from), b = PosOf(m.to);
                ASSERT_TRUE(g.IsLegalMove(a.x, a.y, b.x, b.y));
            }
        }
    }
}

// Endgames: p's target camp full or nearly full of his own and other
// players' pieces, the rest packed around it so that walls form, some
// players resigned. The search must count p as finished exactly when the
// rules do, whoever of the others has resigned or finished.
class SearchFinish : public ::testing::TestWithParam<SetUpParam> {};

TEST_P(SearchFinish, AgreesWithTheRules) {
    const auto [square, players] = GetParam();
    std::mt19937 rng(square * 10 + players);
    UnitTahy g;
    NewGame(g, square, players);
    const auto geometry = SearchGeometry::From(g);
    const std::vector<int> seats = Seats(players);
    int finished = 0, walled = 0, open = 0;
    for (int round = 0; round < 3000; ++round) {
        NewGame(g, square, players);
        ClearBoard(g);
        const int p = seats[rng() % seats.size()];
        std::array<int, 5> placed{};
        auto put = [&](int q, Cell c) {
            const CellPos at = PosOf(c);
            Put(g, q, ++placed[q], at.x, at.y);
        };
        auto usableFor = [&](int q, Cell c) { return geometry->usable[q][c] != 0; };
        for (int i = 0; i < g.PieceCount; ++i) {
            const Cell c = geometry->targetCells[p][std::size_t(i)];
            const int roll = int(rng() % 100);
            const int other = seats[rng() % seats.size()];
            if (roll < 3) continue;
            if (roll < 25 && other != p && usableFor(other, c))
                put(other, c);
            else
                put(p, c);
        }
        // The rest from the cells nearest p's camp outwards, each skipped
        // now and then, so the camp's surroundings are crowded.
        std::vector<Cell> near;
        for (Cell c = 0; c < CellCount; ++c)
            if (geometry->usable[p][c] || geometry->inTarget[p][c]) near.push_back(c);
        std::stable_sort(near.begin(), near.end(), [&](Cell a, Cell b) {
            return geometry->cost[p][a] < geometry->cost[p][b];
        });
        for (int q : seats)
            for (Cell c : near) {
                if (placed[q] == g.PieceCount) break;
                const CellPos at = PosOf(c);
                if (g.Occupied[at.x][at.y] || !usableFor(q, c) || rng() % 4 == 0) continue;
                put(q, c);
            }
        for (int q : seats) {
            ASSERT_EQ(placed[q], g.PieceCount);
            g.Resigned[q] = q != p && rng() % 5 == 0;
        }
        g.CurrentPlayer = static_cast<std::uint8_t>(p);
        SearchBoard board(g, geometry);
        // Players who have finished no longer move, but fill nothing.
        for (int q : seats)
            if (q != p && !g.Resigned[q] && rng() % 4 == 0)
                board.SetActive(static_cast<std::uint8_t>(q), false);
        const bool rules = g.HasFinished();
        ASSERT_EQ(board.Home(static_cast<std::uint8_t>(p)), rules) << "round " << round;
        bool foreign = false;
        for (Cell c : geometry->targetCells[p]) {
            const CellPos at = PosOf(c);
            foreign |= g.Occupied[at.x][at.y] && board.Owner(c) != p;
        }
        finished += rules;
        walled += rules && foreign;
        open += !rules;
    }
    // Both answers, and finishes that needed another player's piece.
    EXPECT_GT(finished, 50);
    EXPECT_GT(walled, 20);
    EXPECT_GT(open, 50);
}

INSTANTIATE_TEST_SUITE_P(EveryBoard, SearchMoves, ::testing::ValuesIn(EverySetUp), SetUpName);

// Alone, nothing but a player's own pieces can fill his camp.
INSTANTIATE_TEST_SUITE_P(WithOthers, SearchFinish, ::testing::ValuesIn(SetUpsWithOthers),
                         SetUpName);

TEST(SearchBoard, MakeAndUnmakeRestoreEverything) {
    std::mt19937 rng(7);
    UnitTahy g;
    NewGame(g, false, 3);
    RandomPlayout(g, rng, 60);
    g.CurrentPlayer = 2;
    SearchBoard board(g);
    MoveGenScratch scratch;
    MoveList list;
    scratch.Generate(board, list);
    ASSERT_GT(list.size, 0);
    for (SearchMove m : list) {
        const std::uint64_t hash = board.Hash();
        const std::int32_t cost = board.CostSum(2);
        board.Make(m);
        EXPECT_NE(board.Hash(), hash);
        // The kept sums equal a board built afresh from the moved position.
        UnitTahy moved;
        NewGame(moved, false, 3);
        moved.Occupied = g.Occupied;
        moved.Pieces = g.Pieces;
        const CellPos a = PosOf(m.from), b = PosOf(m.to);
        for (int i = 1; i <= g.PieceCount; ++i)
            if (moved.Pieces[2][i] == a) moved.Pieces[2][i] = b;
        moved.Occupied[a.x][a.y] = 0;
        moved.Occupied[b.x][b.y] = 1;
        moved.CurrentPlayer = 2;
        const SearchBoard fresh(moved);
        EXPECT_EQ(board.Hash(), fresh.Hash());
        EXPECT_EQ(board.CostSum(2), fresh.CostSum(2));
        EXPECT_EQ(board.Outside(2), fresh.Outside(2));
        board.Unmake(m);
        EXPECT_EQ(board.Hash(), hash);
        EXPECT_EQ(board.CostSum(2), cost);
    }
}

TEST(SearchBoard, TheCheapestCellsAreTheTargetCamp) {
    for (auto [square, players] : {std::pair{true, 1}, std::pair{true, 4}, std::pair{false, 3}}) {
        UnitTahy g;
        NewGame(g, square, players);
        const auto geo = SearchGeometry::From(g);
        for (int p : Seats(players)) {
            std::vector<std::pair<int, bool>> cells; // cost, in the target camp
            for (int x = 1; x <= g.BoardWidth; ++x)
                for (int y = 1; y <= g.BoardHeight; ++y)
                    if (geo->usable[p][CellOf(x, y)])
                        cells.push_back({geo->cost[p][CellOf(x, y)], g.InTargetOf(p, x, y)});
            std::sort(cells.begin(), cells.end());
            for (std::size_t i = 0; i < cells.size(); ++i)
                EXPECT_EQ(cells[i].second, i < g.PieceCount) << square << players << " p" << p;
            EXPECT_LT(cells[g.PieceCount - 1].first, cells[g.PieceCount].first);
        }
    }
}

TEST(SearchBoard, PathsFollowTheJumpChain) {
    UnitTahy g;
    NewGame(g, true, 1);
    ClearBoard(g);
    Put(g, 1, 1, 8, 8);
    Put(g, 1, 2, 9, 8);
    Put(g, 1, 3, 10, 9);
    Put(g, 1, 4, 11, 10);
    const SearchBoard board(g);
    MoveGenScratch scratch;
    std::array<Cell, 128> path{};
    // Over (9, 8), down over (10, 9), right over (11, 10).
    ASSERT_EQ(scratch.Path(board, {CellOf(8, 8), CellOf(12, 10)}, path), 4);
    EXPECT_EQ(path[0], CellOf(8, 8));
    EXPECT_EQ(path[1], CellOf(10, 8));
    EXPECT_EQ(path[2], CellOf(10, 10));
    EXPECT_EQ(path[3], CellOf(12, 10));
    EXPECT_EQ(scratch.Path(board, {CellOf(8, 8), CellOf(8, 9)}, path), 2);
    EXPECT_EQ(scratch.Path(board, {CellOf(8, 8), CellOf(12, 9)}, path), 0);
}

} // namespace
} // namespace gubra::test
