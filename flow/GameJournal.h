// A saved game kept up to date while it is played, at the same cost for
// every move however long the game: the whole file is written only when its
// header changes (a name, a seat given to the computer, a new game) or moves
// were taken back; otherwise each new move is appended as one line in one
// write. The file is never waited on to reach the disk. A process killed at
// any moment leaves a file that opens as a saved game with every move it had
// appended; a whole rewrite goes to a temporary file first and replaces the
// old one at once, and only once it was written whole. An append the disk
// takes only in part is cut off again: the file never ends in half a move.
#pragma once

#include "TurnFlow.h"

#include <array>
#include <string>
#include <string_view>

namespace gubra {

// All of `text` to the file `fd`, however many writes that takes; false
// when the file takes no more (a full disk), nothing said of how much went.
bool WriteAll(int fd, std::string_view text);

class GameJournal {
  public:
    explicit GameJournal(std::string path);
    ~GameJournal();
    GameJournal(const GameJournal&) = delete;
    GameJournal& operator=(const GameJournal&) = delete;

    // Brings the file up to the game `flow` plays; false when it cannot be
    // written (it is tried again whole at the next update).
    bool Update(const TurnFlow& flow, const std::array<std::string, 5>& names,
                const std::array<Colour, 5>& colours);
    const std::string& Path() const { return path_; }

  private:
    bool Rewrite(const std::string& text);
    bool Append(const std::string& text);
    void CloseFile();

    std::string path_;
    std::string header_;
    std::size_t moves_ = 0;
    MoveRecord last_{}; // the last move written
    int fd_ = -1;
    // The file's length up to its last whole line.
    std::size_t size_ = 0;
};

} // namespace gubra
