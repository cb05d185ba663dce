// A table's door: who a greeting seats, decided before anything is told,
// and the greetings refused for a fault of theirs, counted for the host.
#pragma once

#include "ClientLines.h"
#include "TableSeats.h"

#include <string>
#include <string_view>

namespace gubra::net {

class TableDoor {
  public:
    // Refused (`reason`, a fault of the greeter's when `failure`, `why` for
    // the log) or seated at `seat`.
    struct Verdict {
        int seat = 0;
        std::string_view reason;
        bool failure = false;
        std::string why;
    };
    // `code`: the table's; `free`: the seat a greeting without a token
    // takes (0: none); `seats`: whose tokens are whose.
    static Verdict Seat(const Hello& hello, std::string_view code, int free,
                        const TableSeats& seats);
    // A greeting into a direct host's lobby (version 2 or later, no code).
    static bool ToLobby(const Hello& hello);

    // Greetings refused for a fault of theirs (a wrong code, a malformed or
    // late greeting), and lock-outs, since hosting began.
    struct Attempts {
        int failed = 0, lockOuts = 0;
        std::string lastAddress, lastReason;
    };
    const Attempts& Failed() const { return attempts_; }
    void Count(std::string_view peer, std::string_view reason, bool lockedOut);

  private:
    Attempts attempts_;
};

} // namespace gubra::net
