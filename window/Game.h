// Runs the game: the main window until it closes.
#pragma once

#include "TGubraForm.h"

namespace gubra {

// Shows the main window, opens `gameFile` if one is named, and runs the
// event loop (joining `join` first, if given); returns the exit status. When the embedded images
// cannot be loaded, says so and returns 1 at once.
int RunGame(MessageBoxes& boxes, ColourPicker& picker, const GubraFormOptions& options,
            const QString& gameFile = {}, const std::optional<JoinRequest>& join = {});

} // namespace gubra
