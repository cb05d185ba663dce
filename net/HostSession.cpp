/*
 * Carries a network player from the first line to a seat and away again. Line sends each parsed
 * line to Greet, LobbyLine or Command by how far the connection has got; a direct greeting, a
 * lobby join and a connection handed over by a server all end in Seat, which ties connection,
 * seat, token and name together and then starts the game or tells the turn. Leave is the ordinary
 * way out, while Shutdown and a rejoin that replaces an old connection erase entries themselves.
 * conns_ is the gateway's own map, so an entry erased here is gone for both, and references into
 * it die with it.
 */
#include "HostSession.h"

#include "Accounts.h"
#include "PlayerNames.h"
#include "Transcript.h"

#include <algorithm>
#include <sstream>
#include <utility>

namespace gubra::net {

namespace {

// The answer to a line that does not parse or does not fit the connection's state; it leaves the
// connection open.
const std::string IllegalLine = host::Illegal{std::string(Reason::Line)}.Write();

} // namespace

HostSession::HostSession(HostSetup setup, HostLink& link, Clock clock)
    : setup_(std::move(setup)), link_(link), clock_(std::move(clock)) {
    // Only an empty code is drawn at random; a given one is kept in its normal form.
    setup_.code = setup_.code.empty() ? RandomCode() : NormalizeCode(setup_.code);
    // The minutes alone decide whether there are clocks: 0 minutes and 30 seconds make none.
    if (setup_.clockMinutes > 0) clocks_.emplace(setup_.clockMinutes, setup_.clockSeconds);
}

void HostSession::RestoreTokens(const std::array<std::string, 5>& tokens) {
    seats_.Restore(tokens, clock_());
}

// The order matters: `closing` is told first, the waiting lines follow, and only then are the
// connections closed and forgotten.
void HostSession::Shutdown() {
    audience_.ToAll(host::Closing{}.Write());
    // Whatever still waits for a slow reader goes with the last lines: the
    // sockets' owner gives them a bounded while.
    for (auto& [id, c] : conns_) {
        // Straight to the link, not through Out, which would keep the line waiting behind the
        // others.
        for (const std::string& line : c.pending) link_.Send(id, line);
        c.pending.clear();
    }
    for (const auto& [id, c] : conns_) link_.Close(id);
    // With the map empty, a Closed that comes later for one of these ids does nothing, so no
    // `left` is told while quitting.
    conns_.clear();
    seats_.Empty();
}

bool HostSession::SeatTaken(int seat) const {
    return seats_.Taken(seat);
}

int HostSession::SeatOf(ConnectionId id) const {
    const auto it = conns_.find(id);
    return it == conns_.end() ? 0 : it->second.seat;
}

// ---- connections: the gateway's, their lines here ----

void HostSession::Opened(ConnectionId id, std::string_view address) {
    gate_.Open(id, address);
}

std::string_view HostSession::DoorRefusal(std::string_view address) const {
    return gate_.DoorRefusal(address);
}

// Works on the link alone, for a connection that no session holds. The line is sent before the
// close, so that the client learns the reason.
void RefuseAtOnce(HostLink& link, ConnectionId id, std::string_view peer, std::string_view reason,
                  std::string_view why) {
    link.Note("refused " + std::string(peer) + " (" + std::string(reason) +
              "): " + std::string(why));
    link.Send(id, host::Refused{std::string(reason)}.Write());
    link.Close(id);
}

void HostSession::Received(ConnectionId id, std::string_view bytes) {
    gate_.Received(id, bytes);
}

void HostSession::Closed(ConnectionId id) {
    if (conns_.count(id)) Leave(id, "the connection closed");
}

// A connection that has not greeted is only forgotten here: no note, no `left`, and its socket is
// not closed. One that has greeted leaves like any closed connection.
void HostSession::SpeaksHttp(ConnectionId id) {
    const auto it = conns_.find(id);
    if (it == conns_.end()) return;
    if (it->second.Greeted()) return Closed(id);
    conns_.erase(it);
}

void HostSession::Unsent(ConnectionId id, std::size_t bytes) {
    gate_.Unsent(id, bytes);
}

void HostSession::Out(ConnectionId id, std::string_view line) {
    gate_.Out(id, line);
}

void HostSession::Tick() {
    gate_.Tick();
    if (setup_.standIns || clocks_) StandIn();
}

void HostSession::Gone(ConnectionId id, std::string_view why, bool) {
    Leave(id, why);
}

// Does not close the socket; a caller that still has it open closes it first. Afterwards no
// reference to the connection may be used. An unknown id is ignored, so a second call for the same
// one is harmless.
void HostSession::Leave(ConnectionId id, std::string_view why) {
    const auto it = conns_.find(id);
    if (it == conns_.end()) return;
    const int seat = it->second.seat;
    const std::string peer = it->second.peer;
    // Erased before anybody is told, so that `left` goes to the others only; seat and peer were
    // copied out for the lines below.
    conns_.erase(it);
    if (seat && seats_.Holder(seat) == id) {
        link_.Note("seat " + std::to_string(seat) + " left (" + peer + "): " + std::string(why));
        seats_.Leave(seat, clock_());
        audience_.ToAll(host::Left{seat}.Write());
        if (clocks_ && clocks_->Running() == seat) {
            clocks_->Gone(seat, clock_());
            ClockToAll();
        }
        link_.SeatsChanged();
        // He takes his agreement with him; the others may now all agree.
        rematch_.Withdraw(seat);
        CheckRematch();
    } else {
        link_.Note("connection from " + peer + " gone: " + std::string(why));
    }
}

void HostSession::Drop(ConnectionId id, std::string_view why) {
    gate_.Drop(id, why);
}

void HostSession::Refuse(ConnectionId id, std::string_view reason, bool failure,
                         std::string_view why) {
    gate_.Refuse(id, reason, failure, why);
}

void HostSession::Refused(std::string_view peer, std::string_view reason, bool failure,
                          bool lockedOut) {
    // A refusal that is no fault of the client, such as a full table, is not counted.
    if (!failure) return;
    door_.Count(peer, reason, lockedOut);
    link_.SeatsChanged();
}

// The seat to move answers its `turn` with a move without spending its
// allowance.
bool HostSession::Asked(ConnectionId id, const std::optional<client::Message>& message) {
    Connection& c = conns_.at(id);
    if (!c.Greeted() || c.turnsAsked <= 0 || !message ||
        !(std::holds_alternative<client::Move>(*message) ||
          std::holds_alternative<client::BadMove>(*message)))
        return false;
    // One `turn` pays for one move, well formed or not: with turnsAsked at 1 the first passes free
    // and leaves 0, and the next gets false.
    --c.turnsAsked;
    return true;
}

void HostSession::Line(ConnectionId id, const std::optional<client::Message>& message) {
    const Connection& c = conns_.at(id);
    // A lobby name that is not empty is what marks a connection as waiting in the lobby; its stage
    // becomes Greeted only in Seat.
    if (!c.Greeted()) return c.lobbyName.empty() ? Greet(id, message) : LobbyLine(id, message);
    Command(id, message);
}

int HostSession::FreeSeat() const {
    for (int p = 1; p <= 4; ++p)
        if (setup_.remote[std::size_t(p)] && !seats_.Taken(p) &&
            TakesPart(p, flow_.Tahy.PlayerCount) && !standIns_.Stands(p) && !HeldForToken(p))
            return p;
    return 0;
}

void HostSession::Greet(ConnectionId id, const std::optional<client::Message>& message) {
    Connection& c = conns_.at(id);
    // Looked at before the greeting itself, so a locked address is refused even with the right
    // code, and that refusal is not counted as a failure.
    if (gate_.Locked(c.address)) return Refuse(id, Reason::Locked, false, "locked out");
    const Hello* hello = message ? std::get_if<Hello>(&*message) : nullptr;
    if (!hello) return Refuse(id, Reason::Greeting, true, "no greeting");
    if (TableDoor::ToLobby(*hello)) {
        // An empty name would leave lobbyName empty, and Line would take the next line for another
        // greeting.
        if (hello->name.empty())
            return Refuse(id, Reason::Greeting, true, "a greeting without a name");
        c.lobbyName = hello->name;
        c.people = hello->people;
        return Out(id, host::Lobby{hello->name}.Write());
    }
    Seat(id, *hello);
}

// A direct host's lobby has one game: `join` it, nothing else.
void HostSession::LobbyLine(ConnectionId id, const std::optional<client::Message>& message) {
    // Gone without a game (a window that looked for a server's tables here):
    // no failed greeting.
    if (message && std::holds_alternative<client::Bye>(*message)) {
        link_.Close(id);
        return Leave(id, "it said bye");
    }
    const client::Join* join = message ? std::get_if<client::Join>(&*message) : nullptr;
    if (!join) return Out(id, IllegalLine);
    Connection& c = conns_.at(id);
    // Asked again, as the address may have been locked out since the greeting.
    if (gate_.Locked(c.address)) return Refuse(id, Reason::Locked, false, "locked out");
    // The join is rewritten as a direct greeting, so that Seat judges code and token by the same
    // rules for both.
    Hello h;
    h.version = std::to_string(ProtocolVersion);
    h.code = join->code;
    h.name = c.lobbyName;
    h.token = join->token;
    c.chat = true;
    Seat(id, h);
}

void HostSession::Adopt(ConnectionId id, std::string_view peer, const Hello& hello, bool chat) {
    Connection& c = gate_.Admit(id, peer, Stage::Door);
    c.chat = chat;
    c.people = hello.people;
    Seat(id, hello);
}

std::string_view HostSession::JoinRefusal(std::string_view token) const {
    if (token.empty()) return FreeSeat() ? std::string_view() : Reason::Full;
    // A token is judged by its own seat, not by the free ones, so a full table does not turn it
    // away.
    return seats_.SeatOfToken(token) ? std::string_view() : Reason::Token;
}

// Uses the same test as FreeSeat, and the two must change together: with seats 2 and 4 free this
// gives 2 and FreeSeat gives seat 2.
int HostSession::FreeSeats() const {
    int free = 0;
    for (int p = 1; p <= 4; ++p)
        free += setup_.remote[std::size_t(p)] && !seats_.Taken(p) &&
                TakesPart(p, flow_.Tahy.PlayerCount) && !standIns_.Stands(p) && !HeldForToken(p);
    return free;
}

void HostSession::Seat(ConnectionId id, const Hello& hello) {
    Connection& c = conns_.at(id);
    const TableDoor::Verdict verdict = TableDoor::Seat(hello, setup_.code, FreeSeat(), seats_);
    // Seat 0 is a refusal; nothing of the table has changed yet.
    if (!verdict.seat) return Refuse(id, verdict.reason, verdict.failure, verdict.why);
    const int seat = verdict.seat;
    // The token's owner is back while his old connection has not yet been
    // found gone: the new one wins.
    if (const ConnectionId old = seats_.Holder(seat)) {
        link_.Close(old);
        // Erased here and not through Leave, so nobody is told `left` and an agreement to a
        // rematch stands. Erasing another entry of a std::map leaves `c` valid.
        conns_.erase(old);
    }
    c.stage = Stage::Greeted;
    c.seat = seat;
    c.pinged = clock_();
    seats_.Take(seat, id);
    // A seat keeps its token until somebody else takes it.
    const std::string token = hello.token.empty() ? seats_.NewToken(seat) : hello.token;
    std::array<std::string, 5> names = game_.Names();
    names[std::size_t(seat)] = hello.name;
    // From here the name is read back from the flow's settings, not from hello.name, so the note
    // and `joined` carry it as the flow holds it.
    flow_.SetNames(names);
    link_.Note("seat " + std::to_string(seat) + (hello.token.empty() ? " taken by " : " back: ") +
               flow_.Settings().names[std::size_t(seat)] + " (" + c.peer + ")");
    c.token = token;
    Out(id, host::Welcome{seat, token}.Write());
    SendGame(id);
    if (standIns_.Stands(seat)) ComingBack(seat);
    if (clocks_) {
        clocks_->Back(seat, clock_());
        ClockToAll();
    }
    audience_.ToAll(host::Joined{seat, flow_.Settings().names[std::size_t(seat)]}.Write(), id);
    link_.SeatsChanged();
    // Until the game has started, each seating tries to start it, telling Start whether the remote
    // seats are all taken.
    if (!game_.Started()) {
        game_.Start(AllRemoteTaken());
        // A player whose seat the computer still plays is told the turn but not asked to move.
        AnnounceTurn();
    } else if (game_.Running() && game_.ToMove() == seat && !standIns_.Stands(seat)) {
        AskTurn(id, seat);
    } else {
        TellTurn(id);
    }
}

void HostSession::Command(ConnectionId id, const std::optional<client::Message>& message) {
    if (!message) return Out(id, IllegalLine);
    // Copied before the visit, as a `bye` erases the connection.
    const int seat = conns_.at(id).seat;
    std::visit(
        [&](const auto& m) {
            using M = std::decay_t<decltype(m)>;
            if constexpr (std::is_same_v<M, client::Pong>) {
            } else if constexpr (std::is_same_v<M, client::Bye>) {
                link_.Close(id);
                Leave(id, "it said bye");
            } else if constexpr (std::is_same_v<M, client::Move>) {
                HandleMove(id, m.move);
            } else if constexpr (std::is_same_v<M, client::BadMove>) {
                HandleMove(id, std::nullopt);
            } else if constexpr (std::is_same_v<M, client::Say>) {
                Say(id, m.text);
            } else if constexpr (std::is_same_v<M, client::Back>) {
                if (!standIns_.Stands(seat)) return Out(id, IllegalLine);
                ComingBack(seat);
            } else if constexpr (std::is_same_v<M, client::Rematch>) {
                AskRematch(id);
            } else if constexpr (std::is_same_v<M, client::Targets>) {
                AnswerTargets(id, m.from);
            } else {
                // A kind without a branch above ends here and is answered as illegal, so a new
                // client message needs its own branch to have any effect at a table.
                Out(id, IllegalLine);
            }
        },
        *message);
}

} // namespace gubra::net
