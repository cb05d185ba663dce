// A literal, slow rendering of the move rules and the jump tree over the
// public game state: camps scanned cell by cell, the step conditions written
// out direction by direction, and "already in the tree" answered by walking
// the tree. The fast rules unit must agree with it everywhere.
#pragma once

#include "UnitTahy.h"

#include <cmath>
#include <memory>
#include <vector>

namespace gubra::test {

// One cell of the literal jump tree. Child is indexed by direction, 1 to 8, with slot 0 unused; a
// node owns its children, so dropping the root frees the whole tree.
struct RefNode {
    int X = 0, Y = 0;
    bool InTarget = false;
    double Progress = 0, Distance = 0;
    std::unique_ptr<RefNode> Child[9];
};

// A tree node without its links, so that two trees can be compared as lists. Equality goes member
// by member, and the doubles must match exactly, with no tolerance.
struct FlatNode {
    int X, Y;
    bool InTarget;
    double Progress, Distance;
    friend bool operator==(const FlatNode&, const FlatNode&) = default;
};

// Nothing is cached: queries read the game as it stands, so a change of CurrentPlayer or Occupied
// shows in the next answer.
class ReferenceRules {
  public:
    explicit ReferenceRules(const UnitTahy& g) : g_(g) {}

    // The width alone decides the geometry: 16 selects the eight-direction tables, anything else
    // the six-direction ones.
    bool Square() const { return g_.BoardWidth == 16; }

    // Whether the player to move may stop on a cell, leaving aside whether it is occupied. On the
    // six-direction board player 1 is barred from all camps but 1 and 4, player 2 from all but 3
    // and 6, anyone else from all but 2 and 5.
    bool Usable(int x, int y) const {
        if (g_.CellKind[x][y] == Field::None) return false;
        std::vector<int> forbidden;
        const int p = g_.CurrentPlayer;
        if (Square())
            forbidden = (p == 1 || p == 3) ? std::vector<int>{2, 4} : std::vector<int>{1, 3};
        else if (p == 1)
            forbidden = {2, 3, 5, 6};
        else if (p == 2)
            forbidden = {1, 2, 4, 5};
        else
            forbidden = {1, 3, 4, 6};
        bool isForbidden = false;
        for (int i = 1; i <= g_.PieceCount && !isForbidden; ++i)
            for (int f : forbidden)
                if (g_.Camps[f][i] == CellPos{x, y}) isForbidden = true;
        if (Square()) return !isForbidden;
        if (!isForbidden) return true;
        // Rim cells stay open even inside a forbidden camp. The square board has returned by now,
        // so the exemption is for the other board only.
        for (int k = 1; k <= 24; ++k)
            if (g_.RimCells[k] == CellPos{x, y}) return true;
        return false;
    }

    // Step cell and jump landing by the direction tables, conditions as written.
    bool Step(int d, int x, int y, int& nx, int& ny) const {
        // Off the board the result is false and nx, ny keep their old values, which StepTarget
        // relies on.
        const int W = g_.BoardWidth, H = g_.BoardHeight;
        if (Square()) {
            switch (d) {
            case 1:
                if (y > 1) {
                    nx = x;
                    ny = y - 1;
                    return true;
                }
                break;
            case 2:
                if (x < W && y > 1) {
                    nx = x + 1;
                    ny = y - 1;
                    return true;
                }
                break;
            case 3:
                if (x < W) {
                    nx = x + 1;
                    ny = y;
                    return true;
                }
                break;
            case 4:
                if (x < W && y < H) {
                    nx = x + 1;
                    ny = y + 1;
                    return true;
                }
                break;
            case 5:
                if (y < H) {
                    nx = x;
                    ny = y + 1;
                    return true;
                }
                break;
            case 6:
                if (x > 1 && y < H) {
                    nx = x - 1;
                    ny = y + 1;
                    return true;
                }
                break;
            case 7:
                if (x > 1) {
                    nx = x - 1;
                    ny = y;
                    return true;
                }
                break;
            case 8:
                if (x > 1 && y > 1) {
                    nx = x - 1;
                    ny = y - 1;
                    return true;
                }
                break;
            }
            return false;
        }
        // Odd rows sit half a cell to the right, so a diagonal's column depends on the row's
        // parity. Direction 1 leads from (5, 4) to (4, 3), but from (5, 5) to (5, 4). For the same
        // reason only even rows lose their left diagonals at x = 1, and only odd rows their right
        // ones at x = W.
        const int m = y % 2;
        const bool odd = m == 1, even = !odd;
        switch (d) {
        case 1:
            if (y > 1 && !(even && x == 1)) {
                nx = x + m - 1;
                ny = y - 1;
                return true;
            }
            break;
        case 2:
            if (y > 1 && !(odd && x == W)) {
                nx = x + m;
                ny = y - 1;
                return true;
            }
            break;
        case 3:
            if (x < W) {
                nx = x + 1;
                ny = y;
                return true;
            }
            break;
        case 4:
            if (y < H && !(odd && x == W)) {
                nx = x + m;
                ny = y + 1;
                return true;
            }
            break;
        case 5:
            if (y < H && !(even && x == 1)) {
                nx = x + m - 1;
                ny = y + 1;
                return true;
            }
            break;
        case 6:
            if (x > 1) {
                nx = x - 1;
                ny = y;
                return true;
            }
            break;
        }
        return false;
    }

