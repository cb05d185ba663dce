// How often a key may do something that costs the server (a failed login,
// a new account): at most `count` times within a sliding `window`. Old
// times go, so that many keys cannot fill memory.
#pragma once

#include "Guards.h"

#include <deque>
#include <map>
#include <string>

namespace gubra::net {

class WindowedLimit {
  public:
    WindowedLimit(int count, Millis window) : count_(count), window_(window) {}
    // Whether `count` times fell within the window before now.
    bool Reached(const std::string& key, Millis now);
    void Count(const std::string& key, Millis now);
    void Forget(Millis now);

  private:
    void Prune(std::deque<Millis>& times, Millis now) const;
    int count_;
    Millis window_;
    std::map<std::string, std::deque<Millis>> times_;
};

// Failed logins to one name from one address key: the owner, elsewhere,
// is never locked out by a stranger's guesses.
constexpr int FailedLoginsPerName = 5;
constexpr Millis FailedLoginsWindow = 15 * 60 * 1000;
// New accounts from one address key.
constexpr int RegistrationsPerAddress = 5;
constexpr Millis RegistrationsWindow = 60 * 60 * 1000;

} // namespace gubra::net
