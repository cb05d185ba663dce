// The safety rules a direct host and a server's lobby keep alike: lines of
// at most MaxLineBytes, lock-outs after failed greetings, each connection's
// allowance of lines, and the fair giving up of waiting places when they are
// full.
#pragma once

#include "Protocol.h"

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace gubra::net {

using Millis = std::int64_t;

// The next whole line of a connection's bytes `buffer`, taken out of it into
// `line` without its line end. TooLong: a line, whole or not yet, is longer
// than MaxLineBytes, and the connection breaks the rules.
enum class Taken { Line, NoneYet, TooLong };
Taken TakeLine(std::string& buffer, std::string& line);

// Failed greetings per address key: FailedGreetingsToLock within
// LockOutWindow lock the key out for LockOutWindow.
class LockOuts {
  public:
    bool Locked(const std::string& key, Millis now) const;
    // Counts a failure; true when it locked the key out now.
    bool Fail(const std::string& key, Millis now);
    // Old failures and lock-outs go, so many addresses cannot fill memory.
    void Forget(Millis now);

  private:
    std::map<std::string, std::vector<Millis>> failures_;
    std::map<std::string, Millis> lockedUntil_;
};

// Unsolicited lines: a burst of LineBurst, then LinesPerSecond.
struct LineAllowance {
    std::int64_t thousandths = LineBurst * 1000;
    Millis refilled = 0;
    // Spends one line; false when none is left.
    bool Spend(Millis now);
};

// Whether one more connection from `key` may wait to greet, given how many
// waiting places each key holds: not at all; yes; or yes once `giveWay`
// (the key holding the most) gives up its oldest place.
struct WaitingPlace {
    bool allowed = false;
    std::string giveWay;
};
// `perKey` and `all` are the places' limits, the waiting places' unless told.
WaitingPlace PlaceFor(const std::map<std::string, int>& held, const std::string& key,
                      int perKey = MaxUngreetedPerAddress, int all = MaxUngreeted);

// A waiting place for one more connection from `key` among `conns` (id to
// connection, oldest first, each with its `address` key), of which those
// that `waits` holds wait to greet: false when there is none; otherwise
// true, after `giveUp(id, why)` refused the oldest of the key that gives
// way where the places are full. `peer` names the newcomer.
template <class Conns, class Waits, class GiveUp>
bool MakeWaitingRoom(const Conns& conns, const std::string& key, std::string_view peer, Waits waits,
                     GiveUp giveUp, int perKey = MaxUngreetedPerAddress, int all = MaxUngreeted) {
    std::map<std::string, int> held;
    for (const auto& [id, c] : conns)
        if (waits(c)) ++held[c.address];
    const WaitingPlace place = PlaceFor(held, key, perKey, all);
    if (place.giveWay.empty()) return place.allowed;
    for (const auto& [id, c] : conns) {
        if (!waits(c) || c.address != place.giveWay) continue;
        giveUp(id, "its place went to " + std::string(peer) + ", whose address held fewer");
        return true;
    }
    return false;
}

} // namespace gubra::net
