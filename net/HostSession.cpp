#include "HostSession.h"

#include "PlayerNames.h"
#include "Transcript.h"

#include <algorithm>
#include <sstream>
#include <utility>

namespace gubra::net {

namespace {

const std::string IllegalLine = host::Illegal{std::string(Reason::Line)}.Write();

} // namespace

HostSession::HostSession(HostSetup setup, HostLink& link, Clock clock)
    : setup_(std::move(setup)), link_(link), clock_(std::move(clock)), view_(*this), flow_(view_) {
    setup_.code = setup_.code.empty() ? RandomCode() : NormalizeCode(setup_.code);
    if (setup_.clockMinutes > 0) clocks_.emplace(setup_.clockMinutes, setup_.clockSeconds);
}

// ---- the game ----

void HostSession::Begin() {
    flow_.MMNactiStandardClick();
    if (setup_.start) {
        // The saved game's names and colours, unless the setup has its own.
        GameSettings s = flow_.Settings();
        const GameHeader& h = setup_.start->header;
        for (std::size_t p = 1; p <= 4; ++p) {
            if (h.names[p]) s.names[p] = *h.names[p];
            if (h.colours[p]) s.colours[p] = *h.colours[p];
        }
        flow_.ApplySettings(s);
        ApplyNames();
        ReplayGame(flow_, *setup_.start);
    } else {
        LayOut();
    }
    for (int p = 1; p <= 4; ++p) {
        if (setup_.remote[std::size_t(p)] || setup_.local[std::size_t(p)]) continue;
        flow_.SetComputer(p, true);
        flow_.Level[std::size_t(p)] = setup_.levels[std::size_t(p)];
    }
    ClockSeats();
    flow_.HraPocitac();
    EndAtLimit();
}

void HostSession::ApplyNames() {
    GameSettings s = flow_.Settings();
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
}

void HostSession::LayOut() {
    GameSettings s = flow_.Settings();
    s.square = setup_.square;
    s.players = setup_.players;
    flow_.ApplySettings(s);
    ApplyNames();
    for (int p = 1; p <= 4; ++p)
        flow_.SetComputer(p, !setup_.remote[std::size_t(p)] && !setup_.local[std::size_t(p)]);
    flow_.MMNovaHraClick();
}

bool HostSession::AllRemoteTaken() const {
    // A seat held for its player's token is not taken: the game waits. One
    // the computer stands in for is: the computer plays it.
    for (int p = 1; p <= 4; ++p)
        if (setup_.remote[std::size_t(p)] && !seatConn_[std::size_t(p)] &&
            TakesPart(p, flow_.Tahy.PlayerCount) && standIn_[std::size_t(p)].empty())
            return false;
    return true;
}

bool HostSession::NextGame(const std::array<std::string, 5>& names,
                           const std::optional<std::array<Colour, 5>>& colours) {
    if (!finished_ || flow_.GameRunning()) return false;
    begun_ = true;
    setup_.start.reset();
    setup_.names = names;
    if (colours) setup_.colours = colours;
    finished_ = ending_ = computerHeld_ = endedAtLimit_ = false;
    events_.clear();
    announced_.reset();
    timedTurn_.reset();
    warnedSlow_.reset();
    warnedTime_.reset();
    standIn_ = {};
    comingBack_ = {};
    if (clocks_) {
        clocks_.emplace(setup_.clockMinutes, setup_.clockSeconds);
        ClockSeats();
    }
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

void HostSession::RestoreTokens(const std::array<std::string, 5>& tokens) {
    seatToken_ = tokens;
    for (int p = 1; p <= 4; ++p)
        if (!tokens[std::size_t(p)].empty() && !seatConn_[std::size_t(p)])
            leftAt_[std::size_t(p)] = clock_();
}

void HostSession::ClockSeats() {
    if (!clocks_) return;
    for (int p = 1; p <= 4; ++p)
        clocks_->Clocked(p, setup_.remote[std::size_t(p)] && TakesPart(p, setup_.players));
}

host::StandIn HostSession::StandInLine(int seat) const {
    return host::StandIn{seat, RowOf(StandInStrength).number, standIn_[std::size_t(seat)]};
}

void HostSession::RestoreClocks(const std::array<std::int64_t, 5>& left) {
    if (!clocks_) return;
    for (int p = 1; p <= 4; ++p)
        if (left[std::size_t(p)] >= 0 && clocks_->IsClocked(p))
            clocks_->Give(p, left[std::size_t(p)]);
}

void HostSession::RestoreStandIn(int seat, std::string_view reason) {
    if (seat < 1 || seat > 4 || !setup_.remote[std::size_t(seat)] ||
        !flow_.IsComputer[std::size_t(seat)])
        return;
    standIn_[std::size_t(seat)] = std::string(reason);
    flow_.Level[std::size_t(seat)] = StandInStrength;
    if (AllRemoteTaken()) started_ = true;
    announced_.reset();
    flow_.HraPocitac();
    AnnounceTurn();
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
    session.Event(host::Move{player, move});
}
void HostSession::View::PlaceTaken(int player, int place) {
    session.Event(host::Place{player, place});
}
void HostSession::View::Resigned(int player) {
    session.Event(host::Resign{player});
}
void HostSession::View::GameOver() {
    session.finished_ = true;
    if (!session.ending_) session.Event(host::Over{});
    session.OfferRematch();
}

void HostSession::Event(const host::GameEvent& event) {
    const std::string line = host::Write(event);
    events_.push_back(line);
    Broadcast(line);
    link_.Told(event, line);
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
    standIn_[std::size_t(seat)].clear();
    comingBack_[std::size_t(seat)] = false;
    if (clocks_) clocks_->Clocked(seat, false);
    flow_.SetComputer(seat, true);
    flow_.Level[std::size_t(seat)] = level;
    setup_.levels[std::size_t(seat)] = level;
    Broadcast(host::Computer{seat, RowOf(level).number}.Write());
    // The seat no longer waits: the game may start, or its turn go on.
    if (AllRemoteTaken()) started_ = true;
    announced_.reset();
    flow_.HraPocitac();
    AnnounceTurn();
    link_.SeatsChanged();
    return true;
}

void HostSession::EndGame(std::string_view reason) {
    if (finished_) return;
    ending_ = true;
    endedAtLimit_ = reason == Reason::Limit;
    Broadcast(host::Ended{std::string(reason)}.Write());
    if (flow_.GameRunning()) flow_.MMUkoncitHraClick(true);
    finished_ = true;
    OfferRematch();
}

void HostSession::Shutdown() {
    Broadcast(host::Closing{}.Write());
    // Whatever still waits for a slow reader goes with the last lines: the
    // sockets' owner gives them a bounded while.
    for (auto& [id, c] : conns_) {
        for (const std::string& line : c.pending) link_.Send(id, line);
        c.pending.clear();
    }
    for (const auto& [id, c] : conns_) link_.Close(id);
    conns_.clear();
    seatConn_ = {};
}

// The turn of whoever is to move, told once to everybody; the seat's
// client may now answer with a move.
void HostSession::AnnounceTurn() {
    if (EndAtLimit() || !started_ || !flow_.GameRunning() || flow_.GameOver()) return;
    const int p = flow_.Tahy.CurrentPlayer;
    if (p < 1 || p > 4 || flow_.Place[std::size_t(p)] != 0) return;
    const std::pair<std::size_t, int> turn{flow_.History.size(), p};
    if (announced_ == turn) return;
    if (timedTurn_ != turn && comingBack_[std::size_t(p)] && seatConn_[std::size_t(p)]) HandBack(p);
    announced_ = turn;
    // Told again (a seat given away meanwhile), the turn keeps its time.
    if (timedTurn_ != turn) {
        const bool moved = !timedTurn_ || timedTurn_->first != turn.first;
        timedTurn_ = turn;
        turnAt_ = clock_();
        if (clocks_) {
            clocks_->Switch(standIn_[std::size_t(p)].empty() ? p : 0, turnAt_, moved);
            ClockToAll();
        }
    }
    const host::GameEvent told = host::Turn{p};
    const std::string line = host::Write(told);
    if (const auto it = conns_.find(seatConn_[std::size_t(p)]);
        it != conns_.end() && !flow_.IsComputer[std::size_t(p)])
        ++it->second.turnsAsked;
    Broadcast(line);
    link_.Told(told, line);
}

// A server's table: a seat whose player has gone too long, or who lets his
// turn go by too long, is the computer's until he comes back; so is a seat
// whose clock ran out. A player still connected keeps his seat to watch and
// to speak from.
void HostSession::StandIn() {
    if (finished_ || !flow_.GameRunning() || flow_.GameOver()) return;
    const Millis now = clock_();
    // Before a game has begun there is nobody to stand in for: the seat of
    // one who left waits for his token, then is free for anyone. A kept
    // game or a rematch has begun already.
    const bool begun = started_ || begun_ || !flow_.History.empty();
    for (int p = 1; begun && setup_.standIns && p <= 4; ++p) {
        const Millis left = leftAt_[std::size_t(p)];
        if (!setup_.remote[std::size_t(p)] || !standIn_[std::size_t(p)].empty() || left < 0 ||
            now - left < SeatGoneLimit)
            continue;
        link_.Note("seat " + std::to_string(p) +
                   " stood in for by the computer: its player has gone");
        StandInSeat(p, Reason::Away);
    }
    const int p = flow_.Tahy.CurrentPlayer;
    if (!started_ || p < 1 || p > 4 || !setup_.remote[std::size_t(p)] ||
        !standIn_[std::size_t(p)].empty() || flow_.IsComputer[std::size_t(p)] || !timedTurn_)
        return;
    if (clocks_ && clocks_->Running() == p) {
        const Millis left = clocks_->Left(p, now);
        if (left <= 0) {
            link_.Note("seat " + std::to_string(p) +
                       " stood in for by the computer: its time ran out");
            return StandInSeat(p, Reason::TimeUp);
        }
        if (left <= StandInWarning && warnedTime_ != timedTurn_) {
            warnedTime_ = timedTurn_;
            WarnStandIn(p, left, Reason::TimeUp);
        }
    }
    // With a clock he may think as long as it gives him.
    if (!setup_.standIns || turnAt_ < 0 || clocks_) return;
    if (now - turnAt_ >= TurnLimit) {
        link_.Note("seat " + std::to_string(p) +
                   " stood in for by the computer: no move within 5 minutes");
        return StandInSeat(p, Reason::Slow);
    }
    if (now - turnAt_ >= TurnLimit - StandInWarning && warnedSlow_ != timedTurn_) {
        warnedSlow_ = timedTurn_;
        WarnStandIn(p, TurnLimit - (now - turnAt_), Reason::Slow);
    }
}

void HostSession::WarnStandIn(int seat, Millis left, std::string_view reason) {
    const ConnectionId id = seatConn_[std::size_t(seat)];
    const auto it = conns_.find(id);
    if (!id || it == conns_.end() || !it->second.people) return;
    const Millis seconds = std::max<Millis>(1, (left + 999) / 1000);
    Out(id, host::StandInSoon{seat, int(seconds), std::string(reason)}.Write());
}

void HostSession::StandInSeat(int seat, std::string_view reason) {
    if (finished_ || !TakesPart(seat, flow_.Tahy.PlayerCount) ||
        !standIn_[std::size_t(seat)].empty())
        return;
    const Millis now = clock_();
    standIn_[std::size_t(seat)] = std::string(reason);
    comingBack_[std::size_t(seat)] = false;
    if (clocks_ && clocks_->Running() == seat) clocks_->Switch(0, now, false);
    flow_.SetComputer(seat, true);
    flow_.Level[std::size_t(seat)] = StandInStrength;
    const host::StandIn computer = StandInLine(seat);
    ToNewer(computer.Write(), host::Computer{seat, computer.level}.Write());
    if (clocks_) ClockToAll();
    // The seat no longer waits: the game may start, or its turn go on.
    if (AllRemoteTaken()) started_ = true;
    announced_.reset();
    flow_.HraPocitac();
    AnnounceTurn();
    link_.SeatsChanged();
}

void HostSession::ComingBack(int seat) {
    if (seat < 1 || seat > 4 || standIn_[std::size_t(seat)].empty() ||
        comingBack_[std::size_t(seat)])
        return;
    comingBack_[std::size_t(seat)] = true;
    link_.Note("seat " + std::to_string(seat) +
               ": its player is back and plays from his next turn");
}

void HostSession::HandBack(int seat) {
    const std::string reason = std::exchange(standIn_[std::size_t(seat)], {});
    comingBack_[std::size_t(seat)] = false;
    flow_.SetComputer(seat, false);
    // The computer may have been asked already: its move is no longer wanted.
    computerHeld_ = false;
    // Back after his time ran out, he has a minute to go on with.
    if (clocks_ && reason == Reason::TimeUp && clocks_->Left(seat, clock_()) < StandInWarning)
        clocks_->Give(seat, StandInWarning);
    link_.Note("seat " + std::to_string(seat) + " played by its player again");
    ToNewer(host::Back{seat}.Write());
    link_.SeatsChanged();
}

void HostSession::ClockToAll() {
    if (clocks_) ToNewer(clocks_->Told(clock_()).Write());
}

const std::string& HostSession::StandInReason(int seat) const {
    static const std::string none;
    return seat >= 1 && seat <= 4 ? standIn_[std::size_t(seat)] : none;
}

bool HostSession::WillComeBack(int seat) const {
    return seat >= 1 && seat <= 4 && comingBack_[std::size_t(seat)];
}

void HostSession::AskTurn(ConnectionId id, int seat) {
    const auto it = conns_.find(id);
    if (it == conns_.end()) return;
    ++it->second.turnsAsked;
    Out(id, host::Turn{seat}.Write());
}

bool HostSession::EndAtLimit() {
    if (finished_ || !flow_.GameRunning() || flow_.GameOver() ||
        flow_.History.size() < MaxNetworkMoves)
        return false;
    link_.Note("the game reached " + std::to_string(MaxNetworkMoves) + " moves and ends");
    EndGame(Reason::Limit);
    return true;
}

std::array<std::string, 5> HostSession::Names() const {
    return flow_.Settings().names;
}

std::string HostSession::SavedGame() const {
    return WriteGameFile(flow_, Names(), flow_.Settings().colours);
}

GameFile HostSession::Game() const {
    return GameRecord(flow_, Names(), flow_.Settings().colours);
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
    const std::string key = AddressKey(address);
    // A locked-out address holds no waiting place: otherwise a few such
    // addresses, reconnecting, would keep everybody else out.
    if (lockOuts_.Locked(key, now))
        return RefuseAtOnce(link_, id, address, Reason::Locked, "locked out");
    if (!MakeRoom(key, address))
        return RefuseAtOnce(link_, id, address, Reason::Full,
                            "too many connections that have not greeted");
    Connection c;
    c.address = key;
    c.peer = std::string(address);
    c.opened = c.heard = c.pinged = c.lines.refilled = now;
    conns_[id] = std::move(c);
}

std::string_view HostSession::DoorRefusal(std::string_view address) const {
    return lockOuts_.Locked(AddressKey(address), clock_()) ? Reason::Locked : std::string_view();
}

bool HostSession::MakeRoom(const std::string& address, std::string_view peer) {
    return MakeWaitingRoom(
        conns_, address, peer, [](const Connection& c) { return !c.greeted; },
        [this](ConnectionId other, const std::string& why) {
            Refuse(other, Reason::Full, false, why);
        });
}

void RefuseAtOnce(HostLink& link, ConnectionId id, std::string_view peer, std::string_view reason,
                  std::string_view why) {
    link.Note("refused " + std::string(peer) + " (" + std::string(reason) +
              "): " + std::string(why));
    link.Send(id, host::Refused{std::string(reason)}.Write());
    link.Close(id);
}

void HostSession::Received(ConnectionId id, std::string_view bytes) {
    auto it = conns_.find(id);
    if (it == conns_.end()) return;
    it->second.heard = clock_();
    it->second.buffer.append(bytes);
    for (std::string line;;) {
        it = conns_.find(id);
        if (it == conns_.end()) return; // closed by the line before
        const Taken taken = TakeLine(it->second.buffer, line);
        if (taken == Taken::TooLong) return Drop(id, "a line over 200 bytes");
        if (taken == Taken::NoneYet) return;
        HandleLine(id, line);
    }
}

void HostSession::Closed(ConnectionId id) {
    if (conns_.count(id)) Leave(id, "the connection closed");
}

void HostSession::Unsent(ConnectionId id, std::size_t bytes) {
    const auto it = conns_.find(id);
    if (it == conns_.end()) return;
    if (bytes > MaxUnreadOutput) return DropUnreading(id);
    it->second.unsent = bytes;
    Flush(id);
}

void HostSession::Out(ConnectionId id, std::string_view line) {
    const auto it = conns_.find(id);
    if (it == conns_.end()) return;
    Connection& c = it->second;
    if (c.pending.empty() && c.unsent < SendWindow) {
        c.unsent += line.size() + 1;
        return link_.Send(id, line);
    }
    c.pending.emplace_back(line);
    c.pendingBytes += line.size() + 1;
    if (c.pendingBytes + c.unsent > MaxUnreadOutput) DropUnreading(id);
}

void HostSession::DropUnreading(ConnectionId id) {
    link_.Close(id);
    Leave(id, "it did not read what was sent");
}

void HostSession::Flush(ConnectionId id) {
    const auto it = conns_.find(id);
    if (it == conns_.end()) return;
    Connection& c = it->second;
    while (!c.pending.empty() && c.unsent < SendWindow) {
        const std::string line = std::move(c.pending.front());
        c.pending.pop_front();
        c.pendingBytes -= line.size() + 1;
        c.unsent += line.size() + 1;
        link_.Send(id, line);
    }
}

void HostSession::Tick() {
    const Millis now = clock_();
    std::vector<ConnectionId> late, silent, pinged;
    for (auto& [id, c] : conns_) {
        if (!c.greeted) {
            if (now - c.opened >= GreetingTimeout) late.push_back(id);
        } else if (now - c.heard >= SilenceLimit) {
            silent.push_back(id);
        } else if (now - c.pinged >= PingInterval) {
            c.pinged = now;
            ++c.pingsAsked;
            pinged.push_back(id);
        }
    }
    for (ConnectionId id : pinged) Out(id, host::Ping{}.Write());
    for (ConnectionId id : late) Refuse(id, Reason::Greeting, true, "no greeting within 10 s");
    for (ConnectionId id : silent) {
        if (!conns_.count(id)) continue;
        link_.Close(id);
        Leave(id, "silent for 45 s");
    }
    if (setup_.standIns || clocks_) StandIn();
    lockOuts_.Forget(now);
}

void HostSession::Leave(ConnectionId id, std::string_view why) {
    const auto it = conns_.find(id);
    if (it == conns_.end()) return;
    const int seat = it->second.seat;
    const std::string peer = it->second.peer;
    conns_.erase(it);
    if (seat && seatConn_[std::size_t(seat)] == id) {
        link_.Note("seat " + std::to_string(seat) + " left (" + peer + "): " + std::string(why));
        seatConn_[std::size_t(seat)] = 0;
        leftAt_[std::size_t(seat)] = clock_();
        Broadcast(host::Left{seat}.Write());
        if (clocks_ && clocks_->Running() == seat) {
            clocks_->Gone(seat, clock_());
            ClockToAll();
        }
        link_.SeatsChanged();
        // He takes his agreement with him; the others may now all agree.
        rematchAgreed_[std::size_t(seat)] = false;
        CheckRematch();
    } else {
        link_.Note("connection from " + peer + " gone: " + std::string(why));
    }
}

void HostSession::Drop(ConnectionId id, std::string_view why) {
    const auto it = conns_.find(id);
    if (it == conns_.end()) return;
    if (!it->second.greeted) return Refuse(id, Reason::Greeting, true, why);
    link_.Send(id, IllegalLine);
    link_.Close(id);
    Leave(id, why);
}

void HostSession::Refuse(ConnectionId id, std::string_view reason, bool failure,
                         std::string_view why) {
    const auto it = conns_.find(id);
    if (it == conns_.end()) return;
    const Connection& c = it->second;
    std::string note = "refused " + c.peer + " (" + std::string(reason) + ")";
    if (!why.empty()) (note += ": ") += why;
    link_.Note(note);
    if (failure) {
        const Millis now = clock_();
        ++attempts_.failed;
        attempts_.lastAddress = c.peer;
        attempts_.lastReason = std::string(reason);
        if (lockOuts_.Fail(c.address, now)) {
            ++attempts_.lockOuts;
            link_.Note("greetings from " + c.address + " locked out for a minute");
        }
    }
    // The line first: whatever happens to the connection, it goes out
    // before the close.
    link_.Send(id, host::Refused{std::string(reason)}.Write());
    link_.Close(id);
    conns_.erase(it);
    if (failure) link_.SeatsChanged();
}

// Answers to what the host asked (a move after `turn`, `pong` after `ping`)
// are free; anything else spends the connection's allowance.
bool HostSession::Solicited(Connection& c, const std::optional<client::Message>& message) {
    const auto is = [&](auto kind) {
        return message && std::holds_alternative<decltype(kind)>(*message);
    };
    if (c.greeted && c.turnsAsked > 0 && (is(client::Move{}) || is(client::BadMove{}))) {
        --c.turnsAsked;
        return true;
    }
    if (c.greeted && c.pingsAsked > 0 && is(client::Pong{})) {
        --c.pingsAsked;
        return true;
    }
    return c.lines.Spend(clock_());
}

void HostSession::HandleLine(ConnectionId id, std::string_view line) {
    Connection& c = conns_.at(id);
    if (!IsUtf8(line)) return Drop(id, "a line that is not UTF-8");
    const std::optional<client::Message> message = client::Parse(line);
    if (!Solicited(c, message)) return Drop(id, "too many lines");
    if (!c.greeted) return c.lobbyName.empty() ? Greet(id, message) : LobbyLine(id, message);
    Command(id, message);
}

int HostSession::FreeSeat() const {
    for (int p = 1; p <= 4; ++p)
        if (setup_.remote[std::size_t(p)] && !seatConn_[std::size_t(p)] &&
            TakesPart(p, flow_.Tahy.PlayerCount) && standIn_[std::size_t(p)].empty() &&
            !HeldForToken(p))
            return p;
    return 0;
}

// At a server's table a dropped player's seat waits for his token alone
// for a while: a stranger polling the list cannot take it from him.
bool HostSession::HeldForToken(int seat) const {
    const auto p = std::size_t(seat);
    return setup_.standIns && !seatToken_[p].empty() && leftAt_[p] >= 0 &&
           clock_() - leftAt_[p] < SeatHoldLimit;
}

void HostSession::Greet(ConnectionId id, const std::optional<client::Message>& message) {
    Connection& c = conns_.at(id);
    if (lockOuts_.Locked(c.address, clock_()))
        return Refuse(id, Reason::Locked, false, "locked out");
    const Hello* hello = message ? std::get_if<Hello>(&*message) : nullptr;
    if (!hello) return Refuse(id, Reason::Greeting, true, "no greeting");
    if ((hello->version == std::to_string(LobbyVersion) || hello->people) && hello->code.empty()) {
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
    if (lockOuts_.Locked(c.address, clock_()))
        return Refuse(id, Reason::Locked, false, "locked out");
    Hello h;
    h.version = std::to_string(ProtocolVersion);
    h.code = join->code;
    h.name = c.lobbyName;
    h.token = join->token;
    c.chat = true;
    Seat(id, h);
}

void HostSession::Adopt(ConnectionId id, std::string_view peer, const Hello& hello, bool chat) {
    const Millis now = clock_();
    Connection c;
    c.address = AddressKey(peer);
    c.peer = std::string(peer);
    c.opened = c.heard = c.pinged = c.lines.refilled = now;
    c.chat = chat;
    c.people = hello.people;
    conns_[id] = std::move(c);
    Seat(id, hello);
}

std::string_view HostSession::JoinRefusal(std::string_view token) const {
    if (token.empty()) return FreeSeat() ? std::string_view() : Reason::Full;
    return TokenSeat(token) ? std::string_view() : Reason::Token;
}

int HostSession::TokenSeat(std::string_view token) const {
    // Every seat's token is compared, so the time tells nothing.
    int seat = 0;
    for (int p = 1; p <= 4; ++p)
        if (!seatToken_[std::size_t(p)].empty() && SameSecret(token, seatToken_[std::size_t(p)]) &&
            !seat)
            seat = p;
    return seat;
}

bool HostSession::AddWatcher(ConnectionId id, std::string_view peer, std::string_view name,
                             bool people) {
    if (Watchers() >= setup_.maxWatchers) return false;
    const Millis now = clock_();
    Connection c;
    c.address = AddressKey(peer);
    c.peer = std::string(peer);
    c.opened = c.heard = c.pinged = c.lines.refilled = now;
    c.greeted = c.chat = true;
    c.people = people;
    c.watcher = ++watchersSeen_;
    conns_[id] = std::move(c);
    link_.Note("watcher " + std::to_string(watchersSeen_) + ": " + std::string(name) + " (" +
               std::string(peer) + ")");
    SendGame(id);
    // Watchers coming and going cannot flood the players: beyond the
    // allowance they come unannounced.
    if (watcherLines_.Spend(now)) ToChat(host::Watcher{watchersSeen_, std::string(name)}.Write());
    return true;
}

int HostSession::Watchers() const {
    return int(std::count_if(conns_.begin(), conns_.end(),
                             [](const auto& entry) { return entry.second.watcher > 0; }));
}

int HostSession::FreeSeats() const {
    int free = 0;
    for (int p = 1; p <= 4; ++p)
        free += setup_.remote[std::size_t(p)] && !seatConn_[std::size_t(p)] &&
                TakesPart(p, flow_.Tahy.PlayerCount) && standIn_[std::size_t(p)].empty() &&
                !HeldForToken(p);
    return free;
}

void HostSession::Say(ConnectionId id, std::string_view text) {
    const Connection& c = conns_.at(id);
    const std::string clean = CleanChat(text);
    if (clean.empty()) return;
    const std::string who = c.seat ? std::to_string(c.seat) : "w" + std::to_string(c.watcher);
    ToChat(host::Said{who, clean}.Write());
    link_.Said(who, clean);
}

void HostSession::SayHere(std::string_view text) {
    const std::string clean = CleanChat(text);
    if (clean.empty()) return;
    std::string who = "w0";
    for (int p = 1; p <= setup_.players; ++p)
        if (setup_.local[std::size_t(p)]) {
            who = std::to_string(p);
            break;
        }
    ToChat(host::Said{who, clean}.Write());
    link_.Said(who, clean);
}

void HostSession::ToChat(std::string_view line) {
    std::vector<ConnectionId> to;
    for (const auto& [id, c] : conns_)
        if (c.greeted && c.chat) to.push_back(id);
    for (ConnectionId id : to) Out(id, line);
}

void HostSession::Seat(ConnectionId id, const Hello& hello) {
    Connection& c = conns_.at(id);
    if (hello.version != std::to_string(ProtocolVersion))
        return Refuse(id, Reason::Version, false, "version " + hello.version);
    if (hello.code.empty() || hello.name.empty())
        return Refuse(id, Reason::Greeting, true, "a greeting without a code or a name");
    // With no seat to give, the answer is the same whatever the code, so
    // that a guesser cannot tell the right one by it.
    const int free = FreeSeat();
    if (hello.token.empty() && !free) return Refuse(id, Reason::Full, false, "no seat is free");
    if (!SameSecret(NormalizeCode(hello.code), setup_.code))
        return Refuse(id, Reason::Code, true, "a wrong code");
    int seat = 0;
    if (!hello.token.empty()) {
        seat = TokenSeat(hello.token);
        // A token of a seat since given to another is void: its holder
        // never gets somebody else's seat instead.
        if (!seat) return Refuse(id, Reason::Token, false, "a token of no seat");
    } else {
        seat = free;
    }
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
    leftAt_[std::size_t(seat)] = -1;
    // A seat keeps its token until somebody else takes it.
    if (hello.token.empty()) seatToken_[std::size_t(seat)] = RandomToken();
    std::array<std::string, 5> names = Names();
    names[std::size_t(seat)] = hello.name;
    flow_.SetNames(names);
    link_.Note("seat " + std::to_string(seat) + (hello.token.empty() ? " taken by " : " back: ") +
               flow_.Settings().names[std::size_t(seat)] + " (" + c.peer + ")");
    Out(id, host::Welcome{seat, seatToken_[std::size_t(seat)]}.Write());
    SendGame(id);
    if (!standIn_[std::size_t(seat)].empty()) ComingBack(seat);
    if (clocks_) {
        clocks_->Back(seat, clock_());
        ClockToAll();
    }
    Broadcast(host::Joined{seat, flow_.Settings().names[std::size_t(seat)]}.Write(), id);
    link_.SeatsChanged();
    if (!started_) {
        started_ = AllRemoteTaken();
        AnnounceTurn();
    } else if (flow_.GameRunning() && !flow_.GameOver() && flow_.Tahy.CurrentPlayer == seat &&
               flow_.Place[std::size_t(seat)] == 0 && standIn_[std::size_t(seat)].empty()) {
        AskTurn(id, seat);
    }
}

// The header, the events so far, `ready`.
void HostSession::SendGame(ConnectionId id) {
    std::istringstream header(WriteGameHeader(flow_, Names(), flow_.Settings().colours));
    for (std::string line; std::getline(header, line);) Out(id, line);
    for (const std::string& e : events_) Out(id, e);
    Out(id, host::Ready{}.Write());
    // Who is stood in for, in words the header's `computer` lines lack.
    const auto it = conns_.find(id);
    const bool newer = it != conns_.end() && it->second.people;
    for (int p = 1; newer && p <= 4; ++p)
        if (!standIn_[std::size_t(p)].empty()) Out(id, StandInLine(p).Write());
    SendRematch(id);
}

void HostSession::Command(ConnectionId id, const std::optional<client::Message>& message) {
    if (!message) return Out(id, IllegalLine);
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
                if (standIn_[std::size_t(seat)].empty()) return Out(id, IllegalLine);
                ComingBack(seat);
            } else if constexpr (std::is_same_v<M, client::Rematch>) {
                AskRematch(id);
            } else if constexpr (std::is_same_v<M, client::Targets>) {
                AnswerTargets(id, m.from);
            } else {
                Out(id, IllegalLine);
            }
        },
        *message);
}

