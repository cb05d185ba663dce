// The game: one main window, asked before it closes.
#include "CommandLine.h"
#include "Game.h"

#include <QApplication>

// Parses the command line before any QApplication exists, so a status of zero or more ends the
// process without needing a display; a negative one goes on to run the game, with the parsed
// language replacing the one in the screen's options.
int main(int argc, char* argv[]) {
    gubra::CommandLine line;
    const int status = gubra::ParseCommandLine(argc, argv, stdout, stderr, &line);
    if (status >= 0) return status;
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Gubra - Preview"));
    gubra::QtMessageBoxes boxes;
    gubra::SystemColourPicker picker;
    gubra::GubraFormOptions options = gubra::OptionsForScreen();
    options.language = line.language;
    return gubra::RunGame(boxes, picker, options, line);
}
