/*
 * Implements drawing on a 32-bit QImage: lines, rectangles, ellipses, flood fills, copies and
 * blended sprites. SetPen, SetBrush and MoveTo store state that later calls use, and LineTo
 * advances the current point, so consecutive lines join up. Operations that write into the
 * existing buffer call Begin first and then reach pixels through Row. They clip to the image, so
 * coordinates may lie outside it, and the right and bottom edges of rectangles are exclusive.
 */
#include "Canvas.h"

#include <QPainter>

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace gubra {

// A Colour has red in its lowest byte, the reverse of QRgb: 0x008CFF is red 255, green 140, blue
// 0.
QRgb ToQRgb(Colour c) {
    return qRgb(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}
Colour FromQRgb(QRgb q) {
    return Rgb(qRed(q), qGreen(q), qBlue(q));
}

Canvas::Canvas(int width, int height) : image_(width, height, QImage::Format_RGB32) {
    image_.fill(Qt::white);
}

// Conversion gives each pixel 32 bits, which the methods below rely on when they read rows as QRgb
// and compare colours for equality.
Canvas::Canvas(QImage image) : image_(image.convertToFormat(QImage::Format_RGB32)) {}

// Widths below 1 become 1. The rows of the tip depend on the width alone, so a change of colour or
// style keeps them.
void Canvas::SetPen(Colour colour, int width, PenStyle style) {
    pen_ = colour;
    penStyle_ = style;
    width = std::max(1, width);
    if (width == penWidth_ && !penRows_.empty()) return;
    penWidth_ = width;
    // A round pen tip of the pen's width; for an even width its centre lies
    // half a pixel up and left of the path pixel. Each of its rows is one
    // run of pixels, so a stamp fills runs instead of testing every pixel.
    const int from = -(penWidth_ / 2);
    const double shift = penWidth_ % 2 == 0 ? 0.5 : 0.0;
    // Squared radius of the tip. Width 4 gives 4.0: the corner at 1.5, 1.5 has 4.5 and is left
    // out, so the rows are 2, 4, 4 and 2 pixels long.
    const double r2 = penWidth_ * penWidth_ / 4.0;
    penRows_.clear();
    for (int dy = from; dy < from + penWidth_; ++dy) {
        // Starts as an empty run, with low above high, until a pixel passes the test.
        PenRow row{dy, penWidth_, from - 1};
        for (int dx = from; dx < from + penWidth_; ++dx) {
            const double u = dx + shift, v = dy + shift;
            if (u * u + v * v > r2) continue;
            row.low = std::min(row.low, dx);
            row.high = dx;
        }
        if (row.low <= row.high) penRows_.push_back(row);
    }
}

void Canvas::SetBrush(Colour colour, BrushStyle style) {
    brush_ = colour;
    brushStyle_ = style;
}

// Detaches the image once per drawing operation, not once per pixel.
void Canvas::Begin() {
    // Fetched anew for each operation because detaching can move the pixels. Asking for writable
    // bits also changes the cacheKey, by which BoardPicture notices drawings made elsewhere.
    bits_ = image_.isNull() ? nullptr : image_.bits();
    stride_ = image_.bytesPerLine();
}

// Leaves Begin to the caller, so that a loop over many pixels detaches once.
void Canvas::Plot(int x, int y, Colour colour) {
    if (x < 0 || y < 0 || x >= image_.width() || y >= image_.height()) return;
    Row(y)[x] = ToQRgb(colour);
}

// Outside the image the result is 0, which is also black.
Colour Canvas::Pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= image_.width() || y >= image_.height()) return 0;
    return FromQRgb(reinterpret_cast<const QRgb*>(image_.constScanLine(y))[x]);
}

void Canvas::SetPixel(int x, int y, Colour colour) {
    Begin();
    Plot(x, y, colour);
}

void Canvas::StampPen(int x, int y, QRgb colour) {
    for (const PenRow& r : penRows_) {
        const int row = y + r.dy;
        if (row < 0 || row >= image_.height()) continue;
        const int left = std::max(0, x + r.low), right = std::min(image_.width() - 1, x + r.high);
        if (left <= right) std::fill(Row(row) + left, Row(row) + right + 1, colour);
    }
}

void Canvas::MoveTo(int x, int y) {
    curX_ = x;
    curY_ = y;
}

// Bresenham: an 8-connected path, which a 4-neighbour fill cannot cross.
void Canvas::LineTo(int x, int y) {
    // Without an earlier SetPen there are no rows to stamp, so a pen of width 1 is made.
    if (penRows_.empty()) SetPen(pen_, 1, penStyle_);
    Begin();
    if (penStyle_ == PenStyle::Solid) {
        int x0 = curX_, y0 = curY_;
        const int dx = std::abs(x - x0), sx = x0 < x ? 1 : -1;
        const int dy = -std::abs(y - y0), sy = y0 < y ? 1 : -1;
        int err = dx + dy;
        // Path pixels far off the image are not stamped.
        const int margin = penWidth_ + 2;
        const QRgb colour = ToQRgb(pen_);
        for (;;) {
            if (x0 >= -margin && y0 >= -margin && x0 < image_.width() + margin &&
                y0 < image_.height() + margin)
                StampPen(x0, y0, colour);
            // Tested after stamping, so the end point is drawn and a line of zero length still
            // leaves one stamp. From (0, 0) to (3, 1) the path is (0, 0), (1, 0), (2, 1), (3, 1).
            if (x0 == x && y0 == y) break;
            const int e2 = 2 * err;
            if (e2 >= dy) {
                err += dy;
                x0 += sx;
            }
            if (e2 <= dx) {
                err += dx;
                y0 += sy;
            }
        }
    }
    // The point moves even with a clear pen.
    MoveTo(x, y);
}

