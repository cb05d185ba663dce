#include "TableDoor.h"

#include "Protocol.h"

namespace gubra::net {

TableDoor::Verdict TableDoor::Seat(const Hello& hello, std::string_view code, int free,
                                   const TableSeats& seats) {
    if (hello.version != std::to_string(ProtocolVersion))
        return {0, Reason::Version, false, "version " + hello.version};
    if (hello.code.empty() || hello.name.empty())
        return {0, Reason::Greeting, true, "a greeting without a code or a name"};
    // With no seat to give, the answer is the same whatever the code, so
    // that a guesser cannot tell the right one by it.
    if (hello.token.empty() && !free) return {0, Reason::Full, false, "no seat is free"};
    if (!SameSecret(NormalizeCode(hello.code), code))
        return {0, Reason::Code, true, "a wrong code"};
    if (hello.token.empty()) return {free, {}, false, {}};
    // A token of a seat since given to another is void: its holder never
    // gets somebody else's seat instead.
    const int seat = seats.SeatOfToken(hello.token);
    if (!seat) return {0, Reason::Token, false, "a token of no seat"};
    return {seat, {}, false, {}};
}

bool TableDoor::ToLobby(const Hello& hello) {
    return (hello.version == std::to_string(LobbyVersion) || hello.people) && hello.code.empty();
}

void TableDoor::Count(std::string_view peer, std::string_view reason, bool lockedOut) {
    ++attempts_.failed;
    attempts_.lastAddress = std::string(peer);
    attempts_.lastReason = std::string(reason);
    if (lockedOut) ++attempts_.lockOuts;
}

} // namespace gubra::net
