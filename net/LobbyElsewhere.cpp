// The lobby among several servers sharing one database: a table it does
// not hold is looked for among the others, and a client asking for one
// held elsewhere is sent there (`moved`); a table another server took
// over is given up here.
#include "HostLines.h"
#include "Lobby.h"

namespace gubra::net {

bool Lobby::LookElsewhere(ConnectionId id, std::string_view code, std::function<void()> again) {
    Connection& c = conns_.at(id);
    // A code that cannot be one costs no question to the database.
    if (!finder_ || c.looked || !IsValidCode(code)) return false;
    c.locating = true;
    c.before = c.stage;
    // Out of the gateway's hands meanwhile: no greeting time, no pings.
    c.stage = Stage::Elsewhere;
    finder_->Locate(NormalizeCode(code), [this, id, again = std::move(again)](const Located& at) {
        const auto it = conns_.find(id);
        if (it == conns_.end() || !it->second.locating) return;
        Connection& c = it->second;
        c.locating = false;
        c.stage = c.before;
        const std::string pending = std::exchange(c.held, {});
        if (at.kind == Located::Elsewhere) {
            link_.Note("moved " + c.name + " (" + c.peer + ") to " + at.address);
            Send(id, host::Moved{at.address}.Write());
            return Forget(id);
        }
        if (at.kind == Located::Fault) {
            // Not the player's fault, nor a wrong code: no failure counted.
            const std::string why = "its table cannot be looked for now";
            if (c.before == Stage::Door || c.before == Stage::Provisional)
                return Refuse(id, Reason::Full, false, why);
            return RefuseCommand(id, Reason::Full, false, why);
        }
        c.looked = true;
        again();
        const auto still = conns_.find(id);
        if (still == conns_.end()) return;
        still->second.looked = false;
        if (!pending.empty()) Received(id, pending);
    });
    return true;
}

void Lobby::TellServers(ConnectionId id) {
    if (!finder_ || finder_->Servers().empty() || !conns_.count(id)) return;
    host::Servers line;
    for (const std::string& a : finder_->Servers()) {
        if (line.addresses.size() >= host::Servers::Most) break;
        line.addresses.push_back(a);
    }
    Send(id, line.Write());
}

void Lobby::Struck(Strike::Kind kind, std::string key) {
    // Bounded between rounds: a flood beyond it is counted here alone.
    if (finder_ && strikes_.size() < 10'000) strikes_.push_back({kind, std::move(key)});
}

void Lobby::Refused(std::string_view peer, std::string_view, bool failure, bool) {
    if (failure) Struck(Strike::Greeting, AddressKey(peer));
}

void Lobby::Heard(const std::vector<Strike>& strikes) {
    const Millis now = clock_();
    for (const Strike& s : strikes) switch (s.kind) {
        case Strike::Greeting:
            gate_.CountFailure(s.key);
            break;
        case Strike::Login:
            failedLogins_.Count(s.key, now);
            break;
        case Strike::Registration:
            registrations_.Count(s.key, now);
            break;
        }
}

std::vector<std::pair<std::string, std::string>> Lobby::Held() const {
    std::vector<std::pair<std::string, std::string>> held;
    held.reserve(tables_.size());
    for (const auto& [key, t] : tables_)
        held.emplace_back(t.code, t.listed ? ListLine(t) : std::string());
    return held;
}

} // namespace gubra::net
