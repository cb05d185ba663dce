// Display scale and the mappings between cells and pixels.
#include "Geometry.h"

#include <gtest/gtest.h>

namespace gubra::test {
namespace {

// Both sides of each step are tried: 24 up to 799, 32 from 800 to 1024, 48 from 1025.
TEST(Scale, ChosenFromTheScreenWidth) {
    EXPECT_EQ(ScaleForScreenWidth(640).CellSize, 24);
    EXPECT_EQ(ScaleForScreenWidth(799).CellSize, 24);
    EXPECT_EQ(ScaleForScreenWidth(800).CellSize, 32);
    EXPECT_EQ(ScaleForScreenWidth(1024).CellSize, 32);
    EXPECT_EQ(ScaleForScreenWidth(1025).CellSize, 48);
    const ScaleSet big = ScaleForScreenWidth(1920);
    EXPECT_EQ(big.HoleUnit, 5);
    EXPECT_EQ(big.LineWidth, 3);
    EXPECT_EQ(big.StarOffsetX, 75);
    EXPECT_EQ(big.StarOffsetY, 12);
    EXPECT_EQ(big.ClientSize(), 768);
    const ScaleSet small = ScaleForScreenWidth(700);
    EXPECT_EQ(small.HoleUnit, 3);
    EXPECT_EQ(small.LineWidth, 1);
    EXPECT_EQ(small.StarOffsetX, 37);
    EXPECT_EQ(small.StarOffsetY, 6);
}

// Any even cell size: the fixed scales where they are, and measures that
// grow with the cell elsewhere.
TEST(Scale, ForAnyCellSize) {
    // One width for each fixed cell size: 24, 32 and 48. The cursor insets are the same at all
    // three and larger only at 80 below.
    for (int w : {799, 1024, 1025}) {
        const ScaleSet fixed = ScaleForScreenWidth(w), any = ScaleForCellSize(fixed.CellSize);
        EXPECT_EQ(any.HoleUnit, fixed.HoleUnit);
        EXPECT_EQ(any.LineWidth, fixed.LineWidth);
        EXPECT_EQ(any.StarOffsetX, fixed.StarOffsetX);
        EXPECT_EQ(any.StarOffsetY, fixed.StarOffsetY);
        EXPECT_EQ(any.CursorInsetLow, 11);
        EXPECT_EQ(any.CursorInsetHigh, 10);
    }
    const ScaleSet s80 = ScaleForCellSize(80);
    EXPECT_EQ(s80.HoleUnit, 8);
    EXPECT_EQ(s80.LineWidth, 5);
    EXPECT_EQ(s80.StarOffsetX, 125);
    EXPECT_EQ(s80.StarOffsetY, 20);
    EXPECT_EQ(s80.CursorInsetLow, 28); // 27.5, to even
    EXPECT_EQ(s80.CursorInsetHigh, 25);
    EXPECT_EQ(ScaleForCellSize(16).HoleUnit, 2);
    // The client area is 16 cells square and the cell size even: 1000 / 16 = 62.5 gives 62, as 64
    // would need 1024. The limits are 16 and 128, and 16 holds even where the board does not fit.
    EXPECT_EQ(ScaleToFit(1300, 1000).CellSize, 62);
    EXPECT_EQ(ScaleToFit(5000, 5000).CellSize, 128);
    EXPECT_EQ(ScaleToFit(100, 100).CellSize, 16);
}

// The screen width picks the first size; a cell of c then needs 16c + 20 by 16c + 60 pixels. 48
// needs 828 of height, so 1366 with 728 drops to 32, which needs 572. 24 stays even when it does
// not fit, and an available area of 0 by 0 sets no limit.
TEST(Scale, StepsDownUntilTheWholeWindowFits) {
    struct Case {
        int width, availableWidth, availableHeight, cell;
    };
    // 20 x 60 pixels of frame, title and menu bar around the client area.
    const Case cases[] = {
        {1920, 1920, 1040, 48}, {1366, 1366, 728, 32}, {1366, 1366, 828, 48}, {1024, 1024, 738, 32},
        {1024, 1024, 560, 24},  {1025, 1025, 500, 24}, {800, 800, 400, 24},   {799, 799, 100, 24},
        {1920, 0, 0, 48},       {1024, 1024, 572, 32}, {1024, 1024, 571, 24}, {1920, 788, 2000, 48},
        {1920, 787, 2000, 32},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ScaleForScreen(c.width, c.availableWidth, c.availableHeight, 20, 60).CellSize,
                  c.cell)
            << c.width << " " << c.availableWidth << "x" << c.availableHeight;
}

// 1.5 and 2.5 both round to 2. Trunc cuts toward zero, where a floor would turn -0.7 into -1.
TEST(Rounding, HalvesGoToEven) {
    EXPECT_EQ(Round(1.5), 2);
    EXPECT_EQ(Round(2.5), 2);
    EXPECT_EQ(Round(-0.5), 0);
    EXPECT_EQ(Trunc(-0.7), 0);
    EXPECT_EQ(Trunc(2.9), 2);
}

// These give cells of 24, 32 and 48; the tables below hold their values in this order.
const int Widths[3] = {799, 1024, 1025};

TEST(StarCentres, MatchTheTables) {
    struct Row {
        int x, y;
        Pixel at[3];
    };
    const Row rows[] = {
        {7, 1, {{193, 27}, {258, 36}, {387, 54}}},
        {1, 5, {{49, 110}, {66, 147}, {99, 220}}},
        {13, 5, {{337, 110}, {450, 147}, {675, 220}}},
        {8, 8, {{205, 172}, {274, 230}, {411, 345}}},
        {7, 9, {{193, 193}, {258, 257}, {387, 386}}},
        {1, 13, {{49, 276}, {66, 368}, {99, 552}}},
        {13, 13, {{337, 276}, {450, 368}, {675, 552}}},
        {7, 17, {{193, 359}, {258, 479}, {387, 719}}},
    };
    for (const Row& r : rows)
        for (int s = 0; s < 3; ++s)
            EXPECT_EQ(StarCellCentre(ScaleForScreenWidth(Widths[s]), r.x, r.y), r.at[s])
                << "(" << r.x << ", " << r.y << ") scale " << s;
    // Centre heights of rows 1 to 17, one line per scale. At cell 32 the steps are 27 or 28
    // pixels: adding a fixed 28 to 36 would end at 484, not 479.
    const int heights[3][17] = {
        {27, 48, 68, 89, 110, 131, 151, 172, 193, 214, 235, 255, 276, 297, 318, 339, 359},
        {36, 63, 91, 119, 147, 174, 202, 230, 257, 285, 313, 341, 368, 396, 424, 451, 479},
        {54, 95, 137, 178, 220, 261, 303, 345, 386, 428, 469, 511, 552, 594, 636, 677, 719}};
    for (int s = 0; s < 3; ++s)
        for (int y = 1; y <= 17; ++y)
            EXPECT_EQ(StarCellCentre(ScaleForScreenWidth(Widths[s]), 1, y).Y, heights[s][y - 1]);
}

TEST(CellAtPixel, SquareBoardTruncates) {
    // Cells count from 1: pixel 31 gives 31 / 32 = 0, so cell 1, and 511 gives 15, so cell 16.
    const ScaleSet s = ScaleForScreenWidth(1024);
    EXPECT_EQ(CellAtPixel(s, 1, 0, 0), (CellXY{1, 1}));
    EXPECT_EQ(CellAtPixel(s, 1, 31, 31), (CellXY{1, 1}));
    EXPECT_EQ(CellAtPixel(s, 1, 32, 0), (CellXY{2, 1}));
    EXPECT_EQ(CellAtPixel(s, 1, 511, 511), (CellXY{16, 16}));
}

TEST(CellAtPixel, StarExactHalvesGoToTheEvenColumn) {
    // Even rows lie half a cell further left: columns 2, 3 and 4 have their centres at 82, 114 and
    // 146 in row 6. Pixel 98 is halfway between 2 and 3 and goes to 2; 130, between 3 and 4, goes
    // to 4.
    const ScaleSet s = ScaleForScreenWidth(1024);
    const int row6 = StarCellCentre(s, 1, 6).Y, row7 = StarCellCentre(s, 1, 7).Y;
    EXPECT_EQ(CellAtPixel(s, 2, 98, row6), (CellXY{2, 6}));
    EXPECT_EQ(CellAtPixel(s, 2, 130, row6), (CellXY{4, 6}));
    EXPECT_EQ(CellAtPixel(s, 2, 66, row6), (CellXY{2, 6}));
    EXPECT_EQ(CellAtPixel(s, 2, 114, row7), (CellXY{2, 7}));
    EXPECT_EQ(CellAtPixel(s, 2, 146, row7), (CellXY{4, 7}));
}

TEST(CellAtPixel, StarCornersAndCentresAtEveryScale) {
    for (int w : Widths) {
        const ScaleSet s = ScaleForScreenWidth(w);
        const int last = s.ClientSize() - 1;
        // Pixels beyond the star give cells outside 1 to 13 by 1 to 17 and are not clamped, so a
        // caller has to check the range.
        EXPECT_EQ(CellAtPixel(s, 2, 0, 0), (CellXY{-1, 0}));
        EXPECT_EQ(CellAtPixel(s, 2, last, last), (CellXY{15, 18}));
        for (int y = 1; y <= 17; ++y)
            for (int x = 1; x <= 13; ++x) {
                const Pixel p = StarCellCentre(s, x, y);
                EXPECT_EQ(CellAtPixel(s, 2, p.X, p.Y), (CellXY{x, y}));
            }
    }
}

} // namespace
} // namespace gubra::test