void Canvas::Rectangle(int left, int top, int right, int bottom) {
    if (brushStyle_ == BrushStyle::Solid) FillRect(left, top, right, bottom);
    if (penStyle_ == PenStyle::Clear) return;
    // The outline's path runs on the last pixels inside the exclusive edges; a wider pen reaches
    // beyond them.
    const int r = right - 1, b = bottom - 1;
    MoveTo(left, top);
    LineTo(r, top);
    LineTo(r, b);
    LineTo(left, b);
    LineTo(left, top);
}

void Canvas::FillRect(int left, int top, int right, int bottom) {
    if (brushStyle_ == BrushStyle::Clear) return;
    Begin();
    const int l = std::max(0, left), t = std::max(0, top);
    const int r = std::min(image_.width(), right), b = std::min(image_.height(), bottom);
    const QRgb c = ToQRgb(brush_);
    for (int y = t; y < b; ++y) {
        QRgb* line = Row(y);
        // The inner max turns a rectangle beyond the right edge into an empty run: l = 50 and r =
        // 40 fill from 50 to 50.
        std::fill(line + l, line + std::max(l, r), c);
    }
}

// Tests the pixel's centre, hence the 0.5. A radius of zero or less contains nothing, so in
// Ellipse a pen as wide as the radius fills the whole shape.
bool Canvas::InsideEllipse(int px, int py, double cx, double cy, double rx, double ry) const {
    if (rx <= 0 || ry <= 0) return false;
    const double u = (px + 0.5 - cx) / rx, v = (py + 0.5 - cy) / ry;
    return u * u + v * v <= 1.0;
}

// Keeps the outline inside the box, unlike LineTo, whose pen straddles its path. A box 10 pixels
// wide with a pen of 2 has radii 5 and 3, leaving two pen pixels at either end of the middle rows.
// A clear brush leaves the interior untouched.
void Canvas::Ellipse(int left, int top, int right, int bottom) {
    const double cx = (left + right) / 2.0, cy = (top + bottom) / 2.0;
    const double rx = (right - left) / 2.0, ry = (bottom - top) / 2.0;
    const int w = penStyle_ == PenStyle::Solid ? penWidth_ : 0;
    Begin();
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x) {
            if (!InsideEllipse(x, y, cx, cy, rx, ry)) continue;
            if (w > 0 && !InsideEllipse(x, y, cx, cy, rx - w, ry - w))
                Plot(x, y, pen_);
            else if (brushStyle_ == BrushStyle::Solid)
                Plot(x, y, brush_);
        }
}

// Scanline fill with an explicit stack: no recursion, and each pixel is
// filled once, so the cost is linear in the pixels filled.
void Canvas::FloodFill(int x, int y, Colour colour, FillMode mode) {
    const int w = image_.width(), h = image_.height();
    if (x < 0 || y < 0 || x >= w || y >= h || brushStyle_ == BrushStyle::Clear) return;
    const QRgb key = ToQRgb(colour);
    const QRgb fill = ToQRgb(brush_);
    // Filling a surface with its own colour changes nothing; a surface fill
    // otherwise marks its own progress, as filled pixels no longer match.
    // A border fill keeps a record of the pixels it has filled.
    if (mode == FillMode::Surface && fill == key) return;
    std::vector<std::uint8_t> done;
    if (mode == FillMode::Border) done.assign(std::size_t(w) * std::size_t(h), 0);
    Begin();
    auto at = [&](int px, int py) -> QRgb& { return Row(py)[px]; };
    auto fillable = [&](int px, int py) {
        const QRgb c = at(px, py);
        if (mode == FillMode::Surface) return c == key;
        return c != key && !done[std::size_t(py) * std::size_t(w) + std::size_t(px)];
    };
    if (!fillable(x, y)) return;
    std::vector<std::pair<int, int>> stack{{x, y}};
    while (!stack.empty()) {
        auto [sx, sy] = stack.back();
        stack.pop_back();
        // The pixel may have been filled through another run since it was pushed.
        if (!fillable(sx, sy)) continue;
        int l = sx, r = sx;
        while (l > 0 && fillable(l - 1, sy)) --l;
        while (r < w - 1 && fillable(r + 1, sy)) ++r;
        for (int px = l; px <= r; ++px) {
            at(px, sy) = fill;
            if (mode == FillMode::Border)
                done[std::size_t(sy) * std::size_t(w) + std::size_t(px)] = 1;
        }
        for (int ny : {sy - 1, sy + 1}) {
            if (ny < 0 || ny >= h) continue;
            bool open = false;
            for (int px = l; px <= r; ++px) {
                const bool f = fillable(px, ny);
                // Pushes just the first pixel of each open stretch, as widening finds the rest: if
                // 3, 4 and 7 are open below a run from 2 to 8, then 3 and 7 are pushed.
                if (f && !open) stack.push_back({px, ny});
                open = f;
            }
        }
    }
}

