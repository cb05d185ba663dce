#include "Targets.h"

#include "Protocol.h"

namespace gubra::net {

std::vector<CellPos> LegalTargets(TurnFlow& flow, CellPos from) {
    std::vector<CellPos> cells;
    UnitTahy& t = flow.Tahy;
    if (!flow.GameRunning() || !flow.InGridInUse(from.x, from.y)) return cells;
    bool his = false;
    for (int i = 1; i <= t.PieceCount; ++i) his |= t.Pieces[t.CurrentPlayer][i] == from;
    if (!his) return cells;
    // The very checks a move is played after, cell by cell: a mark can
    // never promise a move the host then refuses.
    for (std::int32_t y = 1; y <= t.BoardHeight; ++y)
        for (std::int32_t x = 1; x <= t.BoardWidth; ++x)
            if (CellPos{x, y} != from && t.IsUsableCell(x, y) &&
                t.IsLegalMove(from.x, from.y, x, y))
                cells.push_back({x, y});
    return cells;
}

} // namespace gubra::net