    // The cell two steps away in direction d, judged by the board's edges alone. nx and ny may be
    // written even when the result is false, so callers must check it before using them.
    bool Landing(int d, int x, int y, int& nx, int& ny) const {
        const int W = g_.BoardWidth, H = g_.BoardHeight;
        bool ok = false;
        if (Square()) {
            const int dx[] = {0, 0, 2, 2, 2, 0, -2, -2, -2};
            const int dy[] = {0, -2, -2, 0, 2, 2, 2, 0, -2};
            nx = x + dx[d];
            ny = y + dy[d];
            ok = nx >= 1 && nx <= W && ny >= 1 && ny <= H;
        } else {
            // Two diagonal steps cross one odd and one even row, so the column moves by exactly
            // one whatever the parity: direction 1 from (5, 5) passes (5, 4) and lands on (4, 3).
            switch (d) {
            case 1:
                ok = x > 1 && y > 2;
                nx = x - 1;
                ny = y - 2;
                break;
            case 2:
                ok = x < W && y > 2;
                nx = x + 1;
                ny = y - 2;
                break;
            case 3:
                ok = x < W - 1;
                nx = x + 2;
                ny = y;
                break;
            case 4:
                ok = x < W && y < H - 1;
                nx = x + 1;
                ny = y + 2;
                break;
            case 5:
                ok = x > 1 && y < H - 1;
                nx = x - 1;
                ny = y + 2;
                break;
            case 6:
                ok = x > 2;
                nx = x - 2;
                ny = y;
                break;
            }
        }
        return ok;
    }

    // Expects a piece on (x, y). A step off the board leaves nx, ny on that start cell, which is
    // occupied, so the test below rejects it without looking at Step's result.
    bool StepTarget(int d, int x, int y, int& nx, int& ny) const {
        nx = x;
        ny = y;
        Step(d, x, y, nx, ny);
        return g_.Occupied[nx][ny] == 0 && Usable(nx, ny);
    }

    bool JumpTarget(int d, int x, int y, int& nx, int& ny) const {
        nx = x;
        ny = y;
        int lx = 0, ly = 0, ox = 0, oy = 0;
        if (!Landing(d, x, y, lx, ly)) return false;
        // A landing on the board implies that the cell jumped over is on it too, so Step cannot
        // fail here.
        Step(d, x, y, ox, oy);
        nx = lx;
        ny = ly;
        return g_.Occupied[ox][oy] == 1 && g_.Occupied[lx][ly] == 0 && Usable(lx, ly);
    }

    bool InTarget(int x, int y) const {
        const int t = g_.TargetCampOf(g_.CurrentPlayer);
        for (int i = 1; i <= g_.PieceCount; ++i)
            if (g_.Camps[t][i] == CellPos{x, y}) return true;
        return false;
    }

    // Kept in long double so that callers can subtract two distances before rounding to double.
    // Coordinates are taken raw on both boards, without the half-cell shift of odd rows.
    static long double Dist(CellPos a, int cx, int cy) {
        return std::sqrt(
            static_cast<long double>((a.x - cx) * (a.x - cx) + (a.y - cy) * (a.y - cy)));
    }

