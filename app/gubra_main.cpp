// The game: one main window, asked before it closes.
#include "TGubraForm.h"

#include <QApplication>
#include <QScreen>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Gubra - Preview"));

    gubra::QtMessageBoxes boxes;
    gubra::SystemColourPicker picker;
    gubra::GubraFormOptions options;
    if (QScreen* screen = QGuiApplication::primaryScreen())
        options.screenWidth = screen->geometry().width();
    gubra::TGubraForm form(boxes, picker, options);
    form.show();
    return app.exec();
}
