// The files earlier servers of tables kept their tables in, read once to
// bring them into the store: only regular files are read, never waited
// on; a game with a damaged tail comes back with the moves before it; a
// seats file counts with its last change written whole.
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

// A seats file holds each change of seats as a block ending in a line
// "end"; earlier servers wrote it whole once it grew beyond this.
constexpr std::size_t MaxSeatsFileBytes = 4096;
// The seats of a seats file: its last block that ends whole, or the whole
// text when it has no end lines (a file of one block, as earlier servers
// wrote it).
std::string_view LastSeatsBlock(std::string_view text);

} // namespace gubra::net
