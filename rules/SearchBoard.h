// A compact copy of a game for the computer's search: cells are small
// integers, every piece knows its owner, and a move is made and unmade in a
// few stores with its hash and distance sums kept up to date. It is a value:
// a search thread works on its own copy while the window keeps the game.
#pragma once

#include "UnitTahy.h"

#include <array>
#include <cstdint>
#include <memory>

namespace gubra {

// A cell of the 16 x 17 grid: (x - 1) * GridRows + (y - 1); NoCell for none.
using Cell = std::int16_t;
struct BitGeometry;
inline constexpr int CellCount = GridColumns * GridRows;
inline constexpr Cell NoCell = -1;
constexpr Cell CellOf(std::int32_t x, std::int32_t y) {
    return static_cast<Cell>((x - 1) * GridRows + (y - 1));
}
constexpr CellPos PosOf(Cell c) {
    return {c / GridRows + 1, c % GridRows + 1};
}

struct SearchMove {
    Cell from = NoCell;
    Cell to = NoCell;
    friend bool operator==(const SearchMove&, const SearchMove&) = default;
};

// The one boundary between the game's moves and the search's.
constexpr SearchMove ToSearchMove(const MoveRecord& m) {
    return {CellOf(m.FromX, m.FromY), CellOf(m.ToX, m.ToY)};
}
constexpr MoveRecord ToMoveRecord(SearchMove m) {
    const CellPos from = PosOf(m.from), to = PosOf(m.to);
    return {from.x, from.y, to.x, to.y};
}

// Reverses(MoveRecord, MoveRecord) for the search's cells.
constexpr bool Reverses(SearchMove m, SearchMove previous) {
    return m.from == previous.to && m.to == previous.from;
}

// Every complete move of the side to move fits: at most 19 pieces with 8
// steps and the jump landings of one colour class of cells each.
struct MoveList {
    static constexpr int Capacity = 19 * (8 + 72);
    std::array<SearchMove, Capacity> moves;
    int size = 0;
    void Add(Cell from, Cell to) { moves[size++] = {from, to}; }
    const SearchMove* begin() const { return moves.data(); }
    const SearchMove* end() const { return moves.data() + size; }
};

// What never changes during a game: the board's shape, who may stand where,
// the distance tables and the hash keys. Shared by every copy of a board.
struct SearchGeometry {
    bool square = true;
    std::uint8_t directions = 0;
    std::uint8_t playerCount = 0;
    std::uint8_t pieceCount = 0;
    // step[d][c]: the neighbour of c in direction d (1-based), or NoCell.
    std::array<std::array<Cell, CellCount>, 9> step{};
    // The same as lists for the move generator, per player and cell: the
    // neighbours and the jumps (the cell jumped over, the landing) that end
    // on a cell the player may use, in direction order. Filtering here keeps
    // that test out of the generator's inner loop.
    struct Jump {
        Cell over, land;
    };
    struct Moves {
        std::uint8_t neighbourCount = 0, jumpCount = 0;
        std::array<Cell, 8> neighbours{};
        std::array<Jump, 8> jumps{};
    };
    std::array<std::array<Moves, CellCount>, 5> moves{};
    // usable[p][c], inTarget[p][c] for players 1..4.
    std::array<std::array<std::uint8_t, CellCount>, 5> usable{};
    std::array<std::array<std::uint8_t, CellCount>, 5> inTarget{};
    // cost[p][c]: how far a piece of p on c still has to go, in quarter
    // steps; the PieceCount cheapest cells are exactly p's target camp.
    std::array<std::array<std::int16_t, CellCount>, 5> cost{};
    // The sum of cost over p's target camp: p's cost sum when he is home.
    std::array<std::int32_t, 5> homeCost{};
    // The cells of p's target camp.
    std::array<std::array<Cell, MaxPieces>, 5> targetCells{};
    // The highest cost inside p's target camp.
    std::array<std::int16_t, 5> targetEdgeCost{};
    std::array<std::array<std::uint64_t, CellCount>, 5> zobrist{};
    std::array<std::uint64_t, 5> sideKey{};
    // The same board as sets of cells, for the generator that every move's
    // legality and the search ask.
    std::shared_ptr<const BitGeometry> bits;

