// Writes the application icon's images as PNG files for desktop
// environments. Usage: icon_png OUTPUT_DIR (writes gubra-32.png, gubra-16.png)
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>

#include <cstdio>

int main(int argc, char* argv[]) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: icon_png OUTPUT_DIR\n");
        return 2;
    }
    QImageReader reader(QStringLiteral(":/MAINICON.ico"));
    int written = 0;
    do {
        const QImage image = reader.read();
        if (image.isNull()) break;
        const QString name = QStringLiteral("%1/gubra-%2.png")
                                 .arg(QString::fromLocal8Bit(argv[1]))
                                 .arg(image.width());
        written += image.save(name, "PNG") ? 1 : 0;
    } while (reader.jumpToNextImage());
    if (written != 2) {
        std::fprintf(stderr, "icon_png: wrote %d of 2 images\n", written);
        return 1;
    }
    return 0;
}
