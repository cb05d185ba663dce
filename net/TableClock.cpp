/*
 * Keeps a time balance for each seat and works out the running seat's use on demand, from the
 * moment its clock counts from. Switch and Gone write that use into the balance before they move
 * the starting moment. Gone may put that moment ahead of now as a grace, and Back pulls it in
 * again.
 */
#include "TableClock.h"

#include "Protocol.h"

#include <algorithm>

namespace gubra::net {

TableClock::TableClock(int minutes, int seconds) : minutes_(minutes), seconds_(seconds) {
    left_.fill(Millis(minutes) * 60'000);
}

void TableClock::Switch(int seat, Millis now, bool moved) {
    if (running_) {
        left_[std::size_t(running_)] = Left(running_, now);
        if (moved) left_[std::size_t(running_)] += Millis(seconds_) * 1000;
    }
    running_ = IsClocked(seat) ? seat : 0;
    since_ = now;
    graceGiven_ = false;
}

Millis TableClock::Left(int seat, Millis now) const {
    if (seat < 1 || seat > 4) return 0;
    Millis left = left_[std::size_t(seat)];
    // A start still ahead counts as nothing used: with 60000 left and since_ at now + 5000, the
    // answer stays 60000.
    if (seat == running_) left -= std::max<Millis>(0, now - since_);
    return std::max<Millis>(0, left);
}

void TableClock::Gone(int seat, Millis now) {
    if (seat != running_ || !running_) return;
    left_[std::size_t(seat)] = Left(seat, now);
    // Once a turn: dropping and coming back again and again stops no clock.
    since_ = graceGiven_ ? std::max(since_, now) : now + ClockGrace;
    graceGiven_ = true;
}

void TableClock::Back(int seat, Millis now) {
    // Once since_ is reached the clock runs again, and moving it up to now would give back time
    // already used.
    if (seat != running_ || !running_ || now >= since_) return;
    since_ = now;
}

void TableClock::Give(int seat, Millis left) {
    if (seat < 1 || seat > 4) return;
    left_[std::size_t(seat)] = left;
}

host::Clocks TableClock::Told(Millis now) const {
    host::Clocks told;
    told.running = running_;
    for (int p = 1; p <= 4; ++p)
        if (IsClocked(p)) told.left[std::size_t(p)] = Left(p, now);
    return told;
}

} // namespace gubra::net
