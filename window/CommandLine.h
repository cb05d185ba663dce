// The game's command line, read before any window exists, so that --help
// and --version work without a display.
#pragma once

#include <QString>

#include <cstdio>

namespace gubra {

// Reads the arguments (Qt's own platform options pass through to Qt).
// Returns -1 when the game should start, with the saved game to open in
// `gameFile` if one is named; otherwise the exit status, after the help, the
// version or an error has been printed.
int ParseCommandLine(int argc, const char* const* argv, std::FILE* out, std::FILE* err,
                     QString* gameFile = nullptr);

} // namespace gubra
