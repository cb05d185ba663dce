#include "LobbyServer.h"

#include <QTimer>

namespace gubra::net {

LobbyServer::LobbyServer(LobbySetup setup, QObject* parent)
    : LineServer(parent), lobby_(setup, *this, [this] { return Now(); }) {}

void LobbyServer::Quit() {
    lobby_.Shutdown();
    StopListening();
}

void LobbyServer::Opened(ConnectionId id, std::string_view address) {
    lobby_.Opened(id, address);
}

void LobbyServer::Received(ConnectionId id, std::string_view bytes) {
    lobby_.Received(id, bytes);
}

void LobbyServer::Lost(ConnectionId id) {
    lobby_.Closed(id);
}

void LobbyServer::Unsent(ConnectionId id, std::size_t bytes) {
    lobby_.Unsent(id, bytes);
}

void LobbyServer::Tick() {
    lobby_.Tick();
}

void LobbyServer::Settle() {
    for (const auto& [id, bytes] : Backlog()) lobby_.Unsent(id, bytes);
    if (lobby_.ComputerToMove() && !stepQueued_) {
        stepQueued_ = true;
        // One move at each table, then the event loop: each move's lines go
        // out before the next is thought of.
        QTimer::singleShot(0, this, [this] {
            stepQueued_ = false;
            lobby_.PlayComputerMoves();
            Settle();
        });
    }
}

void LobbyServer::Note(std::string_view text) {
    emit note(QString::fromUtf8(text.data(), qsizetype(text.size())));
}

} // namespace gubra::net
