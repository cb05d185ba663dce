/*
 * Keeps the holder, the token's hash and the leaving time of each seat in arrays indexed by seat
 * number. A token outlives its connection: Leave clears the holder and notes the time but keeps
 * the hash, by which SeatOfToken finds the seat again.
 */
#include "TableSeats.h"

#include "Accounts.h"
#include "Protocol.h"

namespace gubra::net {

void TableSeats::Take(int seat, ConnectionId id) {
    conn_[std::size_t(seat)] = id;
    left_[std::size_t(seat)] = -1;
}

void TableSeats::Leave(int seat, Millis now) {
    conn_[std::size_t(seat)] = 0;
    left_[std::size_t(seat)] = now;
}

std::string TableSeats::NewToken(int seat) {
    std::string token = RandomToken();
    token_[std::size_t(seat)] = TokenHash(token);
    return token;
}

void TableSeats::ClearTokensOfEmpty() {
    for (int p = 1; p <= 4; ++p)
        if (!conn_[std::size_t(p)]) token_[std::size_t(p)].clear();
}

void TableSeats::Restore(const std::array<std::string, 5>& tokens, Millis now) {
    token_ = tokens;
    for (int p = 1; p <= 4; ++p)
        if (!tokens[std::size_t(p)].empty() && !conn_[std::size_t(p)]) left_[std::size_t(p)] = now;
}

int TableSeats::SeatOfToken(std::string_view token) const {
    if (token.empty()) return 0;
    const std::string hash = TokenHash(token);
    int seat = 0;
    for (int p = 1; p <= 4; ++p)
        if (!token_[std::size_t(p)].empty() && SameSecret(hash, token_[std::size_t(p)]) && !seat)
            seat = p;
    return seat;
}

bool TableSeats::HeldForToken(int seat, Millis now) const {
    const auto p = std::size_t(seat);
    // The test for -1 keeps that mark from being read as a leaving time, which for a small now
    // would fall within the limit.
    return !token_[p].empty() && left_[p] >= 0 && now - left_[p] < SeatHoldLimit;
}

void TableSeats::MoveOn(const std::vector<int>& seats) {
    // All three arrays move alike, or a token would open another player's seat. With seats 1, 2,
    // 4, the player at 1 goes to 2, 2 to 4 and 4 to 1.
    MoveOnSeats(conn_, seats);
    MoveOnSeats(token_, seats);
    MoveOnSeats(left_, seats);
}

} // namespace gubra::net
