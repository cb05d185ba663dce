/*
 * Post queues a job under the mutex and wakes one thread; each thread sits in Run, takes the
 * oldest job and runs it with the mutex released, so that others can post and take meanwhile.
 */
#include "HashPool.h"

#include <algorithm>

namespace gubra::net {

// At least one thread starts, even for zero or less: without one, posted jobs would wait for ever.
HashPool::HashPool(int threads, std::size_t waiting) : waiting_(waiting) {
    for (int i = 0; i < std::max(1, threads); ++i) threads_.emplace_back([this] { Run(); });
}

HashPool::~HashPool() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
        jobs_.clear();
    }
    wake_.notify_all();
    for (std::thread& t : threads_) t.join();
}

bool HashPool::Post(std::function<void()> job) {
    {
        std::lock_guard lock(mutex_);
        if (jobs_.size() >= waiting_) return false;
        jobs_.push_back(std::move(job));
    }
    wake_.notify_one();
    return true;
}

void HashPool::Run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stop_ || !jobs_.empty(); });
        // Tested before the queue is touched: the destructor has emptied it.
        if (stop_) return;
        std::function<void()> job = std::move(jobs_.front());
        jobs_.pop_front();
        lock.unlock();
        job();
        // The job's captures (a password among them) go before the next wait.
        job = nullptr;
        lock.lock();
    }
}

} // namespace gubra::net
