// A helper for the end-to-end tests: reads the X screen as a person would see
// it. "probe grab FILE" saves the whole screen as PNG; "probe pixel FILE X Y"
// prints the colour at (X, Y) of a saved PNG as RRGGBB.
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>

#include <cstdio>
#include <cstring>

int main(int argc, char* argv[]) {
    if (argc == 5 && std::strcmp(argv[1], "pixel") == 0) {
        const QImage image(QString::fromLocal8Bit(argv[2]));
        const int x = std::atoi(argv[3]), y = std::atoi(argv[4]);
        if (image.isNull() || !image.valid(x, y)) return 2;
        std::printf("%06X\n", image.pixel(x, y) & 0xFFFFFF);
        return 0;
    }
    if (argc == 3 && std::strcmp(argv[1], "grab") == 0) {
        QGuiApplication app(argc, argv);
        QScreen* screen = QGuiApplication::primaryScreen();
        if (!screen) return 2;
        return screen->grabWindow(0).save(QString::fromLocal8Bit(argv[2]), "PNG") ? 0 : 1;
    }
    std::fprintf(stderr, "usage: probe grab FILE | probe pixel FILE X Y\n");
    return 2;
}
