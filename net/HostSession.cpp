#include "HostSession.h"

#include "PlayerNames.h"
#include "Transcript.h"

#include <algorithm>
#include <sstream>

namespace gubra::net {

HostSession::HostSession(HostSetup setup, HostLink& link, Clock clock)
    : setup_(std::move(setup)), link_(link), clock_(std::move(clock)), view_(*this), flow_(view_) {
    if (setup_.code.empty()) setup_.code = RandomCode();
}

// ---- the game ----

void HostSession::Begin() {
    flow_.MMNactiStandardClick();
    if (setup_.start)
        ReplayGame(flow_, *setup_.start);
    else
        LayOut();
    for (int p = 1; p <= 4; ++p) {
        if (setup_.remote[std::size_t(p)] || setup_.local[std::size_t(p)]) continue;
        flow_.SetComputer(p, true);
        flow_.Level[std::size_t(p)] = setup_.levels[std::size_t(p)];
    }
    flow_.HraPocitac();
}

void HostSession::LayOut() {
    GameSettings s = flow_.Settings();
    s.square = setup_.square;
    s.players = setup_.players;
    // A seat that waits for its player shows no name of one who has gone.
    for (int p = 1; p <= 4; ++p) {
        if (seatConn_[std::size_t(p)]) continue;
        const std::string& name = setup_.names[std::size_t(p)];
        if (!name.empty())
            s.names[std::size_t(p)] = name;
        else if (setup_.remote[std::size_t(p)])
            s.names[std::size_t(p)] = StandardName(p);
    }
    if (setup_.colours) s.colours = *setup_.colours;
    flow_.ApplySettings(s);
    for (int p = 1; p <= 4; ++p)
        flow_.SetComputer(p, !setup_.remote[std::size_t(p)] && !setup_.local[std::size_t(p)]);
    flow_.MMNovaHraClick();
}

bool HostSession::AllRemoteTaken() const {
    for (int p = 1; p <= 4; ++p)
        if (setup_.remote[std::size_t(p)] && !seatConn_[std::size_t(p)] &&
            TakesPart(p, flow_.Tahy.PlayerCount))
            return false;
    return true;
}

bool HostSession::NextGame(const std::array<std::string, 5>& names,
                           const std::optional<std::array<Colour, 5>>& colours) {
    if (!finished_ || flow_.GameRunning()) return false;
    setup_.start.reset();
    setup_.names = names;
    if (colours) setup_.colours = colours;
    finished_ = ending_ = computerHeld_ = false;
    events_.clear();
    announced_.reset();
    // A seat whose player has gone may be taken by anyone again.
    for (int p = 1; p <= 4; ++p)
        if (!seatConn_[std::size_t(p)]) seatToken_[std::size_t(p)].clear();
    LayOut();
    for (int p = 1; p <= 4; ++p) {
        if (setup_.remote[std::size_t(p)] || setup_.local[std::size_t(p)]) continue;
        flow_.Level[std::size_t(p)] = setup_.levels[std::size_t(p)];
    }
    started_ = AllRemoteTaken();
    for (const auto& [id, c] : conns_)
        if (c.greeted) SendGame(id);
    flow_.HraPocitac();
    AnnounceTurn();
    link_.SeatsChanged();
    return true;
}

std::string HostSession::SeatName(int seat) const {
    if (seat < 1 || seat > 4) return {};
    return flow_.Settings().names[std::size_t(seat)];
}

bool HostSession::View::HoldComputerMove() {
    session.computerHeld_ = true;
    return true;
}

void HostSession::View::MoveMade(int player, const MoveRecord& move) {
    session.Event(MoveLine(player, move));
}
void HostSession::View::PlaceTaken(int player, int place) {
    session.Event(PlaceLine(player, place));
}
void HostSession::View::Resigned(int player) {
    session.Event(ResignLine(player));
}
void HostSession::View::GameOver() {
    session.finished_ = true;
    if (!session.ending_) session.Event(OverLine());
}

void HostSession::Event(const std::string& line) {
    events_.push_back(line);
    Broadcast(line);
    link_.GameEvent(line);
}

bool HostSession::ComputerToMove() const {
    return started_ && computerHeld_ && flow_.GameRunning() && !flow_.GameOver();
}

void HostSession::PlayComputerMove() {
    if (!ComputerToMove()) return;
    computerHeld_ = false;
    flow_.ContinueComputerTurns(flow_.GameNumber());
    AnnounceTurn();
}

MoveFault HostSession::PlayComputerMove(const MoveRecord& move) {
    if (!ComputerToMove()) return MoveFault::GameOver;
    computerHeld_ = false;
    const MoveFault fault = flow_.PlayRecordedMove(move);
    if (fault != MoveFault::None) {
        computerHeld_ = true;
        return fault;
    }
    AnnounceTurn();
    return fault;
}

bool HostSession::LocalToMove() const {
    const int p = flow_.Tahy.CurrentPlayer;
    return started_ && flow_.GameRunning() && !flow_.GameOver() && p >= 1 && p <= 4 &&
           setup_.local[std::size_t(p)] && flow_.Place[std::size_t(p)] == 0;
}

MoveFault HostSession::PlayLocalMove(const MoveRecord& move) {
    if (!LocalToMove()) return MoveFault::GameOver;
    const MoveFault fault = flow_.PlayRecordedMove(move);
    if (fault == MoveFault::None) AnnounceTurn();
    return fault;
}

bool HostSession::GiveToComputer(int seat, Strength level) {
    if (seat < 1 || seat > 4 || !setup_.remote[std::size_t(seat)] || seatConn_[std::size_t(seat)] ||
        !TakesPart(seat, flow_.Tahy.PlayerCount) || finished_)
        return false;
    setup_.remote[std::size_t(seat)] = false;
    seatToken_[std::size_t(seat)].clear();
    flow_.SetComputer(seat, true);
    flow_.Level[std::size_t(seat)] = level;
    setup_.levels[std::size_t(seat)] = level;
    Broadcast("computer " + std::to_string(seat) + ' ' + std::to_string(RowOf(level).number));
    // The seat no longer waits: the game may start, or its turn go on.
    if (AllRemoteTaken()) started_ = true;
    announced_.reset();
    flow_.HraPocitac();
    AnnounceTurn();
    link_.SeatsChanged();
    return true;
}

void HostSession::EndGame() {
    if (finished_) return;
    ending_ = true;
    Broadcast("ended");
    if (flow_.GameRunning()) flow_.MMUkoncitHraClick(true);
    finished_ = true;
}

void HostSession::Shutdown() {
    Broadcast("closing");
    for (const auto& [id, c] : conns_) link_.Close(id);
    conns_.clear();
    seatConn_ = {};
}

// The turn of whoever is to move, told once to everybody; the seat's
// client may now answer with a move.
void HostSession::AnnounceTurn() {
    if (!started_ || !flow_.GameRunning() || flow_.GameOver()) return;
    const int p = flow_.Tahy.CurrentPlayer;
    if (p < 1 || p > 4 || flow_.Place[std::size_t(p)] != 0) return;
    const std::pair<std::size_t, int> turn{flow_.History.size(), p};
    if (announced_ == turn) return;
    announced_ = turn;
    const std::string line = "turn " + std::to_string(p);
    Broadcast(line);
    if (const ConnectionId id = seatConn_[std::size_t(p)]) ++conns_[id].turnsAsked;
}

void HostSession::AskTurn(ConnectionId id, int seat) {
    link_.Send(id, "turn " + std::to_string(seat));
    ++conns_[id].turnsAsked;
}

std::array<std::string, 5> HostSession::Names() const {
    return flow_.Settings().names;
}

std::string HostSession::SavedGame() const {
    return WriteGameFile(flow_, Names(), flow_.Settings().colours);
}

bool HostSession::SeatTaken(int seat) const {
    return seat >= 1 && seat <= 4 && seatConn_[std::size_t(seat)] != 0;
}

int HostSession::SeatOf(ConnectionId id) const {
    const auto it = conns_.find(id);
    return it == conns_.end() ? 0 : it->second.seat;
}

// ---- connections ----

void HostSession::Opened(ConnectionId id, std::string_view address) {
    const Millis now = clock_();
    Connection c;
    c.address = AddressKey(address);
    c.opened = c.heard = c.pinged = c.refilled = now;
    int ungreeted = 0, fromThere = 0;
    for (const auto& [other, o] : conns_) {
        if (o.greeted) continue;
        ++ungreeted;
        fromThere += o.address == c.address;
    }
    if (ungreeted >= MaxUngreeted || fromThere >= MaxUngreetedPerAddress) {
        link_.Note("refused a connection from " + std::string(address) +
                   ": too many that have not greeted");
        link_.Send(id, "refused " + std::string(Reason::Full));
        link_.Close(id);
        return;
    }
    conns_[id] = std::move(c);
}

void HostSession::Received(ConnectionId id, std::string_view bytes) {
    auto it = conns_.find(id);
    if (it == conns_.end()) return;
    it->second.heard = clock_();
    it->second.buffer.append(bytes);
    for (;;) {
        it = conns_.find(id);
        if (it == conns_.end()) return; // closed by the line before
        std::string& buffer = it->second.buffer;
        const std::size_t end = buffer.find('\n');
        if (end == std::string::npos) break;
        if (end > MaxLineBytes) return Drop(id, "a line over 200 bytes");
        const std::string line = buffer.substr(0, end);
        buffer.erase(0, end + 1);
        HandleLine(id, TrimCarriageReturn(line));
    }
    if (it->second.buffer.size() > MaxLineBytes) Drop(id, "a line over 200 bytes");
}

void HostSession::Closed(ConnectionId id) {
    if (conns_.count(id)) Leave(id, "the connection closed");
}

void HostSession::Unsent(ConnectionId id, std::size_t bytes) {
    if (bytes > MaxUnreadOutput && conns_.count(id)) {
        link_.Close(id);
        Leave(id, "it did not read what was sent");
    }
}

void HostSession::Tick() {
    const Millis now = clock_();
    std::vector<ConnectionId> late, silent;
    for (auto& [id, c] : conns_) {
        if (!c.greeted) {
            if (now - c.opened >= GreetingTimeout) late.push_back(id);
        } else if (now - c.heard >= SilenceLimit) {
            silent.push_back(id);
        } else if (now - c.pinged >= PingInterval) {
            c.pinged = now;
            ++c.pingsAsked;
            link_.Send(id, "ping");
        }
    }
    for (ConnectionId id : late) {
        link_.Note("no greeting within 10 s");
        Refuse(id, Reason::Greeting, true);
    }
    for (ConnectionId id : silent) {
        link_.Close(id);
        Leave(id, "silent for 45 s");
    }
    // Old failures and lock-outs are forgotten, so many addresses cannot
    // fill the host's memory.
    for (auto it = lockedUntil_.begin(); it != lockedUntil_.end();)
        it = it->second <= now ? lockedUntil_.erase(it) : std::next(it);
    for (auto it = failures_.begin(); it != failures_.end();) {
        auto& times = it->second;
        times.erase(std::remove_if(times.begin(), times.end(),
                                   [&](Millis t) { return now - t >= LockOutWindow; }),
                    times.end());
        it = times.empty() ? failures_.erase(it) : std::next(it);
    }
}

void HostSession::Leave(ConnectionId id, std::string_view why) {
    const auto it = conns_.find(id);
    if (it == conns_.end()) return;
    const int seat = it->second.seat;
    link_.Note("connection " + std::to_string(id) + " gone: " + std::string(why));
    conns_.erase(it);
    if (seat && seatConn_[std::size_t(seat)] == id) {
        seatConn_[std::size_t(seat)] = 0;
        Broadcast("left " + std::to_string(seat));
        link_.SeatsChanged();
    }
}

void HostSession::Drop(ConnectionId id, std::string_view why) {
    const auto it = conns_.find(id);
    if (it == conns_.end()) return;
    if (!it->second.greeted) {
        link_.Note("refused a greeting: " + std::string(why));
        return Refuse(id, Reason::Greeting, true);
    }
    link_.Send(id, "illegal " + std::string(Reason::Line));
    link_.Close(id);
    Leave(id, why);
}

void HostSession::Refuse(ConnectionId id, std::string_view reason, bool failure) {
    const auto it = conns_.find(id);
    if (it == conns_.end()) return;
    if (failure) {
        const Millis now = clock_();
        auto& times = failures_[it->second.address];
        times.erase(std::remove_if(times.begin(), times.end(),
                                   [&](Millis t) { return now - t >= LockOutWindow; }),
                    times.end());
        times.push_back(now);
        if (int(times.size()) >= FailedGreetingsToLock) {
            lockedUntil_[it->second.address] = now + LockOutWindow;
            times.clear();
            link_.Note("greetings from " + it->second.address + " locked out for a minute");
        }
    }
    link_.Send(id, "refused " + std::string(reason));
    link_.Close(id);
    conns_.erase(it);
}

bool HostSession::Locked(const std::string& address, Millis now) {
    const auto it = lockedUntil_.find(address);
    return it != lockedUntil_.end() && it->second > now;
}

// Answers to what the host asked (a move after `turn`, `pong` after `ping`)
// are free; anything else spends the connection's allowance.
bool HostSession::Solicited(Connection& c, std::string_view line) {
    if (c.greeted && c.turnsAsked > 0 && line.substr(0, 5) == "move ") {
        --c.turnsAsked;
        return true;
    }
    if (c.greeted && c.pingsAsked > 0 && line == "pong") {
        --c.pingsAsked;
        return true;
    }
    const Millis now = clock_();
    c.allowance =
        std::min<std::int64_t>(LineBurst * 1000, c.allowance + (now - c.refilled) * LinesPerSecond);
    c.refilled = now;
    if (c.allowance < 1000) return false;
    c.allowance -= 1000;
    return true;
}

void HostSession::HandleLine(ConnectionId id, std::string_view line) {
    Connection& c = conns_[id];
    if (!IsUtf8(line)) return Drop(id, "a line that is not UTF-8");
    if (!Solicited(c, line)) return Drop(id, "too many lines");
    if (!c.greeted) return Greet(id, line);
    Command(id, line);
}

void HostSession::Greet(ConnectionId id, std::string_view line) {
    Connection& c = conns_[id];
    if (Locked(c.address, clock_())) return Refuse(id, Reason::Locked, false);
    const std::optional<Hello> hello = ParseHello(line);
    if (!hello) return Refuse(id, Reason::Greeting, true);
    if (hello->version != std::to_string(ProtocolVersion))
        return Refuse(id, Reason::Version, false);
    if (hello->code.empty() || hello->name.empty()) return Refuse(id, Reason::Greeting, true);
    if (!SameSecret(hello->code, setup_.code)) return Refuse(id, Reason::Code, true);
    int seat = 0;
    if (!hello->token.empty())
        for (int p = 1; p <= 4 && !seat; ++p)
            if (!seatToken_[std::size_t(p)].empty() &&
                SameSecret(hello->token, seatToken_[std::size_t(p)]))
                seat = p;
    for (int p = 1; p <= 4 && !seat; ++p)
        if (setup_.remote[std::size_t(p)] && !seatConn_[std::size_t(p)] &&
            TakesPart(p, flow_.Tahy.PlayerCount))
            seat = p;
    if (!seat) return Refuse(id, Reason::Full, false);
    // The token's owner is back while his old connection has not yet been
    // found gone: the new one wins.
    if (const ConnectionId old = seatConn_[std::size_t(seat)]) {
        link_.Close(old);
        conns_.erase(old);
        seatConn_[std::size_t(seat)] = 0;
    }
    c.greeted = true;
    c.seat = seat;
    c.pinged = clock_();
    seatConn_[std::size_t(seat)] = id;
    seatToken_[std::size_t(seat)] = RandomToken();
    std::array<std::string, 5> names = Names();
    names[std::size_t(seat)] = hello->name;
    flow_.SetNames(names);
    link_.Send(id, "welcome " + std::to_string(seat) + ' ' + seatToken_[std::size_t(seat)]);
    SendGame(id);
    Broadcast("joined " + std::to_string(seat) + ' ' + flow_.Settings().names[std::size_t(seat)],
              id);
    link_.SeatsChanged();
    if (!started_) {
        started_ = AllRemoteTaken();
        AnnounceTurn();
    } else if (flow_.GameRunning() && !flow_.GameOver() && flow_.Tahy.CurrentPlayer == seat &&
               flow_.Place[std::size_t(seat)] == 0) {
        AskTurn(id, seat);
    }
}

// The header, the events so far, `ready`.
void HostSession::SendGame(ConnectionId id) {
    std::istringstream header(WriteGameHeader(flow_, Names(), flow_.Settings().colours));
    for (std::string line; std::getline(header, line);) link_.Send(id, line);
    for (const std::string& e : events_) link_.Send(id, e);
    link_.Send(id, "ready");
}

void HostSession::Command(ConnectionId id, std::string_view line) {
    if (line == "pong") return;
    if (line == "bye") {
        link_.Close(id);
        return Leave(id, "it said bye");
    }
    if (line.substr(0, 5) == "move ") return HandleMove(id, line.substr(5));
    link_.Send(id, "illegal " + std::string(Reason::Line));
}

void HostSession::HandleMove(ConnectionId id, std::string_view fields) {
    const int seat = conns_[id].seat;
    const bool toMove = started_ && flow_.GameRunning() && !flow_.GameOver() &&
                        flow_.Tahy.CurrentPlayer == seat && flow_.Place[std::size_t(seat)] == 0 &&
                        !flow_.IsComputer[std::size_t(seat)];
    if (!toMove) return link_.Send(id, "illegal " + std::string(Reason::Turn));
    const auto read = ReadMoveLine(fields, 0);
    std::string_view reason = Reason::Line;
    if (const auto* move = std::get_if<MoveRecord>(&read)) {
        switch (flow_.PlayRecordedMove(*move)) {
        case MoveFault::None:
            return AnnounceTurn();
        case MoveFault::GameOver:
            reason = Reason::Turn;
            break;
        case MoveFault::FromOutside:
        case MoveFault::ToOutside:
            reason = Reason::Cell;
            break;
        case MoveFault::NoPiece:
            reason = Reason::Piece;
            break;
        case MoveFault::Illegal:
            reason = Reason::Move;
            break;
        }
    }
    link_.Send(id, "illegal " + std::string(reason));
    AskTurn(id, seat);
}

void HostSession::Broadcast(std::string_view line, ConnectionId except) {
    for (const auto& [id, c] : conns_)
        if (c.greeted && id != except) link_.Send(id, line);
}

} // namespace gubra::net
