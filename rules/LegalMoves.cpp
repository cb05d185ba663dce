#include "LegalMoves.h"

namespace gubra {

namespace {

// The bit of (x, y) when it is a cell of this board, else NoBit.
int BitOfCell(const BitGeometry& g, std::int32_t x, std::int32_t y) {
    if (x < 1 || x > GridColumns || y < 1 || y > GridRows) return NoBit;
    return g.bitOf[std::size_t(CellOf(x, y))];
}

// The targets of the side to move's piece on `from`; none unless it is his.
Bits TargetBits(const BitBoard& bits, int from) {
    if (from == NoBit || !bits.PiecesOf(bits.SideToMove()).Test(from)) return {};
    // Kept for the thread: clearing a generator's scratch cost more than
    // the check itself.
    thread_local BitMoveGen gen;
    return gen.Targets(bits, from);
}

} // namespace

std::vector<CellPos> LegalTargets(const SearchBoard& board, CellPos from) {
    const BitBoard bits(board);
    const BitGeometry& g = bits.Geometry();
    const int at = BitOfCell(g, from.x, from.y);
    Bits to = TargetBits(bits, at);
    std::vector<CellPos> cells;
    if (!to.Any()) return cells;
    const SearchGeometry& s = board.Geometry();
    const Cell a = CellOf(from.x, from.y);
    // A step first: the window's tests and a person alike look for the
    // nearest cells at the front.
    for (std::uint8_t d = 1; d <= s.directions; ++d) {
        const Cell n = s.step[d][a];
        if (n == NoCell) continue;
        const int bit = g.bitOf[std::size_t(n)];
        if (!to.Test(bit)) continue;
        to.Clear(bit);
        cells.push_back(PosOf(n));
    }
    to.ForEach([&](int bit) { cells.push_back(PosOf(g.cellOf[std::size_t(bit)])); });
    return cells;
}

namespace {

bool IsLegalOn(const BitBoard& bits, const MoveRecord& m) {
    const BitGeometry& g = bits.Geometry();
    const int to = BitOfCell(g, m.ToX, m.ToY);
    if (to == NoBit) return false;
    return TargetBits(bits, BitOfCell(g, m.FromX, m.FromY)).Test(to);
}

} // namespace

bool IsLegalMove(const SearchBoard& board, const MoveRecord& m) {
    return IsLegalOn(BitBoard(board), m);
}

bool IsLegalMove(const UnitTahy& game, const SearchGeometry& geometry, const MoveRecord& m) {
    const auto& bits = geometry.bits ? geometry.bits : BitGeometry::From(geometry);
    return IsLegalOn(BitBoard(game, bits), m);
}

bool HasAnyMove(const SearchBoard& board) {
    MoveList list;
    BitMoveGen gen;
    gen.Generate(BitBoard(board), list);
    return list.size > 0;
}

} // namespace gubra
