/*
 * Derives the display measures from one cell size and maps cells to client pixels and back. The
 * scale choosers end in one of three fixed rows or in proportional formulas. The mappings keep no
 * state, so both directions agree only when given the same ScaleSet.
 */
#include "Geometry.h"

#include <algorithm>
#include <cmath>

namespace gubra {

ScaleSet ScaleForScreenWidth(int width) {
    if (width < 800) return {24, 3, 1, 37, 6, 11, 10};
    if (width > 1024) return {48, 5, 3, 75, 12, 11, 10};
    return {32, 3, 2, 50, 8, 11, 10};
}

ScaleSet ScaleForCellSize(int c) {
    if (c == 24) return ScaleForScreenWidth(799);
    if (c == 32) return ScaleForScreenWidth(1024);
    if (c == 48) return ScaleForScreenWidth(1025);
    // At C = 64 this gives hole unit 7 (6.67 rounded), line width 4, star offsets 100 and 16,
    // insets 22 and 20.
    ScaleSet s;
    s.CellSize = c;
    s.HoleUnit = std::max(2, Round(5.0 * c / 48.0));
    s.LineWidth = std::max(1, Round(c / 16.0));
    s.StarOffsetX = Round(25.0 * c / 16.0);
    s.StarOffsetY = c / 4;
    s.CursorInsetLow = Round(11.0 * c / 32.0);
    s.CursorInsetHigh = Round(10.0 * c / 32.0);
    return s;
}

ScaleSet ScaleToFit(int width, int height) {
    int c = std::min(width, height) / 16;
    // 670 pixels hold 41 per cell, made even as 40. Both limits are even, so clamping keeps it
    // even.
    c = std::clamp(c - c % 2, MinCellSize, MaxCellSize);
    return ScaleForCellSize(c);
}

ScaleSet ScaleForScreen(int screenWidth, int availableWidth, int availableHeight, int extraWidth,
                        int extraHeight) {
    ScaleSet s = ScaleForScreenWidth(screenWidth);
    if (availableWidth <= 0 || availableHeight <= 0) return s;
    auto fits = [&](const ScaleSet& c) {
        return c.ClientSize() + extraWidth <= availableWidth &&
               c.ClientSize() + extraHeight <= availableHeight;
    };
    // 1025 and 800 choose the two smaller scales by the width rule.
    if (!fits(s) && s.CellSize == 48) s = ScaleForScreenWidth(1024);
    if (!fits(s) && s.CellSize == 32) s = ScaleForScreenWidth(799);
    return s;
}

std::int32_t Round(double v) {
    return static_cast<std::int32_t>(std::nearbyint(v));
}
std::int32_t Trunc(double v) {
    return static_cast<std::int32_t>(std::trunc(v));
}

double Tan60() {
    const double a = std::acos(-1.0) / 3.0;
    return std::sin(a) / std::cos(a);
}

PixelRect SquareCellRect(const ScaleSet& s, int x, int y) {
    const int c = s.CellSize;
    return {(x - 1) * c, (y - 1) * c, x * c, y * c};
}

Pixel StarCellCentre(const ScaleSet& s, int x, int y) {
    const double c = s.CellSize;
    // The second remainder keeps this 0 or 1 for negative rows too: y = -1 gives 1.
    const int odd = ((y % 2) + 2) % 2;
    return {s.StarOffsetX + Round((x - 1 + 0.5 * odd) * c),
            s.StarOffsetY + Round(y * c * Tan60() / 2.0)};
}

CellXY CellAtPixel(const ScaleSet& s, int tag, int X, int Y) {
    const double c = s.CellSize;
    if (tag == 1) return {Trunc(X / c) + 1, Trunc(Y / c) + 1};
    const double a = std::acos(-1.0) / 3.0;
    // Inverts StarCellCentre, row first, since the column's half-cell shift depends on the row's
    // parity. At cell size 32, pixel (66, 36) gives row 1.01, rounded to 1, then column 16 / 32 +
    // 1 - 0.5 = 1.
    const int y = Round((2.0 * (Y - s.StarOffsetY) / c) / std::sin(a) * std::cos(a));
    const int odd = ((y % 2) + 2) % 2;
    const int x = Round((X - s.StarOffsetX) / c + 1 - 0.5 * odd);
    return {x, y};
}

} // namespace gubra
