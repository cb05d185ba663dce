// The rematch at a server's table: once its game is finished, the players
// there agree one by one, the server's computer at once; then the same
// table plays again with everybody, people and computers, moved one seat
// on, so that nobody keeps the first move or the same corner.
#include "HostSession.h"

#include <algorithm>

namespace gubra::net {

void HostSession::OfferRematch() {
    if (!setup_.rematch || !game_.Finished() || !rematch_.Offer()) return;
    audience_.ToNewer(host::Rematch{}.Write());
}

// Whoever comes to a finished table learns where the rematch stands.
void HostSession::SendRematch(ConnectionId id) {
    const auto it = conns_.find(id);
    if (!rematch_.Offered() || it == conns_.end() || !it->second.people) return;
    Out(id, host::Rematch{}.Write());
    for (int p = 1; p <= 4; ++p)
        if (rematch_.Agreed(p)) Out(id, host::Rematch{p}.Write());
}

void HostSession::AskRematch(ConnectionId id) {
    if (!setup_.rematch) return Out(id, host::Illegal{std::string(Reason::Line)}.Write());
    const int seat = conns_.at(id).seat;
    if (!rematch_.Offered() || !seat)
        return Out(id, host::Illegal{std::string(Reason::Turn)}.Write());
    std::array<bool, 5> computers{};
    for (int p = 1; p <= 4; ++p)
        computers[std::size_t(p)] = TakesPart(p, flow_.Tahy.PlayerCount) &&
                                    !setup_.remote[std::size_t(p)] && !setup_.local[std::size_t(p)];
    const std::vector<int> agreed = rematch_.Agree(seat, computers);
    if (agreed.empty()) return;
    link_.Note("seat " + std::to_string(seat) + " agrees to a rematch");
    for (int p : agreed) audience_.ToNewer(host::Rematch{p}.Write());
    CheckRematch();
}

// A seat whose player has gone is not waited for: its place in the new
// game is free, and the computer takes it as any seat whose player stays
// away.
void HostSession::CheckRematch() {
    std::array<bool, 5> held{};
    for (int p = 1; p <= 4; ++p)
        held[std::size_t(p)] = TakesPart(p, flow_.Tahy.PlayerCount) &&
                               setup_.remote[std::size_t(p)] && seats_.Taken(p);
    if (rematch_.Ready(held)) StartRematch();
}

void HostSession::StartRematch() {
    std::vector<int> seats;
    for (int p = 1; p <= 4; ++p)
        if (TakesPart(p, flow_.Tahy.PlayerCount)) seats.push_back(p);
    std::array<std::string, 5> names = game_.Names();
    MoveOnSeats(names, seats);
    MoveOnSeats(setup_.remote, seats);
    MoveOnSeats(setup_.levels, seats);
    MoveOnSeats(setup_.names, seats);
    seats_.MoveOn(seats);
    for (auto& [id, c] : conns_) c.turnsAsked = 0;
    for (int p = 1; p <= 4; ++p)
        if (const ConnectionId id = seats_.Holder(p)) conns_.at(id).seat = p;
    flow_.SetNames(names);
    rematch_.Close();
    link_.Note("rematch: everybody one seat on");
    // His new seat first, with the token he had: every window, of whatever
    // version, takes the game that follows at that seat.
    for (int p = 1; p <= 4; ++p)
        if (const ConnectionId id = seats_.Holder(p))
            Out(id, host::Welcome{p, conns_.at(id).token}.Write());
    // A player gone keeps his token too: back in time, he takes his new seat.
    const std::array<std::string, 5> tokens = seats_.Tokens();
    NextGame(setup_.names, std::nullopt);
    seats_.SetTokens(tokens);
}

} // namespace gubra::net
