// Who hears what at a table: every greeted connection, the chat's
// (version 2) and the newer windows' lines, and the watchers.
#include "HostSession.h"

#include <algorithm>

namespace gubra::net {

bool HostSession::AddWatcher(ConnectionId id, std::string_view peer, std::string_view name,
                             bool people) {
    if (Watchers() >= setup_.maxWatchers) return false;
    const Millis now = clock_();
    Connection& c = gate_.Admit(id, peer, Stage::Greeted);
    c.chat = true;
    c.people = people;
    c.watcher = ++watchersSeen_;
    link_.Note("watcher " + std::to_string(watchersSeen_) + ": " + std::string(name) + " (" +
               std::string(peer) + ")");
    SendGame(id);
    // Without it a watcher of a game not yet moved in cannot tell whose
    // turn it is; every version knows the line, as all hear each turn.
    TellTurn(id);
    // Watchers coming and going cannot flood the players: beyond the
    // allowance they come unannounced.
    if (watcherLines_.Spend(now)) ToChat(host::Watcher{watchersSeen_, std::string(name)}.Write());
    return true;
}

int HostSession::Watchers() const {
    return int(std::count_if(conns_.begin(), conns_.end(),
                             [](const auto& entry) { return entry.second.watcher > 0; }));
}

void HostSession::Say(ConnectionId id, std::string_view text) {
    const Connection& c = conns_.at(id);
    const std::string clean = CleanChat(text);
    if (clean.empty()) return;
    const std::string who = c.seat ? std::to_string(c.seat) : "w" + std::to_string(c.watcher);
    ToChat(host::Said{who, clean}.Write());
    link_.Said(who, clean);
}

void HostSession::SayHere(std::string_view text) {
    const std::string clean = CleanChat(text);
    if (clean.empty()) return;
    std::string who = "w0";
    for (int p = 1; p <= setup_.players; ++p)
        if (setup_.local[std::size_t(p)]) {
            who = std::to_string(p);
            break;
        }
    ToChat(host::Said{who, clean}.Write());
    link_.Said(who, clean);
}

void HostSession::ToChat(std::string_view line) {
    std::vector<ConnectionId> to;
    for (const auto& [id, c] : conns_)
        if (c.Greeted() && c.chat) to.push_back(id);
    for (ConnectionId id : to) Out(id, line);
}

void HostSession::ToNewer(std::string_view line, std::string_view older) {
    std::vector<std::pair<ConnectionId, bool>> to;
    for (const auto& [id, c] : conns_)
        if (c.Greeted() && (c.people || !older.empty())) to.push_back({id, c.people});
    for (const auto& [id, newer] : to) Out(id, newer ? line : older);
}

void HostSession::Broadcast(std::string_view line, ConnectionId except) {
    // A connection that cannot take the line is dropped on the way, and its
    // leaving is told to the others: the list is taken first.
    std::vector<ConnectionId> to;
    for (const auto& [id, c] : conns_)
        if (c.Greeted() && id != except) to.push_back(id);
    for (ConnectionId id : to) Out(id, line);
}

} // namespace gubra::net
