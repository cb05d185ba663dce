// The positions the search benchmarks time: seeded random games from the
// start, the same every run, so that old and new see the same boards.
#pragma once

#include "SearchBoard.h"
#include "UnitTahy.h"

#include <cstdint>
#include <random>
#include <vector>

namespace gubra::bench {

// Every `every`-th ply of `games` games of `plies` plies each.
inline std::vector<SearchBoard> PlayoutPositions(bool square, int players, unsigned seed, int games,
                                                 int plies, int every) {
    UnitTahy g;
    g.CurrentPlayer = 1;
    g.SetUpBoard(square, static_cast<std::uint8_t>(players));
    const SearchBoard start(g);
    std::vector<SearchBoard> positions;
    MoveGenScratch gen;
    MoveList list;
    std::mt19937 rng(seed);
    for (int game = 0; game < games; ++game) {
        SearchBoard b = start;
        for (int ply = 0; ply < plies; ++ply) {
            if (ply % every == 0) positions.push_back(b);
            gen.Generate(b, list);
            if (list.size > 0) b.Make(list.moves[rng() % std::uint32_t(list.size)]);
            b.SetSideToMove(NextPlayer(b.SideToMove(), std::uint8_t(players)));
        }
    }
    return positions;
}

} // namespace gubra::bench
