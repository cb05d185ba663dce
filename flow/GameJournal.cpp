#include "GameJournal.h"

#include "GameFile.h"

#include <cerrno>
#include <cstdio>

#include <fcntl.h>
#include <unistd.h>

namespace gubra {

bool WriteAll(int fd, std::string_view text) {
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += std::size_t(n);
    }
    return true;
}

GameJournal::GameJournal(std::string path) : path_(std::move(path)) {}

GameJournal::~GameJournal() {
    CloseFile();
}

void GameJournal::CloseFile() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

bool GameJournal::Update(const TurnFlow& flow, const std::array<std::string, 5>& names,
                         const std::array<Colour, 5>& colours) {
    std::string header = "# Gubra\n" + WriteGameHeader(flow, names, colours);
    const std::size_t moves = flow.History.size();
    // Moves taken back (and maybe others played since) change what was
    // written: the file is written anew.
    const bool sameMoves =
        moves >= moves_ && (moves_ == 0 || flow.History[moves_ - 1].move == last_);
    if (fd_ < 0 || header != header_ || !sameMoves) {
        std::string text = header;
        for (const PlayedMove& m : flow.History) text += MoveFileLine(m.move);
        if (!Rewrite(text)) return false;
        header_ = std::move(header);
        moves_ = moves;
        if (moves) last_ = flow.History[moves - 1].move;
        return true;
    }
    if (moves == moves_) return true;
    std::string lines;
    for (std::size_t i = moves_; i < moves; ++i) lines += MoveFileLine(flow.History[i].move);
    // One write: a kill cannot leave half of a line.
    if (!Append(lines)) return false;
    moves_ = moves;
    last_ = flow.History[moves - 1].move;
    return true;
}

bool GameJournal::Rewrite(const std::string& text) {
    CloseFile();
    const std::string temporary = path_ + ".new";
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    if (!WriteAll(fd, text) || std::rename(temporary.c_str(), path_.c_str()) != 0) {
        ::close(fd);
        std::remove(temporary.c_str());
        return false;
    }
    // The same file, renamed: what is appended lands in the new game.
    if (::fcntl(fd, F_SETFL, O_APPEND) != 0) {
        ::close(fd);
        return false;
    }
    fd_ = fd;
    size_ = text.size();
    return true;
}

bool GameJournal::Append(const std::string& text) {
    if (WriteAll(fd_, text)) {
        size_ += text.size();
        return true;
    }
    // A full disk may take part of the lines: they go again, so that the
    // file ends with the last whole move. Whatever went wrong, the next
    // update writes the whole file again.
    [[maybe_unused]] const int cut = ::ftruncate(fd_, off_t(size_));
    CloseFile();
    return false;
}

} // namespace gubra
