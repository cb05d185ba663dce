// The search's position as sets of cells, one bit a cell in four 64-bit
// words, and a move generator that works on whole sets at once.
//
// Both boards are laid out so that every direction is one fixed shift of
// the bit index: the square row by row (16 bits a row), the star skewed so
// that its slanting rows line up (x - y / 2 + 16 y), which puts its 121
// cells within bits 0..248. A shift may carry a bit across a row's end; the
// masks of cells that have a neighbour in a direction keep those out.
#pragma once

#include "SearchBoard.h"

#include <array>
#include <bit>
#include <cstdint>
#include <memory>

namespace gubra {

struct Bits {
    std::array<std::uint64_t, 4> w{};

    static Bits Of(int bit) {
        Bits b;
        b.Set(bit);
        return b;
    }
    bool Test(int bit) const { return (w[std::size_t(bit >> 6)] >> (bit & 63)) & 1u; }
    void Set(int bit) { w[std::size_t(bit >> 6)] |= std::uint64_t{1} << (bit & 63); }
    void Clear(int bit) { w[std::size_t(bit >> 6)] &= ~(std::uint64_t{1} << (bit & 63)); }
    void Flip(int bit) { w[std::size_t(bit >> 6)] ^= std::uint64_t{1} << (bit & 63); }
    bool Any() const { return (w[0] | w[1] | w[2] | w[3]) != 0; }
    int Count() const {
        return std::popcount(w[0]) + std::popcount(w[1]) + std::popcount(w[2]) +
               std::popcount(w[3]);
    }
    friend Bits operator&(const Bits& a, const Bits& b) {
        return {{a.w[0] & b.w[0], a.w[1] & b.w[1], a.w[2] & b.w[2], a.w[3] & b.w[3]}};
    }
    friend Bits operator|(const Bits& a, const Bits& b) {
        return {{a.w[0] | b.w[0], a.w[1] | b.w[1], a.w[2] | b.w[2], a.w[3] | b.w[3]}};
    }
    friend Bits operator^(const Bits& a, const Bits& b) {
        return {{a.w[0] ^ b.w[0], a.w[1] ^ b.w[1], a.w[2] ^ b.w[2], a.w[3] ^ b.w[3]}};
    }
    Bits operator~() const { return {{~w[0], ~w[1], ~w[2], ~w[3]}}; }
    Bits& operator|=(const Bits& b) { return *this = *this | b; }
    Bits& operator&=(const Bits& b) { return *this = *this & b; }
    friend bool operator==(const Bits&, const Bits&) = default;

    // Calls f(bit) for every set bit, lowest first.
    template <typename F> void ForEach(F&& f) const {
        for (int i = 0; i < 4; ++i)
            for (std::uint64_t v = w[std::size_t(i)]; v != 0; v &= v - 1)
                f(i * 64 + std::countr_zero(v));
    }
};

// Bit i moves to bit i + K; bits pushed past either end are lost.
template <int K> inline Bits Shift(const Bits& b) {
    static_assert(K > -64 && K < 64);
    if constexpr (K == 0) {
        return b;
    } else if constexpr (K > 0) {
        constexpr int R = 64 - K;
        return {{b.w[0] << K, (b.w[1] << K) | (b.w[0] >> R), (b.w[2] << K) | (b.w[1] >> R),
                 (b.w[3] << K) | (b.w[2] >> R)}};
    } else {
        constexpr int M = -K, L = 64 - M;
        return {{(b.w[0] >> M) | (b.w[1] << L), (b.w[1] >> M) | (b.w[2] << L),
                 (b.w[2] >> M) | (b.w[3] << L), b.w[3] >> M}};
    }
}

// The index shift of one step in each direction, 1-based as the rules count.
struct SquareDirections {
    static constexpr int Count = 8;
    static constexpr std::array<int, 9> Step{0, -16, -15, 1, 17, 16, 15, -1, -17};
};
struct StarDirections {
    static constexpr int Count = 6;
    static constexpr std::array<int, 9> Step{0, -16, -15, 1, 16, 15, -1, 0, 0};
};

inline constexpr int BitCount = 256;
inline constexpr int NoBit = -1;

// What never changes during a game, as sets; built from the search's tables
// so both agree on cells, usable cells, costs and hash keys.
struct BitGeometry {
    bool square = true;
    std::uint8_t directions = 0;
    std::uint8_t pieceCount = 0;
    Bits cells;
    // Cells with a neighbour in direction d, and with a jump landing there.
    std::array<Bits, 9> stepFrom{};
    std::array<Bits, 9> jumpFrom{};
    // The same per cell: bit d set when the cell has a neighbour in d.
    std::array<std::uint16_t, BitCount> stepDirections{};
    // Where player p may stand, and his target camp; players 1..4.
    std::array<Bits, 5> usable{};
    std::array<Bits, 5> target{};
    std::array<std::int16_t, CellCount> bitOf{};
    std::array<Cell, BitCount> cellOf{};
    std::array<std::array<std::int16_t, BitCount>, 5> cost{};
    std::array<std::array<std::uint64_t, BitCount>, 5> zobrist{};
    std::array<std::uint64_t, 5> sideKey{};

