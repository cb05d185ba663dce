// A helper for the end-to-end tests: reads the X screen as a person would see
// it.
//   probe grab FILE                    saves the whole screen as PNG
//   probe pixel FILE X Y               prints the colour at (X, Y) as RRGGBB
//   probe pixels FILE X Y [X Y ...]    the same for many points, one a line
//   probe diff A B X Y SIZE CELL       counts the CELL x CELL squares of the
//                                      SIZE x SIZE area at (X, Y) that differ
//   probe same SHOT X Y REF            counts the pixels of the area at (X, Y)
//                                      of SHOT that differ from the picture REF
//   probe top SHOT X Y0 Y1 REF         the first Y from Y0 to Y1 where the top
//                                      row of REF stands in SHOT at X; -1 for none
//   probe span SHOT X Y DX DY N BG     along N points from (X, Y) in steps of
//                                      (DX, DY): the first and the last step
//                                      whose colour is not BG (RRGGBB); -1 -1
//                                      for none
//   probe count SHOT X Y W H RRGGBB    counts the pixels of that colour in the
//                                      W x H area at (X, Y)
//   probe find SHOT X0 X1 Y0 Y1 REF    the first (X, Y), Y from Y0 to Y1 and X
//                                      from X0 to X1, where the top row of REF
//                                      stands in SHOT; -1 -1 for none
//   probe runs SHOT X Y DX DY N BG     along N points from (X, Y) in steps of
//                                      (DX, DY): each run of steps whose colour
//                                      is not BG, as "FIRST LAST", one a line
//   probe text OUT WIDTH LINES TEXT    draws TEXT as the game's labels draw it
//                                      (wrapped at WIDTH, clipped to LINES, or
//                                      one line for 0 0) and saves the part
//                                      that is not background as PNG
//   probe locate SHOT REF X Y W H      the first (X, Y) in the W x H area at
//                                      (X, Y) where all of REF stands in SHOT;
//                                      -1 -1 for none
//   probe tab OUT TEXT                 the ink (dark pixels, black on white) of
//                                      TEXT as a tab that is not in front shows
//   probe ink SHOT REF X Y W H         as locate, for the ink of REF (a tab's):
//                                      where SHOT is dark exactly where REF is
#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QScreen>
#include <QTabBar>
#include <QTabWidget>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// A pixel of text's ink, whatever the light background it is drawn on.
bool Dark(QRgb c) {
    return qRed(c) + qGreen(c) + qBlue(c) < 3 * 110;
}

// `COMMAND SHOT REF X Y W H`: prints where REF first stands in SHOT within
// that rectangle, by `same` (top row first), or -1 -1.
template <class Same> int Locate(char* argv[], Same same) {
    const QImage shot =
        QImage(QString::fromLocal8Bit(argv[2])).convertToFormat(QImage::Format_RGB32);
    const QImage ref =
        QImage(QString::fromLocal8Bit(argv[3])).convertToFormat(QImage::Format_RGB32);
    if (shot.isNull() || ref.isNull()) return 2;
    const int x0 = std::max(0, std::atoi(argv[4])), y0 = std::max(0, std::atoi(argv[5]));
    const int x1 = std::min(shot.width(), std::atoi(argv[4]) + std::atoi(argv[6])) - ref.width();
    const int y1 = std::min(shot.height(), std::atoi(argv[5]) + std::atoi(argv[7])) - ref.height();
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x)
            if (same(shot, ref, x, y)) {
                std::printf("%d %d\n", x, y);
                return 0;
            }
    std::printf("-1 -1\n");
    return 0;
}

} // namespace

