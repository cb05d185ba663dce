// The game's command line, read before any window exists, so that --help
// and --version work without a display.
#pragma once

#include "HostDialog.h"
#include "JoinDialog.h"

#include <QString>

#include <cstdio>
#include <optional>
#include <string>

namespace gubra {

struct CommandLine {
    QString gameFile;     // the saved game to open, if one is named
    std::string language; // --lang: this run's language; empty for the stored one
    // --join HOST[:PORT] --code CODE [--name NAME]: the network game to join
    // at once (the code may come from GUBRA_CODE instead).
    std::optional<JoinRequest> join;
    // --host --remote P [--remote P…] [--port PORT] [--listen ADDRESS]
    // [--code CODE]: hosts a network game of the stored settings at once.
    std::optional<HostRequest> host;
    // --server HOST[:PORT] [--pin SHA256]: "Hrát na serveru…" opens at start
    // and connects there; empty when not asked for.
    QString server;
    QString serverPin;
    // --continue: the unfinished game the game kept.
    bool resume = false;
};

// HOST, HOST:PORT, [IPV6] or [IPV6]:PORT, each also as `tls:` and that
// (the prefix kept on the host); nothing when it is none of them.
std::optional<std::pair<QString, quint16>> HostAndPort(const QString& typed);

// Reads the arguments (Qt's own platform options pass through to Qt).
// Returns -1 when the game should start, with what the command line asks
// in `result`; otherwise the exit status, after the help, the version or an
// error has been printed. The help speaks the --lang language, else the
// one stored in `settingsFile` (empty: this user's own), else Czech. The
// join code is read from the environment when --code is not given.
int ParseCommandLine(int argc, const char* const* argv, std::FILE* out, std::FILE* err,
                     CommandLine* result = nullptr, const QString& settingsFile = {});

} // namespace gubra
