// Target point, jump tree and move legality, and agreement of the fast rules
// with a literal rendering of them on random positions.
#include "BoardFixtures.h"
#include "ReferenceRules.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

namespace gubra::test {
namespace {

// Pre-order walk: a node goes in before its children, and the children follow in ascending
// direction. Since vectors are compared element by element later on, this order is part of what
// the tests check. Directions count from 1, so Child[0] is not read, and directions must cover the
// board in play or branches are missed.
void Flatten(const JumpNode* n, int directions, std::vector<FlatNode>& out) {
    out.push_back({n->X, n->Y, n->InTarget, n->Progress, n->Distance});
    for (int d = 1; d <= directions; ++d)
        if (n->Child[d]) Flatten(n->Child[d], directions, out);
}

// Needs CurrentPlayer set by the caller. The target point is refreshed first because each node's
// Distance is measured to it. Values are copied out before FreeJumpTree gives the nodes back, so
// the result stays good after the tree is gone.
std::vector<FlatNode> FastTree(UnitTahy& g, int x, int y) {
    g.UpdateTargetPoint();
    g.CreateJumpRoot(x, y);
    g.ExpandJumpNode(g.JumpTreeRoot);
    std::vector<FlatNode> out;
    Flatten(g.JumpTreeRoot, g.DirectionCount, out);
    g.FreeJumpTree(g.JumpTreeRoot);
    return out;
}

TEST(TargetPoint, CentreOfTheEmptyTargetCellsRoundedHalfToEven) {
    struct Case {
        std::vector<CellPos> empty;
        CellPos expected;
    };
    // The halves tell the rounding rules apart: 14.5 must give 14, where rounding up would give
    // 15, and 13.5 must give 14, where cutting off would give 13. The last row averages x = (12 +
    // 13 + 14 + 16) / 4 = 13.75 and y = (15 + 15 + 15 + 12) / 4 = 14.25, so each axis is rounded
    // by itself.
    const Case cases[] = {
        {{}, {16, 16}},                                       // camp full: the tip
        {{{13, 15}}, {13, 15}},                               // one empty cell: that cell
        {{{15, 16}, {16, 15}}, {16, 16}},                     // 15.5 -> 16
        {{{14, 16}, {15, 16}}, {14, 16}},                     // 14.5 -> 14
        {{{13, 16}, {14, 16}}, {14, 16}},                     // 13.5 -> 14
        {{{12, 15}, {13, 15}, {14, 15}, {16, 12}}, {14, 14}}, // 13.75, 14.25
    };
    for (const Case& c : cases) {
        UnitTahy g;
        NewGame(g, true, 2);
        // All 19 cells of the target camp are filled, then just the cells of the case are emptied
        // again, so the mean is taken over exactly those.
        for (int i = 1; i <= 19; ++i) g.Occupied[g.Camps[3][i].x][g.Camps[3][i].y] = 1;
        for (CellPos e : c.empty) g.Occupied[e.x][e.y] = 0;
        g.CurrentPlayer = 1;
        g.UpdateTargetPoint();
        EXPECT_EQ(g.CampTip, (CellPos{16, 16}));
        EXPECT_EQ(g.TargetPoint, c.expected) << c.empty.size() << " empty";
    }
}

TEST(TargetPoint, CampTipsByBoardAndPlayer) {
    UnitTahy g;
    NewGame(g, true, 4);
    // Element 0 is a filler that lets the array be indexed by player number, which starts at 1.
    const CellPos square[] = {{0, 0}, {16, 16}, {1, 16}, {1, 1}, {16, 1}};
    for (int p = 1; p <= 4; ++p) {
        g.CurrentPlayer = static_cast<std::uint8_t>(p);
        g.UpdateTargetPoint();
        EXPECT_EQ(g.CampTip, square[p]);
    }
    NewGame(g, false, 3);
    const CellPos star[] = {{0, 0}, {7, 1}, {13, 13}, {1, 13}};
    for (int p = 1; p <= 3; ++p) {
        g.CurrentPlayer = static_cast<std::uint8_t>(p);
        g.UpdateTargetPoint();
        EXPECT_EQ(g.CampTip, star[p]);
    }
    // Player 1's top point is empty but for the corners (5, 5) and (9, 5),
    // which players 2 and 3 start on: (94 / 13, 45 / 13) = (7.23, 3.46).
    g.CurrentPlayer = 1;
    g.UpdateTargetPoint();
    EXPECT_EQ(g.TargetPoint, (CellPos{7, 3}));
}

TEST(JumpTree, APieceWithoutJumpsIsTheRootAlone) {
    UnitTahy g;
    NewGame(g, true, 1);
    ClearBoard(g);
    Put(g, 1, 1, 8, 8);
    g.UpdateTargetPoint();
    g.CreateJumpRoot(8, 8);
    g.ExpandJumpNode(g.JumpTreeRoot);
    const JumpNode* root = g.JumpTreeRoot;
    // A root that found no jump carries -1, which differs from the 0 given to a landing as far
    // from the tip as the start.
    EXPECT_EQ(root->Progress, -1.0);
    for (int d = 1; d <= 8; ++d) EXPECT_EQ(root->Child[d], nullptr);
    EXPECT_TRUE(g.JumpTreeContains(root, 8, 8));
    EXPECT_FALSE(g.JumpTreeContains(root, 9, 9));
    g.FreeJumpTree(g.JumpTreeRoot);
    EXPECT_EQ(g.LiveJumpNodes(), 0u);
}

// A board where the piece on (5, 9) has a tree of four nodes.
void FourNodeTree(UnitTahy& g) {
    NewGame(g, true, 1);
    ClearBoard(g);
    Put(g, 1, 1, 5, 9);
    Put(g, 1, 2, 5, 8);
    Put(g, 1, 3, 6, 7);
    Put(g, 1, 4, 6, 9);
    Put(g, 1, 5, 7, 8);
    g.UpdateTargetPoint();
}

// Leaves the tree allocated, and the caller must hand it to FreeJumpTree. Another call puts a new
// root in g.JumpTreeRoot, so the returned pointer is then the way to reach the earlier tree.
JumpNode* Tree(UnitTahy& g) {
    g.CreateJumpRoot(5, 9);
    g.ExpandJumpNode(g.JumpTreeRoot);
    return g.JumpTreeRoot;
}

TEST(JumpTreePool, ALeakedTreeKeepsItsNodesAndThePoolStaysBounded) {
    UnitTahy g;
    FourNodeTree(g);
    JumpNode* kept = Tree(g);
    const std::vector<FlatNode> before = [&] {
        std::vector<FlatNode> v;
        Flatten(kept, 8, v);
        return v;
    }();
    std::vector<const JumpNode*> seen;
    // Each round takes four nodes and returns four while the kept tree stays out. Every thousandth
    // root is noted, giving 100 samples.
    for (int i = 0; i < 100000; ++i) {
        JumpNode* t = Tree(g);
        if (i % 1000 == 0) seen.push_back(t);
        g.FreeJumpTree(t);
    }
    // Nodes are reused: a handful of addresses, not a hundred thousand trees.
    std::sort(seen.begin(), seen.end());
    // std::unique drops only neighbouring repeats, which is why the addresses are sorted first.
    // What remains is the number of distinct roots.
    EXPECT_LE(std::unique(seen.begin(), seen.end()) - seen.begin(), 4);
    EXPECT_EQ(g.LiveJumpNodes(), 4u);
    std::vector<FlatNode> after;
    Flatten(kept, 8, after);
    ASSERT_EQ(after.size(), before.size());
    for (std::size_t i = 0; i < after.size(); ++i) {
        EXPECT_EQ(after[i].X, before[i].X);
        EXPECT_EQ(after[i].Y, before[i].Y);
    }
    g.FreeJumpTree(kept);
    EXPECT_EQ(g.LiveJumpNodes(), 0u);
}

TEST(JumpTreePool, ASecondReleaseIsCaughtAndNeverFreesALiveTree) {
    UnitTahy g;
    FourNodeTree(g);
    JumpNode* kept = Tree(g);
    JumpNode* twice = Tree(g);
    g.FreeJumpTree(twice);
    // Debug and sanitizer builds stop here; a release build ignores it.
    EXPECT_DEBUG_DEATH(g.FreeJumpTree(twice), "released twice");
    EXPECT_EQ(g.LiveJumpNodes(), 4u);
    // A node entered in the free list twice could be handed out while still in use. Building one
    // more tree and then walking the kept one would show that as a wrong node count or a cleared
    // Live.
    JumpNode* next = Tree(g);
    std::vector<FlatNode> nodes;
    Flatten(kept, 8, nodes);
    EXPECT_EQ(nodes.size(), 4u);
    EXPECT_TRUE(kept->Live);
    g.FreeJumpTree(next);
    g.FreeJumpTree(kept);
    EXPECT_EQ(g.LiveJumpNodes(), 0u);
}

// Expansion goes depth first in direction order. Direction 1 (up) is followed to its end, (5, 7),
// (7, 7), (7, 9), before the root tries direction 3 (right). By then (7, 9) is taken, so the root
// gets no third child.
TEST(JumpTree, ACellReachedTwiceHangsUnderTheChainMetFirst) {
    UnitTahy g;
    NewGame(g, true, 1);
    ClearBoard(g);
    Put(g, 1, 1, 5, 9);
    Put(g, 1, 2, 5, 8); // up from (5, 9) to (5, 7)
    Put(g, 1, 3, 6, 7); // then right to (7, 7)
    Put(g, 1, 4, 6, 9); // right from (5, 9) to (7, 9) ...
    Put(g, 1, 5, 7, 8); // ... which (7, 7) also reaches downwards
    g.UpdateTargetPoint();
    g.CreateJumpRoot(5, 9);
    g.ExpandJumpNode(g.JumpTreeRoot);
    const JumpNode* root = g.JumpTreeRoot;
    // ASSERT rather than EXPECT, because the following lines dereference the pointer and the test
    // must end here if it is null.
    ASSERT_NE(root->Child[1], nullptr);
    const JumpNode* n57 = root->Child[1];
    ASSERT_NE(n57->Child[3], nullptr);
    const JumpNode* n77 = n57->Child[3];
    ASSERT_NE(n77->Child[5], nullptr);
    EXPECT_EQ((CellPos{n77->Child[5]->X, n77->Child[5]->Y}), (CellPos{7, 9}));
    EXPECT_EQ(root->Child[3], nullptr) << "(7, 9) is already in the tree";
    // Progress is measured from the root, whatever the chain.
    const double expected = static_cast<double>(std::sqrt(170.0L) - std::sqrt(130.0L));
    EXPECT_EQ(n77->Child[5]->Progress, expected);
    std::vector<FlatNode> order;
    Flatten(root, 8, order);
    ASSERT_EQ(order.size(), 4u);
    EXPECT_EQ(order[1].X * 100 + order[1].Y, 507);
    EXPECT_EQ(order[2].X * 100 + order[2].Y, 707);
    EXPECT_EQ(order[3].X * 100 + order[3].Y, 709);
    g.FreeJumpTree(g.JumpTreeRoot);
}

// Squared distances to (16, 16) are 170 from (5, 9), 162 from (7, 7) and 49 + 121 = 170 from (9,
// 5). The first landing gains a little, the second gives it all back, and the result must be
// exactly 0, with no rounding residue.
TEST(JumpTree, EquallyFarFromTheTipIsNoProgress) {
    UnitTahy g;
    NewGame(g, true, 1);
    ClearBoard(g);
    Put(g, 1, 1, 5, 9);
    Put(g, 1, 2, 6, 8); // up-right to (7, 7)
    Put(g, 1, 3, 8, 6); // up-right to (9, 5): as far from (16, 16) as (5, 9)
    const auto tree = FastTree(g, 5, 9);
    ASSERT_EQ(tree.size(), 3u);
    EXPECT_GT(tree[1].Progress, 0.0);
    EXPECT_EQ(tree[2].X * 100 + tree[2].Y, 905);
    EXPECT_EQ(tree[2].Progress, 0.0);
}

TEST(JumpTree, StarDistancesUsePlainColumnsAndRows) {
    UnitTahy g;
    NewGame(g, false, 1);
    ClearBoard(g);
    for (int i = 1; i <= 15; ++i) g.Occupied[g.Camps[4][i].x][g.Camps[4][i].y] = 1;
    g.Occupied[7][5] = 0; // the only empty target cell: TargetPoint (7, 5)
    // Element 0 is the root, so this is the distance from the starting cell itself: two rows to
    // (7, 5) give 2, and one column with one row gives the square root of 2. No correction is made
    // for the star's slanted grid.
    EXPECT_EQ(FastTree(g, 7, 7)[0].Distance, 2.0);
    EXPECT_EQ(FastTree(g, 8, 6)[0].Distance, std::sqrt(2.0));
    EXPECT_EQ(g.TargetPoint, (CellPos{7, 5}));
}

struct LegalCase {
    const char* name;
    std::vector<CellPos> others; // occupied cells besides the mover at (8, 8)
    CellPos to;
    bool legal;
};

class Legality : public ::testing::TestWithParam<LegalCase> {};

TEST_P(Legality, SquareBoardFromEightEight) {
    const LegalCase& c = GetParam();
    UnitTahy g;
    NewGame(g, true, 1);
    ClearBoard(g);
    Put(g, 1, 1, 8, 8);
    // The mover is piece 1, so the other pieces are numbered from 2. They belong to the same
    // player, as a jump may pass over one's own pieces.
    int i = 2;
    for (CellPos o : c.others) Put(g, 1, i++, o.x, o.y);
    EXPECT_EQ(g.IsLegalMove(8, 8, c.to.x, c.to.y), c.legal);
    // Whatever the answer, IsLegalMove must have released every node it used.
    EXPECT_EQ(g.LiveJumpNodes(), 0u);
}

// The chain goes right over (9, 8) to (10, 8), down over (10, 9) to (10, 10), then right over (11,
// 10) to (12, 10), and may stop at any landing. A step and a jump do not mix: (11, 8) is refused
// both after a jump to (10, 8) and after a step to (9, 8). The lambda turns the case names into
// test names, so they must be unique and purely alphanumeric.
INSTANTIATE_TEST_SUITE_P(
    Table, Legality,
    ::testing::Values(LegalCase{"Step", {}, {9, 9}, true},
                      LegalCase{"OccupiedDestination", {{9, 9}}, {9, 9}, false},
                      LegalCase{"TwoCellsWithNothingBetween", {}, {10, 8}, false},
                      LegalCase{"SingleJump", {{9, 8}}, {10, 8}, true},
                      LegalCase{
                          "ChainTurningAtEachLanding", {{9, 8}, {10, 9}, {11, 10}}, {12, 10}, true},
                      LegalCase{"MidChain", {{9, 8}, {10, 9}, {11, 10}}, {10, 10}, true},
                      LegalCase{"BesideTheChain", {{9, 8}, {10, 9}, {11, 10}}, {12, 9}, false},
                      LegalCase{"JumpThenStep", {{9, 8}}, {11, 8}, false},
                      LegalCase{"StepThenJump", {{10, 8}}, {11, 8}, false},
                      LegalCase{"OwnCell", {}, {8, 8}, false}),
    [](const auto& info) { return info.param.name; });

// Random positions on every board: the fast rules must agree with the literal
// ones on usable cells, steps, jumps, every jump tree (node for node, in
// creation order, with identical values) and every legality question.
class AgreesWithReference : public ::testing::TestWithParam<std::pair<bool, int>> {};

TEST_P(AgreesWithReference, OnRandomPositions) {
    const auto [square, players] = GetParam();
    // The seed depends on the board alone, for example 14 for the square with four players and 3
    // for the star with three, so a failing round comes up again on the next run.
    std::mt19937 rng(square * 10 + players);
    for (int round = 0; round < 40; ++round) {
        UnitTahy g;
        NewGame(g, square, players);
        Scatter(g, rng);
        for (int p : Seats(players)) {
            g.CurrentPlayer = static_cast<std::uint8_t>(p);
            // Created anew for each seat, after CurrentPlayer is set, so that both sets of rules
            // answer for the same player.
            ReferenceRules ref(g);
            for (int x = 1; x <= g.BoardWidth; ++x) {
                for (int y = 1; y <= g.BoardHeight; ++y) {
                    ASSERT_EQ(g.IsUsableCell(x, y), ref.Usable(x, y)) << Show({x, y});
                    for (int d = 1; d <= g.DirectionCount; ++d) {
                        std::int32_t fx = 0, fy = 0;
                        int rx = 0, ry = 0;
                        const auto dd = static_cast<std::uint8_t>(d);
                        const bool fj = g.JumpTarget(dd, x, y, fx, fy);
                        ASSERT_EQ(fj, ref.JumpTarget(d, x, y, rx, ry)) << Show({x, y}) << d;
                        // The landing cells are compared only when a jump exists; otherwise the
                        // output variables hold nothing meaningful.
                        if (fj) {
                            ASSERT_EQ((CellPos{fx, fy}), (CellPos{rx, ry}));
                        }
                        if (!g.Occupied[x][y]) continue; // steps start from pieces
                        const bool fs = g.StepTarget(dd, x, y, fx, fy);
                        ASSERT_EQ(fs, ref.StepTarget(d, x, y, rx, ry)) << Show({x, y}) << d;
                        if (fs) {
                            ASSERT_EQ((CellPos{fx, fy}), (CellPos{rx, ry}));
                        }
                    }
                }
            }
            for (int i = 1; i <= g.PieceCount; ++i) {
                const CellPos a = g.Pieces[g.CurrentPlayer][i];
                const auto fast = FastTree(g, a.x, a.y);
                const auto slow = ref.Tree(a.x, a.y);
                ASSERT_EQ(fast, slow) << "tree of " << Show(a);
                for (int x = 1; x <= g.BoardWidth; ++x) {
                    for (int y = 1; y <= g.BoardHeight; ++y) {
                        // An empty cell is legal if it is a node of the reference tree or one step
                        // away. The tree also contains the root, but that cell is occupied by the
                        // piece itself, so staying put comes out as false. In the step test rx and
                        // ry are looked at only after StepTarget has returned true.
                        bool expected = false;
                        if (!g.Occupied[x][y]) {
                            for (const FlatNode& n : slow) expected |= n.X == x && n.Y == y;
                            for (int d = 1; d <= g.DirectionCount; ++d) {
                                int rx = 0, ry = 0;
                                expected |=
                                    ref.StepTarget(d, a.x, a.y, rx, ry) && rx == x && ry == y;
                            }
                        }
                        ASSERT_EQ(g.IsLegalMove(a.x, a.y, x, y), expected)
                            << Show(a) << " -> " << Show({x, y});
                    }
                }
            }
            EXPECT_EQ(g.LiveJumpNodes(), 0u);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(EveryBoard, AgreesWithReference,
                         ::testing::Values(std::pair{true, 1}, std::pair{true, 2},
                                           std::pair{true, 4}, std::pair{false, 1},
                                           std::pair{false, 3}));

} // namespace
} // namespace gubra::test
