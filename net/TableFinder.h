// How a lobby reaches the tables of the other servers it shares a database
// with: where a table it does not hold is, the other servers' public
// tables for its list, and the servers' addresses for the clients.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace gubra::net {

struct Located {
    enum Kind {
        Nowhere,   // no server holds a table of that code
        Elsewhere, // another server holds it, at `address`
        Here,      // its holder was gone: it is this lobby's now
        Fault,     // the database could not be asked
    } kind = Nowhere;
    std::string address;
};

// What counts towards a lock-out, shared among the servers so that a
// guesser spread over them is held to the limits of one: a failed greeting
// or request of an address key, a wrong password for a name from an
// address key ("ADDRESS KEY"), a new account from an address key.
struct Strike {
    enum Kind { Greeting = 0, Login = 1, Registration = 2 } kind = Greeting;
    std::string key;
    bool operator==(const Strike&) const = default;
};

class TableFinder {
  public:
    virtual ~TableFinder() = default;
    // Where the table of `code` is, a table this lobby does not hold; one
    // taken over is in the lobby by the time `answer` runs (on the lobby's
    // thread).
    virtual void Locate(const std::string& code, std::function<void(const Located&)> answer) = 0;
    // The other servers' public tables as `table` lines, each ending in a
    // newline, a few seconds old at most.
    virtual const std::string& Listings() const = 0;
    // The public addresses of the live servers, this one first.
    virtual const std::vector<std::string>& Servers() const = 0;
};

} // namespace gubra::net