    // The bit of cell (x, y) on either board.
    static constexpr int BitAt(bool square, int x, int y) {
        return square ? (x - 1) + 16 * (y - 1) : x - y / 2 + 16 * y - 23;
    }
    static std::shared_ptr<const BitGeometry> From(const SearchGeometry& search);
};

class BitBoard {
  public:
    BitBoard() = default;
    // The search board's position and player to move.
    explicit BitBoard(const SearchBoard& board);
    BitBoard(const SearchBoard& board, std::shared_ptr<const BitGeometry> geometry);
    // The game's own pieces and player to move, read straight from its
    // lists: a move checked against the game needs no search board.
    BitBoard(const UnitTahy& game, std::shared_ptr<const BitGeometry> geometry);

    const BitGeometry& Geometry() const { return *geo_; }
    std::uint8_t SideToMove() const { return side_; }
    void SetSideToMove(std::uint8_t p);
    const Bits& Occupied() const { return occupied_; }
    const Bits& PiecesOf(std::uint8_t p) const { return pieces_[p]; }
    std::uint64_t Hash() const { return hash_; }
    std::int32_t CostSum(std::uint8_t p) const { return costSum_[p]; }
    // p's pieces still outside his target camp.
    int Outside(std::uint8_t p) const {
        return geo_->pieceCount - (pieces_[p] & geo_->target[p]).Count();
    }

    // Moves the piece on m.from, whoever owns it, to the empty m.to.
    void Make(SearchMove m);
    void Unmake(SearchMove m) { Make({m.to, m.from}); }

  private:
    std::shared_ptr<const BitGeometry> geo_;
    Bits occupied_;
    std::array<Bits, 5> pieces_{};
    std::array<std::int32_t, 5> costSum_{};
    std::uint64_t hash_ = 0;
    std::uint8_t side_ = 0;
};

// Scratch of one search: the chains of jumps of the position at hand, as the
// sets of empty cells that reach each other by jumps.
class BitMoveGen {
  public:
    // Every complete move of the side to move, piece by piece from the
    // lowest bit: its steps by direction, then the landings of its chains
    // (each region whole, in the order it is met). The search's generator
    // gives the same moves in another order.
    void Generate(const BitBoard& board, MoveList& list);
    // Where the side to move's piece on bit `from` may end: its steps and the
    // landings of its chains of jumps.
    Bits Targets(const BitBoard& board, int from);

  private:
    template <typename Dirs> void Prepare(const BitBoard& board);
    template <typename Dirs> void GenerateOn(const BitBoard& board, MoveList& list);
    template <typename Dirs> Bits Reach(const BitGeometry& g, int from);
    // The region of an empty cell from which a jump leads on, filled when
    // first met in the position.
    template <typename Dirs> int Region(const BitGeometry& g, int landing);

    // From here a jump in direction d lands on a cell open to the mover.
    std::array<Bits, 9> jumps_{};
    Bits open_;
    // Cells from which some jump leads on.
    Bits onward_;
    // Landings are grouped into regions: an empty cell reaches by jumps
    // exactly the cells of its region, so each region is filled and listed
    // once per position, whichever piece reaches it first.
    std::array<Bits, BitCount> regions_{};
    std::array<std::uint16_t, BitCount + 1> regionStart_{}; // into pool_
    std::array<Cell, BitCount> pool_{};
    std::array<std::uint8_t, BitCount> regionOf_{};
    std::array<std::uint32_t, BitCount> regionStamp_{};
    std::uint32_t stamp_ = 0;
    int regionCount_ = 0;
    int poolSize_ = 0;
};

} // namespace gubra
