// When a table's session next has to look at the time: its connections'
// greetings, silences and pings, and its stand-ins' and clocks' moments.
// Earlier than need be costs a look that finds nothing; later would be a
// fault, so each moment is the soonest it can be.
#include "HostSession.h"

#include <algorithm>
#include <limits>

namespace gubra::net {

Millis HostSession::NextDue(Millis now) const {
    Millis due = gate_.NextDue();
    if (!game_.Live()) return due;
    // A clock may run out within any second.
    if (clocks_) return std::min(due, now + 1000);
    if (!setup_.standIns) return due;
    if (game_.Begun())
        for (int p = 1; p <= 4; ++p)
            if (setup_.remote[std::size_t(p)] && !standIns_.Stands(p) && seats_.LeftAt(p) >= 0)
                due = std::min(due, seats_.LeftAt(p) + SeatGoneLimit);
    if (standIns_.TurnAt() >= 0 && standIns_.Timed())
        due = std::min(due, standIns_.TurnAt() + TurnLimit -
                                (standIns_.Warned(Reason::Slow) ? 0 : StandInWarning));
    return due;
}

} // namespace gubra::net
