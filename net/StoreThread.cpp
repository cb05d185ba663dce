#include "StoreThread.h"

#include <chrono>

namespace gubra::net {

StoreThread::StoreThread(std::unique_ptr<TableStore> store)
    : store_(std::move(store)), thread_([this] { Run(); }) {}

StoreThread::~StoreThread() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    wake_.notify_one();
    thread_.join();
}

void StoreThread::Post(std::function<void(TableStore&)> job, bool writes) {
    {
        std::lock_guard lock(mutex_);
        jobs_.emplace_back(std::move(job), writes);
    }
    wake_.notify_one();
}

void StoreThread::Run() {
    using Clock = std::chrono::steady_clock;
    // What was committed since the last sync, and when that sync is due:
    // a second after the first commit it does not cover.
    bool unsynced = false;
    Clock::time_point due{};
    std::unique_lock lock(mutex_);
    for (;;) {
        if (jobs_.empty() && !stop_) {
            if (unsynced)
                wake_.wait_until(lock, due, [this] { return stop_ || !jobs_.empty(); });
            else
                wake_.wait(lock, [this] { return stop_ || !jobs_.empty(); });
        }
        if (stop_ && jobs_.empty()) break;
        if (unsynced && Clock::now() >= due) {
            lock.unlock();
            // A sync that fails is tried again with the next commit's.
            unsynced = !store_->Sync(nullptr);
            if (unsynced) due = Clock::now() + std::chrono::seconds(1);
            lock.lock();
            continue;
        }
        if (jobs_.empty()) continue;
        auto [job, writes] = std::move(jobs_.front());
        jobs_.pop_front();
        lock.unlock();
        job(*store_);
        if (writes && !unsynced) {
            unsynced = true;
            due = Clock::now() + std::chrono::seconds(1);
        }
        lock.lock();
    }
    lock.unlock();
    if (unsynced) store_->Sync(nullptr);
    store_.reset();
}

} // namespace gubra::net
