#include "Targets.h"

#include "LegalMoves.h"

#include <algorithm>

namespace gubra::net {

std::vector<CellPos> LegalTargets(TurnFlow& flow, CellPos from) {
    if (!flow.GameRunning()) return {};
    // The very generator a move is checked by before it is played: a mark
    // can never promise a move the host then refuses.
    std::vector<CellPos> cells = gubra::LegalTargets(flow.SearchPosition(), from);
    std::erase(cells, from);
    std::sort(cells.begin(), cells.end(),
              [](CellPos a, CellPos b) { return std::pair(a.y, a.x) < std::pair(b.y, b.x); });
    cells.erase(std::unique(cells.begin(), cells.end()), cells.end());
    return cells;
}

} // namespace gubra::net
