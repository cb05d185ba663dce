// Whole boards drawn off the owner's thread, one at a time: a new board at a
// large cell size takes tens of milliseconds, and the window stays alive
// meanwhile. Only the latest request is drawn; what is drawn comes back on
// the thread the renderer lives in.
#pragma once

#include "BoardPicture.h"

#include <QObject>
#include <QThreadPool>

#include <atomic>
#include <cstdint>
#include <functional>

namespace gubra {

class BoardRenderer : public QObject {
  public:
    struct Job {
        std::uint64_t request = 0; // the owner's count of requests
        std::uint64_t game = 0;    // the game the position is of
        ScaleSet scale;
        PieceLook look = PieceLook::Standard;
        DrawnPosition position;
    };
    using Done = std::function<void(const Job&, BoardImages)>;

    BoardRenderer();
    // Waits for the board in hand; nothing comes back after.
    ~BoardRenderer() override;

    // Draws the job's board unless a later one is asked for before its
    // turn comes; `done` hears of it on this object's thread.
    void Draw(const Job& job, Done done);
    // The drawing thread, for tests that hold it up.
    QThreadPool& Pool() { return pool_; }

  private:
    std::atomic<std::uint64_t> latest_{0};
    QThreadPool pool_;
};

} // namespace gubra
