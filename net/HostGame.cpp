// The table's game told to its connections: begun once every remote seat is
// taken, each event to everybody, the turn announced, the computers' and
// the host's own moves, the end, and the next game with the same seats.
#include "HostSession.h"

#include "Transcript.h"

#include <sstream>
#include <utility>

namespace gubra::net {

void HostSession::Begin() {
    game_.Begin(setup_, Held());
    ClockSeats();
    flow_.HraPocitac();
    EndAtLimit();
}

std::array<bool, 5> HostSession::Held() const {
    std::array<bool, 5> held{};
    for (int p = 1; p <= 4; ++p) held[std::size_t(p)] = seats_.Holder(p) != 0;
    return held;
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
    if (!game_.Finished() || flow_.GameRunning()) return false;
    setup_.start.reset();
    setup_.names = names;
    if (colours) setup_.colours = colours;
    standIns_.Reset();
    if (clocks_) {
        clocks_.emplace(setup_.clockMinutes, setup_.clockSeconds);
        ClockSeats();
    }
    // A seat whose player has gone may be taken by anyone again.
    seats_.ClearTokensOfEmpty();
    game_.Again(setup_, Held());
    game_.Start(AllRemoteTaken());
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

void HostSession::Event(const host::GameEvent& event, const std::string& line) {
    audience_.ToAll(line);
    link_.Told(event, line);
}

void HostSession::PlayComputerMove() {
    if (!ComputerToMove()) return;
    game_.PlayComputer();
    AnnounceTurn();
}

MoveFault HostSession::PlayComputerMove(const MoveRecord& move) {
    if (!ComputerToMove()) return MoveFault::GameOver;
    const MoveFault fault = game_.PlayComputer(move);
    if (fault == MoveFault::None) AnnounceTurn();
    return fault;
}

bool HostSession::LocalToMove() const {
    const int p = game_.ToMove();
    return game_.Started() && game_.Running() && p && setup_.local[std::size_t(p)];
}

MoveFault HostSession::PlayLocalMove(const MoveRecord& move) {
    if (!LocalToMove()) return MoveFault::GameOver;
    const MoveFault fault = game_.Play(move);
    if (fault == MoveFault::None) AnnounceTurn();
    return fault;
}

bool HostSession::GiveToComputer(int seat, Strength level) {
    if (seat < 1 || seat > 4 || !setup_.remote[std::size_t(seat)] || seats_.Holder(seat) ||
        !TakesPart(seat, flow_.Tahy.PlayerCount) || game_.Finished())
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
    if (AllRemoteTaken()) game_.Start();
    game_.Forget();
    flow_.HraPocitac();
    AnnounceTurn();
    link_.SeatsChanged();
    return true;
}

void HostSession::EndGame(std::string_view reason) {
    if (game_.Finished()) return;
    game_.End(reason);
    audience_.ToAll(host::Ended{std::string(reason)}.Write());
    game_.Close();
    OfferRematch();
}

// The turn of whoever is to move, told once to everybody; the seat's
// client may now answer with a move.
void HostSession::AnnounceTurn() {
    if (EndAtLimit()) return;
    const std::optional<TableGame::Turn> turn = game_.NewTurn();
    if (!turn) return;
    const int p = turn->second;
    if (standIns_.Timed() != *turn && standIns_.WillComeBack(p) && seats_.Holder(p)) HandBack(p);
    game_.Announced(*turn);
    // Told again (a seat given away meanwhile), the turn keeps its time.
    if (bool moved = false; standIns_.Times(*turn, clock_(), moved) && clocks_) {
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
    if (const std::optional<int> seat = game_.TurnTold()) Out(id, host::Turn{*seat}.Write());
}

bool HostSession::EndAtLimit() {
    if (!game_.AtLimit()) return false;
    link_.Note("the game reached " + std::to_string(MaxNetworkMoves) + " moves and ends");
    EndGame(Reason::Limit);
    return true;
}

// The header, the events so far, `ready`.
void HostSession::SendGame(ConnectionId id) {
    std::istringstream header(game_.Header());
    for (std::string line; std::getline(header, line);) Out(id, line);
    for (const std::string& e : game_.Events()) Out(id, e);
    Out(id, host::Ready{}.Write());
    // Who is stood in for, in words the header's `computer` lines lack.
    const auto it = conns_.find(id);
    const bool newer = it != conns_.end() && it->second.people;
    for (int p = 1; newer && p <= 4; ++p)
        if (standIns_.Stands(p)) Out(id, StandInLine(p).Write());
    SendRematch(id);
}

void HostSession::HandleMove(ConnectionId id, const std::optional<MoveRecord>& move) {
    const int seat = conns_.at(id).seat;
    if (!game_.SeatToMove(seat)) {
        // A move of his while the computer stands in for him: he is back.
        if (seat) ComingBack(seat);
        return Out(id, host::Illegal{std::string(Reason::Turn)}.Write());
    }
    std::string_view reason = Reason::Line;
    if (move) {
        const MoveFault fault = game_.Play(*move);
        if (fault == MoveFault::None) return AnnounceTurn();
        reason = TableGame::Refusal(fault);
    }
    // A move that was asked for but is no move costs like a line that was
    // not asked for: the seat to move cannot flood the host either.
    if (!conns_.at(id).lines.Spend(clock_())) return Drop(id, "too many bad moves");
    Out(id, host::Illegal{std::string(reason)}.Write());
    AskTurn(id, seat);
}

} // namespace gubra::net
