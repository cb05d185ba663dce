// A server of many tables over TCP: the lobby's lines carried by a
// LineServer, the tables' computers moving one move each between network
// events, and the notes of what happened to whom.
#pragma once

#include "LineServer.h"
#include "Lobby.h"

namespace gubra::net {

class LobbyServer : public LineServer {
    Q_OBJECT
  public:
    explicit LobbyServer(LobbySetup setup, QObject* parent = nullptr);
    Lobby& Tables() { return lobby_; }
    // Tells everybody `closing` and closes every connection.
    void Quit();

  signals:
    void note(const QString& text);

  private:
    void Opened(ConnectionId id, std::string_view address) override;
    void Received(ConnectionId id, std::string_view bytes) override;
    void Lost(ConnectionId id) override;
    void Unsent(ConnectionId id, std::size_t bytes) override;
    void Tick() override;
    void Settle() override;
    void Note(std::string_view text) override;

    Lobby lobby_;
    bool stepQueued_ = false;
};

} // namespace gubra::net