void Canvas::StretchDraw(int left, int top, int right, int bottom, const Canvas& source,
                         bool transparent) {
    const int sw = source.Width(), sh = source.Height();
    const int dw = right - left, dh = bottom - top;
    if (sw <= 0 || sh <= 0 || dw <= 0 || dh <= 0) return;
    // The bottom left pixel of the source defines the transparent colour.
    const QRgb clear = reinterpret_cast<const QRgb*>(source.image_.constScanLine(sh - 1))[0];
    Begin();
    for (int y = std::max(0, top); y < std::min(image_.height(), bottom); ++y) {
        // Picks the nearest source row, rounding down: 32 rows stretched to 40 send rows 0 and 1
        // to source row 0 and row 39 to row 31. Counting from the unclipped top keeps the scale
        // right when part of the target is cut off.
        const int sy = (y - top) * sh / dh;
        const QRgb* src = reinterpret_cast<const QRgb*>(source.image_.constScanLine(sy));
        QRgb* dst = Row(y);
        for (int x = std::max(0, left); x < std::min(image_.width(), right); ++x) {
            const QRgb c = src[(x - left) * sw / dw];
            if (!transparent || c != clear) dst[x] = c;
        }
    }
}

void Canvas::Draw(int left, int top, const Canvas& source) {
    // Limits the columns to the image; subtracting left below turns them back into source columns.
    const int from = std::max(0, left), to = std::min(image_.width(), left + source.Width());
    if (from >= to) return;
    Begin();
    for (int y = std::max(0, top); y < std::min(image_.height(), top + source.Height()); ++y) {
        const QRgb* src = reinterpret_cast<const QRgb*>(source.image_.constScanLine(y - top));
        std::copy(src + (from - left), src + (to - left), Row(y) + from);
    }
}

// Equal sizes replace the image with a deep copy, so the two canvases share no pixels; otherwise
// this canvas keeps its size and the source is stretched.
void Canvas::CopyFrom(const Canvas& source) {
    if (source.image_.size() == image_.size())
        image_ = source.image_.copy();
    else
        StretchDraw(0, 0, Width(), Height(), source);
}

void Canvas::CopyRect(const Canvas& source, int left, int top, int right, int bottom) {
    // The same coordinates serve both images, so differing sizes copy nothing.
    if (source.image_.size() != image_.size()) return;
    left = std::max(left, 0);
    top = std::max(top, 0);
    right = std::min(right, Width());
    bottom = std::min(bottom, Height());
    if (left >= right) return;
    Begin();
    for (int y = top; y < bottom; ++y) {
        const QRgb* from = reinterpret_cast<const QRgb*>(source.image_.constScanLine(y));
        std::copy(from + left, from + right, Row(y) + left);
    }
}

QImage Canvas::SmoothDiscs(int size, std::initializer_list<Disc> discs) {
    QImage sprite(size, size, QImage::Format_ARGB32_Premultiplied);
    sprite.fill(Qt::transparent);
    QPainter painter(&sprite);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    // Later discs cover earlier ones, so the caller lists the largest first.
    for (const Disc& d : discs) {
        painter.setBrush(QColor::fromRgb(ToQRgb(d.colour)));
        painter.drawEllipse(QPointF(size / 2.0, size / 2.0), d.radius, d.radius);
    }
    return sprite;
}

// Source over, by hand: a painter on a large image costs more to set up
// than a piece costs to draw.
void Canvas::Blend(const QImage& sprite, int left, int top) {
    Begin();
    for (int sy = 0; sy < sprite.height(); ++sy) {
        const int y = top + sy;
        if (y < 0 || y >= Height()) continue;
        const QRgb* from = reinterpret_cast<const QRgb*>(sprite.constScanLine(sy));
        QRgb* to = Row(y);
        for (int sx = 0; sx < sprite.width(); ++sx) {
            const int x = left + sx;
            const QRgb s = from[sx];
            const int a = qAlpha(s);
            if (a == 0 || x < 0 || x >= Width()) continue;
            if (a == 255) {
                to[x] = s;
                continue;
            }
            const QRgb d = to[x];
            // The sprite's colours are already multiplied by alpha, so only the background is
            // scaled, with 127 added for rounding. White at alpha 128 is stored as 128; over 255
            // it gives 128 + 127 = 255.
            auto mix = [a](int sc, int dc) { return sc + (dc * (255 - a) + 127) / 255; };
            to[x] = qRgb(mix(qRed(s), qRed(d)), mix(qGreen(s), qGreen(d)), mix(qBlue(s), qBlue(d)));
        }
    }
}

} // namespace gubra
