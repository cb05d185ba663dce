// Whether a piece may go somewhere, answered once for the whole game: a
// move a person enters, one from the network or a saved game, and the marks
// of possible moves all ask the search's generator on sets of cells. The
// jump tree keeps only the values the rules' own computer needs.
#pragma once

#include "BitBoard.h"

#include <vector>

namespace gubra {

// Where the side to move's piece on `from` may end: its steps in direction
// order, then the landings of its chains of jumps. Empty when `from` is off
// the board or holds no piece of his.
std::vector<CellPos> LegalTargets(const SearchBoard& board, CellPos from);

// Whether `m` takes a piece of the side to move by one step or one chain of
// jumps to a cell he may use. Any coordinates may come in: a received move
// is checked here before anything else reads it.
bool IsLegalMove(const SearchBoard& board, const MoveRecord& m);
// The same on the game's own position, with its geometry made once: a
// saved game of many moves is checked move by move.
bool IsLegalMove(const UnitTahy& game, const SearchGeometry& geometry, const MoveRecord& m);

// Whether the side to move has any move at all.
bool HasAnyMove(const SearchBoard& board);

} // namespace gubra
