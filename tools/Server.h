// gubra-server: hosts one network game without a window. Remote seats are
// played by whoever joins with the code, every other seat by the computer;
// the game's transcript goes to standard output as gubra-selfplay writes it.
#pragma once

#include <QHostAddress>
#include <QString>

#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "LineServer.h"

namespace gubra {

// Exit statuses besides 0 (game over) and 1 (the host failed or was stopped).
constexpr int ServerBadOption = 2;
constexpr int ServerWaitedInVain = 3;

// Runs the host on its own loop (ServerLoop); with
// --lobby, a server of many tables (RunLobby).
int RunServer(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
int RunLobby(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
// The usage of a server of tables, without "usage: " and aligned behind it.
std::string LobbyUsageLine();

// --port or --listen (`option`) as both kinds of server take them; why
// `value` is none, or nothing when it was taken.
std::optional<std::string> ReadPlace(const std::string& option, const std::string& value,
                                     quint16& port, QHostAddress& listen);

// --web-origin's `value`: why it is no origin, or nothing.
std::optional<std::string> ReadOrigin(const std::string& value);

// The server's notes for whoever runs it, a line each with the time.
void WriteNote(std::ostream& err, const QString& text);
// Ends the server's loop once what it sent has gone out, or after a
// bounded while.
void QuitWhenClosed(net::LineServer& server);
// SIGINT and SIGTERM call `stop`, looked for on the server's loop.
void StopOnSignal(net::LineServer& server, std::function<void()> stop);
// The loop the tools' servers run on: their own epoll loop.
net::LineServer::Loop ServerLoop();

} // namespace gubra
