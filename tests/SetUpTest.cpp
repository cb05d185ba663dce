// Board set-up: cell kinds, camps, pieces and occupancy on both boards.
#include "BoardFixtures.h"

#include <gtest/gtest.h>

#include <set>
#include <sstream>

namespace gubra::test {
namespace {

// The star's kinds row by row, odd rows half a cell to the right.
const char* const StarPicture = R"(
 . . . . . . 1 . . . . . .
. . . . . . 1 1 . . . . .
 . . . . . 1 1 1 . . . . .
. . . . . 1 1 1 1 . . . .
 2 2 2 2 2 1 1 1 3 3 3 3 3
. 2 2 2 2 4 4 4 4 3 3 3 3
 . 2 2 2 4 4 4 4 4 3 3 3 .
. . 2 2 4 4 4 4 4 4 3 3 .
 . . 2 4 4 4 4 4 4 4 3 . .
. . 3 3 4 4 4 4 4 4 2 2 .
 . 3 3 3 4 4 4 4 4 2 2 2 .
. 3 3 3 3 4 4 4 4 2 2 2 2
 3 3 3 3 1 1 1 1 1 2 2 2 2
. . . . . 1 1 1 1 . . . .
 . . . . . 1 1 1 . . . . .
. . . . . . 1 1 . . . . .
 . . . . . . 1 . . . . . .
)";

// Gives the same text form as StarPicture, including the newline that opens the raw literal and
// the one after the last row, so one string comparison checks every kind and a mismatch shows up
// as a picture. Indices start at 1, and x runs along a row.
std::string DrawStar(const UnitTahy& g) {
    std::ostringstream out;
    out << '\n';
    for (int y = 1; y <= 17; ++y) {
        if (y % 2 == 1) out << ' ';
        for (int x = 1; x <= 13; ++x) {
            if (x > 1) out << ' ';
            if (g.CellKind[x][y] == Field::None)
                out << '.';
            else
                out << int(g.CellKind[x][y]);
        }
        out << '\n';
    }
    return out.str();
}

// Sums the flags instead of testing them, so the result is a piece count only while each flag is 0
// or 1. It scans just the current board's width and height, so a set-up must have run first, and
// leftovers beyond those bounds go unnoticed.
int CountOccupied(const UnitTahy& g) {
    int n = 0;
    for (int x = 1; x <= g.BoardWidth; ++x)
        for (int y = 1; y <= g.BoardHeight; ++y) n += g.Occupied[x][y];
    return n;
}

TEST(StarSetUp, HasTheStarShapeWith121Cells) {
    UnitTahy g;
    NewGame(g, false, 3);
    EXPECT_EQ(DrawStar(g), StarPicture);
    int cells = 0;
    for (int x = 1; x <= 13; ++x)
        for (int y = 1; y <= 17; ++y) cells += g.CellKind[x][y] != Field::None;
    EXPECT_EQ(cells, 121);
}

TEST(StarSetUp, CampsAndRimAsTabled) {
    UnitTahy g;
    NewGame(g, false, 1);
    // One row of the camp table, all six camps.
    const CellPos row11[] = {{0, 0}, {5, 13}, {1, 13}, {1, 5}, {5, 5}, {9, 5}, {9, 13}};
    // A camp is a triangle of rows with 1, 2, 3, 4 and 5 cells, so entry 11 follows the first
    // 1+2+3+4 = 10 cells and opens the longest row. Entry 0 of row11 is filler that lets camp
    // numbers index it directly.
    for (int c = 1; c <= 6; ++c) EXPECT_EQ(g.Camps[c][11], row11[c]) << "camp " << c;
    EXPECT_EQ(g.Camps[6][10], (CellPos{13, 12}));
    EXPECT_EQ(g.Camps[3][4], (CellPos{2, 7}));
    EXPECT_EQ(g.RimCells[1], (CellPos{5, 5}));
    EXPECT_EQ(g.RimCells[13], (CellPos{9, 13}));
    // The rim is a closed ring: entry 24 is a neighbour of entry 1 at (5, 5), and entry 13, twelve
    // steps on, is the opposite corner.
    EXPECT_EQ(g.RimCells[24], (CellPos{5, 6}));
    // The six camps cover 84 cells; the rest is the 37-cell interior.
    std::set<std::pair<int, int>> campCells;
    for (int c = 1; c <= 6; ++c)
        for (int i = 1; i <= 15; ++i) campCells.insert({g.Camps[c][i].x, g.Camps[c][i].y});
    // Six camps of 15 make 90 entries, but neighbouring camps share one corner cell each, for
    // example (5, 13) in camps 1 and 2. The set drops those six duplicates: 90 - 6 = 84, and 121 -
    // 84 = 37.
    EXPECT_EQ(campCells.size(), 84u);
}

struct Occupancy {
    bool square;
    int players;
    // Pieces per camp, not the total on the board.
    int pieceCount;
    std::vector<int> campsFilled; // camps holding pieces
};

class SetUpOccupancy : public ::testing::TestWithParam<Occupancy> {};

TEST_P(SetUpOccupancy, PiecesStandInTheCampsOfThePlayersWhoPlay) {
    const Occupancy& c = GetParam();
    UnitTahy g;
    NewGame(g, c.square, c.players);
    EXPECT_EQ(g.PieceCount, c.pieceCount);
    // The plain product works because no two filled camps share a cell: on the star, camps 1, 3
    // and 5 alternate with the empty ones. Three players give 15 * 3 = 45.
    EXPECT_EQ(CountOccupied(g), c.pieceCount * int(c.campsFilled.size()));
    // A star corner shared by two camps is filled when either camp is.
    std::set<std::pair<int, int>> filledCells;
    for (int camp : c.campsFilled)
        for (int i = 1; i <= g.PieceCount; ++i)
            filledCells.insert({g.Camps[camp][i].x, g.Camps[camp][i].y});
    const int camps = c.square ? 4 : 6;
    for (int camp = 1; camp <= camps; ++camp) {
        for (int i = 1; i <= g.PieceCount; ++i) {
            const CellPos p = g.Camps[camp][i];
            const bool filled = filledCells.count({p.x, p.y}) > 0;
            EXPECT_EQ(g.Occupied[p.x][p.y], filled ? 1 : 0) << "camp " << camp << " " << Show(p);
            // Together with the next check this leaves a square camp cell no plain board colour,
            // and keeps a star camp cell from being either off the board or interior.
            EXPECT_NE(g.CellKind[p.x][p.y], c.square ? Field::Dark : Field::None);
            EXPECT_NE(g.CellKind[p.x][p.y], Field::Light);
        }
    }
    // Every player's list starts on his home camp, also for those who sit out.
    const int home[2][5] = {{0, 1, 3, 5, 0}, {0, 1, 2, 3, 4}};
    // On the star, player 2 starts in camp 3 and player 3 in camp 5, while on the square the
    // player number equals the camp number. The bool picks the row of home, with false as the
    // star.
    for (int p = 1; p <= (c.square ? 4 : 3); ++p)
        for (int i = 1; i <= g.PieceCount; ++i)
            EXPECT_EQ(g.Pieces[p][i], g.Camps[home[c.square][p]][i]);
}

INSTANTIATE_TEST_SUITE_P(AllAllowed, SetUpOccupancy,
                         ::testing::Values(Occupancy{true, 1, 19, {1}},
                                           Occupancy{true, 2, 19, {1, 3}},
                                           Occupancy{true, 4, 13, {1, 2, 3, 4}},
                                           Occupancy{false, 1, 15, {1}},
                                           Occupancy{false, 3, 15, {1, 3, 5}}));

TEST(SquareSetUp, CampKindsFollowTheSquareColour) {
    UnitTahy g;
    NewGame(g, true, 2);
    // A square is light when x + y is even: 1 + 1 = 2 is light, 2 + 1 = 3 is dark. Marking a camp
    // keeps that colour but changes the kind to its camp variant.
    EXPECT_EQ(g.CellKind[1][1], Field::LightCamp); // light camp square
    EXPECT_EQ(g.CellKind[2][1], Field::DarkCamp);  // dark camp square
    EXPECT_EQ(g.CellKind[8][8], Field::Light);
    EXPECT_EQ(g.CellKind[8][9], Field::Dark);
    // Camps 2 and 4 are marked although nobody plays there.
    EXPECT_EQ(g.CellKind[16][1], Field::DarkCamp);
    EXPECT_EQ(g.CellKind[1][16], Field::DarkCamp);
    // Entries 14 to 19 are the cells that a 19-piece camp has beyond a 13-piece one.
    const CellPos extra[] = {{5, 1}, {5, 2}, {4, 3}, {3, 4}, {2, 5}, {1, 5}};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(g.Camps[1][14 + i], extra[i]);
    // Camp 3 mirrors camp 1 through the centre, each coordinate being subtracted from 17: (1, 5)
    // becomes (16, 12).
    EXPECT_EQ(g.Camps[3][19], (CellPos{16, 12}));
}

TEST(SquareSetUp, ThirteenPieceCampsLeaveTheOuterCellsOpen) {
    UnitTahy g;
    NewGame(g, true, 4);
    // (5, 1) is entry 14 of camp 1, so with 13 pieces it keeps its plain colour.
    EXPECT_EQ(g.CellKind[5][1], Field::Light);     // light square outside the 13-cell camp
    EXPECT_EQ(g.CellKind[2][4], Field::LightCamp); // light square inside it
    EXPECT_EQ(g.Camps[2][13], (CellPos{15, 4}));
    EXPECT_EQ(g.Camps[4][13], (CellPos{2, 13}));
}

TEST(SetUp, SquareAfterStarRewritesTheWholeSquare) {
    UnitTahy g;
    NewGame(g, false, 3);
    // The same object is reused on purpose: the 45 star pieces must be gone, and columns 14 to 16,
    // which the star lacks, must receive kinds.
    NewGame(g, true, 1);
    for (int x = 1; x <= 16; ++x)
        for (int y = 1; y <= 16; ++y) EXPECT_NE(g.CellKind[x][y], Field::None) << Show({x, y});
    for (int i = 1; i <= 19; ++i) EXPECT_EQ(g.Occupied[g.Pieces[1][i].x][g.Pieces[1][i].y], 1);
    EXPECT_EQ(CountOccupied(g), 19);
}

TEST(SetUp, StarAfterSquareLeavesNothingOutsideTheStar) {
    UnitTahy g;
    NewGame(g, true, 4);
    g.Resigned[3] = true;
    NewGame(g, false, 3);
    int cells = 0;
    for (int x = 1; x <= GridColumns; ++x)
        for (int y = 1; y <= GridRows; ++y) {
            // Columns past 13 never count as star, so a kind left there by the square fails the
            // check below instead of slipping into the cell total.
            const bool star = x <= 13 && g.CellKind[x][y] != Field::None;
            cells += star;
            if (star) continue;
            EXPECT_EQ(g.CellKind[x][y], Field::None) << Show({x, y});
            EXPECT_EQ(g.Occupied[x][y], 0) << Show({x, y});
            for (std::uint8_t p = 1; p <= 3; ++p) {
                g.CurrentPlayer = p;
                EXPECT_FALSE(g.IsUsableCell(x, y)) << Show({x, y});
            }
        }
    EXPECT_EQ(cells, 121);
    EXPECT_EQ(CountOccupied(g), 45);
    EXPECT_FALSE(g.Resigned[3]);
    // The star fills 15 entries per player, so entry 19 must hold the default position, also for
    // player 4, who has no place on the star.
    for (int p = 1; p <= 4; ++p) EXPECT_EQ(g.Pieces[p][19], (CellPos{})) << p;
}

// Records the drawing points of a set-up as text.
class Recorder : public SetUpObserver {
  public:
    std::vector<std::string> events;
    // Must point to the game being set up before the observer is passed in. The callbacks read the
    // board through it at the moment they are called, so each event records the state at that
    // point.
    const UnitTahy* g = nullptr;
    void CellKindSet(int x, int y) override {
        events.push_back("kind " + Show({x, y}) + "=" + std::to_string(int(g->CellKind[x][y])));
    }
    void CampCellMarked(int camp, int x, int y, int player) override {
        events.push_back("camp" + std::to_string(camp) + " " + Show({x, y}) + "=" +
                         std::to_string(int(g->CellKind[x][y])) + " p" + std::to_string(player) +
                         " occ" + std::to_string(g->Occupied[x][y]));
    }
    void StarBeforeCells() override { events.push_back("before cells"); }
    void StarBeforeCamps() override { events.push_back("before camps"); }
    void StarFinished() override { events.push_back("finished"); }
};

TEST(SetUpDrawingOrder, SquareCellsThenCampsInTurn) {
    UnitTahy g;
    Recorder r;
    r.g = &g;
    // The board set-up is called directly, without NewGame, so the counts it relies on are filled
    // in by hand.
    g.PlayerCount = 2;
    g.PieceCount = 19;
    g.SetUpSquareBoard(&r);
    // An ASSERT, since the fixed indices below would run past the end of a shorter list. The 256
    // cells come first, with y running fastest, then the camps take turns entry by entry.
    ASSERT_EQ(r.events.size(), 256u + 4u * 19u);
    EXPECT_EQ(r.events[0], "kind (1, 1)=4");
    EXPECT_EQ(r.events[1], "kind (1, 2)=3");
    EXPECT_EQ(r.events[255], "kind (16, 16)=4");
    EXPECT_EQ(r.events[256], "camp1 (1, 1)=2 p1 occ1");
    EXPECT_EQ(r.events[257], "camp2 (16, 1)=1 p0 occ0");
    // With two players the second one sits opposite in camp 3 and is reported as player 3. Player
    // 0 marks a camp nobody plays in.
    EXPECT_EQ(r.events[258], "camp3 (16, 16)=2 p3 occ1");
    EXPECT_EQ(r.events[259], "camp4 (1, 16)=1 p0 occ0");
}

TEST(SetUpDrawingOrder, StarInteriorThenOutlineThenCamps) {
    UnitTahy g;
    Recorder r;
    r.g = &g;
    g.PlayerCount = 1;
    g.PieceCount = 15;
    g.SetUpStarBoard(&r);
    // The 49 kind events run from (4, 6) to (10, 12), a 7 by 7 block with 12 cells more than the
    // interior. Those belong to camps and get their final kind only when the camps are marked
    // afterwards.
    ASSERT_EQ(r.events.size(), 1u + 49u + 1u + 90u + 1u);
    EXPECT_EQ(r.events[0], "before cells");
    EXPECT_EQ(r.events[1], "kind (4, 6)=4");
    EXPECT_EQ(r.events[49], "kind (10, 12)=4");
    EXPECT_EQ(r.events[50], "before camps");
    EXPECT_EQ(r.events[51], "camp4 (7, 1)=1 p0 occ0");
    EXPECT_EQ(r.events[52], "camp6 (11, 9)=2 p0 occ0");
    EXPECT_EQ(r.events[53], "camp2 (3, 9)=3 p0 occ0");
    // Camps 4, 6 and 2 take 3 * 15 = 45 events from index 51, so camps 1, 3 and 5 begin at 96. The
    // order decides shared corners: (3, 9) is first 3 from camp 2, then 2 from camp 3, which is
    // what StarPicture shows.
    EXPECT_EQ(r.events[96], "camp1 (7, 17)=1 p1 occ1");
    EXPECT_EQ(r.events[97], "camp3 (3, 9)=2 p0 occ0");
    EXPECT_EQ(r.events[98], "camp5 (11, 9)=3 p0 occ0");
    EXPECT_EQ(r.events.back(), "finished");
}

} // namespace
} // namespace gubra::test
