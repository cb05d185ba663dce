// gubra-server: hosts one network game without a window. Remote seats are
// played by whoever joins with the code, every other seat by the computer;
// the game's transcript goes to standard output as gubra-selfplay writes it.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace gubra {

// Exit statuses besides 0 (game over) and 1 (the host failed or was stopped).
constexpr int ServerBadOption = 2;
constexpr int ServerWaitedInVain = 3;

// Runs the host inside the running QCoreApplication's event loop.
int RunServer(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

} // namespace gubra
