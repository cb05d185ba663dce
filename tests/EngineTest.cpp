// The stronger computers: legal, never turning back while they have another
// move, the same move every time, and giving up only when a piece is shut in
// for good.
#include "Engine.h"
#include "BoardFixtures.h"

#include <gtest/gtest.h>

#include <random>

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

} // namespace
} // namespace gubra::test
