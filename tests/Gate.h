// A latch a test opens: holds a computer's thread inside its answer, so
// that what must happen while the computer thinks is seen to happen then,
// however fast the machine.
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace gubra::test {

struct Gate {
    std::mutex m;
    std::condition_variable cv;
    bool open = false, reached = false;
    // On the held thread: until the test opens the gate.
    void Wait() {
        std::unique_lock lock(m);
        reached = true;
        cv.notify_all();
        cv.wait(lock, [this] { return open; });
    }
    void Open() {
        std::lock_guard lock(m);
        open = true;
        cv.notify_all();
    }
    // Whether a thread came to the gate within `bound`.
    bool Reached(std::chrono::seconds bound = std::chrono::seconds(30)) {
        std::unique_lock lock(m);
        return cv.wait_for(lock, bound, [this] { return reached; });
    }
};

} // namespace gubra::test
