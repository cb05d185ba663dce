// What the benchmarks of long games share: a view that asks nothing, and
// the longest games a file can hold.
#pragma once

#include "PlayerView.h"

#include <string>

namespace gubra::bench {

// Answers every box with OK; computers wait to be told to move.
class QuietView : public PlayerView {
  public:
    MessageButton ShowMessage(const Message&) override { return MessageButton::OK; }
    bool HoldComputerMove() { return true; }
};

// A solo game of the given number of moves: a piece leaves the camp, then
// goes round a square of four cells for ever (never reversing a move). At
// 130,000 moves the file nearly reaches the 1 MB limit.
inline std::string LongGame(long moves) {
    std::string text = "# Gubra\nboard square\nplayers 1\n5 1 6 2\n";
    const char* const round[] = {"6 2 7 2\n", "7 2 7 3\n", "7 3 6 3\n", "6 3 6 2\n"};
    for (long i = 1; i < moves; ++i) text += round[(i - 1) % 4];
    return text;
}

} // namespace gubra::bench
