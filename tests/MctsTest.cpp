// The tree search against two or more opponents: one of the moves it was
// given, the same one for the same position and seed, stopped at once when
// told, and kept from circling by the engine's own rules around it.
#include "Mcts.h"
#include "BoardFixtures.h"
#include "Engine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

namespace gubra::test {
namespace {

// A position `plies` random moves into a game.
SearchBoard Played(bool square, int players, int plies, unsigned seed) {
    UnitTahy g;
    NewGame(g, square, players);
    SearchBoard board(g, SearchGeometry::From(g));
    std::mt19937 rng(seed);
    MoveGenScratch gen;
    MoveList list;
    for (int ply = 0; ply < plies; ++ply) {
        gen.Generate(board, list);
        board.Make(list.moves[rng() % std::uint32_t(list.size)]);
        board.SetSideToMove(NextPlayer(board.SideToMove(), std::uint8_t(players)));
    }
    return board;
}

constexpr MctsBudget Small{300, 4, 5, 0, 7};

class Crowd : public ::testing::TestWithParam<SetUpParam> {};

TEST_P(Crowd, ARootMoveTheSameForTheSameSeed) {
    const auto [square, players] = GetParam();
    for (int plies : {0, 30, 90}) {
        const SearchBoard board = Played(square, players, plies, unsigned(plies + players));
        MoveList roots;
        MoveGenScratch().Generate(board, roots);
        const MctsResult r = ChooseByMcts(board, roots, Small);
        EXPECT_EQ(r.playouts, 300u);
        EXPECT_FALSE(r.cancelled);
        EXPECT_NE(std::find(roots.begin(), roots.end(), r.move), roots.end()) << plies;
        EXPECT_EQ(ChooseByMcts(board, roots, Small).move, r.move) << plies;
        // Only the moves it is given: the engine narrows them first.
        MoveList one;
        one.Add(roots.moves[3].from, roots.moves[3].to);
        one.Add(roots.moves[1].from, roots.moves[1].to);
        const SearchMove m = ChooseByMcts(board, one, Small).move;
        EXPECT_TRUE(m == one.moves[0] || m == one.moves[1]);
    }
}

TEST_P(Crowd, ToldToStopItPlaysNoPlayoutAndStillNamesAMove) {
    const auto [square, players] = GetParam();
    const SearchBoard board = Played(square, players, 20, 3);
    MoveList roots;
    MoveGenScratch().Generate(board, roots);
    const std::atomic<bool> cancel{true};
    const MctsResult r = ChooseByMcts(board, roots, CrowdMcts, &cancel);
    EXPECT_TRUE(r.cancelled);
    EXPECT_EQ(r.playouts, 0u);
    EXPECT_NE(std::find(roots.begin(), roots.end(), r.move), roots.end());
}

// A player who has circled gains with his next move, whatever the tree
// thinks of it; with no gaining move he still moves.
TEST_P(Crowd, MistrWhoCirclesGains) {
    const auto [square, players] = GetParam();
    for (int plies : {40, 120}) {
        const SearchBoard board = Played(square, players, plies, unsigned(plies));
        const std::uint8_t p = board.SideToMove();
        const auto& cost = board.Geometry().cost[p];
        MoveList roots;
        MoveGenScratch().Generate(board, roots);
        const bool gains = std::any_of(roots.begin(), roots.end(),
                                       [&](SearchMove m) { return cost[m.to] < cost[m.from]; });
        const SearchMove m =
            Engine()
                .Choose(board, Strength::Mistr, {NoCell, NoCell}, nullptr, LastResortMoves)
                .move;
        EXPECT_NE(std::find(roots.begin(), roots.end(), m), roots.end());
        if (gains) {
            EXPECT_LT(cost[m.to], cost[m.from]) << plies;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(ThreeAndFour, Crowd,
                         ::testing::Values(SetUpParam{false, 3}, SetUpParam{true, 4}), SetUpName);

} // namespace
} // namespace gubra::test
