// Laying out a fresh board: cell kinds, camps, rim cells, pieces, occupancy.
#include "UnitTahy.h"

#include <cassert>

namespace gubra {

namespace {

// Camp 3 of the square board (bottom right); the other camps mirror it.
// Entries 14..19 belong only to the 19-cell camp.
constexpr std::array<CellPos, MaxPieces + 1> SquareCamp3{{
    {0, 0},   {16, 16}, {15, 16}, {14, 16}, {13, 16}, {16, 15}, {15, 15},
    {14, 15}, {13, 15}, {16, 14}, {15, 14}, {14, 14}, {16, 13}, {15, 13},
    {12, 16}, {12, 15}, {13, 14}, {14, 13}, {15, 12}, {16, 12},
}};

// Camp 4 of the star board (top point); the other five are derived from it.
constexpr std::array<CellPos, 16> StarCamp4{{
    {0, 0},
    {7, 1},
    {7, 2},
    {8, 2},
    {6, 3},
    {7, 3},
    {8, 3},
    {6, 4},
    {7, 4},
    {8, 4},
    {9, 4},
    {5, 5},
    {6, 5},
    {7, 5},
    {8, 5},
    {9, 5},
}};

// The 24 cells run round the six-sided middle from (5, 5), corner to corner: (9, 5), (11, 9), (9,
// 13), (5, 13), (3, 9) and back.
constexpr std::array<CellPos, 25> StarRim{{
    {0, 0},  {5, 5},   {6, 5},   {7, 5},   {8, 5},  {9, 5},  {10, 6}, {10, 7}, {11, 8},
    {11, 9}, {11, 10}, {10, 11}, {10, 12}, {9, 13}, {8, 13}, {7, 13}, {6, 13}, {5, 13},
    {5, 12}, {4, 11},  {4, 10},  {3, 9},   {4, 8},  {4, 7},  {5, 6},
}};

} // namespace

bool IsAllowedSetUp(bool square, int players) {
    return square ? (players == 1 || players == 2 || players == 4) : (players == 1 || players == 3);
}

UnitTahy::UnitTahy() = default;

UnitTahy::~UnitTahy() {
    assert(live_ == 0 && "a jump tree was never released");
}

// Both counts are stored before the board is built: the set-ups read PlayerCount to decide which
// camps hold pieces, and the square one reads PieceCount for the size of its camps.
void UnitTahy::SetUpBoard(bool square, std::uint8_t players, SetUpObserver* observer) {
    PlayerCount = players;
    if (square) {
        PieceCount = players == 4 ? 13 : 19;
        SetUpSquareBoard(observer);
    } else {
        PieceCount = 15;
        SetUpStarBoard(observer);
    }
}

// The board in play covers only part of the grid, so whatever the previous
// board left outside it must go too.
void UnitTahy::ClearBoard() {
    CellKind = {};
    Occupied = {};
    Pieces = {};
    Camps = {};
    RimCells = {};
    Resigned = {};
}

void UnitTahy::SetUpSquareBoard(SetUpObserver* observer) {
    ClearBoard();
    BoardWidth = 16;
    BoardHeight = 16;
    DirectionCount = 8;

    for (int i = 1; i <= 13; ++i) Camps[3][i] = SquareCamp3[i];
    if (PieceCount == 19)
        for (int i = 14; i <= 19; ++i) Camps[3][i] = SquareCamp3[i];

    for (int x = 1; x <= 16; ++x) {
        for (int y = 1; y <= 16; ++y) {
            Occupied[x][y] = 0;
            CellKind[x][y] = (x + y) % 2 == 0 ? Field::Light : Field::Dark;
            if (observer) observer->CellKindSet(x, y);
        }
    }

    // Turns a field into its camp form, keeping the shade. It must run once per cell: a second run
    // would find LightCamp instead of Light and make the cell DarkCamp. The camps do not overlap,
    // as camp 3 stays within 12..16 and mirroring takes that to 1..5.
    auto place = [&](int camp, CellPos c, bool plays) {
        CellKind[c.x][c.y] =
            CellKind[c.x][c.y] == Field::Light ? Field::LightCamp : Field::DarkCamp;
        if (plays) Occupied[c.x][c.y] = 1;
        if (observer) observer->CampCellMarked(camp, c.x, c.y, plays ? camp : 0);
    };

    // Subtracting from 17 mirrors a coordinate within 1..16: entry 2 of camp 3, (15, 16), gives
    // (2, 1) in camp 1, (15, 1) in camp 2 and (2, 16) in camp 4. Pieces is filled for four players
    // whatever the count; Occupied is set only for those who play.
    for (int i = 1; i <= PieceCount; ++i) {
        const CellPos c3 = Camps[3][i];
        Camps[1][i] = {17 - c3.x, 17 - c3.y};
        Pieces[1][i] = Camps[1][i];
        place(1, Camps[1][i], true);

        Camps[2][i] = {c3.x, 17 - c3.y};
        Pieces[2][i] = Camps[2][i];
        place(2, Camps[2][i], PlayerCount == 4);

        Pieces[3][i] = c3;
        place(3, c3, PlayerCount >= 2);

        Camps[4][i] = {17 - c3.x, c3.y};
        Pieces[4][i] = Camps[4][i];
        place(4, Camps[4][i], PlayerCount == 4);
    }
    RefreshCellTables();
}

void UnitTahy::SetUpStarBoard(SetUpObserver* observer) {
    ClearBoard();
    BoardWidth = 13;
    BoardHeight = 17;
    DirectionCount = 6;

    for (int i = 1; i <= 15; ++i) Camps[4][i] = StarCamp4[i];
    RimCells = StarRim;

    if (observer) observer->StarBeforeCells();
    for (int x = 1; x <= 13; ++x) {
        for (int y = 1; y <= 17; ++y) {
            Occupied[x][y] = 0;
            // The block is a first pass. Its corners, such as (4, 6), are marked again as camp
            // cells below, and cells of the middle outside it, such as (11, 9), get their kind
            // from the camps alone.
            const bool interior = x >= 4 && x <= 10 && y >= 6 && y <= 12;
            CellKind[x][y] = interior ? Field::Middle : Field::None;
            if (interior && observer) observer->CellKindSet(x, y);
        }
    }
    if (observer) observer->StarBeforeCamps();

    auto mark = [&](int camp, CellPos c, Field kind, int player) {
        CellKind[c.x][c.y] = kind;
        if (player > 0) Occupied[c.x][c.y] = 1;
        if (observer) observer->CampCellMarked(camp, c.x, c.y, player);
    };

    // Neighbouring camps share a corner cell, and the later mark decides its kind. The camps that
    // stay empty therefore go first: (5, 5) becomes FirstCamps as entry 11 of camp 4, then
    // SecondCamps as entry 15 of camp 3, (9 - 4, 10 - 5).
    for (int i = 1; i <= 15; ++i) {
        const CellPos c4 = Camps[4][i];
        mark(4, c4, Field::FirstCamps, 0);
        Camps[6][i] = {c4.x + 4, c4.y + 8};
        mark(6, Camps[6][i], Field::SecondCamps, 0);
        Camps[2][i] = {c4.x - 4, c4.y + 8};
        mark(2, Camps[2][i], Field::ThirdCamps, 0);
    }
    // The y offsets are even, so odd rows stay odd, as the staggered rows need. Players 2 and 3
    // start in camps 3 and 5, so Pieces and Camps are indexed differently here.
    for (int i = 1; i <= 15; ++i) {
        const CellPos c4 = Camps[4][i];
        Camps[1][i] = {c4.x, 18 - c4.y};
        Pieces[1][i] = Camps[1][i];
        mark(1, Camps[1][i], Field::FirstCamps, 1);

        Camps[3][i] = {c4.x - 4, 10 - c4.y};
        Pieces[2][i] = Camps[3][i];
        mark(3, Camps[3][i], Field::SecondCamps, PlayerCount == 3 ? 2 : 0);

        Camps[5][i] = {c4.x + 4, 10 - c4.y};
        Pieces[3][i] = Camps[5][i];
        mark(5, Camps[5][i], Field::ThirdCamps, PlayerCount == 3 ? 3 : 0);
    }
    RefreshCellTables();
    if (observer) observer->StarFinished();
}

} // namespace gubra
