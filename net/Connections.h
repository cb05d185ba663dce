// What a host's session or a server's lobby and the sockets' owner say to
// each other: the sockets' news in (Connections), lines and closes out
// (HostLink). Whoever owns the sockets (LineServer, or a test) sits on one
// side, whoever decides about connections on the other.
#pragma once

#include "Guards.h"
#include "HostLines.h"

#include <cstdint>
#include <functional>
#include <string_view>

namespace gubra::net {

using ConnectionId = std::uint64_t; // 0 is no connection
// Milliseconds on a clock that only goes forward; tests pass their own.
using Clock = std::function<Millis()>;

// What the session asks of the sockets' owner.
class HostLink {
  public:
    virtual ~HostLink() = default;
    // One line, without its '\n' (a server's list: its lines joined by
    // '\n', in one piece).
    virtual void Send(ConnectionId id, std::string_view line) = 0;
    // Ends the connection once what was sent has gone out. The session has
    // forgotten it already and expects no Closed for it.
    virtual void Close(ConnectionId id) = 0;
    // Each event of the game (move, place, resign, over: the transcript)
    // and each turn, as a record and as the line the players read. The
    // host's own window, a client of the session in the same process, takes
    // the records (trusted: no greeting, no limits).
    virtual void Told(const host::GameEvent& /*event*/, std::string_view /*line*/) {}
    // What happened to whom (joins, leaves, refusals with the address and
    // reason, lock-outs), for the host's log.
    virtual void Note(std::string_view /*text*/) {}
    // A seat was taken or left waiting, or a greeting failed (a host's
    // window lists who joined and the failed attempts).
    virtual void SeatsChanged() {}
    // A chat line passed on: `who` the seat number or `w` and a watcher's.
    virtual void Said(std::string_view /*who*/, std::string_view /*text*/) {}
};

// A connection refused before it has a place: noted, told the reason and
// closed.
void RefuseAtOnce(HostLink& link, ConnectionId id, std::string_view peer, std::string_view reason,
                  std::string_view why);

// Whoever decides about connections (a host's session, a server's lobby),
// told the sockets' news by whoever owns them (LineServer, or a test).
class Connections {
  public:
    virtual ~Connections() = default;
    // `address` is the peer's address as text.
    virtual void Opened(ConnectionId id, std::string_view address) = 0;
    virtual void Received(ConnectionId id, std::string_view bytes) = 0;
    virtual void Closed(ConnectionId id) = 0;
    // The connection speaks HTTP from now on: no connection of the
    // protocol's, and no news for the log (a page's every file is one).
    virtual void SpeaksHttp(ConnectionId id) { Closed(id); }
    // How much sent to the connection it has not read yet.
    virtual void Unsent(ConnectionId id, std::size_t bytes) = 0;
    // Looks at the time: greetings, silence, pings, lock-outs.
    virtual void Tick() = 0;
    // The reason a connection from `address` is refused as it arrives,
    // before it is given a socket, a buffer or a timer (a locked-out
    // address, which may connect thousands of times a second); empty lets
    // it in to be told of in Opened.
    virtual std::string_view DoorRefusal(std::string_view /*address*/) const { return {}; }
};

} // namespace gubra::net
