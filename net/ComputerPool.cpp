#include "ComputerPool.h"

#include <QMetaObject>
#include <QPointer>

#include <algorithm>

#include <sched.h>

namespace gubra::net {

int UsableCores() {
    // The cores this process may run on (taskset, cgroups' cpusets), which
    // may be far fewer than the machine has.
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (sched_getaffinity(0, sizeof allowed, &allowed) == 0 && CPU_COUNT(&allowed) > 0)
        return CPU_COUNT(&allowed);
    return int(std::max(1u, std::thread::hardware_concurrency()));
}

ComputerPool::ComputerPool(int threads, QObject* parent) : QObject(parent) {
    const int n = threads > 0 ? threads : UsableCores();
    for (int i = 0; i < n; ++i) threads_.emplace_back([this] { Work(); });
}

ComputerPool::~ComputerPool() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        jobs_.clear();
    }
    cancel_ = true;
    wake_.notify_all();
    for (std::thread& t : threads_) t.join();
}

void ComputerPool::Think(const SearchBoard& board, Strength strength, SearchMove last, int stalled,
                         Answer answer) {
    {
        std::lock_guard lock(mutex_);
        jobs_.push_back({board, strength, last, stalled, std::move(answer)});
    }
    wake_.notify_one();
}

std::size_t ComputerPool::Waiting() const {
    std::lock_guard lock(mutex_);
    return jobs_.size();
}

void ComputerPool::Work() {
    // Each thread keeps its engine between searches, for its buffers.
    Engine engine;
    for (;;) {
        std::unique_lock lock(mutex_);
        wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
        if (stopping_) return;
        Job job = std::move(jobs_.front());
        jobs_.pop_front();
        lock.unlock();
        const SearchMove move =
            engine.Choose(job.board, job.strength, job.last, &cancel_, job.stalled).move;
        if (cancel_) return;
        // Answered on the pool's thread; a pool gone by then answers nothing.
        QMetaObject::invokeMethod(
            this, [answer = std::move(job.answer), move] { answer(move); }, Qt::QueuedConnection);
    }
}

} // namespace gubra::net
