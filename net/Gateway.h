// The door of a direct host and of a server's lobby alike: connections come
// and go, their bytes become lines within the limits, greetings have their
// time, the greeted are pinged and dropped when silent, failed greetings
// lock an address out, waiting places are given fairly, and lines out wait
// for a slow reader. What a line means is its owner's (GatewayOwner).
#pragma once

#include "ClientLines.h"
#include "Connections.h"
#include "Guards.h"
#include "HostLines.h"

#include <algorithm>
#include <deque>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace gubra::net {

// Where a connection stands at the gateway.
enum class Stage {
    Door,        // not greeted: its greeting time runs; it holds a waiting place
    Provisional, // greeted where no place was left: its greeting time runs on
    Greeted,     // pinged, and gone once silent
    Elsewhere,   // at a server's table, whose own gateway keeps it
};

// What the gateway keeps of each connection; an owner's connection adds
// its own to it.
struct Door {
    std::string address; // as counted: AddressKey
    std::string peer;    // as it came, for notes
    Stage stage = Stage::Door;
    Millis opened = 0, heard = 0, pinged = 0;
    std::string buffer;
    // Lines waiting for the connection to read what it was sent, their
    // bytes, and the bytes sent it has not read as far as known.
    std::deque<std::string> pending;
    std::size_t pendingBytes = 0, unsent = 0;
    // Unsolicited lines allowed now.
    LineAllowance lines;
    int pingsAsked = 0;
    bool Greeted() const { return stage == Stage::Greeted; }
};

// Whoever is behind the gateway: what it is told of a connection's lines
// and of its end.
class GatewayOwner {
  public:
    virtual ~GatewayOwner() = default;
    // A whole line within the limits (UTF-8, its allowance spent unless
    // asked for); nothing for a line the protocol does not have.
    virtual void Line(ConnectionId id, const std::optional<client::Message>& message) = 0;
    // An answer the owner asked for (a move after `turn`), free of the
    // allowance.
    virtual bool Asked(ConnectionId /*id*/, const std::optional<client::Message>& /*message*/) {
        return false;
    }
    // The gateway closed the connection (silent, not reading, or `dropped`
    // for breaking the rules); the owner forgets it.
    virtual void Gone(ConnectionId id, std::string_view why, bool dropped) = 0;
    // A connection refused and forgotten; `failure`: a failed greeting,
    // `lockedOut` when it locked the address out.
    virtual void Refused(std::string_view /*peer*/, std::string_view /*reason*/, bool /*failure*/,
                         bool /*lockedOut*/) {}
    // What a connection sent after the line that sent it elsewhere.
    virtual void PassOn(ConnectionId /*id*/, std::string /*rest*/) {}
};

