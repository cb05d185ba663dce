// The stronger computer players, "Pokročilý" and "Mistr": a search over the
// compact board. The same position, player, last move and strength always
// give the same move: every search is bounded by depth and node count, never
// by the clock.
#pragma once

#include "BitBoard.h"
#include "SearchBoard.h"
#include "Strength.h"

#include <atomic>
#include <cstdint>
#include <optional>
#include <unordered_set>
#include <vector>

namespace gubra {

// How many of his own moves a computer player goes without a new lowest
// total distance of his pieces to his camp before he takes the last resort
// (see Engine::KeepsFromFinishing). In matches that ended by themselves
// the longest such run was 28 moves; this is more than twice that, so
// that no game a player can still win by moving on is given up.
inline constexpr int LastResortMoves = 64;

struct EngineResult {
    SearchMove move;         // from == to: the empty move, when there is no move
    std::uint64_t nodes = 0; // positions looked at
    bool cancelled = false;  // stopped from outside; the move is then meaningless
};

class Engine {
  public:
    // A move for the side to move. `last` is his previous move (NoCell when
    // none): its reverse is played only when no other move exists. `cancel`,
    // if given, is polled and stops the search early. `stalled`: how many of
    // his moves since his pieces' total distance to his camp last reached a
    // new low; a player who circles makes a move that gains, or else brings
    // a piece out of another player's camp. A strength the search does not
    // play (see Searches) is refused with std::invalid_argument. `mayResign`
    // false: a player who can never finish is shown his best other move
    // instead of his resignation (a hint to a person).
    EngineResult Choose(const SearchBoard& board, Strength strength, SearchMove last,
                        const std::atomic<bool>* cancel = nullptr, int stalled = 0,
                        bool mayResign = true);

    // How good the position is for player p: 0 when his pieces fill his
    // camp, less the farther they are, with pieces left behind costing more.
    // `letOut`: p is the mover in a search where the others move too;
    // another player's last piece that he could let out of his camp then
    // costs him.
    static std::int32_t Score(const SearchBoard& board, std::uint8_t p, bool letOut = false);
    // The same in a race on the star among three, where the last piece on
    // its way weighs less: Mistr's plan and tree search there.
    static std::int32_t RaceScore(const SearchBoard& board, std::uint8_t p);
    // Whether some piece of p is shut in for good outside his camp.
    static bool CannotFinish(const SearchBoard& board, std::uint8_t p);
    // How many pieces p lacks to wall in the pieces of others in his camp
    // if every piece of another player stays where it stands: the cells
    // outside the camp that must then hold a piece, less those that already
    // hold one of theirs, beyond the pieces p may keep outside a full camp.
    // 0 when he has enough (or no such piece is in his camp).
    static int WallsShort(const SearchBoard& board, std::uint8_t p);
    // Whether pieces of p keep another player still in play from finishing:
    // they stand in his target camp and either he lacks the pieces to wall
    // them in (WallsShort) or they have no move at all.
    static bool KeepsFromFinishing(const SearchBoard& board, std::uint8_t p);
    // The move of a player who gives up, for the side to move: the reverse
    // of his last move `last`, which the rules count as resigning; when it
    // is not legal now, a step he can reverse next turn (or, without a
    // step, any move), the one that gains least. Nothing when he has no
    // move at all.
    static std::optional<SearchMove> Resignation(const SearchBoard& board, SearchMove last);

  private:
    struct Child {
        std::int32_t score;
        int order;
        SearchMove move;
    };
    static std::int32_t Judged(const SearchBoard& board, std::uint8_t p, bool letOut,
                               std::int32_t lastPieceWeight);
    // `race`: judged by RaceScore.
    EngineResult Plan(const SearchBoard& board, int depth, int width, const MoveList& roots,
                      bool race = false);
    EngineResult Crowd(const SearchBoard& board, const MoveList& roots);
    EngineResult Tree(const SearchBoard& board, int depth, std::uint64_t budget,
                      const MoveList& roots);
    std::int32_t Search(SearchBoard& board, int depth, std::int32_t alpha, std::int32_t beta,
                        bool rootToMove, int ply);
    std::int32_t Evaluate(const SearchBoard& board) const;
    // p's moves on the search's position, each with its key of order:
    // most progress first, ties in generation order.
    struct OrderedMoves {
        MoveList list;
        std::array<std::uint32_t, MoveList::Capacity> keys;
        int sortedUpTo = 0;
        // The i-th move in that order; i counts up from 0 with each call.
        SearchMove Next(int i);
    };
    void Ordered(SearchBoard& board, std::uint8_t p, OrderedMoves& moves);
    bool Stop();
    std::optional<SearchMove> WayOut(const SearchBoard& board, const MoveList& roots);

    // The position twice: the search board judges it, the sets of cells
    // generate its moves.
    struct PlanNode {
        SearchBoard board;
        BitBoard bits;
        int root;
    };
    std::vector<PlanNode> beam_, next_;
    std::vector<Child> children_;
    std::vector<int> parents_;
    std::unordered_set<std::uint64_t> seen_;

    // The roots, the last resort's moves and the ways out keep the order of
    // the search board's generator, which breaks the ties among equally
    // good moves; everything below the root is generated on sets of cells.
    MoveGenScratch gen_;
    BitMoveGen bitGen_;
    BitBoard bits_;
    std::vector<OrderedMoves> lists_;
    std::uint8_t root_ = 0;
    std::uint64_t nodes_ = 0;
    std::uint64_t budget_ = 0;
    bool outOfBudget_ = false;
    const std::atomic<bool>* cancel_ = nullptr;
};

} // namespace gubra
