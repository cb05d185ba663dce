// The window's side of a hosted network game: owns the host's sockets and
// session, the one place where the game is decided. The window is a client
// of its own session, in the same process: it is told the session's moves,
// verdicts and turns as records, as a joined window is told them in lines,
// and they take the same way to its board, after any modal box has closed;
// the verdicts are followed, never decided again. The moves of the seats
// played here go to the session first.
#pragma once

#include "AfterModal.h"
#include "GameFile.h"
#include "HostDialog.h"
#include "HostServer.h"
#include "RoomWindow.h"

#include <QObject>
#include <QString>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace gubra {

class HostedGame : public QObject {
  public:
    HostedGame(RoomWindow& window, QObject* parent);
    ~HostedGame() override;

    // Listens as asked and lays the first game out; false, with the
    // reason, when it cannot listen. `tokens`: the seats' tokens of a kept
    // game hosted again, so that its players take their seats back.
    bool Host(const HostRequest& request, net::HostSetup setup, QString* error,
              const std::array<std::string, 5>& tokens = {});
    // Hears at once, before any box lets the news through, when a seat was
    // taken, left or given away: the tokens to keep have changed.
    std::function<void()> seatsChanged;
    bool Hosting() const { return server_ != nullptr; }
    const HostRequest& Request() const { return request_; }
    quint16 Port() const;
    net::HostSession& Session() { return server_->Session(); }
    const net::HostSession& Session() const { return server_->Session(); }
    // The session's game, for the window to show.
    GameFile Game() const;
    // The session waits for the move of a computer seat, which the window
    // thinks of.
    bool ComputerTurn() const;
    // A move made here; a move the session refuses is made again.
    void PlayLocalMove(const MoveRecord& move);
    void PlayComputerMove(const MoveRecord& move);
    bool GiveToComputer(int seat, Strength level);
    // A chat line of the host's own, to everybody at the table.
    void Say(const QString& text);
    // The game ends for everybody (`ended`).
    void EndGame();
    // The next game with the same seats.
    bool NextGame(const std::array<std::string, 5>& names, const std::array<Colour, 5>& colours);
    // Tells everybody that the host quits and lets the words go out.
    void Quit();
    // This computer's addresses where the others can reach it.
    QString Addresses() const;

  private:
    void Told(const net::host::GameEvent& event);
    // Forgets what the session said before.
    void Forget();

    RoomWindow& window_;
    std::unique_ptr<net::HostServer> server_;
    HostRequest request_;
    AfterModalQueue news_;
    // What the session told, on its way to the queue; news posted before
    // the last Forget() is dropped when it comes.
    std::vector<net::host::GameEvent> told_;
    int generation_ = 0;
};

} // namespace gubra