// `C` is the owner's connection, a Door with the owner's own beside it.
template <class C> class Gateway {
  public:
    // `window`: lines out wait while the connection has SendWindow unread
    // (a table's game, long to rejoin); without, they go at once.
    Gateway(HostLink& link, const Clock& clock, GatewayOwner& owner, bool window)
        : link_(link), clock_(clock), owner_(owner), window_(window) {}

    static constexpr std::size_t SendWindow = 64 * 1024;

    std::map<ConnectionId, C> conns;

    // A new connection at the door; false when it was refused at once
    // (locked out, its address holding `perAddress`, or no waiting place).
    bool Open(ConnectionId id, std::string_view address, int perAddress = 0) {
        const std::string key = AddressKey(address);
        // A locked-out address holds no waiting place: otherwise a few such
        // addresses, reconnecting, would keep everybody else out.
        if (Locked(key)) {
            RefuseAtOnce(link_, id, address, Reason::Locked, "locked out");
            return false;
        }
        if (perAddress > 0 && std::count_if(conns.begin(), conns.end(), [&](const auto& e) {
                                  return e.second.address == key;
                              }) >= perAddress) {
            RefuseAtOnce(link_, id, address, Reason::Full,
                         "its address holds its most connections");
            return false;
        }
        if (!MakeRoom(key, address, [](const C& c) {
                return c.stage == Stage::Door || c.stage == Stage::Provisional;
            })) {
            RefuseAtOnce(link_, id, address, Reason::Full,
                         "too many connections that have not greeted");
            return false;
        }
        Admit(id, address, Stage::Door);
        return true;
    }
    // A connection greeted elsewhere and handed on (a server's lobby hands
    // its table a player or a watcher).
    C& Admit(ConnectionId id, std::string_view peer, Stage stage) {
        const Millis now = clock_();
        C c;
        c.address = AddressKey(peer);
        c.peer = std::string(peer);
        c.stage = stage;
        c.opened = c.heard = c.pinged = c.lines.refilled = now;
        return conns[id] = std::move(c);
    }
    // A place among those `waits` holds for one more connection from
    // `address` (the oldest of the address holding the most giving way
    // where they are full); false when there is none.
    template <class Waits>
    bool MakeRoom(const std::string& address, std::string_view peer, Waits waits,
                  int perKey = MaxUngreetedPerAddress, int all = MaxUngreeted) {
        return MakeWaitingRoom(
            conns, address, peer, waits,
            [this](ConnectionId other, const std::string& why) {
                Refuse(other, Reason::Full, false, why);
            },
            perKey, all);
    }
    std::string_view DoorRefusal(std::string_view address) const {
        return Locked(AddressKey(address)) ? Reason::Locked : std::string_view();
    }
    bool Locked(const std::string& address) const { return lockOuts_.Locked(address, clock_()); }
    // A failed greeting of `address`; true when it locked the address out.
    bool CountFailure(const std::string& address) {
        if (!lockOuts_.Fail(address, clock_())) return false;
        link_.Note("greetings from " + address + " locked out for a minute");
        return true;
    }

    void Received(ConnectionId id, std::string_view bytes) {
        auto it = conns.find(id);
        if (it == conns.end()) return;
        it->second.heard = clock_();
        it->second.buffer.append(bytes);
        for (std::string line;;) {
            it = conns.find(id);
            // Closed by the line before, or gone to a table with the rest.
            if (it == conns.end() || it->second.stage == Stage::Elsewhere) return;
            const Taken taken = TakeLine(it->second.buffer, line);
            if (taken == Taken::TooLong) return Drop(id, "a line over 200 bytes");
            if (taken == Taken::NoneYet) return;
            HandleLine(id, line);
            it = conns.find(id);
            if (it != conns.end() && it->second.stage == Stage::Elsewhere &&
                !it->second.buffer.empty())
                owner_.PassOn(id, std::exchange(it->second.buffer, {}));
        }
    }
    void Unsent(ConnectionId id, std::size_t bytes) {
        const auto it = conns.find(id);
        if (it == conns.end()) return;
        if (bytes > MaxUnreadOutput) return Unreading(id);
        it->second.unsent = bytes;
        Flush(id);
    }
    // When Tick next has a greeting late, a connection silent or a ping
    // due; never with none (old lock-outs wait for that look).
    Millis NextDue() const {
        Millis due = std::numeric_limits<Millis>::max();
        for (const auto& [id, c] : conns) {
            if (c.stage == Stage::Door || c.stage == Stage::Provisional)
                due = std::min(due, c.opened + GreetingTimeout);
            else if (c.stage == Stage::Greeted)
                due = std::min({due, c.heard + SilenceLimit, c.pinged + PingInterval});
        }
        return due;
    }
    // Greetings late, the greeted silent or due a ping, old lock-outs.
    void Tick() {
        const Millis now = clock_();
        std::vector<ConnectionId> late, silent, pinged;
        for (auto& [id, c] : conns) {
            if (c.stage == Stage::Door || c.stage == Stage::Provisional) {
                if (now - c.opened >= GreetingTimeout) late.push_back(id);
            } else if (c.stage != Stage::Greeted) {
                continue;
            } else if (now - c.heard >= SilenceLimit) {
                silent.push_back(id);
            } else if (now - c.pinged >= PingInterval) {
                c.pinged = now;
                ++c.pingsAsked;
                pinged.push_back(id);
            }
        }
        for (ConnectionId id : pinged) Out(id, host::Ping{}.Write());
        for (ConnectionId id : late) {
            const auto it = conns.find(id);
            if (it == conns.end()) continue;
            if (it->second.stage == Stage::Provisional)
                Refuse(id, Reason::Full, false, "the lobby is full");
            else
                Refuse(id, Reason::Greeting, true, "no greeting within 10 s");
        }
        for (ConnectionId id : silent) {
            if (!conns.count(id)) continue;
            link_.Close(id);
            owner_.Gone(id, "silent for 45 s", false);
        }
        lockOuts_.Forget(now);
    }

    // Refused and closed; `failure` counts towards its address's lock-out.
    void Refuse(ConnectionId id, std::string_view reason, bool failure, std::string_view why) {
        const auto it = conns.find(id);
        if (it == conns.end()) return;
        const std::string peer = it->second.peer, address = it->second.address;
        std::string note = "refused " + peer + " (" + std::string(reason) + ")";
        if (!why.empty()) (note += ": ") += why;
        link_.Note(note);
        const bool locked = failure && CountFailure(address);
        // The line first: whatever happens to the connection, it goes out
        // before the close.
        link_.Send(id, host::Refused{std::string(reason)}.Write());
        link_.Close(id);
        conns.erase(it);
        owner_.Refused(peer, reason, failure, locked);
    }
    // A connection that broke the rules: one that has not greeted is
    // refused as a failed greeting, any other told `illegal line` and closed.
    void Drop(ConnectionId id, std::string_view why) {
        const auto it = conns.find(id);
        if (it == conns.end()) return;
        if (it->second.stage == Stage::Door) return Refuse(id, Reason::Greeting, true, why);
        link_.Send(id, host::Illegal{std::string(Reason::Line)}.Write());
        link_.Close(id);
        owner_.Gone(id, why, true);
    }

    // A line to one connection, behind those still waiting for it.
    void Out(ConnectionId id, std::string_view line) {
        const auto it = conns.find(id);
        if (it == conns.end()) return;
        C& c = it->second;
        if (!window_ || (c.pending.empty() && c.unsent < SendWindow)) {
            if (window_) c.unsent += line.size() + 1;
            return link_.Send(id, line);
        }
        c.pending.emplace_back(line);
        c.pendingBytes += line.size() + 1;
        if (c.pendingBytes + c.unsent > MaxUnreadOutput) Unreading(id);
    }

  private:
    void HandleLine(ConnectionId id, std::string_view line) {
        C& c = conns.at(id);
        if (!IsUtf8(line)) return Drop(id, "a line that is not UTF-8");
        const std::optional<client::Message> message = client::Parse(line);
        // Answers to what was asked (a move after `turn`, `pong` after
        // `ping`) are free; anything else spends the connection's allowance.
        if (c.pingsAsked > 0 && message && std::holds_alternative<client::Pong>(*message)) {
            --c.pingsAsked;
            return;
        }
        if (!owner_.Asked(id, message) && !c.lines.Spend(clock_()))
            return Drop(id, "too many lines");
        owner_.Line(id, message);
    }
    void Flush(ConnectionId id) {
        const auto it = conns.find(id);
        if (it == conns.end()) return;
        C& c = it->second;
        while (!c.pending.empty() && c.unsent < SendWindow) {
            const std::string line = std::move(c.pending.front());
            c.pending.pop_front();
            c.pendingBytes -= line.size() + 1;
            c.unsent += line.size() + 1;
            link_.Send(id, line);
        }
    }
    // A client with more than MaxUnreadOutput unread is gone.
    void Unreading(ConnectionId id) {
        link_.Close(id);
        owner_.Gone(id, "it did not read what was sent", false);
    }

    HostLink& link_;
    const Clock& clock_;
    GatewayOwner& owner_;
    bool window_;
    // Failed greetings in the last minute, and lock-outs, per address.
    LockOuts lockOuts_;
};

} // namespace gubra::net
