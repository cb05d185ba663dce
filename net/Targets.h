// The cells a piece may go to, told to a client that holds no rules of its
// own (the browser) so that it can mark them: `targets X Y` asked, `targets
// X Y [TX TY]…` answered, the host deciding as for the move itself.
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

// The request's fields after `targets `: two decimal numbers at a single
// space, without signs or leading zeros.
std::optional<CellPos> ParseTargetsFields(std::string_view fields);
std::string TargetsLine(CellPos from, const std::vector<CellPos>& cells);

} // namespace gubra::net
