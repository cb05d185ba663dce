// The table's game: laid out and begun, each move decided by the turn flow
// and its events told, the turn announced, the computers' and the host's
// own moves, the end, and the next game with the same seats.
#include "HostSession.h"

#include "PlayerNames.h"
#include "Transcript.h"

#include <sstream>
#include <utility>

namespace gubra::net {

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
        if (seats_.Holder(p)) continue;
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
        if (setup_.remote[std::size_t(p)] && !seats_.Taken(p) &&
            TakesPart(p, flow_.Tahy.PlayerCount) && !standIns_.Stands(p))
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
    standIns_.Reset();
    if (clocks_) {
        clocks_.emplace(setup_.clockMinutes, setup_.clockSeconds);
        ClockSeats();
    }
    // A seat whose player has gone may be taken by anyone again.
    seats_.ClearTokensOfEmpty();
    LayOut();
    for (int p = 1; p <= 4; ++p) {
        if (setup_.remote[std::size_t(p)] || setup_.local[std::size_t(p)]) continue;
        flow_.Level[std::size_t(p)] = setup_.levels[std::size_t(p)];
    }
    started_ = AllRemoteTaken();
    for (const auto& [id, c] : conns_)
        if (c.Greeted()) SendGame(id);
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
    audience_.ToAll(line);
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
    if (seat < 1 || seat > 4 || !setup_.remote[std::size_t(seat)] || seats_.Holder(seat) ||
        !TakesPart(seat, flow_.Tahy.PlayerCount) || finished_)
        return false;
    setup_.remote[std::size_t(seat)] = false;
    seats_.ClearToken(seat);
    standIns_.Clear(seat);
    if (clocks_) clocks_->Clocked(seat, false);
    flow_.SetComputer(seat, true);
    flow_.Level[std::size_t(seat)] = level;
    setup_.levels[std::size_t(seat)] = level;
    audience_.ToAll(host::Computer{seat, RowOf(level).number}.Write());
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
    audience_.ToAll(host::Ended{std::string(reason)}.Write());
    if (flow_.GameRunning()) flow_.MMUkoncitHraClick(true);
    finished_ = true;
    OfferRematch();
}

// The turn of whoever is to move, told once to everybody; the seat's
// client may now answer with a move.
void HostSession::AnnounceTurn() {
    if (EndAtLimit() || !started_ || !flow_.GameRunning() || flow_.GameOver()) return;
    const int p = flow_.Tahy.CurrentPlayer;
    if (p < 1 || p > 4 || flow_.Place[std::size_t(p)] != 0) return;
    const std::pair<std::size_t, int> turn{flow_.History.size(), p};
    if (announced_ == turn) return;
    if (standIns_.Timed() != turn && standIns_.WillComeBack(p) && seats_.Holder(p)) HandBack(p);
    announced_ = turn;
    // Told again (a seat given away meanwhile), the turn keeps its time.
    if (bool moved = false; standIns_.Times(turn, clock_(), moved) && clocks_) {
        clocks_->Switch(!standIns_.Stands(p) ? p : 0, standIns_.TurnAt(), moved);
        ClockToAll();
    }
    const host::GameEvent told = host::Turn{p};
    const std::string line = host::Write(told);
    if (const auto it = conns_.find(seats_.Holder(p));
        it != conns_.end() && !flow_.IsComputer[std::size_t(p)])
        ++it->second.turnsAsked;
    audience_.ToAll(line);
    link_.Told(told, line);
}

void HostSession::AskTurn(ConnectionId id, int seat) {
    const auto it = conns_.find(id);
    if (it == conns_.end()) return;
    ++it->second.turnsAsked;
    Out(id, host::Turn{seat}.Write());
}

void HostSession::TellTurn(ConnectionId id) {
    if (!announced_ || finished_ || !flow_.GameRunning() || flow_.GameOver() ||
        *announced_ != std::pair<std::size_t, int>{flow_.History.size(), flow_.Tahy.CurrentPlayer})
        return;
    Out(id, host::Turn{announced_->second}.Write());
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
        if (standIns_.Stands(p)) Out(id, StandInLine(p).Write());
    SendRematch(id);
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

} // namespace gubra::net
