// A few threads of their own for the passwords' Argon2id hashes, which
// cost tens of milliseconds and 64 MiB each: a burst of logins waits here,
// never in front of the store's commits. The queue is bounded, so that
// neither its memory nor the wait behind it grows with the burst.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace gubra::net {

class HashPool {
  public:
    // Hashes at once at most, and waiting at most besides.
    static constexpr int StandardThreads = 2;
    static constexpr std::size_t StandardWaiting = 32;

    explicit HashPool(int threads = StandardThreads, std::size_t waiting = StandardWaiting);
    // Ends the threads once the hashes in hand are done; those still
    // waiting are dropped unrun, their askers going away with the pool.
    ~HashPool();
    HashPool(const HashPool&) = delete;
    HashPool& operator=(const HashPool&) = delete;

    // Runs `job` on one of the threads; false, and `job` dropped unrun,
    // when as many wait already as the pool takes.
    bool Post(std::function<void()> job);

  private:
    void Run();

    const std::size_t waiting_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> jobs_;
    bool stop_ = false;
    std::vector<std::thread> threads_;
};

} // namespace gubra::net
