/*
 * Answers a computer's turn with a move chosen on the spot, or with nothing while its thinker
 * brings the move later.
 */
#include "Seats.h"

#include "TurnFlow.h"

namespace gubra {

std::optional<MoveRecord> ComputerSeat::Turn(TurnFlow& game) {
    if (later_ && later_()) return std::nullopt;
    return game.ChooseComputerMove();
}

} // namespace gubra
