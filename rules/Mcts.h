// Mistr's search against two or more opponents still on their way (where,
// Engine::Choose decides): a
// Monte-Carlo tree over everybody's moves in turn, each player choosing for
// himself (max-n), the moves that did well anywhere tried first (progressive
// history), and short games played out by a greedy walk home and judged by
// the distance of each player's pieces. A count of playouts bounds it, never
// the clock, and its random numbers come from the position: the same
// position, budget and seed give the same move on every machine.
#pragma once

#include "SearchBoard.h"

#include <atomic>
#include <cstdint>
#include <optional>

namespace gubra {

struct MctsBudget {
    // Playouts per decision; one node joins the tree per playout at most.
    int playouts = 0;
    // How many rounds of every player's moves, counted from the root, a
    // playout goes before it is judged: always whole rounds, so nobody has
    // moved once more than the others when the distances are compared.
    int rounds = 0;
    // How many of a node's moves, those that gain most, the tree tries
    // below the root: the opponents' replies and the mover's later moves.
    // The root tries all.
    int keep = 0;
    // The imagined playouts, each worth a full reward, that the favoured
    // root move starts with.
    int favouredPlayouts = 0;
    // Mixed into the position's hash for the random numbers.
    std::uint64_t seed = 0;
};

// Mistr's budget: with the solo plan's move favoured, a decision of about a
// tenth of a second on one core of an ordinary machine. Before the plan
// favoured a move, 15,000 playouts, or 2, 3, 10 or all moves a node,
// measured no stronger than these; with it, 200 imagined playouts no
// stronger than 50.
inline constexpr MctsBudget CrowdMcts{5000, 8, 5, 50, 0x4d69737472ull};

struct MctsResult {
    SearchMove move;             // from == to: no move among the roots
    std::uint64_t playouts = 0;  // played to the end
    std::uint64_t positions = 0; // moves made in the tree and the playouts
    bool cancelled = false;
};

// Picks one of `roots`, moves of the side to move on `board`. `cancel`, if
// given, is polled between playouts, so that a stop takes effect within
// one playout (a few microseconds). `favoured`, one of the roots, is tried
// first and kept unless others do clearly better.
MctsResult ChooseByMcts(const SearchBoard& board, const MoveList& roots, const MctsBudget& budget,
                        const std::atomic<bool>* cancel = nullptr,
                        std::optional<SearchMove> favoured = std::nullopt);

// What every search in this process has done, for the tools' figures: the
// clock is read for these only, never to bound a search.
struct MctsCount {
    std::atomic<std::uint64_t> playouts{0};
    std::atomic<std::uint64_t> nanoseconds{0};
};
MctsCount& MctsCounted();

} // namespace gubra
