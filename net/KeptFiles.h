// The files a server of tables keeps its tables in, read and written so
// that nothing a player was told is lost by a full disk, a kill or a
// damaged file: only regular files are read, never waited on; a game with
// a damaged tail comes back with the moves before it; the seats files are
// written whole or not at all, on a thread of their own.
#pragma once

#include "GameFile.h"

#include <QObject>

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace gubra::net {

// The text of the regular file at `path`, at most `maxBytes` + 1 of it;
// nothing, with the reason in `why`, for a file that cannot be read or is
// no regular file (a FIFO, a device, a folder: refused without waiting).
std::optional<std::string> ReadRegularFile(const std::string& path, std::size_t maxBytes,
                                           std::string* why);

// A kept game read back: the whole of it, or its moves up to the first
// line that is damaged (torn by a kill, junk, an illegal move), which
// `cutAt` names with its `fault`; 0 when the file was whole.
struct KeptGame {
    GameFile game;
    long long cutAt = 0;
    std::string fault;
};
// Nothing, with the fault in `why`, when not even the header is whole.
std::optional<KeptGame> ReadKeptGame(std::string_view text, std::string* why);

// Writes files whole (a temporary file, synced, then renamed over the old
// one, which stays when anything fails) and removes them, one at a time in
// the order asked, off the caller's thread. A write asked again before it
// was done is done once, with the newer text. `done` hears each write's
// outcome on this object's thread (never once it is gone).
class FileWriter : public QObject {
  public:
    using Done = std::function<void(const std::string& path, bool written)>;
    explicit FileWriter(Done done, QObject* parent = nullptr);
    // Does what is still asked, then ends.
    ~FileWriter() override;

    void Write(const std::string& path, std::string text);
    void Remove(const std::string& path);
    // Waits until everything asked so far is done (tests, quitting).
    void Drain();

  private:
    struct Job {
        std::string path;
        std::optional<std::string> text; // none: remove
    };
    void Work();

    Done done_;
    std::mutex mutex_;
    std::condition_variable wake_, idle_;
    std::deque<Job> jobs_;
    bool busy_ = false, stopping_ = false;
    std::thread thread_;
};

// Writes `text` whole to `path` through a temporary file beside it, synced
// before it replaces the old; false, the old file untouched, otherwise.
bool WriteWhole(const std::string& path, const std::string& text);

} // namespace gubra::net
