#include "BitBoard.h"

#include <utility>

namespace gubra {

namespace {

// f(std::integral_constant<int, d>) for d = 1..Dirs::Count, unrolled, so each
// direction's shifts are constants.
template <typename Dirs, typename F> inline void EachDirection(F&& f) {
    [&]<int... I>(std::integer_sequence<int, I...>) {
        (f(std::integral_constant<int, I + 1>{}), ...);
    }
    (std::make_integer_sequence<int, Dirs::Count>{});
}

} // namespace

std::shared_ptr<const BitGeometry> BitGeometry::From(const SearchGeometry& s) {
    auto g = std::make_shared<BitGeometry>();
    g->square = s.square;
    g->directions = s.directions;
    g->pieceCount = s.pieceCount;
    g->bitOf.fill(NoBit);
    g->cellOf.fill(NoCell);
    // A cell exists when the search knows a neighbour of it: no cell of
    // either board stands alone.
    auto exists = [&](Cell c) {
        for (std::uint8_t d = 1; d <= s.directions; ++d)
            if (s.step[d][c] != NoCell) return true;
        return false;
    };
    for (Cell c = 0; c < CellCount; ++c) {
        if (!exists(c)) continue;
        const CellPos at = PosOf(c);
        const int bit = BitAt(s.square, at.x, at.y);
        g->bitOf[c] = static_cast<std::int16_t>(bit);
        g->cellOf[std::size_t(bit)] = c;
        g->cells.Set(bit);
    }
    for (Cell c = 0; c < CellCount; ++c) {
        const int bit = g->bitOf[c];
        if (bit == NoBit) continue;
        for (std::uint8_t d = 1; d <= s.directions; ++d) {
            const Cell n = s.step[d][c];
            if (n == NoCell) continue;
            g->stepFrom[d].Set(bit);
            g->stepDirections[std::size_t(bit)] |= std::uint16_t(1u << d);
            if (s.step[d][n] != NoCell) g->jumpFrom[d].Set(bit);
        }
        for (std::uint8_t p = 1; p <= 4; ++p) {
            if (s.usable[p][c]) g->usable[p].Set(bit);
            if (s.inTarget[p][c]) g->target[p].Set(bit);
            g->cost[p][std::size_t(bit)] = s.cost[p][c];
            g->zobrist[p][std::size_t(bit)] = s.zobrist[p][c];
        }
    }
    g->sideKey = s.sideKey;
    return g;
}

BitBoard::BitBoard(const SearchBoard& board)
    : BitBoard(board, board.Geometry().bits ? board.Geometry().bits
                                            : BitGeometry::From(board.Geometry())) {}

BitBoard::BitBoard(const SearchBoard& board, std::shared_ptr<const BitGeometry> geometry)
    : geo_(std::move(geometry)) {
    for (Cell c = 0; c < CellCount; ++c) {
        const std::uint8_t p = board.Owner(c);
        if (p == 0) continue;
        const int bit = geo_->bitOf[c];
        occupied_.Set(bit);
        pieces_[p].Set(bit);
        costSum_[p] += geo_->cost[p][std::size_t(bit)];
        hash_ ^= geo_->zobrist[p][std::size_t(bit)];
    }
    SetSideToMove(board.SideToMove());
}

BitBoard::BitBoard(const UnitTahy& game, std::shared_ptr<const BitGeometry> geometry)
    : geo_(std::move(geometry)) {
    for (std::uint8_t p = 1; p <= 4; ++p) {
        if (!TakesPart(p, game.PlayerCount)) continue;
        for (int i = 1; i <= game.PieceCount; ++i) {
            const CellPos at = game.Pieces[p][std::size_t(i)];
            const auto bit = std::size_t(geo_->bitOf[CellOf(at.x, at.y)]);
            occupied_.Set(int(bit));
            pieces_[p].Set(int(bit));
            costSum_[p] += geo_->cost[p][bit];
            hash_ ^= geo_->zobrist[p][bit];
        }
    }
    SetSideToMove(game.CurrentPlayer);
}

void BitBoard::SetSideToMove(std::uint8_t p) {
    // The search board's keys, so that both hash a position alike.
    hash_ ^= geo_->sideKey[side_ <= 4 ? side_ : 0] ^ geo_->sideKey[p <= 4 ? p : 0];
    side_ = p;
}

void BitBoard::Make(SearchMove m) {
    const auto from = std::size_t(geo_->bitOf[m.from]), to = std::size_t(geo_->bitOf[m.to]);
    std::uint8_t p = 1;
    while (p < 4 && !pieces_[p].Test(int(from))) ++p;
    occupied_.Flip(int(from));
    occupied_.Flip(int(to));
    pieces_[p].Flip(int(from));
    pieces_[p].Flip(int(to));
    costSum_[p] += geo_->cost[p][to] - geo_->cost[p][from];
    hash_ ^= geo_->zobrist[p][from] ^ geo_->zobrist[p][to];
}

template <typename Dirs> void BitMoveGen::Prepare(const BitBoard& board) {
    const BitGeometry& g = board.Geometry();
    const Bits occupied = board.Occupied();
    open_ = g.usable[board.SideToMove()] & ~occupied;
    // The piece to move stays on its cell, as in the rules' jump tree: the
    // position is the same for every piece, and so are these sets.
    EachDirection<Dirs>([&](auto d) {
        constexpr int k = Dirs::Step[decltype(d)::value];
        jumps_[d] = g.jumpFrom[d] & Shift<-k>(occupied) & Shift<-2 * k>(open_);
    });
    onward_ = Bits{};
    for (std::size_t d = 1; d <= std::size_t(Dirs::Count); ++d) onward_ |= jumps_[d];
    if (++stamp_ == 0) {
        regionStamp_.fill(0);
        stamp_ = 1;
    }
    regionCount_ = 0;
    poolSize_ = 0;
}

// Jumps join empty cells both ways (the piece jumped over is the same), so
// what one empty cell reaches, every cell it reaches reaches too. Most
// landings lead nowhere further and get no region. Regions are disjoint, so
// their cells, listed once for all pieces, fit in one board's worth.
template <typename Dirs> int BitMoveGen::Region(const BitGeometry& g, int landing) {
    const auto at = std::size_t(landing);
    if (regionStamp_[at] == stamp_) return regionOf_[at];
    // Each direction grows the region at once, so the next direction
    // already jumps on from those cells: a chain that turns in the order of
    // the directions is found in one round.
    Bits region = Bits::Of(landing), before;
    do {
        before = region;
        EachDirection<Dirs>([&](auto d) {
            constexpr int k = Dirs::Step[decltype(d)::value];
            region |= Shift<2 * k>(region & jumps_[d]);
        });
    } while (!(region == before));
    const auto id = static_cast<std::uint8_t>(regionCount_++);
    regions_[id] = region;
    regionStart_[id] = static_cast<std::uint16_t>(poolSize_);
    region.ForEach([&](int bit) {
        regionStamp_[std::size_t(bit)] = stamp_;
        regionOf_[std::size_t(bit)] = id;
        pool_[std::size_t(poolSize_++)] = g.cellOf[std::size_t(bit)];
    });
    regionStart_[id + 1u] = static_cast<std::uint16_t>(poolSize_);
    return id;
}

template <typename Dirs> Bits BitMoveGen::Reach(const BitGeometry& g, int from) {
    Bits reach;
    EachDirection<Dirs>([&](auto d) {
        constexpr int k = Dirs::Step[decltype(d)::value];
        if (!jumps_[d].Test(from)) return;
        const int landing = from + 2 * k;
        if (onward_.Test(landing))
            reach |= regions_[std::size_t(Region<Dirs>(g, landing))];
        else
            reach.Set(landing);
    });
    return reach;
}

template <typename Dirs> void BitMoveGen::GenerateOn(const BitBoard& board, MoveList& list) {
    Prepare<Dirs>(board);
    const BitGeometry& g = board.Geometry();
    const Cell* cellOf = g.cellOf.data();
    const Bits mine = board.PiecesOf(board.SideToMove());
    SearchMove* out = list.moves.data();
    for (int i = 0; i < 4; ++i)
        for (std::uint64_t v = mine.w[std::size_t(i)]; v != 0; v &= v - 1) {
            const int from = i * 64 + std::countr_zero(v);
            const Cell a = cellOf[from];
            const unsigned steps = g.stepDirections[std::size_t(from)];
            // Written always and kept when open: a branch here would be
            // a coin toss. The slot written ahead is within the list, whose
            // room is far above any position's moves.
            EachDirection<Dirs>([&](auto d) {
                constexpr int k = Dirs::Step[decltype(d)::value];
                const int to = (from + k) & (BitCount - 1);
                *out = {a, cellOf[to]};
                out += ((steps >> decltype(d)::value) & 1u) & unsigned(open_.Test(to));
            });
            // Regions this piece has listed already; two directions may
            // enter the same one.
            Bits listed;
            EachDirection<Dirs>([&](auto d) {
                constexpr int k = Dirs::Step[decltype(d)::value];
                if (!jumps_[d].Test(from)) return;
                const int landing = from + 2 * k;
                if (!onward_.Test(landing)) {
                    *out++ = {a, cellOf[landing]};
                    return;
                }
                const auto at = std::size_t(landing);
                const int id =
                    regionStamp_[at] == stamp_ ? int(regionOf_[at]) : Region<Dirs>(g, landing);
                if (listed.Test(id)) return;
                listed.Set(id);
                const Cell* c = pool_.data() + regionStart_[std::size_t(id)];
                const Cell* end = pool_.data() + regionStart_[std::size_t(id) + 1];
                for (; c != end; ++c) *out++ = {a, *c};
            });
        }
    list.size = static_cast<int>(out - list.moves.data());
}

void BitMoveGen::Generate(const BitBoard& board, MoveList& list) {
    if (board.Geometry().square)
        GenerateOn<SquareDirections>(board, list);
    else
        GenerateOn<StarDirections>(board, list);
}

Bits BitMoveGen::Targets(const BitBoard& board, int from) {
    const BitGeometry& g = board.Geometry();
    auto on = [&]<typename Dirs>(Dirs) {
        Prepare<Dirs>(board);
        Bits to = Reach<Dirs>(g, from);
        EachDirection<Dirs>([&](auto d) {
            constexpr int k = Dirs::Step[decltype(d)::value];
            if (g.stepFrom[d].Test(from) && open_.Test(from + k)) to.Set(from + k);
        });
        return to;
    };
    return g.square ? on(SquareDirections{}) : on(StarDirections{});
}

} // namespace gubra
