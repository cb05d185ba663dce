#include "Tile.h"

#include <algorithm>
#include <array>
#include <vector>

namespace gubra {

bool KeepsTilePixels(int cellSize) {
    return cellSize == 24 || cellSize == 32 || cellSize == 48;
}

namespace {

bool IsDither(const QImage& tile) {
    if (tile.width() < 2 || tile.height() < 2) return false;
    for (int y = 0; y < tile.height(); ++y) {
        const QRgb* row = reinterpret_cast<const QRgb*>(tile.constScanLine(y));
        const QRgb* first = reinterpret_cast<const QRgb*>(tile.constScanLine(y % 2));
        for (int x = 0; x < tile.width(); ++x)
            if (row[x] != first[x % 2]) return false;
    }
    return true;
}

// The source pixels one destination pixel covers along one axis: the
// first, and how much of each falls into it. Measured on a line of n * m
// units, where a source pixel is m wide and a destination pixel n, so the
// weights of a destination pixel sum to n.
struct Span {
    int first = 0;
    std::vector<int> weights;
};

std::vector<Span> Spans(int n, int m) {
    std::vector<Span> spans(static_cast<std::size_t>(m));
    for (int j = 0; j < m; ++j) {
        const int from = j * n, to = (j + 1) * n;
        Span& s = spans[std::size_t(j)];
        s.first = from / m;
        for (int i = s.first; i * m < to; ++i)
            s.weights.push_back(std::min(to, (i + 1) * m) - std::max(from, i * m));
    }
    return spans;
}

} // namespace

Canvas TileAtSize(const Canvas& tile, int size) {
    const QImage& from = tile.Image();
    Canvas out(size, size);
    if (from.isNull() || size <= 0) return out;
    QImage image(size, size, QImage::Format_RGB32);
    if (IsDither(from)) {
        const QRgb* rows[2] = {reinterpret_cast<const QRgb*>(from.constScanLine(0)),
                               reinterpret_cast<const QRgb*>(from.constScanLine(1))};
        for (int y = 0; y < size; ++y) {
            QRgb* to = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int x = 0; x < size; ++x) to[x] = rows[y % 2][x % 2];
        }
        return Canvas(std::move(image));
    }
    const std::vector<Span> xs = Spans(from.width(), size), ys = Spans(from.height(), size);
    // A destination pixel's weights sum to the source's width x height.
    const long long whole = 1LL * from.width() * from.height();
    for (int y = 0; y < size; ++y) {
        QRgb* to = reinterpret_cast<QRgb*>(image.scanLine(y));
        const Span& sy = ys[std::size_t(y)];
        for (int x = 0; x < size; ++x) {
            const Span& sx = xs[std::size_t(x)];
            std::array<long long, 3> sum{};
            for (std::size_t j = 0; j < sy.weights.size(); ++j) {
                const QRgb* row =
                    reinterpret_cast<const QRgb*>(from.constScanLine(sy.first + int(j)));
                for (std::size_t i = 0; i < sx.weights.size(); ++i) {
                    const long long w = 1LL * sy.weights[j] * sx.weights[i];
                    const QRgb c = row[sx.first + int(i)];
                    sum[0] += w * qRed(c);
                    sum[1] += w * qGreen(c);
                    sum[2] += w * qBlue(c);
                }
            }
            to[x] = qRgb(int((sum[0] + whole / 2) / whole), int((sum[1] + whole / 2) / whole),
                         int((sum[2] + whole / 2) / whole));
        }
    }
    return Canvas(std::move(image));
}

} // namespace gubra
