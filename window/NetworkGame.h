// The window's side of a joined network game: owns the connection to the
// host, sets the window's game up from the game the host sends, hands the
// player's moves to the host and plays the host's moves as they come. Lines
// that arrive while a modal box is open wait until it closes.
#pragma once

#include "AfterModal.h"
#include "JoinDialog.h"
#include "NetClient.h"
#include "RoomWindow.h"
#include "UnitTahy.h"

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <array>

#include <vector>

namespace gubra {

// The note for a network game that reached its limit of moves.
QString GameLimitNote();
// The host's reason word for a refusal, in the player's language.
QString RefusalText(const QString& reason);
// Why no connection was made (NetClient::Failure), in words a player can
// act on.
QString ConnectFailureText(int failure, const QString& detail);

class NetworkGame : public QObject {
  public:
    // `rejoinPausesMs`: the pauses before each attempt to join again after
    // the connection went; empty for the standard ones (about a minute).
    NetworkGame(RoomWindow& window, QObject* parent, std::vector<int> rejoinPausesMs = {});

    // Connects to the host; the same host again takes the seat back with
    // the token of the earlier welcome, and `token` (a kept game's) the
    // seat it names there.
    void Join(const JoinRequest& request, const QString& token = {});
    // The window shows a game that the host decides.
    bool Playing() const { return playing_; }
    // The host is still there.
    bool Connected() const { return connected_; }
    int Seat() const { return client_.Seat(); }
    // He watches a server's table: the game comes, he never moves.
    bool Watching() const { return joined_.at == JoinRequest::At::Watch; }
    // The table's chat reaches here (the host speaks version 2).
    bool Chatting() const { return connected_ && client_.Chatting(); }
    void Say(const QString& text) { client_.Say(text); }
    // At a server's finished table: he agrees to a rematch.
    void AskRematch() {
        if (connected_) client_.AskRematch();
    }
    // The host has asked for his move and has not had it yet: before
    // that (a game still waiting for its players) his input is ignored.
    bool TurnGiven() const { return turnGiven_; }
    // The host ended the game shown here; the next one may still come.
    bool HostEnded() const { return hostEnded_; }
    const JoinRequest& LastRequest() const { return joined_; }
    // The servers of the lobby as told, the latest first.
    const QStringList& Servers() const { return servers_; }
    // The join begun takes up a kept game: where its server cannot be
    // reached, these others of its lobby are tried for its table with
    // `token`, as after a lost connection.
    void TakeUp(const QStringList& servers, const QString& token);
    // The player's own move, checked here; decided by the host.
    void SendMove(const MoveRecord& move);
    // "Ukončit hru": leaves the game; the seat waits at the host.
    void Leave();
    net::NetClient& Client() { return client_; }
    // The connection went while a game was shown: he joins again with his
    // token by itself, after growing pauses, for about a minute (a server
    // restarting), then gives up with a note. The game that comes then
    // replaces the one shown.
    bool Rejoining() const { return rejoining_; }

    // The host's computer plays his seat now; it stood in for a seat's
    // player at some time of this game (the statistics count the game as
    // his, its place not).
    bool StoodInHere() const { return standInHere_; }
    bool StoodInThisGame(int seat) const {
        return seat >= 1 && seat <= 4 && stoodIn_[std::size_t(seat)];
    }
    // He is back while the computer plays his seat: his again from his next
    // turn. Nothing when it does not, or he has asked already.
    void ComeBack();
    // Milliseconds left on a seat's clock as of now; -1 for no clock.
    qint64 ClockLeft(int seat) const;

  private:
    // News of the join under way; what the connection before said is
    // dropped once another join has begun.
    void Queue(std::function<void()> handle) {
        news_.Queue([this, attempt = attempt_, handle = std::move(handle)] {
            if (attempt == attempt_) handle();
        });
    }
    // Chat news: queued the same way, at most as much as the chat keeps.
    void QueueChat(std::function<void()> handle);
    void ClearNews();
    void GameReceived();
    void Moved(int player, const MoveRecord& move);
    void Verdict(const GameEvent& verdict);
    void Gone(const QString& note);
    void JoinAgainWithoutToken();
    // Connects as joined_ asks, with `token` for a seat held before; at
    // `host` and `port` where given (a server of the same lobby).
    void Connect(const QString& token, const QString& host = {}, quint16 port = 0);
    // `closing`: that server is going away, and is tried last.
    void LostHost(const QString& note, bool closing = false);
    void TryRejoin();
    void RejoinFailed();
    // The host's stand-ins and clocks (StandIns.cpp).
    void ConnectStandIns();
    void StandIn(int player, const QString& reason);
    // A move of his that crossed the computer's standing in: the host takes
    // it for his coming back.
    void RefusedWhileStoodIn();
    void StandInSoon(int seconds, const QString& reason);
    // The warning's note as it stands now, counted down each second while
    // his turn lasts.
    void ShowStandInSoon();
    void Back(int player);
    void Clocks(int running, const std::array<qint64, 5>& left);
    // The rematch offered is no longer: it began, or he left.
    void EndRematch();

    RoomWindow& window_;
    net::NetClient client_;
    JoinRequest joined_;
    AfterModalQueue news_;
    bool playing_ = false;
    bool connected_ = false;
    bool turnGiven_ = false;
    bool hostEnded_ = false;
    bool rematchOffered_ = false;
    // The rating changes told since the last game's archive, each as shown,
    // under the names the game was played under (the window's own are
    // back once it is over).
    QStringList rated_;
    std::array<QString, 5> seatNames_;
    int attempt_ = 0;
    int chatWaiting_ = 0;
    // The join under way offered a token for a seat held before.
    bool tokenSent_ = false;
    std::vector<int> pauses_;
    std::size_t tries_ = 0;
    // The servers of the lobby as told; where a rejoin looks for the
    // table in turn (the server it played at first), and the one tried in
    // this round of them.
    QStringList servers_;
    // A kept game taken up (TakeUp) whose first connection has not failed
    // yet, and the token its seat is joined again with meanwhile.
    bool takingUp_ = false;
    QString keptToken_;
    std::vector<std::pair<QString, quint16>> rotation_;
    std::size_t next_ = 0;
    // An attempt is under way: what the connection before says as it goes
    // (its close after `closing`) fails none.
    bool inFlight_ = false;
    // One attempt that has not had the game within this long (a server that
    // greets and never seats, a store that does not answer) gives way to the
    // next; longer than a server waits for a lease to run out (two leases
    // in a database just started).
    static constexpr int AttemptMs = 45'000;
    QTimer attemptTimer_;
    bool rejoining_ = false;
    QTimer retry_;
    bool standInHere_ = false, comingBack_ = false;
    std::array<bool, 5> stoodIn_{};
    // Since the game came and before any live news: a stand-in told now is
    // one he has come back to.
    bool justReceived_ = false;
    std::array<qint64, 5> clockLeft_{-1, -1, -1, -1, -1};
    int clockRunning_ = 0;
    QElapsedTimer clockSince_;
    QTimer clockTick_;
    int standInSeconds_ = 0;
    QString standInReason_;
    QElapsedTimer standInSince_;
    QTimer standInTick_{this};
};

} // namespace gubra
