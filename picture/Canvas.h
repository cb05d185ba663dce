// A small drawing surface over a QImage with exact, aliased rasterisation of
// its own: pen and brush, lines, rectangles, ellipses, flood fills spreading
// to the four direct neighbours, stretched bitmaps and single pixels. Every
// colour is 0x00BBGGRR, red in the low byte.
#pragma once

#include "PlayerView.h"

#include <QImage>

#include <initializer_list>
#include <vector>

namespace gubra {

// Our colours to Qt's 0xAARRGGBB pixels (opaque) and back.
QRgb ToQRgb(Colour c);
Colour FromQRgb(QRgb q);

enum class PenStyle { Solid, Clear };
enum class BrushStyle { Solid, Clear };
enum class FillMode { Surface, Border };

class Canvas {
  public:
    Canvas() = default;
    Canvas(int width, int height);
    explicit Canvas(QImage image); // converted to 32-bit pixels

    int Width() const { return image_.width(); }
    int Height() const { return image_.height(); }
    bool IsNull() const { return image_.isNull(); }
    const QImage& Image() const { return image_; }

    void SetPen(Colour colour, int width = 1, PenStyle style = PenStyle::Solid);
    void SetBrush(Colour colour, BrushStyle style = BrushStyle::Solid);

    void MoveTo(int x, int y);
    // Draws from the current position to (x, y) inclusive with a square pen
    // centred on the path, and moves there.
    void LineTo(int x, int y);
    // Right and bottom exclusive. The pen is centred on the outline through
    // (left, top) and (right - 1, bottom - 1); the brush fills the inside.
    void Rectangle(int left, int top, int right, int bottom);
    // The ellipse inscribed in the box (right and bottom exclusive); the pen
    // runs inside the box's edge.
    void Ellipse(int left, int top, int right, int bottom);
    void FillRect(int left, int top, int right, int bottom); // brush only
    // Surface: recolour the 4-connected region of `colour` around (x, y).
    // Border: recolour everything 4-connected to (x, y) that is not `colour`.
    void FloodFill(int x, int y, Colour colour, FillMode mode);
    // Nearest-neighbour stretch of `source` into the box; with `transparent`,
    // pixels of the source's bottom-left colour are left out.
    void StretchDraw(int left, int top, int right, int bottom, const Canvas& source,
                     bool transparent = false);
    // `source` at its own size with its top left at (left, top).
    void Draw(int left, int top, const Canvas& source);
    // A plain copy of another canvas of the same size.
    void CopyFrom(const Canvas& source);
    // The box (right and bottom exclusive) copied from the same place of
    // another canvas of the same size.
    void CopyRect(const Canvas& source, int left, int top, int right, int bottom);
    // Concentric discs around the centre of a new square image of `size`
    // pixels, each drawn over the one before, anti-aliased on a transparent
    // ground: the one drawing here that is not exact to the pixel.
    struct Disc {
        double radius;
        Colour colour;
    };
    static QImage SmoothDiscs(int size, std::initializer_list<Disc> discs);
    // Such an image laid over this one with its top left at (left, top).
    void Blend(const QImage& sprite, int left, int top);

    Colour Pixel(int x, int y) const;
    void SetPixel(int x, int y, Colour colour);

  private:
    void Begin();
    QRgb* Row(int y) { return reinterpret_cast<QRgb*>(bits_ + std::ptrdiff_t(y) * stride_); }
    void Plot(int x, int y, Colour colour);
    void StampPen(int x, int y, QRgb colour);
    bool InsideEllipse(int px, int py, double cx, double cy, double rx, double ry) const;

    QImage image_;
    uchar* bits_ = nullptr; // valid from Begin() to the end of one operation
    qsizetype stride_ = 0;
    Colour pen_ = 0;
    int penWidth_ = 0;
    struct PenRow {
        int dy, low, high;
    };
    std::vector<PenRow> penRows_;
    PenStyle penStyle_ = PenStyle::Solid;
    Colour brush_ = 0xFFFFFF;
    BrushStyle brushStyle_ = BrushStyle::Solid;
    int curX_ = 0, curY_ = 0;
};

} // namespace gubra
