// The window's side of a joined network game: owns the connection to the
// host, sets the window's game up from the game the host sends, hands the
// player's moves to the host and plays the host's moves as they come. Lines
// that arrive while a modal box is open wait until it closes.
#pragma once

#include "JoinDialog.h"
#include "NetClient.h"
#include "UnitTahy.h"

#include <QObject>
#include <QString>

#include <deque>
#include <functional>

namespace gubra {

class TGubraForm;

class NetworkGame : public QObject {
  public:
    explicit NetworkGame(TGubraForm& form);

    // Connects to the host; the same host again takes the seat back with
    // the token of the earlier welcome.
    void Join(const JoinRequest& request);
    // The window shows a game that the host decides.
    bool Playing() const { return playing_; }
    // The host is still there.
    bool Connected() const { return connected_; }
    int Seat() const { return client_.Seat(); }
    // The host has asked for his move and has not had it yet: before
    // that (a game still waiting for its players) his input is ignored.
    bool TurnGiven() const { return turnGiven_; }
    const JoinRequest& LastRequest() const { return joined_; }
    // The player's own move, checked here; decided by the host.
    void SendMove(const MoveRecord& move);
    // "Ukončit hru": leaves the game; the seat waits at the host.
    void Leave();
    net::NetClient& Client() { return client_; }

  private:
    // Runs `handle` now, or once no modal box is open, in arrival order.
    void Queue(std::function<void()> handle);
    void Drain();
    void GameReceived();
    void Moved(int player, const MoveRecord& move);
    void Gone(const QString& note);

    TGubraForm& form_;
    net::NetClient client_;
    JoinRequest joined_;
    std::deque<std::function<void()>> waiting_;
    bool draining_ = false;
    bool playing_ = false;
    bool connected_ = false;
    bool turnGiven_ = false;
};

} // namespace gubra
