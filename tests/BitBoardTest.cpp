// The generator on sets of cells: its moves are exactly the search
// generator's and the rules' on positions of random games and on scattered
// odd positions of every set-up, and its kept hash and sums are the search
// board's.
#include "BitBoard.h"
#include "BoardFixtures.h"
#include "ReferenceRules.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

namespace gubra::test {
namespace {

using Moves = std::vector<SearchMove>;

Moves Sorted(Moves m) {
    std::sort(m.begin(), m.end(), [](SearchMove a, SearchMove b) {
        return a.from != b.from ? a.from < b.from : a.to < b.to;
    });
    return m;
}

// The literal rules: the steps and every node but the root of each piece's
// jump tree.
Moves ReferenceMoves(const UnitTahy& g) {
    const ReferenceRules ref(g);
    Moves out;
    const int p = g.CurrentPlayer;
    for (int i = 1; i <= g.PieceCount; ++i) {
        const CellPos a = g.Pieces[p][i];
        for (int d = 1; d <= g.DirectionCount; ++d) {
            int nx = 0, ny = 0;
            if (ref.StepTarget(d, a.x, a.y, nx, ny))
                out.push_back({CellOf(a.x, a.y), CellOf(nx, ny)});
        }
        const std::vector<FlatNode> tree = ref.Tree(a.x, a.y);
        for (std::size_t k = 1; k < tree.size(); ++k)
            out.push_back({CellOf(a.x, a.y), CellOf(tree[k].X, tree[k].Y)});
    }
    return out;
}

struct Generators {
    std::shared_ptr<const SearchGeometry> search;
    std::shared_ptr<const BitGeometry> bits;
    MoveGenScratch old;
    BitMoveGen gen;
    MoveList list;

    explicit Generators(const UnitTahy& g)
        : search(SearchGeometry::From(g)), bits(BitGeometry::From(*search)) {}

