// The game's entry point.
#include <QApplication>
#include <QMainWindow>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Gubra - Preview"));
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Gubra - Preview"));
    window.setFixedSize(512, 512);
    window.show();
    return app.exec();
}
