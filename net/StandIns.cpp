// Stand-ins and clocks at a table: the computer plays the seat of a player
// who has gone, is too slow or whose time ran out, until he comes back; the
// clocks of the seats played over the network.
#include "HostSession.h"

#include <algorithm>
#include <utility>

namespace gubra::net {

void HostSession::ClockSeats() {
    if (!clocks_) return;
    for (int p = 1; p <= 4; ++p)
        clocks_->Clocked(p, setup_.remote[std::size_t(p)] && TakesPart(p, setup_.players));
}

host::StandIn HostSession::StandInLine(int seat) const {
    return host::StandIn{seat, RowOf(StandInStrength).number, standIns_.Why(seat)};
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
    standIns_.Stand(seat, reason);
    flow_.Level[std::size_t(seat)] = StandInStrength;
    if (AllRemoteTaken()) game_.Start();
    game_.Forget();
    flow_.HraPocitac();
    AnnounceTurn();
}

// A server's table: a seat whose player has gone too long, or who lets his
// turn go by too long, is the computer's until he comes back; so is a seat
// whose clock ran out. A player still connected keeps his seat to watch and
// to speak from.
void HostSession::StandIn() {
    if (!game_.Live()) return;
    const Millis now = clock_();
    // Before a game has begun there is nobody to stand in for: the seat of
    // one who left waits for his token, then is free for anyone. A kept
    // game or a rematch has begun already.
    const bool begun = game_.Begun();
    for (int p = 1; begun && setup_.standIns && p <= 4; ++p) {
        const Millis left = seats_.LeftAt(p);
        if (!setup_.remote[std::size_t(p)] || standIns_.Stands(p) || left < 0 ||
            now - left < SeatGoneLimit)
            continue;
        link_.Note("seat " + std::to_string(p) +
                   " stood in for by the computer: its player has gone");
        StandInSeat(p, Reason::Away);
    }
    const int p = flow_.Tahy.CurrentPlayer;
    if (!game_.Started() || p < 1 || p > 4 || !setup_.remote[std::size_t(p)] ||
        standIns_.Stands(p) || flow_.IsComputer[std::size_t(p)] || !standIns_.Timed())
        return;
    if (clocks_ && clocks_->Running() == p) {
        const Millis left = clocks_->Left(p, now);
        if (left <= 0) {
            link_.Note("seat " + std::to_string(p) +
                       " stood in for by the computer: its time ran out");
            return StandInSeat(p, Reason::TimeUp);
        }
        if (left <= StandInWarning && standIns_.WarnOnce(Reason::TimeUp))
            WarnStandIn(p, left, Reason::TimeUp);
    }
    // With a clock he may think as long as it gives him.
    const Millis turnAt = standIns_.TurnAt();
    if (!setup_.standIns || turnAt < 0 || clocks_) return;
    if (now - turnAt >= TurnLimit) {
        link_.Note("seat " + std::to_string(p) +
                   " stood in for by the computer: no move within 5 minutes");
        return StandInSeat(p, Reason::Slow);
    }
    if (now - turnAt >= TurnLimit - StandInWarning && standIns_.WarnOnce(Reason::Slow))
        WarnStandIn(p, TurnLimit - (now - turnAt), Reason::Slow);
}

void HostSession::WarnStandIn(int seat, Millis left, std::string_view reason) {
    const ConnectionId id = seats_.Holder(seat);
    const auto it = conns_.find(id);
    if (!id || it == conns_.end() || !it->second.people) return;
    const Millis seconds = std::max<Millis>(1, (left + 999) / 1000);
    Out(id, host::StandInSoon{seat, int(seconds), std::string(reason)}.Write());
}

void HostSession::StandInSeat(int seat, std::string_view reason) {
    if (game_.Finished() || !TakesPart(seat, flow_.Tahy.PlayerCount) || standIns_.Stands(seat))
        return;
    const Millis now = clock_();
    standIns_.Stand(seat, reason);
    if (clocks_ && clocks_->Running() == seat) clocks_->Switch(0, now, false);
    flow_.SetComputer(seat, true);
    flow_.Level[std::size_t(seat)] = StandInStrength;
    const host::StandIn computer = StandInLine(seat);
    audience_.ToNewer(computer.Write(), host::Computer{seat, computer.level}.Write());
    if (clocks_) ClockToAll();
    // The seat no longer waits: the game may start, or its turn go on.
    if (AllRemoteTaken()) game_.Start();
    game_.Forget();
    flow_.HraPocitac();
    AnnounceTurn();
    link_.SeatsChanged();
}

void HostSession::ComingBack(int seat) {
    if (!standIns_.ComingBack(seat)) return;
    link_.Note("seat " + std::to_string(seat) +
               ": its player is back and plays from his next turn");
}

void HostSession::HandBack(int seat) {
    const std::string reason = standIns_.HandBack(seat);
    flow_.SetComputer(seat, false);
    // The computer may have been asked already: its move is no longer wanted.
    game_.Release();
    // Back after his time ran out, he has a minute to go on with.
    if (clocks_ && reason == Reason::TimeUp && clocks_->Left(seat, clock_()) < StandInWarning)
        clocks_->Give(seat, StandInWarning);
    link_.Note("seat " + std::to_string(seat) + " played by its player again");
    audience_.ToNewer(host::Back{seat}.Write());
    link_.SeatsChanged();
}

void HostSession::ClockToAll() {
    if (clocks_) audience_.ToNewer(clocks_->Told(clock_()).Write());
}

const std::string& HostSession::StandInReason(int seat) const {
    return standIns_.Why(seat);
}

bool HostSession::WillComeBack(int seat) const {
    return standIns_.WillComeBack(seat);
}

} // namespace gubra::net