    Moves Old(const SearchBoard& b) {
        old.Generate(b, list);
        return Moves(list.begin(), list.end());
    }
    Moves New(const BitBoard& b) {
        gen.Generate(b, list);
        return Moves(list.begin(), list.end());
    }
};

// Checks the position of `g` for its player to move; `deep` adds the literal
// rules and, for one piece, IsLegalMove on every cell of the board.
void Check(UnitTahy& g, Generators& gens, std::mt19937& rng, bool deep, const char* what,
           int round) {
    const SearchBoard board(g, gens.search);
    const BitBoard bits(board, gens.bits);
    const Moves fast = gens.New(bits);
    const Moves sorted = Sorted(fast);
    ASSERT_EQ(sorted, Sorted(gens.Old(board))) << what << " round " << round;
    ASSERT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end()) << what << round;
    // Each piece's targets alone are the list's moves of that piece.
    const int p = g.CurrentPlayer;
    for (int i = 1; i <= g.PieceCount; ++i) {
        const Cell from = CellOf(g.Pieces[p][i].x, g.Pieces[p][i].y);
        Bits expected;
        for (SearchMove m : fast)
            if (m.from == from) expected.Set(gens.bits->bitOf[m.to]);
        ASSERT_EQ(gens.gen.Targets(bits, gens.bits->bitOf[from]), expected)
            << what << " round " << round << " piece " << i;
    }
    if (!deep) return;
    ASSERT_EQ(sorted, Sorted(ReferenceMoves(g))) << what << " round " << round;
    const int i = 1 + int(rng() % g.PieceCount);
    const CellPos a = g.Pieces[p][i];
    for (int x = 1; x <= g.BoardWidth; ++x)
        for (int y = 1; y <= g.BoardHeight; ++y) {
            if (g.CellKind[x][y] == Field::None) continue;
            const SearchMove m{CellOf(a.x, a.y), CellOf(x, y)};
            ASSERT_EQ(g.IsLegalMove(a.x, a.y, x, y),
                      std::binary_search(sorted.begin(), sorted.end(), m,
                                         [](SearchMove l, SearchMove r) {
                                             return l.from != r.from ? l.from < r.from
                                                                     : l.to < r.to;
                                         }))
                << what << " round " << round << ": " << Show(a) << " to " << Show({x, y});
        }
}

// Moves piece `from` of player p to `to` in the rules' tables.
void Apply(UnitTahy& g, int p, SearchMove m) {
    const CellPos a = PosOf(m.from), b = PosOf(m.to);
    for (int i = 1; i <= g.PieceCount; ++i)
        if (g.Pieces[p][i] == a) {
            g.Occupied[a.x][a.y] = 0;
            Put(g, p, i, b.x, b.y);
            return;
        }
    FAIL() << "no piece of player " << p << " on " << Show(a);
}

class BitMoves : public ::testing::TestWithParam<SetUpParam> {};

// Seeded random games from the start, every ply checked, every eighth one
// against the literal rules too.
TEST_P(BitMoves, AgreeOnRandomGames) {
    const auto [square, players] = GetParam();
    std::mt19937 rng(4000 + square * 10 + players);
    UnitTahy g;
    NewGame(g, square, players);
    Generators gens(g);
    const std::vector<int> seats = Seats(players);
    int round = 0;
    for (int game = 0; game < 30; ++game) {
        NewGame(g, square, players);
        for (int ply = 0; ply < 120; ++ply, ++round) {
            const int p = seats[std::size_t(ply) % seats.size()];
            g.CurrentPlayer = static_cast<std::uint8_t>(p);
            Check(g, gens, rng, round % 8 == 0, "game", round);
            if (HasFatalFailure()) return;
            const Moves moves = gens.Old(SearchBoard(g, gens.search));
            if (moves.empty()) continue;
            Apply(g, p, moves[rng() % moves.size()]);
        }
    }
}

// Every player's pieces scattered on cells open to him, so pieces of the
// others stand in the mover's forbidden camps and chains run anywhere.
TEST_P(BitMoves, AgreeOnScatteredPositions) {
    const auto [square, players] = GetParam();
    std::mt19937 rng(5000 + square * 10 + players);
    UnitTahy g;
    NewGame(g, square, players);
    Generators gens(g);
    for (int round = 0; round < 400; ++round) {
        Scatter(g, rng);
        for (int p : Seats(players)) {
            g.CurrentPlayer = static_cast<std::uint8_t>(p);
            Check(g, gens, rng, round % 2 == 0, "scatter", round);
            if (HasFatalFailure()) return;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(EveryBoard, BitMoves, ::testing::ValuesIn(EverySetUp), SetUpName);

// Every step of the rules is its direction's one shift of the bit index.
TEST(BitBoard, EveryStepIsOneShift) {
    for (bool square : {true, false}) {
        UnitTahy g;
        NewGame(g, square, 1);
        const auto geo = BitGeometry::From(*SearchGeometry::From(g));
        const auto& step = square ? SquareDirections::Step : StarDirections::Step;
        int cells = 0;
        for (int x = 1; x <= g.BoardWidth; ++x)
            for (int y = 1; y <= g.BoardHeight; ++y) {
                if (g.CellKind[x][y] == Field::None) continue;
                ++cells;
                const int bit = geo->bitOf[CellOf(x, y)];
                ASSERT_TRUE(bit >= 0 && bit < BitCount) << Show({x, y});
                for (std::uint8_t d = 1; d <= g.DirectionCount; ++d) {
                    const CellPos n = g.StepCellAt(d, x, y);
                    if (n.x == 0 || g.CellKind[n.x][n.y] == Field::None) {
                        EXPECT_FALSE(geo->stepFrom[d].Test(bit)) << Show({x, y}) << " d" << int(d);
                        continue;
                    }
                    EXPECT_EQ(geo->bitOf[CellOf(n.x, n.y)], bit + step[d])
                        << Show({x, y}) << " d" << int(d);
                }
            }
        EXPECT_EQ(geo->cells.Count(), cells);
        EXPECT_EQ(cells, square ? 256 : 121);
    }
}

// Along a random game the kept hash, cost sums and pieces outside equal the
// search board's, and unmaking every move restores the start.
TEST(BitBoard, MakeAndUnmakeKeepTheSearchBoardsSums) {
    for (auto [square, players] : {std::pair{true, 4}, std::pair{false, 3}, std::pair{true, 2}}) {
        std::mt19937 rng(77);
        UnitTahy g;
        NewGame(g, square, players);
        SearchBoard board(g);
        BitBoard bits(board);
        const BitBoard start = bits;
        MoveGenScratch old;
        MoveList list;
        std::vector<SearchMove> made;
        for (int ply = 0; ply < 150; ++ply) {
            old.Generate(board, list);
            if (list.size == 0) break;
            const SearchMove m = list.moves[rng() % std::uint32_t(list.size)];
            board.Make(m);
            bits.Make(m);
            made.push_back(m);
            const std::uint8_t next = NextPlayer(board.SideToMove(), std::uint8_t(players));
            board.SetSideToMove(next);
            bits.SetSideToMove(next);
            ASSERT_EQ(bits.Hash(), board.Hash()) << "ply " << ply;
            for (int p : Seats(players)) {
                const auto q = static_cast<std::uint8_t>(p);
                ASSERT_EQ(bits.CostSum(q), board.CostSum(q)) << "ply " << ply;
                ASSERT_EQ(bits.Outside(q), board.Outside(q)) << "ply " << ply;
            }
            ASSERT_EQ(bits.Occupied().Count(), int(Seats(players).size()) * g.PieceCount);
        }
        for (auto m = made.rbegin(); m != made.rend(); ++m) bits.Unmake(*m);
        bits.SetSideToMove(start.SideToMove());
        EXPECT_EQ(bits.Hash(), start.Hash());
        EXPECT_EQ(bits.Occupied(), start.Occupied());
        for (int p : Seats(players)) {
            EXPECT_EQ(bits.PiecesOf(std::uint8_t(p)), start.PiecesOf(std::uint8_t(p)));
            EXPECT_EQ(bits.CostSum(std::uint8_t(p)), start.CostSum(std::uint8_t(p)));
        }
    }
}

} // namespace
} // namespace gubra::test
