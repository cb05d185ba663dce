// How the lobby reaches the server's store without waiting for it: a job
// runs on the store's own thread (queries and commits), a password's hash
// on threads of its own (HashPool: tens of milliseconds each, which must
// not hold a move's commit back); the answer comes back on the network's.
#pragma once

#include "TableStore.h"

#include <functional>

namespace gubra::net {

class StoreAccess {
  public:
    virtual ~StoreAccess() = default;
    // `job` after those asked before; then `answer`, unless the server is
    // gone meanwhile.
    virtual void Ask(std::function<void(TableStore&)> job, std::function<void()> answer) = 0;
    // `job` on the hashing threads, then `answer`, unless the server is
    // gone meanwhile; false, and neither run, when the hashes waiting fill
    // their queue.
    virtual bool Hash(std::function<void()> job, std::function<void()> answer) = 0;
    // Seconds since 1970, the sessions' clock.
    virtual long long Now() const = 0;
};

} // namespace gubra::net
