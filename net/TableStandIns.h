// Whom the computer stands in for at a table and why, who has come back to
// play from his next turn, and the turn's time: when it began and whether
// its player was warned, once for each reason.
#pragma once

#include "Guards.h"

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace gubra::net {

// A turn: the moves made before it and the seat to move.
using TableTurn = std::pair<std::size_t, int>;

class TableStandIns {
  public:
    // Why the computer stands in for the seat's player (Reason::Away, Slow,
    // TimeUp); empty when it does not.
    const std::string& Why(int seat) const;
    bool Stands(int seat) const { return !Why(seat).empty(); }
    bool WillComeBack(int seat) const {
        return seat >= 1 && seat <= 4 && comingBack_[std::size_t(seat)];
    }
    void Stand(int seat, std::string_view reason);
    // The player is back and plays from his next turn: false when nobody
    // stood in for him or he was back already.
    bool ComingBack(int seat);
    // The player plays his seat again: why he had been stood in for.
    std::string HandBack(int seat);
    // The seat is nobody's to stand in for any more (given to the computer).
    void Clear(int seat);

    // A turn told: true when it is a new one, not one told again (a seat
    // given away meanwhile keeps its time); `moved` when a move came
    // between, not just another seat.
    bool Times(const TableTurn& turn, Millis now, bool& moved);
    const std::optional<TableTurn>& Timed() const { return timed_; }
    Millis TurnAt() const { return turnAt_; }
    // Whether the turn's player is to be warned of `reason` (Slow or TimeUp)
    // now: once a turn.
    bool WarnOnce(std::string_view reason);
    // Whether this turn's player was warned of `reason` already.
    bool Warned(std::string_view reason) const {
        return timed_ && (reason == Reason::Slow ? warnedSlow_ : warnedTime_) == timed_;
    }

    // A new game: nobody stood in for, no turn timed.
    void Reset() { *this = TableStandIns{}; }

  private:
    std::array<std::string, 5> reason_;
    std::array<bool, 5> comingBack_{};
    Millis turnAt_ = -1;
    std::optional<TableTurn> timed_, warnedSlow_, warnedTime_;
};

} // namespace gubra::net