    // The tree in creation order, measured against CampTip and TargetPoint.
    std::vector<FlatNode> Tree(int x, int y) const {
        const CellPos tip = g_.CampTip, tp = g_.TargetPoint;
        const auto dist = Dist;
        std::vector<FlatNode> order;
        auto make = [&](int cx, int cy, bool root) {
            auto n = std::make_unique<RefNode>();
            n->X = cx;
            n->Y = cy;
            n->InTarget = InTarget(cx, cy);
            n->Distance = static_cast<double>(dist(tp, cx, cy));
            // Measured from the start of the whole chain, not from the parent: a start 10 from the
            // tip and a cell 7 from it give 3, and a cell farther away than the start gives a
            // negative value.
            n->Progress = root ? -1.0 : static_cast<double>(dist(tip, x, y) - dist(tip, cx, cy));
            order.push_back({n->X, n->Y, n->InTarget, n->Progress, n->Distance});
            return n;
        };
        std::unique_ptr<RefNode> root = make(x, y, true);
        // Searches from the root, so a cell reached through any branch is closed to all others.
        // The lambda receives itself as an argument in order to recurse.
        auto contains = [](auto&& self, const RefNode* n, int cx, int cy) -> bool {
            if (n->X == cx && n->Y == cy) return true;
            for (int d = 1; d <= 8; ++d)
                if (n->Child[d] && self(self, n->Child[d].get(), cx, cy)) return true;
            return false;
        };
        // Depth first: one direction's subtree is finished before the next direction is tried, so
        // direction order decides which path claims a cell and how the list is ordered.
        auto expand = [&](auto&& self, RefNode* n) -> void {
            for (int d = 1; d <= g_.DirectionCount; ++d) {
                int lx = 0, ly = 0;
                if (!JumpTarget(d, n->X, n->Y, lx, ly) || contains(contains, root.get(), lx, ly))
                    continue;
                // The child must be attached before the recursion, or contains would miss it and
                // jumps could run back and forth without end.
                n->Child[d] = make(lx, ly, false);
                self(self, n->Child[d].get());
            }
        };
        expand(expand, root.get());
        return order;
    }

    // The computer's choice by the five rankings, from the literal trees.
    // Needs CampTip and TargetPoint already set for the player to move.
    MoveRecord Choose() const {
        struct Best {
            double dist = 1024.0;
            int piece = 0, x = 0, y = 0;
            bool valid = false;
            // The strict comparison lets the first of equal offers win, so the order of pieces and
            // directions matters.
            void offer(double d, int i, int cx, int cy) {
                if (d < dist) *this = {d, i, cx, cy, true};
            }
        } step, outside, forward, forwardOutside, jump;
        const int p = g_.CurrentPlayer;
        const CellPos tip = g_.CampTip, tp = g_.TargetPoint;
        const auto dist = Dist;
        for (int i = 1; i <= g_.PieceCount; ++i) {
            const CellPos a = g_.Pieces[p][i];
            // Judged where the piece stands now, not where it would go: pieces already in the
            // target camp are kept out of the two outside rankings.
            const bool in = InTarget(a.x, a.y);
            for (int d = 1; d <= g_.DirectionCount; ++d) {
                int nx = 0, ny = 0;
                if (!StepTarget(d, a.x, a.y, nx, ny)) continue;
                const double dd = static_cast<double>(dist(tp, nx, ny));
                const double progress =
                    static_cast<double>(dist(tip, a.x, a.y) - dist(tip, nx, ny));
                step.offer(dd, i, nx, ny);
                if (!in) outside.offer(dd, i, nx, ny);
                if (progress > 0) forward.offer(dd, i, nx, ny);
                if (progress > 0 && !in) forwardOutside.offer(dd, i, nx, ny);
            }
            const auto tree = Tree(a.x, a.y);
            // Entry 0 is the root, the piece's own cell, and so no move.
            for (std::size_t k = 1; k < tree.size(); ++k)
                jump.offer(tree[k].Distance, i, tree[k].X, tree[k].Y);
        }
        // With no move to offer, the result is piece 1 moving onto its own cell.
        MoveRecord m{g_.Pieces[p][1].x, g_.Pieces[p][1].y, g_.Pieces[p][1].x, g_.Pieces[p][1].y};
        // The last valid ranking wins, whatever the distances: a jump ending 9 from the target
        // point beats a step ending 4 from it.
        for (const Best* b : {&step, &outside, &forward, &forwardOutside, &jump})
            if (b->valid) m = {g_.Pieces[p][b->piece].x, g_.Pieces[p][b->piece].y, b->x, b->y};
        return m;
    }

  private:
    // Held by reference, so the game must outlive this object.
    const UnitTahy& g_;
};

} // namespace gubra::test
