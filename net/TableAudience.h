// Who hears what at a table: every greeted connection, the chat's
// (version 2) and the newer windows' lines, and the watchers' numbers and
// the allowance for telling their coming.
#pragma once

#include "TableConnection.h"

#include <string_view>

namespace gubra::net {

class TableAudience {
  public:
    explicit TableAudience(TableGate& gate) : gate_(gate) {}

    // A line to every greeted connection but `except`.
    void ToAll(std::string_view line, ConnectionId except = 0);
    // A line to every version-2 client.
    void ToChat(std::string_view line);
    // A line of the words a window of PeopleVersion knows (stand-ins, clocks,
    // the rematch): an older one would show it as a line it does not know,
    // so it is sent `older` instead, or nothing.
    void ToNewer(std::string_view line, std::string_view older = {});

    int Watchers() const;
    // The number of the next watcher, counted from 1 over the table's life.
    int NextWatcher() { return ++watchersSeen_; }
    // Whether a watcher's coming may be told now: a burst, then a few a
    // second, so that watchers coming and going cannot flood the players.
    bool MayTellWatcher(Millis now) { return watcherLines_.Spend(now); }

  private:
    TableGate& gate_;
    int watchersSeen_ = 0;
    LineAllowance watcherLines_;
};

} // namespace gubra::net
