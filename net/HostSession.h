// The host of a network game without its sockets: connections come and go,
// send bytes and are sent lines, and time passes, all told by whoever owns
// the sockets (or by a test). Its door is a Gateway (limits, greetings'
// time, pings, lock-outs, waiting places); behind it the session is the
// table that wires its parts: the seats and tokens (TableSeats), who hears
// what (TableAudience), the stand-ins and the turn's time (TableStandIns),
// the rematch (TableRematch), who a greeting seats (TableDoor), and the
// game (TableGame), whose events HostGame.cpp tells the connections.
// The game itself runs through the turn flow, which decides every move
// exactly as for a move read from a saved game.
#pragma once

#include "ClientLines.h"
#include "Connections.h"
#include "GameFile.h"
#include "Gateway.h"
#include "Guards.h"
#include "HostLines.h"
#include "HostSetup.h"
#include "Protocol.h"
#include "TableAudience.h"
#include "TableClock.h"
#include "TableConnection.h"
#include "TableDoor.h"
#include "TableGame.h"
#include "TableRematch.h"
#include "TableSeats.h"
#include "TableStandIns.h"
#include "TurnFlow.h"

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace gubra::net {

class HostSession : public Connections, private GatewayOwner, private TableGame::Owner {
  public:
    HostSession(HostSetup setup, HostLink& link, Clock clock);
    HostSession(const HostSession&) = delete;
    HostSession& operator=(const HostSession&) = delete;

    // Lays the game out and plays a saved game's moves; nobody moves on
    // until every remote seat has been taken.
    void Begin();
    const std::string& Code() const { return setup_.code; }

    void Opened(ConnectionId id, std::string_view address) override;
    void Received(ConnectionId id, std::string_view bytes) override;
    void Closed(ConnectionId id) override;
    void SpeaksHttp(ConnectionId id) override;
    // When Tick next has anything to do, at the earliest: a server's tick
    // looks at no table before.
    Millis NextDue(Millis now) const;
    void Unsent(ConnectionId id, std::size_t bytes) override;
    void Tick() override;
    std::string_view DoorRefusal(std::string_view address) const override;

    // A connection a server's lobby greeted and hands on: seated as a
    // version-1 greeting `hello` would seat it here (or refused and closed
    // as that would be). `chat`: it speaks version 2 (chat, watchers).
    void Adopt(ConnectionId id, std::string_view peer, const Hello& hello, bool chat);
    // Why a join with `token` (empty: none) would be refused: `full` or
    // `token`; empty when it would be seated.
    std::string_view JoinRefusal(std::string_view token) const;
    // A watcher from the lobby: sent the game so far and the live lines;
    // false, nothing sent, when MaxWatchers watch already.
    bool AddWatcher(ConnectionId id, std::string_view peer, std::string_view name,
                    bool people = false);
    int Watchers() const;
    // Seats played over the network that nobody holds.
    int FreeSeats() const;

    // Lines to a connection wait here while it has not read SendWindow bytes
    // sent before, so that a rejoin into a long game never overruns the
    // limit on unread output. Unsent() lets them go.
    static constexpr std::size_t SendWindow = Gateway<Door>::SendWindow;

    // A computer is to move; the owner lets it with PlayComputerMove (one
    // move each), so that each move goes out before the next is thought of.
    bool ComputerToMove() const { return game_.ComputerToMove(); }
    void PlayComputerMove();
    // The computer's move as the owner chose it on the same position,
    // decided like a computer's move read from a saved game.
    MoveFault PlayComputerMove(const MoveRecord& move);
    bool ComputersByOwner() const { return setup_.computersByOwner; }

    // A seat played at the host's computer is to move; its move comes
    // through PlayLocalMove, after the host's window asked its questions
    // (a reversing move is a confirmed resignation). Decided like any other
    // move; MoveFault::GameOver also when no such seat is to move.
    bool LocalToMove() const;
    MoveFault PlayLocalMove(const MoveRecord& move);
    // A chat line of the host's own, under the first seat played here (the
    // first watcher's place when none is): to every version-2 client and
    // back through HostLink::Said.
    void SayHere(std::string_view text);
    // A line of the server's own about the table (`unsaved`) to every
    // version-2 client at it.
    void TellChat(std::string_view line) { audience_.ToChat(line); }

    // A seat that waits for its player goes to the computer.
    bool GiveToComputer(int seat, Strength level);
    // The host ends the game (`ended`, or `ended REASON`), or quits (`closing`, every
    // connection closed).
    void EndGame(std::string_view reason = {});
    void Shutdown();
    // Once a game is over or ended: the next one with the same seats, the
    // players who joined keeping theirs. Every joined client receives the
    // new game as after its welcome (header, `ready`). `names` and
    // `colours` are the host's as for HostSetup.
    bool NextGame(const std::array<std::string, 5>& names,
                  const std::optional<std::array<Colour, 5>>& colours);
    // The seats, as set up and changed since (a seat given to the computer).
    bool Remote(int seat) const {
        return seat >= 1 && seat <= 4 && setup_.remote[std::size_t(seat)];
    }
    // The name a seat plays under.
    std::string SeatName(int seat) const;
    // Each seat's token's hash (TokenHash; empty: none), to keep them
    // across a restart of a server; RestoreTokens gives them back before
    // anybody joins. The token itself is told its holder once and kept
    // nowhere, so that what is kept lets nobody into a seat.
    const std::array<std::string, 5>& Tokens() const { return seats_.Tokens(); }
    // A seat with a token counts as left at that moment: a player who never
    // comes back is stood in for as if he had just gone.
    void RestoreTokens(const std::array<std::string, 5>& tokens);
    // A kept table's clocks (each seat's time left, -1 for none) and a seat
    // the computer stood in for, which the kept game names a computer's.
    void RestoreClocks(const std::array<std::int64_t, 5>& left);
    void RestoreStandIn(int seat, std::string_view reason);

    // Why the computer stands in for a seat's player (Reason::Away, Slow,
    // TimeUp); empty when it does not. He takes the seat back at his next
    // turn once he has come back (WillComeBack).
    const std::string& StandInReason(int seat) const;
    bool WillComeBack(int seat) const;
    // The table's clock, when it has one.
    const TableClock* Clocks() const { return clocks_ ? &*clocks_ : nullptr; }

    // Every remote seat was taken once: the game runs.
    bool Started() const { return game_.Started(); }
    // The game is over or ended.
    bool Finished() const { return game_.Finished(); }
    // The finished game's rematch: who has agreed so far.
    bool RematchAgreed(int seat) const { return rematch_.Agreed(seat); }
    // The game was ended at MaxNetworkMoves.
    bool EndedAtLimit() const { return game_.EndedAtLimit(); }
    // Greetings refused for a fault of theirs (a wrong code, a malformed or
    // late greeting), and lock-outs, since hosting began.
    using Attempts = TableDoor::Attempts;
    const Attempts& FailedAttempts() const { return door_.Failed(); }
    bool SeatTaken(int seat) const;
    int SeatOf(ConnectionId id) const;
    std::size_t Connections() const { return conns_.size(); }
    // The game as a saved game, at any moment.
    std::string SavedGame() const { return game_.SavedGame(); }
    // The same as a record, for the host's own window.
    GameFile Game() const { return game_.Game(); }
    const TurnFlow& Flow() const { return game_.Flow(); }

  private:
    using Connection = TableConnection;

    // What the gateway tells of a connection.
    void Line(ConnectionId id, const std::optional<client::Message>& message) override;
    bool Asked(ConnectionId id, const std::optional<client::Message>& message) override;
    void Gone(ConnectionId id, std::string_view why, bool dropped) override;
    void Refused(std::string_view peer, std::string_view reason, bool failure,
                 bool lockedOut) override;
    // A line to one connection, in turn behind those still waiting.
    void Out(ConnectionId id, std::string_view line);
    // The game's size rule: true when it ended the game.
    bool EndAtLimit();
    void Greet(ConnectionId id, const std::optional<client::Message>& message);
    void LobbyLine(ConnectionId id, const std::optional<client::Message>& message);
    void Seat(ConnectionId id, const Hello& hello);
    void Say(ConnectionId id, std::string_view text);
    void Refuse(ConnectionId id, std::string_view reason, bool failure, std::string_view why = {});
    void Command(ConnectionId id, const std::optional<client::Message>& message);
    // `move`: nothing for fields that are no move.
    void HandleMove(ConnectionId id, const std::optional<MoveRecord>& move);
    // `targets X Y`: where his piece may go, for a client without rules.
    void AnswerTargets(ConnectionId id, CellPos from);
    void AskTurn(ConnectionId id, int seat);
    void AnnounceTurn();
    // The turn told already, again to one who came after it.
    void TellTurn(ConnectionId id);
    void SendGame(ConnectionId id);
    // A joined connection is gone; its seat waits.
    void Leave(ConnectionId id, std::string_view why);
    // A connection that broke the rules: told why, then closed.
    void Drop(ConnectionId id, std::string_view why);
    // What the game tells.
    void Event(const host::GameEvent& event, const std::string& line) override;
    void GameFinished() override { OfferRematch(); }
    // The seats a player holds now.
    std::array<bool, 5> Held() const;
    bool AllRemoteTaken() const;
    // The lowest remote seat nobody holds; 0 for none.
    int FreeSeat() const;
    // At a server's table a dropped player's seat waits for his token alone.
    bool HeldForToken(int seat) const {
        return setup_.standIns && seats_.HeldForToken(seat, clock_());
    }

    HostSetup setup_;
    HostLink& link_;
    Clock clock_;
    TableGame game_{*this};
    TurnFlow& flow_ = game_.Flow();
    Gateway<Connection> gate_{link_, clock_, *this, true};
    std::map<ConnectionId, Connection>& conns_ = gate_.conns;
    TableAudience audience_{gate_};
    TableSeats seats_;
    TableStandIns standIns_;
    TableRematch rematch_;
    TableDoor door_;
    void StandIn();
    // The computer plays the seat until its player comes back: everybody
    // told `computer P L REASON`, the player a minute before
    // (`standin P SECONDS REASON`).
    void StandInSeat(int seat, std::string_view reason);
    void WarnStandIn(int seat, Millis left, std::string_view reason);
    // The seat's player is back (a rejoin with his token, or a line of his).
    void ComingBack(int seat);
    // At his turn a player who came back plays again: `back P`.
    void HandBack(int seat);
    void ClockToAll();
    // The seats played over the network have a clock, the others none.
    void ClockSeats();
    // The computer standing in at seat P, as `computer P L REASON`.
    host::StandIn StandInLine(int seat) const;
    std::optional<TableClock> clocks_;
    // The rematch of a finished game at a server's table: offered to those
    // who take its lines, agreed seat by seat, started when every player
    // there has agreed, the people and computers moved one seat on.
    void OfferRematch();
    void AskRematch(ConnectionId id);
    void SendRematch(ConnectionId id);
    void CheckRematch();
    void StartRematch();
};

} // namespace gubra::net
