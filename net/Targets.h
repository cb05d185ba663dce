// The cells a piece may go to, told to a client that holds no rules of its
// own (the browser) so that it can mark them (client::Targets asked,
// host::Targets answered), the host deciding as for the move itself.
#pragma once

#include "TurnFlow.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace gubra::net {

// Where the piece on `from` of the player to move may go: each cell a move
// to would be accepted by the turn flow as a move of his, in rows from the
// top, each row from the left. Nothing for a cell that holds no piece of
// his, or when no game runs.
std::vector<CellPos> LegalTargets(TurnFlow& flow, CellPos from);

} // namespace gubra::net
