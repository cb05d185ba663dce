// The lines the window draws over the position: the way the last move went
// and the hint for the person to move. Each holds for the position it was
// made for (the game and its count of moves), so the next move, a take-back
// and a new game leave it behind without being told.
#pragma once

#include "TurnFlow.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace gubra {

class BoardMarks {
  public:
    // A move was made by `player`: its way is the last move's line.
    void Moved(const TurnFlow& flow, int player);
    // The last move's cells while the position is the one after it, else
    // nothing; and who made it.
    std::vector<CellPos> LastPath(const TurnFlow& flow) const;
    int LastPlayer() const { return player_; }

    // "Poradit tah": `move` as the hint, for a person who may move now.
    void ShowHint(const TurnFlow& flow, const MoveRecord& move);
    // The hint while the position is the one it was found for.
    std::vector<CellPos> Hint(const TurnFlow& flow) const;
    // A piece was selected: another piece than the hint's goes its own way.
    void Selected(CellPos cell);

  private:
    using At = std::pair<std::uint64_t, std::size_t>;
    static At Now(const TurnFlow& flow) { return {flow.GameNumber(), flow.History.size()}; }
    At pathAt_{~std::uint64_t(0), 0}, hintAt_{~std::uint64_t(0), 0};
    int player_ = 0;
    std::vector<CellPos> hint_;
};

} // namespace gubra
