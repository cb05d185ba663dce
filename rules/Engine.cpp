#include "Engine.h"

#include "Mcts.h"

#include <algorithm>
#include <limits>
#include <stdexcept>
#include <string>
#include <unordered_set>

namespace gubra {

namespace {

constexpr std::int32_t Win = 1 << 24;
constexpr std::int32_t Infinity = 1 << 28;

// Search limits per strength. Node counts, not time, so that every machine
// plays the same move.
constexpr int PokrocilyPlanDepth = 2;
// The solo plan looks ahead until every piece is home (no crossing takes
// longer), keeping the best hundred positions of each move.
constexpr int MistrPlanDepth = 80;
constexpr int MistrPlanWidth = 100;
constexpr int MistrTreeDepth = 4;
constexpr std::uint64_t MistrTreeBudget = 150000;
// How much more than the others the last piece on its way counts. Alone or
// against one: four times, since a straggler left at home loses the race
// and may be walled in there for good. In a race on the star among three
// twice: the others' pieces in the middle carry the front pieces home by
// long jumps while they are there, and a plan that holds them back for the
// last one loses those jumps (measured in docs/tools.md; once, seven or
// thirteen times came first less often).
constexpr std::int32_t SoloLastPieceWeight = 3;
constexpr std::int32_t RaceLastPieceWeight = 1;

// How near the camp every piece must be, in quarter steps, before pieces
// of others in it are walled in, and what an open way out of one costs.
constexpr std::int32_t EndgameReach = 16;
constexpr std::int32_t ExitCost = 24;
// What a last piece of another player in the mover's camp costs the mover
// while the camp still has room: more than its owner gains by leaving, so
// that the mover opens the way out instead of keeping it locked in a camp
// he can then never fill. "Last": its owner has at most LastPieces pieces
// outside his own camp; pieces of a player still far from home are walled
// in instead. Only in the mover's own score in a search that lets the
// others move: judging an opponent with it would pay the mover for leaving
// his own piece in that opponent's camp to block him, and the two would
// circle for ever.
constexpr std::int32_t LetOutCost = 64;
constexpr int LastPieces = 3;

// After this many of his moves without a new lowest total distance a player
// is circling: two searches can each set up a jump that the other's next
// move takes away, for ever. He then makes a move that gains, and failing
// that brings a piece out of another player's camp. Longer than the runs
// without progress of games that end by themselves.
constexpr int CirclingMoves = 8;
// How many moves deep a way out of another player's camp is looked for.
constexpr int WayOutMoves = 12;

// Whether every other player with a piece in p's camp still moves and is
// down to his last few pieces.
bool OnlyLastPiecesIn(const SearchBoard& board, std::uint8_t p) {
    const SearchGeometry& g = board.Geometry();
    for (std::uint8_t q = 1; q <= 4; ++q) {
        if (q == p || (board.Active(q) && board.Outside(q) <= LastPieces)) continue;
        for (int i = 1; i <= g.pieceCount; ++i) {
            const Cell c = board.PieceCell(q, i); // none for a seat not in the game
            if (c != NoCell && g.inTarget[p][c]) return false;
        }
    }
    return true;
}

} // namespace

std::int32_t Engine::Score(const SearchBoard& board, std::uint8_t p, bool letOut) {
    return Judged(board, p, letOut, SoloLastPieceWeight);
}

std::int32_t Engine::RaceScore(const SearchBoard& board, std::uint8_t p) {
    return Judged(board, p, false, RaceLastPieceWeight);
}

std::int32_t Engine::Judged(const SearchBoard& board, std::uint8_t p, bool letOut,
                            std::int32_t lastPieceWeight) {
    const SearchGeometry& g = board.Geometry();
    std::int32_t behind = 0;
    for (int i = 1; i <= g.pieceCount; ++i) {
        const Cell c = board.PieceCell(p, i);
        behind = std::max<std::int32_t>(behind, g.cost[p][c]);
    }
    std::int32_t score = -(board.CostSum(p) - g.homeCost[p]) - lastPieceWeight * behind;
    // Once every piece is near the camp and every cell of it is taken, a
    // piece of another player still in it can only be walled in: each way
    // out left open costs more than the steps the walls take. Walls built
    // while a cell is still empty would only lock both players in.
    if (board.ForeignInTarget(p) > 0) {
        if (board.TargetFull(p)) {
            if (behind <= g.targetEdgeCost[p] + EndgameReach)
                score -= ExitCost * board.ForeignExits(p);
        } else if (letOut && OnlyLastPiecesIn(board, p)) {
            score -= LetOutCost * board.ForeignInTarget(p);
        }
    }
    return score;
}

// Conservative: only pieces outside p's camp that no move can ever free,
// every way out blocked by the board's edge, a cell p may not use, pieces of
// players who no longer move, or one another, while nobody else's piece is
// in p's camp to stand in for them. Two of his pieces walled in side by side
// in a finished player's camp each wait for the other for ever.
bool Engine::CannotFinish(const SearchBoard& board, std::uint8_t p) {
    const SearchGeometry& g = board.Geometry();
    if (board.Outside(p) == 0 || board.ForeignInTarget(p) > 0) return false;
    // Every piece outside the camp is taken to be stuck until one of them
    // is seen to have a way out that stuck pieces do not block.
    std::array<bool, CellCount> stuck{};
    for (int i = 1; i <= g.pieceCount; ++i) {
        const Cell c = board.PieceCell(p, i);
        if (!g.inTarget[p][c]) stuck[std::size_t(c)] = true;
    }
    const auto fixed = [&](Cell c) {
        return stuck[std::size_t(c)] ||
               (board.Owner(c) != 0 && board.Owner(c) != p && !board.Active(board.Owner(c)));
    };
    for (bool changed = true; changed;) {
        changed = false;
        for (int i = 1; i <= g.pieceCount; ++i) {
            const Cell c = board.PieceCell(p, i);
            if (!stuck[std::size_t(c)]) continue;
            bool free = false;
            for (std::uint8_t d = 1; d <= g.directions && !free; ++d) {
                const Cell n = g.step[d][c];
                if (n == NoCell) continue;
                // A step once n is empty; a jump once n holds a piece, which
                // any cell but the board's edge may some day do.
                const Cell land = g.step[d][n];
                free = (!fixed(n) && g.usable[p][n]) ||
                       (land != NoCell && g.usable[p][land] && !fixed(land));
            }
            if (free) {
                stuck[std::size_t(c)] = false;
                changed = true;
            }
        }
    }
    for (int i = 1; i <= g.pieceCount; ++i)
        if (stuck[std::size_t(board.PieceCell(p, i))]) return true;
    return false;
}

int Engine::WallsShort(const SearchBoard& board, std::uint8_t p) {
    const SearchGeometry& g = board.Geometry();
    const int foreign = board.ForeignInTarget(p);
    if (foreign == 0) return 0;
    std::array<bool, CellCount> wall{};
    int needed = 0;
    // A cell outside the camp that p could enter from the piece's cell must
    // hold a piece; so must the landing of a jump over a cell that will hold
    // one: inside the full camp, a wall, or a piece of others.
    const auto need = [&](Cell c) {
        if (g.inTarget[p][c] || wall[c]) return;
        wall[c] = true;
        needed += board.Owner(c) == 0 || board.Owner(c) == p;
    };
    for (int i = 0; i < g.pieceCount; ++i) {
        const Cell c = g.targetCells[p][std::size_t(i)];
        if (!board.Foreign(p, c)) continue;
        const SearchGeometry::Moves& m = g.moves[p][c];
        for (int k = 0; k < m.neighbourCount; ++k) need(m.neighbours[std::size_t(k)]);
        for (int k = 0; k < m.jumpCount; ++k) {
            const SearchGeometry::Jump j = m.jumps[std::size_t(k)];
            const std::uint8_t over = board.Owner(j.over);
            if (g.inTarget[p][j.over] || g.usable[p][j.over] || (over != 0 && over != p))
                need(j.land);
        }
    }
    return std::max(0, needed - foreign);
}

bool Engine::KeepsFromFinishing(const SearchBoard& board, std::uint8_t p) {
    const SearchGeometry& g = board.Geometry();
    MoveGenScratch gen;
    MoveList list;
    for (std::uint8_t q = 1; q <= 4; ++q) {
        if (q == p || !board.Active(q) || board.Home(q)) continue;
        bool in = false, free = false;
        for (int i = 1; i <= g.pieceCount; ++i) {
            const Cell c = board.PieceCell(p, i);
            if (!g.inTarget[q][c]) continue;
            in = true;
            list.size = 0;
            gen.PieceMoves(board, p, c, list);
            free = free || list.size > 0;
        }
        if (in && (!free || WallsShort(board, q) > 0)) return true;
    }
    return false;
}

std::optional<SearchMove> Engine::Resignation(const SearchBoard& board, SearchMove last) {
    MoveList list;
    MoveGenScratch().Generate(board, list);
    if (list.size == 0) return std::nullopt;
    for (SearchMove m : list)
        if (Reverses(m, last)) return m;
    // The reverse of a step stays legal as long as nobody fills the cell he
    // left; a chain of jumps needs every piece it passed over. Gaining least
    // keeps the run without progress going, so that he reverses next turn.
    const SearchGeometry& g = board.Geometry();
    const std::uint8_t p = board.SideToMove();
    const auto isStep = [&](SearchMove m) {
        for (std::uint8_t d = 1; d <= g.directions; ++d)
            if (g.step[d][m.from] == m.to) return true;
        return false;
    };
    std::optional<SearchMove> best;
    bool bestStep = false;
    for (SearchMove m : list) {
        const bool step = isStep(m);
        const int gain = g.cost[p][m.from] - g.cost[p][m.to];
        if (!best || (step && !bestStep) ||
            (step == bestStep && gain < g.cost[p][best->from] - g.cost[p][best->to])) {
            best = m;
            bestStep = step;
        }
    }
    return best;
}

// The first move of the shortest way, in moves of one piece with every other
// piece where it stands, by which a piece of the side to move leaves the
// target camp of another player still in play; only moves among `roots`
// start it. Nothing when no piece stands in such a camp or none gets out.
std::optional<SearchMove> Engine::WayOut(const SearchBoard& board, const MoveList& roots) {
    const SearchGeometry& g = board.Geometry();
    const std::uint8_t p = board.SideToMove();
    const auto inOthersCamp = [&](Cell c) {
        for (std::uint8_t q = 1; q <= 4; ++q)
            if (q != p && board.Active(q) && g.inTarget[q][c]) return true;
        return false;
    };
    struct Way {
        int length;
        std::int32_t cost;
        SearchMove first;
    };
    std::optional<Way> best;
    SearchBoard work = board;
    MoveList list;
    for (int i = 1; i <= g.pieceCount; ++i) {
        const Cell start = board.PieceCell(p, i);
        if (!inOthersCamp(start)) continue;
        // Breadth first over the cells this piece reaches alone.
        std::array<Cell, CellCount> first{};
        std::array<std::int8_t, CellCount> depth{};
        depth.fill(-1);
        depth[std::size_t(start)] = 0;
        std::vector<Cell> queue{start};
        for (std::size_t k = 0; k < queue.size(); ++k) {
            const Cell at = queue[k];
            const int d = depth[std::size_t(at)];
            if (at != start && !inOthersCamp(at)) {
                const Way way{d, g.cost[p][at], {start, first[std::size_t(at)]}};
                if (!best || way.length < best->length ||
                    (way.length == best->length && way.cost < best->cost))
                    best = way;
                continue;
            }
            if (d >= WayOutMoves || (best && d >= best->length)) continue;
            if (at != start) work.Make({start, at});
            list.size = 0;
            gen_.PieceMoves(work, p, at, list);
            if (at != start) work.Unmake({start, at});
            for (SearchMove m : list) {
                if (depth[std::size_t(m.to)] >= 0) continue;
                if (d == 0 && std::find(roots.begin(), roots.end(), m) == roots.end()) continue;
                depth[std::size_t(m.to)] = std::int8_t(d + 1);
                first[std::size_t(m.to)] = d == 0 ? m.to : first[std::size_t(at)];
                queue.push_back(m.to);
            }
        }
    }
    if (!best) return std::nullopt;
    return best->first;
}

bool Engine::Stop() {
    if (nodes_ > budget_) outOfBudget_ = true;
    if (cancel_ && (nodes_ & 1023) == 0 && cancel_->load(std::memory_order_relaxed))
        outOfBudget_ = true;
    return outOfBudget_;
}

EngineResult Engine::Choose(const SearchBoard& board, Strength strength, SearchMove last,
                            const std::atomic<bool>* cancel, int stalled, bool mayResign) {
    const Play play = RowOf(strength).play;
    if (!Searches(strength))
        throw std::invalid_argument("the search does not play strength " +
                                    std::to_string(RowOf(strength).number));
    cancel_ = cancel;
    nodes_ = 0;
    outOfBudget_ = false;
    root_ = board.SideToMove();

    MoveList roots;
    gen_.Generate(board, roots);
    if (roots.size == 0) {
        const Cell own = board.PieceCell(root_, 1);
        return {{own, own}, 0, false};
    }
    // A player who can never finish ends the game for himself the one way
    // the rules offer, by reversing his last move, instead of moving on
    // for ever.
    if (mayResign && last.from != NoCell && CannotFinish(board, root_))
        for (SearchMove m : roots)
            if (Reverses(m, last)) return {m, 0, false};
    if (roots.size > 1 && last.from != NoCell) {
        int kept = 0;
        for (SearchMove m : roots)
            if (!Reverses(m, last)) roots.moves[kept++] = m;
        roots.size = kept;
    }
    if (stalled >= CirclingMoves) {
        const auto& cost = board.Geometry().cost[root_];
        MoveList gaining;
        for (SearchMove m : roots)
            if (cost[m.to] < cost[m.from]) gaining.Add(m.from, m.to);
        if (gaining.size > 0) {
            roots = gaining;
        } else if (const auto out = WayOut(board, roots)) {
            return {*out, 0, false};
        }
    }

    int others = 0;
    for (std::uint8_t p = 1; p <= 4; ++p) others += p != root_ && board.Active(p) && !board.Home(p);
    EngineResult r;
    if (play == Play::Plan)
        r = Plan(board, PokrocilyPlanDepth, MoveList::Capacity, roots);
    else if (play == Play::Crowd && others >= 2 && !board.Geometry().square)
        // Measured stronger on the star only: on the square, with four,
        // the plan alone came first as often.
        r = Crowd(board, roots);
    else if (others != 1)
        // Alone, or in a crowd where the race matters more than any one
        // opponent: the mover's own fastest way home.
        r = Plan(board, MistrPlanDepth, MistrPlanWidth, roots);
    else
        r = Tree(board, MistrTreeDepth, MistrTreeBudget, roots);
    r.cancelled = cancel_ && cancel_->load();
    return r;
}

// Against two or more opponents still on their way: the tree search over
// everybody's moves, starting from the solo plan's move.
EngineResult Engine::Crowd(const SearchBoard& board, const MoveList& roots) {
    // The solo plan knows the long way home that short playouts do not see;
    // the tree sees what the others' moves do to it.
    const EngineResult plan = Plan(board, MistrPlanDepth, MistrPlanWidth, roots, true);
    if (cancel_ && cancel_->load()) return plan;
    const MctsResult m = ChooseByMcts(board, roots, CrowdMcts, cancel_, plan.move);
    return {m.move, plan.nodes + m.positions};
}

// A plan of the mover's own moves only: a beam of the best positions after
// 1, 2, ... moves; the first move of the best one is played. A position where
// every piece is home ends the plan at once.
EngineResult Engine::Plan(const SearchBoard& board, int depth, int width, const MoveList& roots,
                          bool race) {
    // The buffers live on between decisions: a full-width plan holds
    // thousands of boards, and fresh memory for each would cost more than
    // the search.
    std::vector<PlanNode>& beam = beam_;
    std::vector<PlanNode>& next = next_;
    std::vector<Child>& children = children_;
    std::vector<int>& parents = parents_;
    std::unordered_set<std::uint64_t>& seen = seen_;
    beam.clear();
    beam.push_back({board, BitBoard(board), -1});
    MoveList list;
    const std::uint8_t p = root_;
    int best = 0;
    for (int level = 0; level < depth; ++level) {
        children.clear();
        parents.clear();
        for (std::size_t b = 0; b < beam.size(); ++b) {
            SearchBoard& node = beam[b].board;
            // Every node's order of moves within it gives the same plan:
            // its children share its first move, and only the order of the
            // first moves breaks ties between plans.
            if (level == 0)
                list = roots;
            else
                bitGen_.Generate(beam[b].bits, list);
            for (SearchMove m : list) {
                ++nodes_;
                node.Make(m);
                std::int32_t s = race ? RaceScore(node, p) : Score(node, p);
                if (node.Home(p)) s = Win - level;
                node.Unmake(m);
                children.push_back({s, int(children.size()), m});
                parents.push_back(int(b));
            }
            if (cancel_ && cancel_->load(std::memory_order_relaxed))
                return {roots.moves[0], nodes_};
        }
        if (children.empty()) break;
        if (level + 1 == depth) {
            // The last level: only the first of the best children counts,
            // as the first of them after a stable sort would.
            const Child* top = &children.front();
            for (const Child& c : children)
                if (c.score > top->score) top = &c;
            best =
                level == 0 ? top->order : beam[std::size_t(parents[std::size_t(top->order)])].root;
            break;
        }
        // Best first, ties in the order they were met: the order of a stable
        // sort by score. Only the front is kept, so only the front is sorted
        // unless repeated positions use it up.
        const auto better = [](const Child& a, const Child& b) {
            return a.score != b.score ? a.score > b.score : a.order < b.order;
        };
        std::size_t sorted = std::min(children.size(), 2 * std::size_t(width));
        std::partial_sort(children.begin(), children.begin() + std::ptrdiff_t(sorted),
                          children.end(), better);
        next.clear();
        seen.clear();
        for (std::size_t i = 0; i < children.size(); ++i) {
            if (int(next.size()) >= width) break;
            if (i == sorted) {
                std::sort(children.begin() + std::ptrdiff_t(i), children.end(), better);
                sorted = children.size();
            }
            const Child& c = children[i];
            const PlanNode& parent = beam[std::size_t(parents[std::size_t(c.order)])];
            const int root = level == 0 ? c.order : parent.root;
            next.push_back({parent.board, parent.bits, root});
            next.back().board.Make(c.move);
            next.back().bits.Make(c.move);
            if (!seen.insert(next.back().board.Hash()).second) next.pop_back();
        }
        std::swap(beam, next);
        best = beam.front().root;
        if (children.front().score >= Win - depth) break; // home: nothing beats it
    }
    return {roots.moves[best], nodes_};
}

// Best-Reply Search with alpha-beta: the mover's moves alternate with the
// single strongest reply of any opponent, each opponent judged by how far he
// is ahead. With one opponent it is plain minimax. Iterative deepening keeps
// the deepest search finished within the node budget.
EngineResult Engine::Tree(const SearchBoard& board, int depth, std::uint64_t budget,
                          const MoveList& roots) {
    budget_ = budget;
    lists_.resize(std::size_t(depth) + 1);
    SearchBoard work = board;
    bits_ = BitBoard(board);
    std::vector<int> order(std::size_t(roots.size));
    for (int i = 0; i < roots.size; ++i) order[std::size_t(i)] = i;
    // Most promising first: by the mover's own progress.
    const auto& cost = board.Geometry().cost[root_];
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        const SearchMove ma = roots.moves[std::size_t(a)], mb = roots.moves[std::size_t(b)];
        return cost[ma.from] - cost[ma.to] > cost[mb.from] - cost[mb.to];
    });
    int best = order.front();
    for (int d = 1; d <= depth; ++d) {
        std::int32_t alpha = -Infinity;
        int iterationBest = -1;
        for (int i : order) {
            const SearchMove m = roots.moves[std::size_t(i)];
            work.Make(m);
            bits_.Make(m);
            const std::int32_t v = Search(work, d - 1, alpha, Infinity, false, 1);
            work.Unmake(m);
            bits_.Unmake(m);
            if (outOfBudget_) break;
            if (v > alpha) {
                alpha = v;
                iterationBest = i;
            }
        }
        if (outOfBudget_ || iterationBest < 0) break;
        best = iterationBest;
        // The best move first in the next, deeper iteration.
        std::stable_partition(order.begin(), order.end(), [&](int i) { return i == best; });
    }
    return {roots.moves[std::size_t(best)], nodes_};
}

