// The stronger computers: legal, never turning back while they have another
// move, the same move every time, and giving up only when a piece is shut in
// for good.
#include "Engine.h"
#include "BoardFixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <stdexcept>

namespace gubra::test {
namespace {

class EngineChoice : public ::testing::TestWithParam<SetUpParam> {};

TEST_P(EngineChoice, LegalNotReversingAndRepeatable) {
    const auto [square, players] = GetParam();
    std::mt19937 rng(square * 10 + players);
    UnitTahy g;
    NewGame(g, square, players);
    const auto geometry = SearchGeometry::From(g);
    MoveGenScratch gen;
    MoveList list;
    Engine engine;
    for (int round = 0; round < 3; ++round) {
        SearchBoard board(g, geometry);
        for (int ply = 0; ply < 20 * round; ++ply) {
            gen.Generate(board, list);
            board.Make(list.moves[rng() % std::uint32_t(list.size)]);
            board.SetSideToMove(NextPlayer(board.SideToMove(), std::uint8_t(players)));
        }
        // The last move of the side to move: one of his moves now, undone.
        gen.Generate(board, list);
        const SearchMove undone = list.moves[rng() % std::uint32_t(list.size)];
        const SearchMove last{undone.to, undone.from};
        for (Strength s : {Strength::Pokrocily, Strength::Mistr}) {
            const SearchMove m = engine.Choose(board, s, last).move;
            EXPECT_NE(m, undone) << "round " << round;
            EXPECT_TRUE(std::find(list.begin(), list.end(), m) != list.end());
            EXPECT_EQ(Engine().Choose(board, s, last).move, m) << "a fresh engine agrees";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(EveryBoard, EngineChoice, ::testing::ValuesIn(EverySetUp), SetUpName);

// The table of strengths is the one list: every row has its own number and
// menu key, and the engine plays exactly the rows that say it searches.
TEST(Strengths, OneRowEachAndTheEngineRefusesTheOthers) {
    UnitTahy g;
    NewGame(g, true, 2);
    const SearchBoard board(g, SearchGeometry::From(g));
    Engine engine;
    for (const StrengthRow& r : Strengths) {
        EXPECT_EQ(StrengthNumbered(r.number, true), &r);
        EXPECT_EQ(&RowOf(r.strength), &r);
        for (const StrengthRow& o : Strengths)
            if (&o != &r) {
                EXPECT_NE(o.key, r.key);
            }
        if (Searches(r.strength)) {
            EXPECT_FALSE(engine.Choose(board, r.strength, {NoCell, NoCell}).cancelled);
        } else {
            EXPECT_THROW(engine.Choose(board, r.strength, {NoCell, NoCell}), std::invalid_argument)
                << r.key;
        }
    }
    EXPECT_EQ(StrengthLegend(), "1 Začátečník, 2 Pokročilý, 3 Mistr");
    EXPECT_EQ(OfferedStrengthList(), "1, 2 or 3");
    EXPECT_EQ(StrengthNumbered(0), nullptr) << "the yardstick is for measurements only";
}

// A search told to stop looks at a bounded number of positions more, however
// long it would have searched: the flag is polled every 1,024 nodes in the
// tree and after each beam position's moves in a plan.
TEST_P(EngineChoice, CancelledSearchStopsWithinBoundedNodes) {
    const auto [square, players] = GetParam();
    std::mt19937 rng(square * 10 + players);
    UnitTahy g;
    NewGame(g, square, players);
    // Mid-game, where every strength searches far longer than the bound.
    SearchBoard board(g, SearchGeometry::From(g));
    MoveGenScratch gen;
    MoveList list;
    for (int ply = 0; ply < 40; ++ply) {
        gen.Generate(board, list);
        board.Make(list.moves[rng() % std::uint32_t(list.size)]);
        board.SetSideToMove(NextPlayer(board.SideToMove(), std::uint8_t(players)));
    }
    constexpr std::uint64_t bound = 1024 + MoveList::Capacity;
    Engine engine;
    for (Strength s : {Strength::Pokrocily, Strength::Mistr}) {
        const EngineResult full = engine.Choose(board, s, {NoCell, NoCell});
        ASSERT_GT(full.nodes, bound) << "strength " << int(s) << ": a longer search is needed";
        EXPECT_FALSE(full.cancelled);
        const std::atomic<bool> cancel{true};
        const EngineResult r = engine.Choose(board, s, {NoCell, NoCell}, &cancel);
        EXPECT_TRUE(r.cancelled);
        EXPECT_LE(r.nodes, bound) << "strength " << int(s);
    }
}

// Square, two players: player 1's last piece on (1, 1), player 3's target
// corner, with player 3's pieces on every cell around it and beyond.
class ShutIn : public ::testing::Test {
  protected:
    UnitTahy g;
    void SetUp() override {
        NewGame(g, true, 2);
        ClearBoard(g);
        std::vector<CellPos> own;
        const std::uint8_t camp1 = g.TargetCampOf(1);
        for (int i = 1; i <= 18; ++i) own.push_back(g.Camps[camp1][i]);
        own.push_back({1, 1});
        PutAll(g, 1, own);
        PutAll(g, 3, {{2, 1}, {1, 2}, {2, 2}, {3, 1}, {1, 3}, {3, 3}});
        const std::uint8_t camp3 = g.TargetCampOf(3);
        int i = 7;
        for (int k = 1; k <= 19 && i <= 19; ++k) {
            const CellPos c = g.Camps[camp3][k];
            if (!g.Occupied[c.x][c.y]) Put(g, 3, i++, c.x, c.y);
        }
        for (int y = 8; i <= 19; ++y) Put(g, 3, i++, 8, y);
        g.CurrentPlayer = 1;
    }
    // Moves piece i of player p to (x, y).
    void Move(int p, int i, int x, int y) {
        const CellPos c = g.Pieces[p][i];
        g.Occupied[c.x][c.y] = 0;
        Put(g, p, i, x, y);
    }
    // Player 3 takes a piece out of his camp, so that the shut-in piece no
    // longer completes it: he has not finished.
    void OpenCamp3() { Move(3, 7, 8, 14); }
    // Player 1 last moved his piece from the camp's empty cell one in.
    SearchMove Last() const {
        const CellPos hole = g.Camps[g.TargetCampOf(1)][19];
        const CellPos inside = g.Camps[g.TargetCampOf(1)][18];
        return {CellOf(hole.x, hole.y), CellOf(inside.x, inside.y)};
    }
};

TEST_F(ShutIn, ByPiecesThatNeverMoveAgainGivesUp) {
    SearchBoard board(g);
    board.SetActive(3, false); // finished
    ASSERT_TRUE(Engine::CannotFinish(board, 1));
    const SearchMove m = Engine().Choose(board, Strength::Mistr, Last()).move;
    EXPECT_EQ(m, (SearchMove{Last().to, Last().from}));
    // A hint never resigns for a person: his best other move instead.
    const SearchMove hint = Engine().Choose(board, Strength::Mistr, Last(), nullptr, 0, false).move;
    EXPECT_NE(hint, m);
    MoveGenScratch gen;
    MoveList list;
    gen.Generate(board, list);
    EXPECT_TRUE(std::find(list.begin(), list.end(), hint) != list.end());
}

// Two of his pieces side by side, each waiting for the other to move: both
// are shut in for good once the pieces around them never move again.
TEST_F(ShutIn, ByEachOtherAndPiecesThatNeverMoveAgainGivesUp) {
    Move(3, 1, 8, 15); // (2, 1) opens
    Move(1, 18, 2, 1); // for a second piece of player 1
    SearchBoard board(g);
    EXPECT_FALSE(Engine::CannotFinish(board, 1)) << "player 3 still moves";
    board.SetActive(3, false);
    EXPECT_TRUE(Engine::CannotFinish(board, 1));
}

TEST_F(ShutIn, ByPiecesThatMayStillMoveDoesNot) {
    const SearchBoard board(g);
    EXPECT_FALSE(Engine::CannotFinish(board, 1));
    const SearchMove m = Engine().Choose(board, Strength::Mistr, Last()).move;
    EXPECT_NE(m, (SearchMove{Last().to, Last().from}));
}

TEST_F(ShutIn, NotWhileAnotherPlayersPieceStandsInTheCamp) {
    const CellPos c = g.Camps[g.TargetCampOf(1)][19];
    Put(g, 3, 19, c.x, c.y);
    SearchBoard board(g);
    board.SetActive(3, false);
    EXPECT_FALSE(Engine::CannotFinish(board, 1));
}

// The last resort with the reverse not legal: player 3 stepped into the
// cell player 1 had just left. Player 1's piece in player 3's corner has no
// move, so he keeps player 3 from finishing; he steps now and gives up by
// reversing that step next turn.
TEST_F(ShutIn, TheLastResortStepsWhenTheReverseIsTakenAndReversesNextTurn) {
    OpenCamp3();
    const CellPos hole = g.Camps[g.TargetCampOf(1)][19];
    Move(3, 19, hole.x, hole.y);
    SearchBoard board(g);
    ASSERT_TRUE(Engine::KeepsFromFinishing(board, 1));
    const auto first = Engine::Resignation(board, Last());
    ASSERT_TRUE(first.has_value());
    EXPECT_NE(*first, (SearchMove{Last().to, Last().from}));
    MoveList legal;
    MoveGenScratch().Generate(board, legal);
    EXPECT_NE(std::find(legal.begin(), legal.end(), *first), legal.end());
    board.Make(*first); // player 3's reply leaves the cell free
    const auto second = Engine::Resignation(board, *first);
    ASSERT_TRUE(second.has_value());
    EXPECT_EQ(*second, (SearchMove{first->to, first->from}));
}

// With a move open to the piece in player 3's camp and player 3 able to
// wall it in, player 1 keeps nobody from finishing; nor once player 3's
// full camp walls it in, which is his finish.
TEST_F(ShutIn, APieceThatCanBeWalledInKeepsNobodyOut) {
    EXPECT_FALSE(Engine::KeepsFromFinishing(SearchBoard(g), 1)) << "player 3 has finished";
    OpenCamp3();
    EXPECT_TRUE(Engine::KeepsFromFinishing(SearchBoard(g), 1));
    Move(3, 3, 8, 16); // (2, 2) opens
    const SearchBoard board(g);
    EXPECT_EQ(Engine::WallsShort(board, 3), 0);
    EXPECT_FALSE(Engine::KeepsFromFinishing(board, 1));
}

// Square, two players: player 3's piece in player 1's camp, player 1's
// other eighteen camp cells his, one piece of his outside. On (12, 16), the
// camp's edge cell on the bottom row, the piece needs (11, 16) and (11, 15)
// taken, and the landings beyond them and beyond (12, 15): (10, 16),
// (10, 14), (12, 14); player 1 may keep one piece outside, and pieces of
// player 3 there stand in. In the corner (16, 16) the full camp walls it in.
TEST(WallsShort, CountsTheCellsOutsideTheCampLessThoseOthersHold) {
    struct Case {
        CellPos piece;
        std::vector<CellPos> walls;
        int lacking;
    };
    const std::vector<Case> cases{
        {{12, 16}, {}, 4},
        {{12, 16}, {{11, 15}, {10, 14}, {12, 14}}, 1},
        {{12, 16}, {{11, 15}, {10, 14}, {12, 14}, {10, 16}}, 0},
        {{16, 16}, {}, 0},
    };
    for (const Case& k : cases) {
        UnitTahy g;
        NewGame(g, true, 2);
        ClearBoard(g);
        const std::uint8_t camp1 = g.TargetCampOf(1);
        std::vector<CellPos> own;
        for (int i = 1; i <= 19; ++i)
            if (const CellPos c = g.Camps[camp1][i]; !(c.x == k.piece.x && c.y == k.piece.y))
                own.push_back(c);
        own.push_back({8, 8});
        PutAll(g, 1, own);
        std::vector<CellPos> theirs{k.piece};
        theirs.insert(theirs.end(), k.walls.begin(), k.walls.end());
        const std::uint8_t camp3 = g.TargetCampOf(3);
        for (int i = 1; theirs.size() < 19; ++i) theirs.push_back(g.Camps[camp3][i]);
        PutAll(g, 3, theirs);
        const SearchBoard board(g);
        EXPECT_EQ(Engine::WallsShort(board, 1), k.lacking)
            << Show(k.piece) << ", " << k.walls.size() << " walls";
        EXPECT_EQ(Engine::WallsShort(board, 3), 0) << "nothing of player 1 in camp 3";
    }
}

// Two masters at the end of a square game: player 3's last piece still in
// its home, which is player 1's camp, hemmed in by player 1's pieces, with
// three of them outside and three camp cells empty. Player 1 cannot wall
// it in, so he must let it out; neither may keep it there to spite the
// other (they used to circle here until the move limit).
TEST(Endgame, AMasterLetsTheLastForeignPieceOutOfHisCamp) {
    UnitTahy g;
    NewGame(g, true, 2);
    ClearBoard(g);
    PutAll(g, 1,
           {{12, 12},
            {14, 12},
            {13, 13},
            {14, 13},
            {15, 13},
            {16, 13},
            {12, 14},
            {13, 14},
            {15, 14},
            {16, 14},
            {12, 15},
            {13, 15},
            {14, 15},
            {15, 15},
            {16, 15},
            {12, 16},
            {14, 16},
            {15, 16},
            {16, 16}});
    PutAll(g, 3,
           {{1, 1},
            {2, 1},
            {3, 1},
            {4, 1},
            {5, 1},
            {1, 2},
            {2, 2},
            {3, 2},
            {4, 2},
            {5, 2},
            {1, 3},
            {2, 3},
            {3, 3},
            {1, 4},
            {2, 4},
            {3, 4},
            {1, 5},
            {2, 5},
            {14, 14}});
    g.CurrentPlayer = 1;
    SearchBoard board(g);
    const auto campOf1 = [&](Cell c) { return board.Geometry().inTarget[1][c]; };
    std::array<SearchMove, 5> last{};
    last[1] = {CellOf(13, 16), CellOf(12, 16)};
    last[3] = {CellOf(4, 3), CellOf(3, 4)};
    Engine engine;
    bool out = false;
    for (int ply = 0; ply < 40 && !out; ++ply) {
        const std::uint8_t p = board.SideToMove();
        const SearchMove m = engine.Choose(board, Strength::Mistr, last[p]).move;
        board.Make(m);
        board.SetSideToMove(p == 1 ? 3 : 1);
        last[p] = m;
        out = true;
        for (int i = 1; i <= board.Geometry().pieceCount; ++i)
            out = out && !campOf1(board.PieceCell(3, i));
    }
    EXPECT_TRUE(out) << "player 3's piece is still in player 1's camp after 40 moves";
}

} // namespace
} // namespace gubra::test
