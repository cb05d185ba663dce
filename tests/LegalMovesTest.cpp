// The game's one answer to whether a move is legal (the generator on sets
// of cells) against the rules' jump tree: every coordinate pair a hostile
// peer might send, on positions of random games and scattered pieces of
// every set-up; and the marks are exactly the legal targets.
#include "LegalMoves.h"
#include "BoardFixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

namespace gubra::test {
namespace {

// The jump tree's answer, with the checks its callers made around it.
bool ByTheJumpTree(UnitTahy& g, const MoveRecord& m) {
    const auto inGrid = [](int x, int y) {
        return x >= 1 && x <= GridColumns && y >= 1 && y <= GridRows;
    };
    if (!inGrid(m.FromX, m.FromY) || !inGrid(m.ToX, m.ToY)) return false;
    bool own = false;
    for (int i = 1; i <= g.PieceCount; ++i)
        own = own || g.Pieces[g.CurrentPlayer][i] == CellPos{m.FromX, m.FromY};
    return own && g.IsUsableCell(m.ToX, m.ToY) && g.IsLegalMove(m.FromX, m.FromY, m.ToX, m.ToY);
}

bool ByCell(CellPos a, CellPos b) {
    return a.x != b.x ? a.x < b.x : a.y < b.y;
}

// From every piece of the side to move and from a few other cells, to
// every coordinate of the grid and one beyond each edge.
void CheckPosition(UnitTahy& g, std::mt19937& rng, const char* what, int round) {
    const SearchBoard board(g);
    std::vector<CellPos> starts;
    for (int i = 1; i <= g.PieceCount; ++i) starts.push_back(g.Pieces[g.CurrentPlayer][i]);
    for (int k = 0; k < 3; ++k)
        starts.push_back({int(rng() % (GridColumns + 2)), int(rng() % (GridRows + 2))});
    for (const CellPos a : starts) {
        std::vector<CellPos> legal;
        for (int x = -1; x <= GridColumns + 1; ++x)
            for (int y = -1; y <= GridRows + 1; ++y) {
                const MoveRecord m{a.x, a.y, x, y};
                const bool expected = ByTheJumpTree(g, m);
                ASSERT_EQ(IsLegalMove(board, m), expected)
                    << what << " round " << round << ": " << Show(a) << " to " << Show({x, y});
                // The referee's way: the game's own piece lists, no search board.
                ASSERT_EQ(IsLegalMove(g, board.Geometry(), m), expected)
                    << what << " round " << round << ": " << Show(a) << " to " << Show({x, y})
                    << " on the game's lists";
                if (expected) legal.push_back({x, y});
            }
        std::vector<CellPos> marks = LegalTargets(board, a);
        std::sort(marks.begin(), marks.end(), ByCell);
        ASSERT_EQ(marks, legal) << what << " round " << round << ": " << Show(a);
    }
}

class OneLegality : public ::testing::TestWithParam<SetUpParam> {};

TEST_P(OneLegality, AgreesWithTheJumpTreeOnEveryCoordinate) {
    const auto [square, players] = GetParam();
    std::mt19937 rng(6000 + square * 10 + players);
    UnitTahy g;
    const std::vector<int> seats = Seats(players);
    for (int game = 0; game < 4; ++game) {
        NewGame(g, square, players);
        for (int ply = 0; ply < 100; ++ply) {
            g.CurrentPlayer = static_cast<std::uint8_t>(seats[std::size_t(ply) % seats.size()]);
            if (ply % 5 == 0) CheckPosition(g, rng, "game", game * 1000 + ply);
            if (HasFatalFailure()) return;
            // On to a random legal move of a random piece.
            const SearchBoard board(g);
            std::vector<MoveRecord> moves;
            for (int i = 1; i <= g.PieceCount; ++i) {
                const CellPos a = g.Pieces[g.CurrentPlayer][i];
                for (CellPos b : LegalTargets(board, a)) moves.push_back({a.x, a.y, b.x, b.y});
            }
            if (moves.empty()) continue;
            const MoveRecord m = moves[rng() % moves.size()];
            for (int i = 1; i <= g.PieceCount; ++i)
                if (g.Pieces[g.CurrentPlayer][i] == CellPos{m.FromX, m.FromY}) {
                    g.Occupied[m.FromX][m.FromY] = 0;
                    Put(g, g.CurrentPlayer, i, m.ToX, m.ToY);
                }
        }
    }
    for (int round = 0; round < 20; ++round) {
        Scatter(g, rng);
        for (int p : seats) {
            g.CurrentPlayer = static_cast<std::uint8_t>(p);
            CheckPosition(g, rng, "scatter", round);
            if (HasFatalFailure()) return;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(EveryBoard, OneLegality, ::testing::ValuesIn(EverySetUp), SetUpName);

// What a peer may send that is no move, at the square's start: player 1's
// piece on (4, 2) steps to (5, 3) and jumps (3, 2) over (4, 3) to (5, 4).
TEST(LegalMove, RefusesWhatIsNoMove) {
    UnitTahy g;
    NewGame(g, true, 2);
    const SearchBoard board(g);
    ASSERT_TRUE(IsLegalMove(board, {4, 2, 5, 3}));
    ASSERT_TRUE(IsLegalMove(board, {3, 2, 5, 4}));
    const struct {
        MoveRecord m;
        const char* why;
    } refused[] = {
        {{4, 2, 4, 2}, "stays put"},
        {{4, 2, 3, 2}, "onto a piece"},
        {{8, 8, 9, 9}, "from an empty cell"},
        {{13, 15, 12, 14}, "the other player's piece"},
        {{4, 2, 7, 5}, "too far"},
        {{0, 0, 1, 1}, "from off the board"},
        {{4, 2, 17, 3}, "to off the board"},
        {{-5, 2, 5, 3}, "negative"},
        {{4, 2, 1 << 30, -(1 << 30)}, "huge"},
    };
    for (const auto& r : refused) EXPECT_FALSE(IsLegalMove(board, r.m)) << r.why;
    EXPECT_TRUE(LegalTargets(board, {8, 8}).empty());
    EXPECT_TRUE(LegalTargets(board, {13, 15}).empty()) << "not the side to move's";
    EXPECT_TRUE(LegalTargets(board, {0, 40}).empty());
    // A step comes before the jumps.
    EXPECT_EQ(LegalTargets(board, {4, 2}).front(), (CellPos{5, 3}));
}

} // namespace
} // namespace gubra::test
