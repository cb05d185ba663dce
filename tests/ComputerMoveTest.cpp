// The computer's choice: rankings, priorities and tie-breaks.
#include "BoardFixtures.h"
#include "ReferenceRules.h"

#include <gtest/gtest.h>

#include <random>

namespace gubra::test {
namespace {

MoveRecord Choose(UnitTahy& g) {
    const MoveRecord m = g.ChooseComputerMove();
    EXPECT_EQ(g.LiveJumpNodes(), 0u);
    return m;
}

// Square board, one player, nobody on the board until a test puts pieces.
// Player 1's target is camp 3 with tip (16, 16); with the camp empty the
// target point is its centre (14, 14) for 19 pieces.
class Choice : public ::testing::Test {
  protected:
    UnitTahy g;
    void SetUp() override {
        NewGame(g, true, 1);
        ClearBoard(g);
    }
    // Fills the whole board, then frees the listed cells.
    void FillAllBut(const std::vector<CellPos>& empty) {
        for (int x = 1; x <= 16; ++x)
            for (int y = 1; y <= 16; ++y) g.Occupied[x][y] = 1;
        for (CellPos e : empty) g.Occupied[e.x][e.y] = 0;
    }
    // Player 1's pieces in order; the unused ones share the walled-in (1, 1).
    void Pieces(const std::vector<CellPos>& cells) {
        for (std::size_t i = 0; i < cells.size(); ++i) g.Pieces[1][i + 1] = cells[i];
        for (std::size_t i = cells.size(); i < 19; ++i) g.Pieces[1][i + 1] = {1, 1};
    }
};

TEST_F(Choice, AnyJumpBeatsAForwardStep) {
    // Piece 1 can step forward to (9, 9) or jump backwards over (7, 8) to (6, 8).
    Pieces({{8, 8}});
    FillAllBut({{9, 9}, {6, 8}});
    EXPECT_EQ(Choose(g), (MoveRecord{8, 8, 6, 8}));
}

TEST_F(Choice, NearestLandingOverAllPieces) {
    // Piece 2 lands on (6, 8), piece 5 on (12, 12), nearer to (14, 14).
    Pieces({{1, 1}, {8, 8}, {1, 1}, {1, 1}, {10, 10}});
    FillAllBut({{6, 8}, {12, 12}});
    EXPECT_EQ(Choose(g), (MoveRecord{10, 10, 12, 12}));
}

TEST_F(Choice, EqualJumpsGoToTheLowerPiece) {
    // Pieces 2 and 3 land on mirror cells, both 2 from (14, 14).
    Pieces({{1, 1}, {10, 14}, {14, 10}});
    FillAllBut({{12, 14}, {14, 12}});
    EXPECT_EQ(Choose(g), (MoveRecord{10, 14, 12, 14}));
}

TEST_F(Choice, EqualStepsGoToTheLowerDirection) {
    // Down-right (direction 4) and down-left (6) end equally near (14, 14).
    Pieces({{14, 12}});
    FillAllBut({{13, 13}, {15, 13}});
    EXPECT_EQ(Choose(g), (MoveRecord{14, 12, 15, 13}));
}

TEST_F(Choice, FirstCreatedJumpNodeWinsATie) {
    // Landings (10, 8) and (8, 10) lie equally near (14, 14); the jump right
    // (direction 3) is made before the one down (direction 5).
    Pieces({{8, 8}});
    FillAllBut({{10, 8}, {8, 10}});
    EXPECT_EQ(Choose(g), (MoveRecord{8, 8, 10, 8}));
}

TEST_F(Choice, ForwardStepOfAPieceOutsideTheCampFirst) {
    // Piece 1 in the camp can step forward to (15, 15), much nearer the
    // target point; piece 2 outside steps forward to (6, 6) and goes first.
    Pieces({{14, 16}, {5, 5}});
    FillAllBut({{15, 15}, {6, 6}});
    EXPECT_EQ(Choose(g), (MoveRecord{5, 5, 6, 6}));
}

TEST_F(Choice, ForwardStepInsideBeforeBackwardSteps) {
    // The outside piece can only step backwards to (4, 4); the piece in the
    // camp steps forward from (14, 15) to (15, 16).
    Pieces({{5, 5}, {14, 15}});
    FillAllBut({{4, 4}, {15, 16}});
    EXPECT_EQ(Choose(g), (MoveRecord{14, 15, 15, 16}));
}

TEST_F(Choice, ABackwardStepOutsideBeatsOneInside) {
    // Neither piece can go forward; the step in the camp ends on the target
    // point itself, yet the outside piece's step ranks higher.
    Pieces({{5, 5}, {15, 15}});
    FillAllBut({{4, 4}, {14, 14}});
    EXPECT_EQ(Choose(g), (MoveRecord{5, 5, 4, 4}));
}

TEST_F(Choice, EquallyFarFromTheTipIsNotForward) {
    // (15, 16) -> (16, 15) keeps the distance to the tip (16, 16): Progress
    // 0 is no advance, so the outside piece's backward step wins.
    Pieces({{15, 16}, {5, 5}});
    FillAllBut({{16, 15}, {4, 4}});
    EXPECT_EQ(Choose(g), (MoveRecord{5, 5, 4, 4}));
}

TEST_F(Choice, NoMoveIsTheEmptyMoveOfPieceOne) {
    Pieces({{7, 3}, {9, 9}});
    FillAllBut({});
    EXPECT_EQ(Choose(g), (MoveRecord{7, 3, 7, 3}));
}

TEST_F(Choice, FullTargetCampAimsAtTheTip) {
    // Camp 3 full: the target point is the tip, and (13, 13) is nearest it.
    Pieces({{12, 12}});
    FillAllBut({{13, 12}, {13, 13}, {12, 13}});
    EXPECT_EQ(Choose(g), (MoveRecord{12, 12, 13, 13}));
    EXPECT_EQ(g.TargetPoint, (CellPos{16, 16}));
}

// Random mid-game positions: the choice equals the literal ranking.
TEST(ChoiceAgreesWithReference, OnRandomPositions) {
    std::mt19937 rng(7);
    const std::pair<bool, int> setups[] = {{true, 1}, {true, 2}, {true, 4}, {false, 1}, {false, 3}};
    for (const auto& [square, players] : setups) {
        for (int round = 0; round < 60; ++round) {
            UnitTahy g;
            NewGame(g, square, players);
            Scatter(g, rng);
            for (int p : Seats(players)) {
                g.CurrentPlayer = static_cast<std::uint8_t>(p);
                const MoveRecord fast = g.ChooseComputerMove();
                const MoveRecord slow = ReferenceRules(g).Choose();
                ASSERT_EQ(fast, slow)
                    << (square ? "square " : "star ") << players << " round " << round;
            }
        }
    }
}

} // namespace
} // namespace gubra::test
