// The game: one main window, asked before it closes.
#include "CommandLine.h"
#include "Game.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    QString gameFile;
    const int status = gubra::ParseCommandLine(argc, argv, stdout, stderr, &gameFile);
    if (status >= 0) return status;
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Gubra - Preview"));
    gubra::LoadQtCzech();
    gubra::QtMessageBoxes boxes;
    gubra::SystemColourPicker picker;
    return gubra::RunGame(boxes, picker, gubra::OptionsForScreen(), gameFile);
}
