#include "TableAudience.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace gubra::net {

// A connection that cannot take a line is dropped on the way, and its
// leaving is told to the others: each list is taken before the first line.

void TableAudience::ToAll(std::string_view line, ConnectionId except) {
    std::vector<ConnectionId> to;
    for (const auto& [id, c] : gate_.conns)
        if (c.Greeted() && id != except) to.push_back(id);
    for (ConnectionId id : to) gate_.Out(id, line);
}

void TableAudience::ToChat(std::string_view line) {
    std::vector<ConnectionId> to;
    for (const auto& [id, c] : gate_.conns)
        if (c.Greeted() && c.chat) to.push_back(id);
    for (ConnectionId id : to) gate_.Out(id, line);
}

void TableAudience::ToNewer(std::string_view line, std::string_view older) {
    std::vector<std::pair<ConnectionId, bool>> to;
    for (const auto& [id, c] : gate_.conns)
        if (c.Greeted() && (c.people || !older.empty())) to.push_back({id, c.people});
    for (const auto& [id, newer] : to) gate_.Out(id, newer ? line : older);
}

int TableAudience::Watchers() const {
    return int(std::count_if(gate_.conns.begin(), gate_.conns.end(),
                             [](const auto& entry) { return entry.second.watcher > 0; }));
}

} // namespace gubra::net
