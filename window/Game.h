// Runs the game: the main window until it closes.
#pragma once

#include "CommandLine.h"
#include "TGubraForm.h"

namespace gubra {

// Shows the main window and runs the event loop, first opening the saved
// game, joining or hosting the network game the command line names; returns
// the exit status. When the embedded images cannot be loaded, says so and
// returns 1 at once. A game hosted from the command line prints
// `listening PORT` and `code CODE` on standard output, as gubra-server does.
int RunGame(MessageBoxes& boxes, ColourPicker& picker, const GubraFormOptions& options,
            const CommandLine& line = {});

} // namespace gubra
