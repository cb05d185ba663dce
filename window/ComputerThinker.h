// Runs the computer's search on a thread of its own, on a copy of the game,
// so the window keeps painting and answering while a computer thinks. The
// answer comes back through the event loop; a search that is no longer
// wanted is stopped and its answer dropped.
#pragma once

#include "Engine.h"

#include <QObject>

#include <atomic>
#include <functional>
#include <memory>
#include <thread>

namespace gubra {

class ComputerThinker : public QObject {
  public:
    using Answer = std::function<void(SearchMove)>;
    explicit ComputerThinker(QObject* parent = nullptr) : QObject(parent) {}
    ~ComputerThinker() override { Stop(); }

    // Starts a search; `answer` runs in this object's thread when it ends,
    // unless Stop or another Start came first. `last` and `stalled` as
    // Engine::Choose takes them; `mayResign` false asks for a hint: never the
    // resignation while another move exists.
    void Start(const SearchBoard& board, Strength strength, SearchMove last, int stalled,
               Answer answer, bool mayResign = true);
    // Stops the running search, if any; its answer never comes.
    void Stop();
    bool Thinking() const { return running_ != nullptr; }

    // How the latest search that ended went, answered or not.
    struct Outcome {
        bool cancelled = false;
        std::uint64_t nodes = 0;
    };
    Outcome LastOutcome() const { return {lastCancelled_.load(), lastNodes_.load()}; }
    // Runs on the search's thread just before the search: a test holds a
    // search there to end the game while it is surely under way.
    std::function<void(const std::atomic<bool>& cancel)> beforeSearch;

  private:
    struct Run {
        std::atomic<bool> cancel{false};
        std::thread thread;
    };
    std::unique_ptr<Run> running_;
    std::uint64_t serial_ = 0;
    std::atomic<bool> lastCancelled_{false};
    std::atomic<std::uint64_t> lastNodes_{0};
    // Kept between searches for its buffers; one search at a time uses it,
    // as Start stops the previous one first.
    Engine engine_;
};

} // namespace gubra
