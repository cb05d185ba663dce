#include "KeptFiles.h"

#include "GameJournal.h"

#include <cerrno>
#include <cstdio>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace gubra::net {

std::optional<std::string> ReadRegularFile(const std::string& path, std::size_t maxBytes,
                                           std::string* why) {
    auto fail = [&](const std::string& reason) {
        if (why) *why = reason;
        return std::nullopt;
    };
    // Not blocking: a FIFO opened to read would wait for a writer.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return fail("it cannot be read");
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return fail("it is no regular file");
    }
    std::string text(maxBytes + 1, '\0');
    std::size_t got = 0;
    while (got < text.size()) {
        const ssize_t n = ::read(fd, text.data() + got, text.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            ::close(fd);
            return fail("it cannot be read");
        }
        if (n == 0) break;
        got += std::size_t(n);
    }
    ::close(fd);
    text.resize(got);
    return text;
}

namespace {

// The number of the first line that holds a move; 0 for none.
long long FirstMoveLine(std::string_view text) {
    long long n = 0;
    for (std::size_t start = 0; start < text.size();) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        ++n;
        const std::size_t first = text.find_first_not_of(" \t\r", start);
        if (first < end) {
            const char c = text[first];
            if ((c >= '0' && c <= '9') || c == '-' || c == '+') return n;
        }
        start = end + 1;
    }
    return 0;
}

// The text before line `line` (from 1).
std::string_view Before(std::string_view text, long long line) {
    std::size_t at = 0;
    for (long long n = 1; n < line && at < text.size(); ++n) {
        const std::size_t end = text.find('\n', at);
        if (end == std::string_view::npos) return text;
        at = end + 1;
    }
    return text.substr(0, at);
}

} // namespace

std::optional<KeptGame> ReadKeptGame(std::string_view text, std::string* why) {
    const long long firstMove = FirstMoveLine(text);
    KeptGame kept;
    // Each cut ends the text before its fault, so a second look can only
    // find an earlier one; two cuts (a line that does not read, then a
    // move the rules refuse) are the most there can be.
    for (int look = 0; look < 4; ++look) {
        auto parsed = ParseGameFile(text);
        std::optional<FileFault> fault;
        if (auto* f = std::get_if<FileFault>(&parsed))
            fault = *f;
        else
            fault = CheckGame(std::get<GameFile>(parsed));
        if (!fault) {
            kept.game = std::move(std::get<GameFile>(parsed));
            return kept;
        }
        // A fault in the header, or of the whole file, leaves no game to
        // come back.
        if (fault->line <= 0 || firstMove == 0 || fault->line < firstMove) {
            if (why) *why = "line " + std::to_string(fault->line) + ": " + fault->English();
            return std::nullopt;
        }
        kept.cutAt = fault->line;
        kept.fault = fault->English();
        text = Before(text, fault->line);
    }
    if (why) *why = "it cannot be read as a game";
    return std::nullopt;
}

namespace {

constexpr std::string_view BlockEnd = "end\n";

} // namespace

std::string_view LastSeatsBlock(std::string_view text) {
    // The end line of the last block, and of the one before it.
    std::size_t last = std::string_view::npos, before = std::string_view::npos;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t end = text.find('\n', at);
        if (end == std::string_view::npos) break;
        if (text.substr(at, end + 1 - at) == BlockEnd) {
            before = last;
            last = at;
        }
        at = end + 1;
    }
    if (last == std::string_view::npos) return text;
    const std::size_t start = before == std::string_view::npos ? 0 : before + BlockEnd.size();
    return text.substr(start, last - start);
}

} // namespace gubra::net
