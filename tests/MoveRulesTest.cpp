// Steps, jumps, usable cells and the finished test.
#include "BoardFixtures.h"

#include <gtest/gtest.h>

namespace gubra::test {
namespace {

struct StepCase {
    const char* name;
    bool square;
    CellPos from;
    int d;
    bool ok;
    CellPos to;
};

class Steps : public ::testing::TestWithParam<StepCase> {};

TEST_P(Steps, OnAnEmptyBoard) {
    const StepCase& c = GetParam();
    UnitTahy g;
    NewGame(g, c.square, 1);
    ClearBoard(g);
    Put(g, 1, 1, c.from.x, c.from.y);
    std::int32_t nx = -9, ny = -9;
    EXPECT_EQ(g.StepTarget(static_cast<std::uint8_t>(c.d), c.from.x, c.from.y, nx, ny), c.ok);
    if (c.ok) {
        EXPECT_EQ((CellPos{nx, ny}), c.to);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, Steps,
    ::testing::Values(StepCase{"SquareCornerUp", true, {1, 1}, 1, false, {}},
                      StepCase{"SquareCornerUpRight", true, {1, 1}, 2, false, {}},
                      StepCase{"SquareCornerRight", true, {1, 1}, 3, true, {2, 1}},
                      StepCase{"SquareCornerDownRight", true, {1, 1}, 4, true, {2, 2}},
                      StepCase{"SquareCornerDownLeft", true, {1, 1}, 6, false, {}},
                      StepCase{"SquareCornerLeft", true, {1, 1}, 7, false, {}},
                      StepCase{"SquareCornerUpLeft", true, {1, 1}, 8, false, {}},
                      StepCase{"SquareFarCornerDown", true, {16, 16}, 5, false, {}},
                      StepCase{"StarOddRowUpLeft", false, {7, 3}, 1, true, {7, 2}},
                      StepCase{"StarOddRowUpRight", false, {7, 3}, 2, true, {8, 2}},
                      StepCase{"StarEvenRowUpRight", false, {7, 2}, 2, true, {7, 1}},
                      StepCase{"StarEvenRowUpLeftNoCell", false, {7, 2}, 1, false, {}},
                      StepCase{"StarOddRowDownRight", false, {7, 9}, 4, true, {8, 10}},
                      StepCase{"StarOddRowDownLeft", false, {7, 9}, 5, true, {7, 10}},
                      StepCase{"StarEvenRowDownRight", false, {7, 10}, 4, true, {7, 11}},
                      StepCase{"StarEvenRowDownLeft", false, {7, 10}, 5, true, {6, 11}},
                      StepCase{"StarRight", false, {7, 9}, 3, true, {8, 9}},
                      StepCase{"StarLeft", false, {7, 9}, 6, true, {6, 9}},
                      StepCase{"StarOddRowRightEdge", false, {13, 5}, 2, false, {}},
                      StepCase{"StarEvenRowLeftEdgeOfGrid", false, {2, 6}, 1, false, {}}),
    [](const auto& info) { return info.param.name; });

TEST(Jumps, StarJumpPassesOverTheStepCell) {
    UnitTahy g;
    NewGame(g, false, 1);
    ClearBoard(g);
    Put(g, 1, 1, 7, 5);
    Put(g, 1, 2, 7, 4);
    std::int32_t nx = 0, ny = 0;
    ASSERT_TRUE(g.JumpTarget(1, 7, 5, nx, ny));
    EXPECT_EQ((CellPos{nx, ny}), (CellPos{6, 3}));
    // Nothing to jump over in direction 2: (8, 4) is empty.
    EXPECT_FALSE(g.JumpTarget(2, 7, 5, nx, ny));
    // A jump may start from an empty cell, as the jump tree asks.
    Put(g, 1, 3, 8, 8);
    EXPECT_TRUE(g.JumpTarget(3, 7, 8, nx, ny));
    EXPECT_EQ((CellPos{nx, ny}), (CellPos{9, 8}));
}

TEST(Jumps, OverAPieceInAForbiddenCampButNeverIntoOne) {
    UnitTahy g;
    NewGame(g, false, 3);
    ClearBoard(g);
    g.CurrentPlayer = 1;
    // (5, 6) lies in camp 3, forbidden to player 1 (a rim cell, but the cell
    // jumped over is not judged anyway); the landing (4, 7) is a rim cell.
    Put(g, 1, 1, 5, 5);
    Put(g, 2, 1, 5, 6);
    std::int32_t nx = 0, ny = 0;
    ASSERT_TRUE(g.JumpTarget(5, 5, 5, nx, ny));
    EXPECT_EQ((CellPos{nx, ny}), (CellPos{4, 7}));
    // Over (4, 6) from (5, 6) would land on (3, 6): camp 3, no rim cell.
    Put(g, 1, 1, 5, 6);
    g.Occupied[5][5] = 0;
    Put(g, 2, 1, 4, 6);
    EXPECT_FALSE(g.JumpTarget(6, 5, 6, nx, ny));
    g.CurrentPlayer = 2; // but player 2 is at home there
    EXPECT_TRUE(g.JumpTarget(6, 5, 6, nx, ny));
}

TEST(UsableCells, ForbiddenCampsAndTheStarRim) {
    struct Case {
        bool square;
        int players;
        int player;
        CellPos cell;
        bool usable;
    };
    const Case cases[] = {
        {false, 1, 1, {4, 6}, false},   // camp 3, not rim
        {false, 1, 1, {5, 6}, true},    // camp 3, rim cell
        {false, 1, 1, {5, 5}, true},    // shared by camps 3 and 4
        {false, 1, 1, {7, 1}, true},    // own target camp
        {false, 1, 1, {7, 17}, true},   // own home camp
        {false, 1, 1, {1, 5}, false},   // camp 3 point
        {false, 1, 1, {6, 1}, false},   // no cell
        {false, 3, 2, {7, 1}, false},   // camp 4 forbidden to player 2
        {false, 3, 2, {13, 13}, true},  // player 2's target
        {false, 3, 3, {1, 13}, true},   // player 3's target
        {false, 3, 3, {13, 13}, false}, // camp 6 forbidden to player 3
        {true, 4, 1, {16, 1}, false},   // camp 2
        {true, 4, 1, {1, 16}, false},   // camp 4
        {true, 4, 1, {16, 16}, true},   // target
        {true, 4, 1, {5, 1}, true},     // outside the 13-cell camp
        {true, 1, 1, {5, 16}, false},   // 19-cell camp 4 reaches (5, 16)
        {true, 4, 2, {1, 1}, false},    {true, 4, 2, {1, 16}, true},
    };
    for (const Case& c : cases) {
        UnitTahy g;
        NewGame(g, c.square, c.players);
        g.CurrentPlayer = static_cast<std::uint8_t>(c.player);
        EXPECT_EQ(g.IsUsableCell(c.cell.x, c.cell.y), c.usable)
            << (c.square ? "square" : "star") << " player " << c.player << " " << Show(c.cell);
    }
}

TEST(UsableCells, FourPlayersOnePlayerNeverStepsIntoSideCamps) {
    UnitTahy g;
    NewGame(g, true, 4);
    ClearBoard(g);
    Put(g, 1, 1, 12, 2); // next to camp 2
    Put(g, 1, 2, 2, 12); // next to camp 4
    std::int32_t nx = 0, ny = 0;
    EXPECT_FALSE(g.StepTarget(3, 12, 2, nx, ny)) << "(13, 2) is camp 2";
    EXPECT_TRUE(g.StepTarget(5, 12, 2, nx, ny));
    EXPECT_FALSE(g.StepTarget(5, 2, 12, nx, ny)) << "(2, 13) is camp 4";
    EXPECT_TRUE(g.StepTarget(3, 2, 12, nx, ny));
}

TEST(TargetCamps, ByBoardAndPlayer) {
    UnitTahy g;
    NewGame(g, true, 4);
    EXPECT_EQ(g.TargetCampOf(1), 3);
    EXPECT_EQ(g.TargetCampOf(2), 4);
    EXPECT_EQ(g.TargetCampOf(3), 1);
    EXPECT_EQ(g.TargetCampOf(4), 2);
    EXPECT_EQ(g.TargetCampOf(5), 0);
    NewGame(g, false, 3);
    EXPECT_EQ(g.TargetCampOf(1), 4);
    EXPECT_EQ(g.TargetCampOf(2), 6);
    EXPECT_EQ(g.TargetCampOf(3), 2);
    EXPECT_EQ(g.TargetCampOf(4), 0);
    EXPECT_TRUE(g.InTargetCamp(7, 1));
    EXPECT_FALSE(g.InTargetCamp(7, 17));
}

class Finished : public ::testing::Test {
  protected:
    UnitTahy g;
    // Star, player 1 to move, every own piece in his target camp but for the
    // corner (9, 5), which holds player 2's piece, walled in by four more.
    void SetUp() override {
        NewGame(g, false, 3);
        ClearBoard(g);
        for (int i = 1; i <= 15; ++i) Put(g, 1, i, g.Camps[4][i].x, g.Camps[4][i].y);
        Put(g, 1, 15, 7, 11);
        Put(g, 2, 1, 9, 5);
        Put(g, 2, 2, 10, 6); // step down-right
        Put(g, 2, 3, 9, 6);  // step down-left
        Put(g, 2, 4, 10, 7); // landing beyond (10, 6)
        Put(g, 2, 5, 8, 7);  // landing beyond (9, 6)
        g.CurrentPlayer = 1;
    }
};

TEST_F(Finished, ForeignPieceWalledInCountsAsFilled) {
    EXPECT_TRUE(g.HasFinished());
}

TEST_F(Finished, ForeignPieceWithAStepOrAJumpDoesNot) {
    g.Occupied[8][7] = 0; // the jump over (9, 6) opens
    EXPECT_FALSE(g.HasFinished());
    g.Occupied[8][7] = 1;
    g.Occupied[9][6] = 0; // now a plain step
    EXPECT_FALSE(g.HasFinished());
}

TEST_F(Finished, NotWhileATargetCellIsEmpty) {
    g.Occupied[7][1] = 0;
    EXPECT_FALSE(g.HasFinished());
}

TEST_F(Finished, AllOwnPieces) {
    g.Occupied[10][6] = g.Occupied[9][6] = g.Occupied[10][7] = g.Occupied[8][7] = 0;
    g.Occupied[7][11] = 0;
    Put(g, 1, 15, 9, 5);
    EXPECT_TRUE(g.HasFinished());
}

TEST_F(Finished, AResignedPlayersPieceFillsItsCellEvenWhenItCouldMove) {
    g.Occupied[9][6] = 0; // player 2's piece could step out again
    EXPECT_FALSE(g.HasFinished());
    g.Resigned[2] = true;
    EXPECT_TRUE(g.HasFinished());
    g.Resigned[2] = false;
    g.Resigned[1] = true; // the mover's own flag changes nothing
    EXPECT_FALSE(g.HasFinished());
}

TEST(FinishedStar, CornerWhoseOnlyExitIsForbiddenToTheMover) {
    // (5, 5) holds player 2's piece; the one empty cell it could reach is
    // (4, 5), in camp 3 and no rim cell: shut for player 1, open for player 2.
    UnitTahy g;
    NewGame(g, false, 3);
    ClearBoard(g);
    for (int i = 1; i <= 15; ++i) Put(g, 1, i, g.Camps[4][i].x, g.Camps[4][i].y);
    Put(g, 1, 11, 7, 9);
    Put(g, 2, 1, 5, 5);
    Put(g, 2, 2, 6, 6);
    Put(g, 2, 3, 5, 6);
    Put(g, 2, 4, 6, 7);
    Put(g, 2, 5, 4, 7);
    g.CurrentPlayer = 1;
    EXPECT_TRUE(g.HasFinished());
    g.CurrentPlayer = 2;
    std::int32_t nx = 0, ny = 0;
    EXPECT_TRUE(g.StepTarget(6, 5, 5, nx, ny));
    EXPECT_EQ((CellPos{nx, ny}), (CellPos{4, 5}));
}

} // namespace
} // namespace gubra::test
