// The files a server of tables keeps its tables in, read and written so
// that nothing a player was told is lost by a full disk, a kill or a
// damaged file: only regular files are read, never waited on; a game with
// a damaged tail comes back with the moves before it; the seats files end
// with the last change written whole.
#pragma once

#include "GameFile.h"

#include <optional>
#include <string>
#include <string_view>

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

// A table's seats file, kept as the game file is: each change of seats or
// tokens appended as a block of its own in one write (never synced, so the
// network never waits for the disk, and a killed server loses none), the
// file written whole (a temporary file renamed over it) at its first write
// and when it grows beyond MaxSeatsFileBytes. A write the disk takes only
// in part is cut off again and a whole one is renamed only once written:
// the file always ends with the last block written whole.
class SeatsFile {
  public:
    explicit SeatsFile(std::string path);
    // `seats` as FormatKeptTable gives them; false when they cannot be
    // written (tried whole at the next write).
    bool Write(const std::string& seats);

  private:
    std::string path_;
    // The file was written whole in this run, and is this long.
    bool whole_ = false;
    std::size_t size_ = 0;
};
constexpr std::size_t MaxSeatsFileBytes = 4096;
// The seats of a seats file: its last block that ends whole, or the whole
// text when it has no end lines (a file of one block, as earlier servers
// wrote it).
std::string_view LastSeatsBlock(std::string_view text);

} // namespace gubra::net
