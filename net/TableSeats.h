// A table's seats: which connection holds each, its token's hash, and since when
// a seat's player has been gone.
#pragma once

#include "Connections.h"

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace gubra::net {

class TableSeats {
  public:
    ConnectionId Holder(int seat) const { return In(seat) ? conn_[std::size_t(seat)] : 0; }
    bool Taken(int seat) const { return Holder(seat) != 0; }
    // `id` holds the seat from now; his leaving time is forgotten.
    void Take(int seat, ConnectionId id);
    // The seat's holder is gone at `now`; it waits (for its token).
    void Leave(int seat, Millis now);
    // Nobody holds any seat (the host quits); tokens stay.
    void Empty() { conn_ = {}; }

    // Each seat's token's hash (TokenHash; empty: none). The token itself
    // is told its holder once and kept nowhere, so that what is kept lets
    // nobody into a seat.
    const std::array<std::string, 5>& Tokens() const { return token_; }
    bool HasToken(int seat) const { return !token_[std::size_t(seat)].empty(); }
    // A new random token for the seat: its hash is kept, it is returned.
    std::string NewToken(int seat);
    void ClearToken(int seat) { token_[std::size_t(seat)].clear(); }
    // A new game: a seat nobody holds may be taken by anyone again.
    void ClearTokensOfEmpty();
    // The tokens as they were before a new game cleared some (a rematch,
    // whose players gone keep theirs).
    void SetTokens(const std::array<std::string, 5>& tokens) { token_ = tokens; }
    // Kept tokens given back before anybody greets: a seat with a token
    // counts as left at `now`.
    void Restore(const std::array<std::string, 5>& tokens, Millis now);
    // The seat whose token this is (its hash kept); 0 for none. Every
    // seat's is compared, so the time tells nothing.
    int SeatOfToken(std::string_view token) const;
    // When the seat's player left (-1: he holds it, or nobody ever did).
    Millis LeftAt(int seat) const { return left_[std::size_t(seat)]; }
    // A dropped player's seat waits for his token alone for a while, so a
    // stranger polling the list cannot take it from him.
    bool HeldForToken(int seat, Millis now) const;

    // The rematch: whoever sat at seats[k] sits at seats[k + 1], the last
    // at the first, with his token and his leaving time.
    void MoveOn(const std::vector<int>& seats);

  private:
    static bool In(int seat) { return seat >= 1 && seat <= 4; }
    std::array<ConnectionId, 5> conn_{};
    std::array<std::string, 5> token_;
    std::array<Millis, 5> left_{-1, -1, -1, -1, -1};
};

// Whoever sat at seats[k] sits at seats[k + 1], the last at the first.
template <class A> void MoveOnSeats(A& byseat, const std::vector<int>& seats) {
    const auto before = byseat;
    const std::size_t n = seats.size();
    for (std::size_t k = 0; k < n; ++k)
        byseat[std::size_t(seats[(k + 1) % n])] = before[std::size_t(seats[k])];
}

} // namespace gubra::net