void Engine::Ordered(SearchBoard& board, std::uint8_t p, OrderedMoves& moves) {
    const std::uint8_t side = bits_.SideToMove();
    bits_.SetSideToMove(p);
    MoveList& list = moves.list;
    bitGen_.Generate(bits_, list);
    bits_.SetSideToMove(side);
    // Keys in one integer, the move's index in the low bits, so that the
    // order is fixed without a stable sort.
    const auto& cost = board.Geometry().cost[p];
    // The first move is picked on the way: most nodes need no other.
    std::uint32_t* keys = moves.keys.data();
    int low = 0;
    for (int i = 0; i < list.size; ++i) {
        const SearchMove m = list.moves[std::size_t(i)];
        const int progress = cost[m.from] - cost[m.to] + 2048; // costs stay below 2048
        keys[i] = std::uint32_t(4096 - progress) << 16 | std::uint32_t(i);
        low = keys[i] < keys[low] ? i : low;
    }
    std::swap(keys[0], keys[low]);
    moves.sortedUpTo = list.size > 0 ? 1 : 0;
}

// Most nodes are cut off after their first move or two: those are picked
// one at a time, the rest sorted only when the node goes on. The order is
// that of sorting all the keys at once.
SearchMove Engine::OrderedMoves::Next(int i) {
    constexpr int Picked = 4;
    const int n = list.size;
    std::uint32_t* k = keys.data();
    if (i >= sortedUpTo) {
        if (i < Picked) {
            int low = i;
            for (int j = i + 1; j < n; ++j)
                if (k[j] < k[low]) low = j;
            std::swap(k[i], k[low]);
            sortedUpTo = i + 1;
        } else {
            std::sort(k + i, k + n);
            sortedUpTo = n;
        }
    }
    return list.moves[k[i] & 0xFFFF];
}

