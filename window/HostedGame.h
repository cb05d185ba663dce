// The window's side of a hosted network game: owns the host's sockets and
// session, the one place where the game is decided. The window shows the
// session's game as a mirror: the session's moves come back as news and
// are played there, after any modal box has closed; the moves of the seats
// played here go to the session first.
#pragma once

#include "AfterModal.h"
#include "GameFile.h"
#include "HostDialog.h"
#include "HostServer.h"

#include <QObject>
#include <QString>

#include <array>
#include <memory>
#include <optional>

namespace gubra {

class TGubraForm;

class HostedGame : public QObject {
  public:
    explicit HostedGame(TGubraForm& form);
    ~HostedGame() override;

    // Listens as asked and lays the first game out; false, with the
    // reason, when it cannot listen.
    bool Host(const HostRequest& request, net::HostSetup setup, QString* error);
    bool Hosting() const { return server_ != nullptr; }
    const HostRequest& Request() const { return request_; }
    quint16 Port() const;
    net::HostSession& Session() { return server_->Session(); }
    const net::HostSession& Session() const { return server_->Session(); }
    // The session's game, for the window to show.
    GameFile Game() const;
    // The window has shown `shown` moves: the session's seat to move is
    // played here, and the window has caught up with the session.
    bool LocalTurn(std::size_t shown) const;
    bool ComputerTurn(std::size_t shown) const;
    // A move made here; a move the session refuses is made again.
    void PlayLocalMove(const MoveRecord& move);
    void PlayComputerMove(const MoveRecord& move);
    bool GiveToComputer(int seat, Strength level);
    // The game ends for everybody (`ended`).
    void EndGame();
    // The next game with the same seats.
    bool NextGame(const std::array<std::string, 5>& names, const std::array<Colour, 5>& colours);
    // Tells everybody that the host quits and lets the words go out.
    void Quit();
    // This computer's addresses where the others can reach it.
    QString Addresses() const;

  private:
    void TranscriptLine(const QString& line);

    TGubraForm& form_;
    std::unique_ptr<net::HostServer> server_;
    HostRequest request_;
    AfterModalQueue news_;
};

} // namespace gubra
