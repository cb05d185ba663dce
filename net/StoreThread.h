// The one thread a store is used on: every query and commit runs there, in
// the order asked, so that the network's thread never waits for a disk or
// a database. A connection of Qt SQL belongs to the thread that made it,
// so the store is opened, used and closed on this thread alone.
#pragma once

#include "TableStore.h"

#include <condition_variable>
#include <deque>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <thread>

namespace gubra::net {

class StoreThread {
  public:
    explicit StoreThread(std::unique_ptr<TableStore> store);
    // Runs what was asked, then closes the store.
    ~StoreThread();
    StoreThread(const StoreThread&) = delete;
    StoreThread& operator=(const StoreThread&) = delete;

    // Runs `job` on the store's thread after those asked before; one that
    // `writes` has the store synced within a second after it.
    void Post(std::function<void(TableStore&)> job, bool writes);
    // Runs `job` there and waits for its result (at start-up, before the
    // server listens).
    template <typename F> auto Call(F job) -> decltype(job(std::declval<TableStore&>())) {
        using R = decltype(job(std::declval<TableStore&>()));
        std::promise<R> done;
        std::future<R> result = done.get_future();
        Post([&](TableStore& s) { done.set_value(job(s)); }, false);
        return result.get();
    }

  private:
    void Run();

    std::unique_ptr<TableStore> store_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::pair<std::function<void(TableStore&)>, bool>> jobs_;
    bool stop_ = false;
    std::thread thread_;
};

} // namespace gubra::net