std::int32_t Engine::Evaluate(const SearchBoard& board) const {
    std::int32_t ahead = std::numeric_limits<std::int32_t>::min();
    for (std::uint8_t p = 1; p <= 4; ++p)
        if (p != root_ && board.Active(p) && !board.Home(p))
            ahead = std::max(ahead, Score(board, p));
    const std::int32_t own = Score(board, root_, true);
    return ahead == std::numeric_limits<std::int32_t>::min() ? own : own - ahead;
}

std::int32_t Engine::Search(SearchBoard& board, int depth, std::int32_t alpha, std::int32_t beta,
                            bool rootToMove, int ply) {
    ++nodes_;
    if (Stop()) return 0;
    if (board.Home(root_)) return Win - ply;
    if (depth == 0) return Evaluate(board);
    OrderedMoves& moves = lists_[std::size_t(depth)];
    const MoveList& list = moves.list;
    if (rootToMove) {
        Ordered(board, root_, moves);
        if (list.size == 0) return Search(board, depth - 1, alpha, beta, false, ply + 1);
        std::int32_t best = -Infinity;
        for (int i = 0; i < list.size; ++i) {
            const SearchMove m = moves.Next(i);
            board.Make(m);
            bits_.Make(m);
            const std::int32_t v = Search(board, depth - 1, alpha, beta, false, ply + 1);
            board.Unmake(m);
            bits_.Unmake(m);
            if (outOfBudget_) return 0;
            best = std::max(best, v);
            alpha = std::max(alpha, v);
            if (alpha >= beta) break;
        }
        return best;
    }
    std::int32_t best = Infinity;
    bool anyMove = false;
    for (std::uint8_t p = 1; p <= 4; ++p) {
        if (p == root_ || !board.Active(p) || board.Home(p)) continue;
        Ordered(board, p, moves);
        for (int i = 0; i < list.size; ++i) {
            anyMove = true;
            const SearchMove m = moves.Next(i);
            board.Make(m);
            bits_.Make(m);
            const std::int32_t v = Search(board, depth - 1, alpha, beta, true, ply + 1);
            board.Unmake(m);
            bits_.Unmake(m);
            if (outOfBudget_) return 0;
            best = std::min(best, v);
            beta = std::min(beta, v);
            if (alpha >= beta) return best;
        }
    }
    if (!anyMove) return Search(board, depth - 1, alpha, beta, true, ply + 1);
    return best;
}

} // namespace gubra
