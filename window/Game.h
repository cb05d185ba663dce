// Runs the game: the main window until it closes.
#pragma once

#include "TGubraForm.h"

namespace gubra {

// Qt's own dialogs and buttons speak Czech like the game, whatever the
// system language. False when Qt's Czech translations are not installed;
// the game then goes on with Qt's English.
bool LoadQtCzech();

// Shows the main window, opens `gameFile` if one is named, and runs the
// event loop; returns the exit status. When the embedded images cannot be
// loaded, says so and returns 1 at once.
int RunGame(MessageBoxes& boxes, ColourPicker& picker, const GubraFormOptions& options,
            const QString& gameFile = {});

} // namespace gubra
