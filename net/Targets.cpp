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

std::optional<CellPos> ParseTargetsFields(std::string_view fields) {
    // The same numbers as a move's, so one reading serves both.
    std::string twice(fields);
    twice += ' ';
    twice += fields;
    const std::optional<MoveRecord> m = ParseMoveFields(twice);
    if (!m) return std::nullopt;
    return CellPos{m->FromX, m->FromY};
}

std::string TargetsLine(CellPos from, const std::vector<CellPos>& cells) {
    std::string line = "targets " + std::to_string(from.x) + ' ' + std::to_string(from.y);
    for (const CellPos& c : cells) line += ' ' + std::to_string(c.x) + ' ' + std::to_string(c.y);
    return line;
}

} // namespace gubra::net
