/*
 * Keeps for each key its times in the order they were counted, so expiry takes from the front and
 * refusal compares the queue's size.
 */
#include "LoginLimits.h"

namespace gubra::net {

// A time exactly one window old is out: with window 1000, one from 0 goes at 1000.
void WindowedLimit::Prune(std::deque<Millis>& times, Millis now) const {
    while (!times.empty() && now - times.front() >= window_) times.pop_front();
}

bool WindowedLimit::Reached(const std::string& key, Millis now) {
    const auto it = times_.find(key);
    if (it == times_.end()) return false;
    Prune(it->second, now);
    return int(it->second.size()) >= count_;
}

void WindowedLimit::Count(const std::string& key, Millis now) {
    auto& times = times_[key];
    Prune(times, now);
    times.push_back(now);
    // Beyond the count the key is refused anyway: the rest need no memory.
    while (int(times.size()) > count_) times.pop_front();
}

void WindowedLimit::Forget(Millis now) {
    for (auto it = times_.begin(); it != times_.end();) {
        Prune(it->second, now);
        it = it->second.empty() ? times_.erase(it) : std::next(it);
    }
}

} // namespace gubra::net
