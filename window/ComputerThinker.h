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
    // unless Stop or another Start came first.
    void Start(const SearchBoard& board, Strength strength, SearchMove last, Answer answer);
    // Stops the running search, if any; its answer never comes.
    void Stop();
    bool Thinking() const { return running_ != nullptr; }

  private:
    struct Run {
        std::atomic<bool> cancel{false};
        std::thread thread;
    };
    std::unique_ptr<Run> running_;
    std::uint64_t serial_ = 0;
    // Kept between searches for its buffers; one search at a time uses it,
    // as Start stops the previous one first.
    Engine engine_;
};

} // namespace gubra
