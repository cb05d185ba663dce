// Every computer's turn is thought of here: the window's seats and hint,
// the direct host, the server of tables and the tools ask one pool of
// threads, at most one a core the process may run on, so that no search
// runs on a thread that carries the window or the network, and no number
// of tables or windows runs more searches at once than there are cores.
#pragma once

#include "Engine.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace gubra {

class TurnFlow;

// The names of the service's threads while they search and between
// searches (at most 15 characters, as Linux keeps them).
inline constexpr const char* ThinkingThreadName = "gubra-thinks";
inline constexpr const char* IdleThreadName = "gubra-waits";

// The cores this process may run on (taskset, cgroups' cpusets); at least 1.
int UsableCores();

// A search asked for: the position with the side to move, his strength (a
// strength the search plays, Searches), his previous move and how long he
// has not gained (as Engine::Choose takes them).
struct ComputerAsk {
    SearchBoard board;
    Strength strength = StandardStrength;
    SearchMove last{NoCell, NoCell};
    int stalled = 0;
    // false: a hint to a person, never the resignation while another move
    // exists, and no last resort.
    bool mayResign = true;
    // Whether the computer gives up here when his pieces keep another from
    // finishing or one of his is shut in for good (TurnFlow::LastResortMove).
    bool lastResort = true;
};

struct ComputerAnswer {
    SearchMove move{NoCell, NoCell};
    std::uint64_t nodes = 0;
    bool resigned = false; // the last resort, no search
};

// The search the computer to move in `flow` makes (the flow's position,
// strength, last move and progress); the flow's current player must be a
// computer whose strength searches.
ComputerAsk AskFor(const TurnFlow& flow, bool mayResign = true);

// What the service answers for `ask`, on the calling thread (the tools, and
// the reference the pool's answers are held against). `cancel` as
// Engine::Choose takes it.
ComputerAnswer Think(Engine& engine, const ComputerAsk& ask,
                     const std::atomic<bool>* cancel = nullptr, bool* cancelled = nullptr);

class ComputerService {
  public:
    // `threads` 0: one a core the process may run on.
    explicit ComputerService(int threads = 0);
    // Stops every search; no answer runs after it.
    ~ComputerService();
    ComputerService(const ComputerService&) = delete;
    ComputerService& operator=(const ComputerService&) = delete;

    // The process's own, sized by its cores, made at first use.
    static ComputerService& Shared();

    using Ticket = std::uint64_t;
    using Done = std::function<void(const ComputerAnswer&)>;
    // Queues a search in the order asked and returns at once; `done` runs
    // on one of the pool's threads when it ends, unless stopped first.
    Ticket Go(ComputerAsk ask, Done done);
    // Drops a queued search or cancels a running one. Once Stop returns,
    // its `done` has either run to its end or never will. A ticket already
    // answered or unknown is ignored. Never called from a `done` for its
    // own ticket.
    void Stop(Ticket ticket);
    // Go and wait: the answer on the calling thread.
    ComputerAnswer Choose(const ComputerAsk& ask);

    std::size_t Waiting() const;
    std::size_t Running() const;
    int Threads() const { return int(threads_.size()); }

  private:
    struct Job {
        Ticket ticket;
        ComputerAsk ask;
        Done done;
        std::shared_ptr<std::atomic<bool>> cancel;
    };
    struct Active {
        Ticket ticket = 0;
        std::shared_ptr<std::atomic<bool>> cancel;
    };
    void Work(std::size_t slot);

    mutable std::mutex mutex_;
    std::condition_variable wake_, answered_;
    std::deque<Job> jobs_;
    std::vector<Active> active_; // one a thread; ticket 0 when idle
    Ticket next_ = 0;
    bool stopping_ = false;
    std::vector<std::thread> threads_;
};

} // namespace gubra
