// SQLite's log brought to the disk off the store's thread: a checkpoint
// syncs the log and then the database, and on a busy disk each sync may
// take a second; run by the connection that commits, every commit asked
// meanwhile would wait behind it. Here a connection of its own, on a thread
// of its own, checkpoints while the store's commits go on into the log.
#pragma once

#include <QString>

#include <condition_variable>
#include <mutex>
#include <thread>

namespace gubra::net {

class WalCheckpoints {
  public:
    explicit WalCheckpoints(QString file);
    // Checkpoints what was committed before, then ends.
    ~WalCheckpoints();
    WalCheckpoints(const WalCheckpoints&) = delete;
    WalCheckpoints& operator=(const WalCheckpoints&) = delete;

    // Has what was committed before this call synced soon, without waiting.
    void Ask();

  private:
    void Run();

    QString file_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool asked_ = false, stop_ = false;
    std::thread thread_;
};

} // namespace gubra::net
