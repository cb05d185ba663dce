/*
 * Runs queued callbacks one by one from the front; queuing and releasing both lead to Drain, which
 * looks again every 50 ms while a modal widget is open.
 */
#include "AfterModal.h"

#include <QApplication>
#include <QTimer>

namespace gubra {

void AfterModalQueue::Queue(std::function<void()> handle) {
    waiting_.push_back(std::move(handle));
    Drain();
}

void AfterModalQueue::Release() {
    held_ = false;
    Drain();
}

void AfterModalQueue::Drain() {
    if (draining_ || held_) return;
    if (QApplication::activeModalWidget()) {
        QTimer::singleShot(50, this, [this] { Drain(); });
        return;
    }
    draining_ = true;
    // Checked anew each round, since a callback may open a box, hold the queue or clear it.
    // draining_ keeps a callback that queues more from starting a second loop.
    while (!waiting_.empty() && !held_ && !QApplication::activeModalWidget()) {
        const std::function<void()> next = std::move(waiting_.front());
        waiting_.pop_front();
        next();
    }
    draining_ = false;
    if (!waiting_.empty() && !held_) QTimer::singleShot(50, this, [this] { Drain(); });
}

} // namespace gubra