int main(int argc, char* argv[]) {
    if (argc == 5 && std::strcmp(argv[1], "pixel") == 0) {
        const QImage image(QString::fromLocal8Bit(argv[2]));
        const int x = std::atoi(argv[3]), y = std::atoi(argv[4]);
        if (image.isNull() || !image.valid(x, y)) return 2;
        std::printf("%06X\n", image.pixel(x, y) & 0xFFFFFF);
        return 0;
    }
    if (argc >= 5 && argc % 2 == 1 && std::strcmp(argv[1], "pixels") == 0) {
        const QImage image(QString::fromLocal8Bit(argv[2]));
        if (image.isNull()) return 2;
        for (int i = 3; i + 1 < argc; i += 2) {
            const int x = std::atoi(argv[i]), y = std::atoi(argv[i + 1]);
            std::printf("%06X\n", image.valid(x, y) ? image.pixel(x, y) & 0xFFFFFF : 0u);
        }
        return 0;
    }
    if (argc == 9 && std::strcmp(argv[1], "span") == 0) {
        const QImage image(QString::fromLocal8Bit(argv[2]));
        if (image.isNull()) return 2;
        const int x = std::atoi(argv[3]), y = std::atoi(argv[4]);
        const int dx = std::atoi(argv[5]), dy = std::atoi(argv[6]), n = std::atoi(argv[7]);
        const unsigned bg = unsigned(std::strtoul(argv[8], nullptr, 16));
        int first = -1, last = -1;
        for (int i = 0; i < n; ++i) {
            const int px = x + i * dx, py = y + i * dy;
            if (!image.valid(px, py) || (image.pixel(px, py) & 0xFFFFFF) == bg) continue;
            if (first < 0) first = i;
            last = i;
        }
        std::printf("%d %d\n", first, last);
        return 0;
    }
    if (argc == 8 && std::strcmp(argv[1], "find") == 0) {
        const QImage shot(QString::fromLocal8Bit(argv[2])), ref(QString::fromLocal8Bit(argv[7]));
        const int x0 = std::atoi(argv[3]), x1 = std::atoi(argv[4]);
        const int y0 = std::atoi(argv[5]), y1 = std::atoi(argv[6]);
        if (shot.isNull() || ref.isNull()) return 2;
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) {
                bool same = true;
                for (int i = 0; i < ref.width() && same; ++i)
                    same = shot.valid(x + i, y) &&
                           (shot.pixel(x + i, y) & 0xFFFFFF) == (ref.pixel(i, 0) & 0xFFFFFF);
                if (same) {
                    std::printf("%d %d\n", x, y);
                    return 0;
                }
            }
        std::printf("-1 -1\n");
        return 0;
    }
    if (argc == 9 && std::strcmp(argv[1], "runs") == 0) {
        const QImage image(QString::fromLocal8Bit(argv[2]));
        if (image.isNull()) return 2;
        const int x = std::atoi(argv[3]), y = std::atoi(argv[4]);
        const int dx = std::atoi(argv[5]), dy = std::atoi(argv[6]), n = std::atoi(argv[7]);
        const unsigned bg = unsigned(std::strtoul(argv[8], nullptr, 16));
        int first = -1;
        for (int i = 0; i <= n; ++i) {
            const int px = x + i * dx, py = y + i * dy;
            const bool on = i < n && image.valid(px, py) && (image.pixel(px, py) & 0xFFFFFF) != bg;
            if (on && first < 0) first = i;
            if (!on && first >= 0) {
                std::printf("%d %d\n", first, i - 1);
                first = -1;
            }
        }
        return 0;
    }
    if (argc == 8 && std::strcmp(argv[1], "diff") == 0) {
        const QImage a(QString::fromLocal8Bit(argv[2])), b(QString::fromLocal8Bit(argv[3]));
        const int x0 = std::atoi(argv[4]), y0 = std::atoi(argv[5]);
        const int size = std::atoi(argv[6]), cell = std::atoi(argv[7]);
        if (a.isNull() || b.isNull() || cell <= 0) return 2;
        int changed = 0;
        for (int cy = 0; cy < size / cell; ++cy)
            for (int cx = 0; cx < size / cell; ++cx) {
                bool differs = false;
                for (int y = 0; y < cell && !differs; ++y)
                    for (int x = 0; x < cell && !differs; ++x) {
                        const int px = x0 + cx * cell + x, py = y0 + cy * cell + y;
                        differs = a.pixel(px, py) != b.pixel(px, py);
                    }
                changed += differs;
            }
        std::printf("%d\n", changed);
        return 0;
    }
    if (argc == 6 && std::strcmp(argv[1], "same") == 0) {
        const QImage shot(QString::fromLocal8Bit(argv[2])), ref(QString::fromLocal8Bit(argv[5]));
        const int x0 = std::atoi(argv[3]), y0 = std::atoi(argv[4]);
        if (shot.isNull() || ref.isNull()) return 2;
        long differ = 0;
        for (int y = 0; y < ref.height(); ++y)
            for (int x = 0; x < ref.width(); ++x)
                differ += !shot.valid(x0 + x, y0 + y) ||
                          (shot.pixel(x0 + x, y0 + y) & 0xFFFFFF) != (ref.pixel(x, y) & 0xFFFFFF);
        std::printf("%ld\n", differ);
        return 0;
    }
    if (argc == 7 && std::strcmp(argv[1], "top") == 0) {
        const QImage shot(QString::fromLocal8Bit(argv[2])), ref(QString::fromLocal8Bit(argv[6]));
        const int x0 = std::atoi(argv[3]), y0 = std::atoi(argv[4]), y1 = std::atoi(argv[5]);
        if (shot.isNull() || ref.isNull()) return 2;
        for (int y = y0; y <= y1; ++y) {
            bool same = true;
            for (int x = 0; x < ref.width() && same; ++x)
                same = shot.valid(x0 + x, y) &&
                       (shot.pixel(x0 + x, y) & 0xFFFFFF) == (ref.pixel(x, 0) & 0xFFFFFF);
            if (same) {
                std::printf("%d\n", y);
                return 0;
            }
        }
        std::printf("-1\n");
        return 0;
    }
    if (argc == 8 && std::strcmp(argv[1], "count") == 0) {
        const QImage image(QString::fromLocal8Bit(argv[2]));
        if (image.isNull()) return 2;
        const int x0 = std::atoi(argv[3]), y0 = std::atoi(argv[4]);
        const int w = std::atoi(argv[5]), h = std::atoi(argv[6]);
        const unsigned colour = unsigned(std::strtoul(argv[7], nullptr, 16));
        long count = 0;
        for (int y = y0; y < y0 + h; ++y)
            for (int x = x0; x < x0 + w; ++x)
                count += image.valid(x, y) && (image.pixel(x, y) & 0xFFFFFF) == colour;
        std::printf("%ld\n", count);
        return 0;
    }
    if (argc == 6 && std::strcmp(argv[1], "text") == 0) {
        QApplication app(argc, argv);
        QLabel label;
        // As the window's note line is made: its margins and alignment
        // decide where a long text wraps.
        label.setTextFormat(Qt::PlainText);
        label.setContentsMargins(4, 2, 4, 2);
        label.setAlignment(Qt::AlignLeft | Qt::AlignTop);
        label.setText(QString::fromUtf8(argv[5]));
        const int width = std::atoi(argv[3]), lines = std::atoi(argv[4]);
        if (width > 0) {
            label.setWordWrap(true);
            label.setFixedWidth(width);
            label.setFixedHeight(lines > 0 ? lines * label.fontMetrics().lineSpacing() + 4
                                           : label.heightForWidth(width));
        } else {
            label.resize(label.sizeHint());
        }
        const QImage image = label.grab().toImage().convertToFormat(QImage::Format_RGB32);
        // Only the text's own pixels: where the label stands and how tall
        // its row is are the window's business.
        const QRgb bg = image.pixel(0, 0);
        int left = image.width(), right = -1, top = image.height(), bottom = -1;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (image.pixel(x, y) != bg) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                }
        if (right < 0) return 2;
        return image.copy(left, top, right - left + 1, bottom - top + 1)
                       .save(QString::fromLocal8Bit(argv[2]), "PNG")
                   ? 0
                   : 1;
    }
    if (argc == 8 && std::strcmp(argv[1], "locate") == 0)
        return Locate(argv, [](const QImage& shot, const QImage& ref, int x, int y) {
            for (int j = 0; j < ref.height(); ++j) {
                const auto* s = reinterpret_cast<const QRgb*>(shot.constScanLine(y + j)) + x;
                const auto* r = reinterpret_cast<const QRgb*>(ref.constScanLine(j));
                for (int i = 0; i < ref.width(); ++i)
                    if ((s[i] & 0xFFFFFF) != (r[i] & 0xFFFFFF)) return false;
            }
            return true;
        });
    if (argc == 4 && std::strcmp(argv[1], "tab") == 0) {
        QApplication app(argc, argv);
        QTabWidget tabs;
        tabs.addTab(new QWidget, QStringLiteral("x"));
        tabs.addTab(new QWidget, QString::fromUtf8(argv[3]));
        tabs.resize(400, 100);
        const QImage image = tabs.grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QRect tab = tabs.findChild<QTabBar*>()->tabRect(1).translated(
            tabs.findChild<QTabBar*>()->mapTo(&tabs, QPoint()));
        int left = tab.right(), right = -1, top = tab.bottom(), bottom = -1;
        for (int y = tab.top() + 2; y < tab.bottom() - 1; ++y)
            for (int x = tab.left() + 2; x < tab.right() - 1; ++x)
                if (Dark(image.pixel(x, y))) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                }
        if (right < 0) return 2;
        QImage ink(right - left + 1, bottom - top + 1, QImage::Format_RGB32);
        for (int y = 0; y < ink.height(); ++y)
            for (int x = 0; x < ink.width(); ++x)
                ink.setPixel(x, y, Dark(image.pixel(left + x, top + y)) ? 0xFF000000 : 0xFFFFFFFF);
        return ink.save(QString::fromLocal8Bit(argv[2]), "PNG") ? 0 : 1;
    }
    if (argc == 8 && std::strcmp(argv[1], "ink") == 0)
        return Locate(argv, [](const QImage& shot, const QImage& ref, int x, int y) {
            for (int j = 0; j < ref.height(); ++j)
                for (int i = 0; i < ref.width(); ++i)
                    if (Dark(shot.pixel(x + i, y + j)) != Dark(ref.pixel(i, j))) return false;
            return true;
        });
    if (argc == 3 && std::strcmp(argv[1], "grab") == 0) {
        QGuiApplication app(argc, argv);
        QScreen* screen = QGuiApplication::primaryScreen();
        if (!screen) return 2;
        return screen->grabWindow(0).save(QString::fromLocal8Bit(argv[2]), "PNG") ? 0 : 1;
    }
    std::fprintf(
        stderr,
        "usage: probe grab FILE | pixel FILE X Y | pixels FILE X Y... | diff A B "
        "X Y SIZE CELL | same SHOT X Y REF | top SHOT X Y0 Y1 REF | count SHOT X Y "
        "W H RRGGBB | find SHOT X0 X1 Y0 Y1 REF | runs SHOT X Y DX DY N BG | text OUT "
        "WIDTH LINES TEXT | locate SHOT REF X Y W H | tab OUT TEXT | ink SHOT REF X Y W H\n");
    return 2;
}
