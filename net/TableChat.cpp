// A table's watchers and chat: who comes to watch and what is said (who
// hears what is TableAudience's).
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
    const int number = c.watcher = audience_.NextWatcher();
    link_.Note("watcher " + std::to_string(number) + ": " + std::string(name) + " (" +
               std::string(peer) + ")");
    SendGame(id);
    // Without it a watcher of a game not yet moved in cannot tell whose
    // turn it is; every version knows the line, as all hear each turn.
    TellTurn(id);
    // Beyond the allowance watchers come unannounced.
    if (audience_.MayTellWatcher(now))
        audience_.ToChat(host::Watcher{number, std::string(name)}.Write());
    return true;
}

int HostSession::Watchers() const {
    return audience_.Watchers();
}

void HostSession::Say(ConnectionId id, std::string_view text) {
    const Connection& c = conns_.at(id);
    const std::string clean = CleanChat(text);
    if (clean.empty()) return;
    const std::string who = c.seat ? std::to_string(c.seat) : "w" + std::to_string(c.watcher);
    audience_.ToChat(host::Said{who, clean}.Write());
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
    audience_.ToChat(host::Said{who, clean}.Write());
    link_.Said(who, clean);
}

} // namespace gubra::net
