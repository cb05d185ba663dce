/*
 * Decides on bytes, times and counts handed in by the caller, and never reads a clock or touches a
 * connection itself. Lock-outs and line allowances carry state between calls, so their `now`
 * should come from one clock. Taking lines and choosing a waiting place depend on their arguments
 * alone.
 */
#include "Guards.h"

#include <algorithm>
#include <numeric>

namespace gubra::net {

Taken TakeLine(std::string& buffer, std::string& line) {
    const std::size_t end = buffer.find('\n');
    if (end == std::string::npos)
        return buffer.size() > MaxLineBytes ? Taken::TooLong : Taken::NoneYet;
    // The limit counts a carriage return too, as trimming comes after. A line too long stays in
    // the buffer.
    if (end > MaxLineBytes) return Taken::TooLong;
    // Copied out before the erase below shifts the bytes it is read from.
    line = TrimCarriageReturn(std::string_view(buffer).substr(0, end));
    buffer.erase(0, end + 1);
    return Taken::Line;
}

bool LockOuts::Locked(const std::string& key, Millis now) const {
    const auto it = lockedUntil_.find(key);
    return it != lockedUntil_.end() && it->second > now;
}

bool LockOuts::Fail(const std::string& key, Millis now) {
    auto& times = failures_[key];
    times.erase(std::remove_if(times.begin(), times.end(),
                               [&](Millis t) { return now - t >= LockOutWindow; }),
                times.end());
    times.push_back(now);
    if (int(times.size()) < FailedGreetingsToLock) return false;
    lockedUntil_[key] = now + LockOutWindow;
    // The next lock-out needs a full new count of failures.
    times.clear();
    return true;
}

// Uses the same cut-offs as Locked and Fail, so sweeping changes none of their answers.
void LockOuts::Forget(Millis now) {
    for (auto it = lockedUntil_.begin(); it != lockedUntil_.end();)
        it = it->second <= now ? lockedUntil_.erase(it) : std::next(it);
    for (auto it = failures_.begin(); it != failures_.end();) {
        auto& times = it->second;
        times.erase(std::remove_if(times.begin(), times.end(),
                                   [&](Millis t) { return now - t >= LockOutWindow; }),
                    times.end());
        it = times.empty() ? failures_.erase(it) : std::next(it);
    }
}

bool LineAllowance::Spend(Millis now) {
    // Milliseconds times lines per second gives thousandths of a line: at 2 a second, 500 ms would
    // earn 1000, one line.
    thousandths =
        std::min<std::int64_t>(LineBurst * 1000, thousandths + (now - refilled) * LinesPerSecond);
    // Moves on even when refused, since that time is already credited.
    refilled = now;
    if (thousandths < 1000) return false;
    thousandths -= 1000;
    return true;
}

WaitingPlace PlaceFor(const std::map<std::string, int>& held, const std::string& key, int perKey,
                      int all) {
    const auto mine = held.find(key);
    const int own = mine == held.end() ? 0 : mine->second;
    if (own >= perKey) return {};
    const int waiting = std::accumulate(held.begin(), held.end(), 0,
                                        [](int sum, const auto& e) { return sum + e.second; });
    if (waiting < all) return {true, {}};
    // The places are full: the key that holds the most gives up its oldest,
    // so no set of addresses can starve another.
    const auto most = std::max_element(
        held.begin(), held.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
    // A tie refuses the newcomer. With `all` 4 and places held 3 and 1, the second key gains one,
    // leaving 2 and 2; its next try fails.
    if (most->second <= own) return {};
    return {true, most->first};
}

} // namespace gubra::net
