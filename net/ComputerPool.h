// The server's computer players: searches on a fixed number of threads (one
// a core), queued in the order asked, so that a thousand tables with
// computers never run more searches at once than the machine has cores,
// and the server's own thread stays free for the network.
#pragma once

#include "Engine.h"

#include <QObject>

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace gubra::net {

// The cores this process may run on; at least 1.
int UsableCores();

class ComputerPool : public QObject {
  public:
    // `threads` 0: one a core the process may run on.
    explicit ComputerPool(int threads = 0, QObject* parent = nullptr);
    ~ComputerPool() override;

    using Answer = std::function<void(SearchMove)>;
    // Queues a search; `answer` runs on this object's thread when it ends
    // (never once the pool is gone).
    void Think(const SearchBoard& board, Strength strength, SearchMove last, int stalled,
               Answer answer);
    std::size_t Waiting() const;
    int Threads() const { return int(threads_.size()); }

  private:
    struct Job {
        SearchBoard board;
        Strength strength;
        SearchMove last;
        int stalled;
        Answer answer;
    };
    void Work();

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Job> jobs_;
    bool stopping_ = false;
    std::atomic<bool> cancel_{false};
    std::vector<std::thread> threads_;
};

} // namespace gubra::net
