// The lobby's people: who is in the lobby and at which tables, the lobby's
// own chat, and invitations of a named player to a table. Everything a
// peer could grow is bounded: the list's length and how often it is given,
// chat as at a table, and the invitations a connection sends and hears.
#include "Lobby.h"

#include "PlayerNames.h"

#include <set>

namespace gubra::net {

namespace {

// What fell out of the window of time no longer counts.
void ForgetOld(std::deque<Millis>& times, Millis now) {
    while (!times.empty() && now - times.front() >= InviteWindow) times.pop_front();
}

} // namespace

void Lobby::Who(ConnectionId id) {
    Connection& c = conns_.at(id);
    const Millis now = clock_();
    if (c.whoAt >= 0 && now - c.whoAt < WhoInterval)
        return RefuseCommand(id, Reason::Busy, false, "asked who is there too often");
    c.whoAt = now;
    // One line a person, though he may have several connections: his
    // dialog's in the lobby beside his game's at a table, or one come back
    // before the old one was seen gone. A person is his account, or a
    // guest's name from one address; at a table he is shown there.
    const auto person = [](const Connection& o) {
        return o.account.empty() ? o.address + ' ' + o.name : '\n' + o.account;
    };
    const auto seated = [&](const Connection& o) {
        return !o.name.empty() && !o.table.empty() && tables_.count(o.table);
    };
    std::set<std::string> atTables, told;
    for (const auto& [other, o] : conns_)
        if (seated(o)) atTables.insert(person(o));
    // The lobby first, then the tables; a private table's code is never
    // told, only that somebody sits at one.
    int all = 0;
    for (const bool inLobby : {true, false})
        for (const auto& [other, o] : conns_) {
            if (inLobby ? o.name.empty() || !o.table.empty() : !seated(o)) continue;
            std::string key = person(o);
            if (inLobby && atTables.count(key)) continue;
            if (!told.insert(std::move(key)).second) continue;
            std::string where = "lobby";
            if (!inLobby) {
                const Table& t = tables_.at(o.table);
                where = t.listed ? FormatCode(t.code) : "private";
            }
            if (++all <= MaxWhoNames) Send(id, host::Person{o.name, where}.Write());
        }
    Send(id, host::People{all}.Write());
}

void Lobby::LobbySay(ConnectionId id, std::string_view text) {
    const std::string clean = CleanChat(text);
    if (clean.empty()) return;
    const std::string line = host::Chat{conns_.at(id).name, clean}.Write();
    std::vector<ConnectionId> to;
    for (const auto& [other, o] : conns_)
        if (o.table.empty() && o.people && !o.name.empty()) to.push_back(other);
    for (ConnectionId other : to) Send(other, line);
}

void Lobby::Invite(ConnectionId id, std::string_view name, std::string_view code) {
    Connection& c = conns_.at(id);
    const Millis now = clock_();
    ForgetOld(c.invitesSent, now);
    if (int(c.invitesSent.size()) >= MaxInvitesSent)
        return RefuseCommand(id, Reason::Busy, false, "too many invitations");
    if (gate_.Locked(c.address)) return RefuseCommand(id, Reason::Locked, false, "locked out");
    // The code first, counted as a join's would be: an invitation is no
    // way to try codes.
    const Table* t = Find(code);
    if (!t || Hidden(*t, {}))
        return RefuseCommand(id, Reason::Code, true, "an invitation to no table");
    const std::string target = CleanPlayerName(name);
    const std::string line = host::Invited{c.name, FormatCode(t->code)}.Write();
    bool named = false;
    int reached = 0;
    for (auto& [other, o] : conns_) {
        if (other == id || !o.table.empty() || !o.people || o.name != target) continue;
        named = true;
        ForgetOld(o.invitesHeard, now);
        for (auto it = o.heardFrom.begin(); it != o.heardFrom.end();)
            it = now - it->second >= InviteWindow ? o.heardFrom.erase(it) : std::next(it);
        // One address cannot fill a player's invitations by itself.
        if (o.heardFrom.count(c.address) || int(o.invitesHeard.size()) >= MaxInvitesHeard) continue;
        o.invitesHeard.push_back(now);
        o.heardFrom[c.address] = now;
        Send(other, line);
        ++reached;
    }
    if (!named) return RefuseCommand(id, Reason::Name, false, "nobody of that name to invite");
    if (!reached) return RefuseCommand(id, Reason::Busy, false, "invited too often already");
    c.invitesSent.push_back(now);
    link_.Note(c.name + " (" + c.peer + ") invites " + target + " to a table");
    Send(id, host::Inviting{target}.Write());
}

} // namespace gubra::net
