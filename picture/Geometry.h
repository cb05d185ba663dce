// Display scale and the mappings between cells and client-area pixels.
#pragma once

#include <cstdint>

namespace gubra {

struct ScaleSet {
    std::int32_t CellSize = 32;
    std::int32_t HoleUnit = 3;
    std::int32_t LineWidth = 2;
    std::int32_t StarOffsetX = 50;
    std::int32_t StarOffsetY = 8;
    // The keyboard cursor's square: inset from the cell's top left and from
    // its bottom right.
    std::int32_t CursorInsetLow = 11;
    std::int32_t CursorInsetHigh = 10;
    std::int32_t ClientSize() const { return 16 * CellSize; }
};

// One of three fixed scales, chosen from the screen width.
ScaleSet ScaleForScreenWidth(int width);

// A resizable window's cell sizes: even, from 16 to 128.
inline constexpr int MinCellSize = 16;
inline constexpr int MaxCellSize = 128;
// The scale of any even cell size: the fixed scales' own values at 24, 32
// and 48; elsewhere each measure grows with the cell (hole unit 5C/48, line
// width C/16, star offsets 25C/16 and C/4, cursor insets 11C/32 and 10C/32,
// rounded), so that the picture keeps its proportions.
ScaleSet ScaleForCellSize(int cellSize);
// The largest such scale whose board fits width x height pixels; the
// smallest one where none fits.
ScaleSet ScaleToFit(int width, int height);
// The same choice, stepped down to the next smaller scale while the whole
// window (the client area plus extraWidth x extraHeight of frame and menu
// bar) would not fit the screen's available area; the smallest scale is
// kept even where it does not fit. An unknown area (0) changes nothing.
ScaleSet ScaleForScreen(int screenWidth, int availableWidth, int availableHeight, int extraWidth,
                        int extraHeight);

struct PixelRect {
    std::int32_t Left, Top, Right, Bottom; // Right and Bottom exclusive
};

struct Pixel {
    std::int32_t X, Y;
    friend bool operator==(const Pixel&, const Pixel&) = default;
};

struct CellXY {
    std::int32_t x, y;
    friend bool operator==(const CellXY&, const CellXY&) = default;
};

// Round to nearest, halves to even; Trunc towards zero.
std::int32_t Round(double v);
std::int32_t Trunc(double v);
// tan 60 degrees, the lattice's row factor.
double Tan60();

PixelRect SquareCellRect(const ScaleSet& s, int x, int y);
Pixel StarCellCentre(const ScaleSet& s, int x, int y);
// Tag 1 is the square board; any other value maps as the star. The result is
// not clamped: near the star's edges it may name no cell at all.
CellXY CellAtPixel(const ScaleSet& s, int tag, int X, int Y);

} // namespace gubra
