// What a line server's sockets do and what they tell it, whichever loop
// carries them: Qt's (the window's own host), or an epoll loop of its own
// (the servers without a window, which hold thousands of connections).
#pragma once

#include "HostSession.h"

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QSslCertificate>
#include <QSslKey>
#include <QString>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace gubra::net {

// The line server the sockets serve.
class SocketsUser {
  public:
    virtual ~SocketsUser() = default;
    virtual Connections& Decider() = 0;
    // A connection from `address` on the bare descriptor `fd`, before
    // anything is made for it: true when it was refused there (told so
    // unless `tls`); the caller then closes it.
    virtual bool RefusedAtDoor(int fd, const std::string& address, bool tls) = 0;
    // Once a second.
    virtual void Tick() = 0;
    // After each piece of network news.
    virtual void Settle() = 0;
    virtual Millis Now() const = 0;
    // A refused or broken web request, for the log.
    virtual void WebNote(std::string_view /*text*/) {}
};

class Sockets {
  public:
    virtual ~Sockets() = default;
    virtual bool UseTls(const QList<QSslCertificate>& chain, const QSslKey& key,
                        QString* error) = 0;
    virtual bool Tls() const = 0;
    virtual bool Listen(const QHostAddress& address, quint16 port, QString* error) = 0;
    // Also HTTP and WebSocket on the same port, upgrades from `origins` as
    // well as the server's own; false where these sockets have none.
    virtual bool ServeWeb(std::vector<std::string> /*origins*/) { return false; }
    virtual quint16 Port() const = 0;
    virtual bool Listening() const = 0;
    virtual void StopListening() = 0;
    // Open and closing connections: each holds a file.
    virtual std::size_t Held() const = 0;
    // Nothing open and nothing still being sent.
    virtual bool Closed() const = 0;
    virtual void Send(ConnectionId id, std::string_view line) = 0;
    virtual void Close(ConnectionId id) = 0;
    // The open connections with more than `over` bytes their peer has not
    // taken.
    virtual std::vector<std::pair<ConnectionId, std::size_t>> Backlog(std::size_t over) const = 0;
    // `what` on the loop after `ms` (0: once the news at hand is handled).
    virtual void Later(Millis ms, std::function<void()> what) = 0;
    // Hands `what` from any thread to the loop; empty where Qt's queued
    // calls do it.
    virtual std::function<void(std::function<void()>)> Poster() { return {}; }
    // Runs the loop until End().
    virtual void Run() = 0;
    virtual void End() = 0;
};

std::unique_ptr<Sockets> MakeQtSockets(SocketsUser& user, QObject* owner);
std::unique_ptr<Sockets> MakeEpollSockets(SocketsUser& user);

} // namespace gubra::net
