/*
 * Each run pairs a cancel flag with a worker thread, and serial_ tells its answer from a later
 * run's. The worker posts its move to this object's thread, where the run is joined and the answer
 * called. Start must stop the previous run first, because both would use engine_.
 */
#include "ComputerThinker.h"

#include <QMetaObject>

namespace gubra {

void ComputerThinker::Start(const SearchBoard& board, Strength strength, SearchMove last,
                            int stalled, Answer answer, bool mayResign) {
    Stop();
    running_ = std::make_unique<Run>();
    const std::uint64_t serial = ++serial_;
    std::atomic<bool>* cancel = &running_->cancel;
    // The thread ends before this object does (Stop joins it), so `this`
    // stays valid; a stale answer is recognised by its serial number.
    running_->thread = std::thread([this, serial, cancel, board, strength, last, stalled, mayResign,
                                    answer = std::move(answer)] {
        if (beforeSearch) beforeSearch(*cancel);
        const EngineResult r = engine_.Choose(board, strength, last, cancel, stalled, mayResign);
        lastNodes_ = r.nodes;
        lastCancelled_ = r.cancelled;
        if (r.cancelled) return;
        QMetaObject::invokeMethod(
            this,
            [this, serial, move = r.move, answer] {
                if (serial != serial_ || !running_) return;
                // Clearing the run before the answer lets the answer call Start again.
                running_->thread.join();
                running_.reset();
                answer(move);
            },
            Qt::QueuedConnection);
    });
}

void ComputerThinker::Stop() {
    // Start from serial 0 passes 1 here and runs as 2; the next Stop makes 3, so a queued answer
    // of 2 is dropped.
    ++serial_;
    if (!running_) return;
    running_->cancel = true;
    if (running_->thread.joinable()) running_->thread.join();
    running_.reset();
}

} // namespace gubra