bool HostSession::SeatToMove(int seat) const {
    return started_ && flow_.GameRunning() && !flow_.GameOver() &&
           flow_.Tahy.CurrentPlayer == seat && flow_.Place[std::size_t(seat)] == 0 &&
           !flow_.IsComputer[std::size_t(seat)];
}

void HostSession::HandleMove(ConnectionId id, const std::optional<MoveRecord>& move) {
    const int seat = conns_.at(id).seat;
    if (!SeatToMove(seat)) {
        // A move of his while the computer stands in for him: he is back.
        if (seat) ComingBack(seat);
        return Out(id, host::Illegal{std::string(Reason::Turn)}.Write());
    }
    std::string_view reason = Reason::Line;
    if (move) {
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
    // A move that was asked for but is no move costs like a line that was
    // not asked for: the seat to move cannot flood the host either.
    if (!conns_.at(id).lines.Spend(clock_())) return Drop(id, "too many bad moves");
    Out(id, host::Illegal{std::string(reason)}.Write());
    AskTurn(id, seat);
}

void HostSession::ToNewer(std::string_view line, std::string_view older) {
    std::vector<std::pair<ConnectionId, bool>> to;
    for (const auto& [id, c] : conns_)
        if (c.greeted && (c.people || !older.empty())) to.push_back({id, c.people});
    for (const auto& [id, newer] : to) Out(id, newer ? line : older);
}

void HostSession::Broadcast(std::string_view line, ConnectionId except) {
    // A connection that cannot take the line is dropped on the way, and its
    // leaving is told to the others: the list is taken first.
    std::vector<ConnectionId> to;
    for (const auto& [id, c] : conns_)
        if (c.greeted && id != except) to.push_back(id);
    for (ConnectionId id : to) Out(id, line);
}

} // namespace gubra::net
