// The rematch at a server's table: once its game is finished, the players
// there agree one by one, the server's computer at once; then the same
// table plays again with everybody, people and computers, moved one seat
// on, so that nobody keeps the first move or the same corner.
#include "HostSession.h"

#include <algorithm>

namespace gubra::net {

void HostSession::OfferRematch() {
    if (!setup_.rematch || rematchOffered_ || !finished_) return;
    rematchOffered_ = true;
    rematchAgreed_ = {};
    RematchTo(host::Rematch{}.Write());
}

void HostSession::RematchTo(std::string_view line) {
    ToNewer(line);
}

// Whoever comes to a finished table learns where the rematch stands.
void HostSession::SendRematch(ConnectionId id) {
    const auto it = conns_.find(id);
    if (!rematchOffered_ || it == conns_.end() || !it->second.people) return;
    Out(id, host::Rematch{}.Write());
    for (int p = 1; p <= 4; ++p)
        if (rematchAgreed_[std::size_t(p)]) Out(id, host::Rematch{p}.Write());
}

void HostSession::AskRematch(ConnectionId id) {
    if (!setup_.rematch) return Out(id, host::Illegal{std::string(Reason::Line)}.Write());
    const int seat = conns_.at(id).seat;
    if (!rematchOffered_ || !seat) return Out(id, host::Illegal{std::string(Reason::Turn)}.Write());
    if (rematchAgreed_[std::size_t(seat)]) return;
    const bool first = std::none_of(rematchAgreed_.begin(), rematchAgreed_.end(),
                                    [](bool agreed) { return agreed; });
    rematchAgreed_[std::size_t(seat)] = true;
    link_.Note("seat " + std::to_string(seat) + " agrees to a rematch");
    RematchTo(host::Rematch{seat}.Write());
    // The server's computer is always ready for another game.
    if (first)
        for (int p = 1; p <= 4; ++p)
            if (TakesPart(p, flow_.Tahy.PlayerCount) && !setup_.remote[std::size_t(p)] &&
                !setup_.local[std::size_t(p)]) {
                rematchAgreed_[std::size_t(p)] = true;
                RematchTo(host::Rematch{p}.Write());
            }
    CheckRematch();
}

// A seat whose player has gone is not waited for: its place in the new
// game is free, and the computer takes it as any seat whose player stays
// away.
void HostSession::CheckRematch() {
    if (!rematchOffered_) return;
    bool someone = false;
    for (int p = 1; p <= 4; ++p) {
        const auto i = std::size_t(p);
        if (!TakesPart(p, flow_.Tahy.PlayerCount) || !setup_.remote[i] || !seatConn_[i]) continue;
        if (!rematchAgreed_[i]) return;
        someone = true;
    }
    if (someone) StartRematch();
}

void HostSession::StartRematch() {
    std::vector<int> seats;
    for (int p = 1; p <= 4; ++p)
        if (TakesPart(p, flow_.Tahy.PlayerCount)) seats.push_back(p);
    const std::size_t n = seats.size();
    // Whoever sat at one seat sits at the next, the last at the first.
    auto rotate = [&](auto& byseat) {
        const auto before = byseat;
        for (std::size_t k = 0; k < n; ++k)
            byseat[std::size_t(seats[(k + 1) % n])] = before[std::size_t(seats[k])];
    };
    std::array<std::string, 5> names = Names();
    rotate(names);
    rotate(setup_.remote);
    rotate(setup_.levels);
    rotate(setup_.names);
    rotate(seatConn_);
    rotate(seatToken_);
    rotate(leftAt_);
    for (auto& [id, c] : conns_) c.turnsAsked = 0;
    for (int p = 1; p <= 4; ++p)
        if (const ConnectionId id = seatConn_[std::size_t(p)]) conns_.at(id).seat = p;
    flow_.SetNames(names);
    rematchOffered_ = false;
    rematchAgreed_ = {};
    link_.Note("rematch: everybody one seat on");
    // His new seat first, with the token he had: every window, of whatever
    // version, takes the game that follows at that seat.
    for (int p = 1; p <= 4; ++p)
        if (const ConnectionId id = seatConn_[std::size_t(p)])
            Out(id, host::Welcome{p, conns_.at(id).token}.Write());
    // A player gone keeps his token too: back in time, he takes his new seat.
    const std::array<std::string, 5> tokens = seatToken_;
    NextGame(setup_.names, std::nullopt);
    seatToken_ = tokens;
}

} // namespace gubra::net