    // Built from a game that has been set up.
    static std::shared_ptr<const SearchGeometry> From(const UnitTahy& game);
};

class SearchBoard {
  public:
    SearchBoard() = default;
    // The game's position, with its player to move.
    explicit SearchBoard(const UnitTahy& game);
    SearchBoard(const UnitTahy& game, std::shared_ptr<const SearchGeometry> geometry);

    const SearchGeometry& Geometry() const { return *geo_; }
    std::uint8_t SideToMove() const { return side_; }
    void SetSideToMove(std::uint8_t p);
    std::uint8_t Owner(Cell c) const { return owner_[c]; }
    Cell PieceCell(std::uint8_t p, int i) const { return pieces_[p][i]; }
    std::uint64_t Hash() const { return hash_; }
    // The sum of cost over player p's pieces.
    std::int32_t CostSum(std::uint8_t p) const { return costSum_[p]; }
    // p's pieces still outside his target camp.
    int Outside(std::uint8_t p) const { return outside_[p]; }
    // Whether p has finished as the rules count it: every cell of his
    // target camp holds his own piece, a resigned player's piece, or
    // another piece with no step and no jump open to p.
    bool Home(std::uint8_t p) const {
        if (targetFilled_[p] == geo_->pieceCount) return true;
        return TargetFull(p) && ForeignWalledIn(p);
    }
    // Pieces of other players, not resigned, in p's target camp, and the
    // steps and jumps p could make from their cells: each one that stays
    // open keeps p from finishing while such a piece stays put.
    int ForeignInTarget(std::uint8_t p) const { return targetOccupied_[p] - targetFilled_[p]; }
    // Whether the piece on c, if any, is one of those: another player's, who
    // has not resigned.
    bool Foreign(std::uint8_t p, Cell c) const {
        const std::uint8_t o = owner_[c];
        return o != 0 && o != p && !resigned_[o];
    }
    int ForeignExits(std::uint8_t p) const;
    // Every cell of p's target camp holds a piece.
    bool TargetFull(std::uint8_t p) const { return targetOccupied_[p] == geo_->pieceCount; }
    // Whether p takes part and still moves (not resigned, not finished).
    // A board starts with every player but the resigned ones active.
    bool Active(std::uint8_t p) const { return active_[p]; }
    void SetActive(std::uint8_t p, bool on);

    // Moves a piece of the side to move; the caller passes a generated move.
    void Make(SearchMove m);
    void Unmake(SearchMove m);

  private:
    std::shared_ptr<const SearchGeometry> geo_;
    std::array<std::uint8_t, CellCount> owner_{};
    std::array<std::uint8_t, CellCount> index_{}; // piece number on a cell
    std::array<std::array<Cell, MaxPieces + 1>, 5> pieces_{};
    std::array<std::int32_t, 5> costSum_{};
    std::array<int, 5> outside_{};
    // Target cells holding the player's own piece or an inactive player's.
    std::array<int, 5> targetFilled_{};
    // Target cells holding any piece.
    std::array<int, 5> targetOccupied_{};
    void CountFilled();
    bool ForeignWalledIn(std::uint8_t p) const { return ForeignExits(p, true) == 0; }
    int ForeignExits(std::uint8_t p, bool any) const;
    std::array<bool, 5> active_{};
    // Resigned players' pieces fill the cells they stand on for everyone;
    // a finished player's pieces never move either, but fill nothing.
    std::array<bool, 5> resigned_{};
    std::uint64_t hash_ = 0;
    std::uint8_t side_ = 0;
};

// Scratch memory of one search: the marks of the jump search.
class MoveGenScratch {
  public:
    // Every complete move of the side to move: for each piece in order, its
    // steps by direction, then every landing of its chains of jumps.
    void Generate(const SearchBoard& board, MoveList& list);
    // The landings of p's piece on c, as Generate finds them.
    void PieceMoves(const SearchBoard& board, std::uint8_t p, Cell c, MoveList& list);
    // The cells a move passes: its start, every landing in order, its end.
    // Empty when the move is no step and no chain of jumps.
    int Path(const SearchBoard& board, SearchMove m, std::array<Cell, 128>& path);

  private:
    std::uint32_t NextStamp();
    std::array<std::uint32_t, CellCount> seen_{};
    std::uint32_t stamp_ = 0;
    std::array<Cell, CellCount> stack_{};
};

} // namespace gubra
