#include "Mcts.h"

#include "BitBoard.h"
#include "Engine.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

namespace gubra {

namespace {

// Selection: x + C sqrt(ln N / n) + W h / (n (1 - x) + 1), where x is the
// child's mean reward for its mover, h the mean reward of the same move by
// the same player over every playout so far. Each child starts with one
// imagined playout worth its own progress, so that the first visits go to
// moves towards home.
constexpr double Exploration = 0.25;
constexpr double HistoryWeight = 3.0;
constexpr double PriorPlayouts = 1.0;
// A playout's mover picks a move at random once in this many, and
// otherwise the one that gains most.
constexpr std::uint64_t RandomMoveOneIn = 10;
// A player's reward is his own gain since the root, in quarter steps, on a
// logistic curve of this scale: about three quarters for a gain of this
// much. Measured against the others' standing instead, their moves in a
// playout, which his choice at the root hardly changes, drown what it does
// change.
constexpr double RewardScale = 100.0;
// What getting home one round before the playout's end is worth, in
// quarter steps: finishing early beats finishing just in time.
constexpr double FinishBonus = 16.0;

struct Rng {
    std::uint64_t s;
    std::uint64_t Next() {
        std::uint64_t z = (s += 0x9e3779b97f4a7c15ull);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
        return z ^ (z >> 31);
    }
};

struct Node {
    SearchMove move;
    std::uint32_t first = 0; // children, once expanded
    std::uint16_t count = 0;
    bool expanded = false;
    float prior = 0.5f;
    float weight = float(PriorPlayouts); // the prior's imagined playouts
    std::uint32_t visits = 0;
    float reward = 0; // the sum of its mover's rewards
};

// A pass stands in for a player with no move at all.
constexpr SearchMove Pass{NoCell, NoCell};

float PriorOf(const SearchGeometry& g, std::uint8_t p, SearchMove m) {
    if (m.from == NoCell) return 0.5f;
    const double gain = g.cost[p][m.from] - g.cost[p][m.to];
    return float(0.5 + 0.5 * std::tanh(gain / 16.0));
}

class Search {
  public:
    Search(const SearchBoard& board, const MctsBudget& budget, const std::atomic<bool>* cancel)
        : root_(board), bitRoot_(board, BitGeometry::From(board.Geometry())), budget_(budget),
          cancel_(cancel), rng_{board.Hash() ^ budget.seed} {
        const std::uint8_t mover = board.SideToMove();
        for (std::uint8_t k = 0; k < 4; ++k) {
            const auto p = std::uint8_t((mover - 1 + k) % 4 + 1);
            if (board.Active(p) && !board.Home(p)) cycle_[std::size_t(players_++)] = p;
        }
        history_.assign(std::size_t(5) * CellCount * CellCount, {});
    }

    MctsResult Run(const MoveList& roots, std::optional<SearchMove> favoured) {
        nodes_.reserve(std::size_t(budget_.playouts) * 8 + std::size_t(roots.size) + 1);
        nodes_.push_back({});
        Expand(0, cycle_[0], roots, roots.size);
        // The favoured move starts with imagined playouts that all went as
        // well as any can: the tree leaves it only for a move that does
        // better in many real ones.
        if (favoured)
            for (std::uint32_t c = 1; c < nodes_.size(); ++c)
                if (nodes_[c].move == *favoured) {
                    nodes_[c].prior = 1.0f;
                    nodes_[c].weight = float(budget_.favouredPlayouts);
                }
        MctsResult result;
        for (int k = 0; k < players_; ++k)
            rootScore_[cycle_[std::size_t(k)]] = Engine::RaceScore(root_, cycle_[std::size_t(k)]);
        for (int i = 0; i < budget_.playouts; ++i) {
            if (cancel_ && cancel_->load(std::memory_order_relaxed)) {
                result.cancelled = true;
                break;
            }
            Playout();
            ++result.playouts;
        }
        result.positions = positions_;
        const Node& root = nodes_[0];
        std::uint32_t best = root.first;
        for (std::uint32_t c = root.first; c < root.first + root.count; ++c) {
            const Node& n = nodes_[c];
            const Node& b = nodes_[best];
            if (n.visits > b.visits || (n.visits == b.visits && n.reward * float(b.visits + 1) >
                                                                    b.reward * float(n.visits + 1)))
                best = c;
        }
        result.move = nodes_[best].move;
        return result;
    }

  private:
    std::uint8_t MoverAt(int ply) const { return cycle_[std::size_t(ply % players_)]; }

    void Expand(std::uint32_t at, std::uint8_t p, const MoveList& moves, int keep) {
        const SearchGeometry& g = root_.Geometry();
        nodes_[at].first = std::uint32_t(nodes_.size());
        nodes_[at].expanded = true;
        if (moves.size == 0) {
            nodes_.push_back({Pass});
        } else {
            // The moves that gain most, ties in the generator's order.
            const auto& cost = g.cost[p];
            order_.clear();
            for (int i = 0; i < moves.size; ++i) {
                const SearchMove m = moves.moves[std::size_t(i)];
                order_.push_back(std::uint32_t(4096 - (cost[m.from] - cost[m.to] + 2048)) << 16 |
                                 std::uint32_t(i));
            }
            const int kept = std::min(keep, moves.size);
            std::partial_sort(order_.begin(), order_.begin() + kept, order_.end());
            for (int i = 0; i < kept; ++i) {
                Node n;
                n.move = moves.moves[order_[std::size_t(i)] & 0xFFFF];
                n.prior = PriorOf(g, p, n.move);
                nodes_.push_back(n);
            }
        }
        nodes_[at].count = std::uint16_t(nodes_.size() - nodes_[at].first);
    }

    float History(std::uint8_t p, SearchMove m) const {
        if (m.from == NoCell) return 0.5f;
        const Tally& t = history_[Index(p, m)];
        return t.count ? t.sum / float(t.count) : 0.5f;
    }
    static std::size_t Index(std::uint8_t p, SearchMove m) {
        return (std::size_t(p) * CellCount + std::size_t(m.from)) * CellCount + std::size_t(m.to);
    }

    std::uint32_t Select(std::uint32_t at, std::uint8_t p) const {
        const Node& parent = nodes_[at];
        const double logN = std::log(double(parent.visits) + 1.0);
        std::uint32_t best = parent.first;
        double bestValue = -1e30;
        for (std::uint32_t c = parent.first; c < parent.first + parent.count; ++c) {
            const Node& n = nodes_[c];
            const double mean = (n.reward + n.prior * n.weight) / (n.visits + n.weight);
            const double value =
                mean + Exploration * std::sqrt(logN / (n.visits + 1.0)) +
                HistoryWeight * History(p, n.move) / (n.visits * (1.0 - mean) + 1.0);
            if (value > bestValue) {
                bestValue = value;
                best = c;
            }
        }
        return best;
    }

    void Make(SearchBoard& board, BitBoard& bits, std::uint8_t p, SearchMove m) {
        ++positions_;
        trail_.push_back({p, m});
        if (m.from == NoCell) return;
        board.Make(m);
        bits.Make(m);
    }

    void Generate(BitBoard& bits, std::uint8_t p, MoveList& list) {
        bits.SetSideToMove(p);
        gen_.Generate(bits, list);
    }

    // The greedy walk home: the move that gains most, ties broken at random.
    SearchMove PlayoutMove(const SearchGeometry& g, std::uint8_t p, const MoveList& list) {
        if (list.size == 0) return Pass;
        if (rng_.Next() % RandomMoveOneIn == 0)
            return list.moves[std::size_t(rng_.Next() % std::uint64_t(list.size))];
        const auto& cost = g.cost[p];
        int best = 0;
        std::int64_t bestKey = -(std::int64_t{1} << 40);
        for (int i = 0; i < list.size; ++i) {
            const SearchMove m = list.moves[std::size_t(i)];
            const std::int64_t key = (std::int64_t(cost[m.from] - cost[m.to]) << 16) |
                                     std::int64_t(rng_.Next() & 0xFFFF);
            if (key > bestKey) {
                bestKey = key;
                best = i;
            }
        }
        return list.moves[std::size_t(best)];
    }

    void Playout() {
        SearchBoard board = root_;
        BitBoard bits = bitRoot_;
        const SearchGeometry& g = board.Geometry();
        path_.clear();
        trail_.clear();
        path_.push_back(0);
        std::uint32_t at = 0;
        int ply = 0;
        // The ply at which each player got home, 0 while on his way; a
        // player at home passes, and the others play on.
        std::array<int, 5> homeAt{};
        int home = 0;
        const auto made = [&](std::uint8_t p, SearchMove m) {
            ++ply;
            if (m.from != NoCell && board.Home(p)) {
                homeAt[p] = ply;
                ++home;
            }
        };
        // Down the tree, adding one node where it leaves it.
        for (;;) {
            const std::uint8_t p = MoverAt(ply);
            if (!nodes_[at].expanded) {
                if (homeAt[p])
                    list_.size = 0;
                else
                    Generate(bits, p, list_);
                Expand(at, p, list_, budget_.keep);
            }
            const std::uint32_t next = Select(at, p);
            const bool fresh = nodes_[next].visits == 0;
            Make(board, bits, p, nodes_[next].move);
            at = next;
            path_.push_back(at);
            made(p, nodes_[at].move);
            if (fresh || home == players_) break;
        }
        // On by the greedy walk, to the end of a whole round.
        const int plies =
            std::max(budget_.rounds * players_, (ply + players_ - 1) / players_ * players_);
        while (home < players_ && ply < plies) {
            const std::uint8_t p = MoverAt(ply);
            SearchMove m = Pass;
            if (!homeAt[p]) {
                Generate(bits, p, list_);
                m = PlayoutMove(g, p, list_);
            }
            Make(board, bits, p, m);
            made(p, m);
        }
        std::array<float, 5> reward{};
        for (int k = 0; k < players_; ++k) {
            const std::uint8_t p = cycle_[std::size_t(k)];
            double score = Engine::RaceScore(board, p);
            if (homeAt[p]) score += FinishBonus * double(ply - homeAt[p]) / players_;
            reward[p] = float(1.0 / (1.0 + std::exp(-(score - rootScore_[p]) / RewardScale)));
        }
        // Each node holds the reward of the player who moved into it.
        for (std::size_t i = 0; i < path_.size(); ++i) {
            Node& n = nodes_[path_[i]];
            ++n.visits;
            if (i > 0) n.reward += reward[trail_[i - 1].player];
        }
        for (const Step& s : trail_) {
            if (s.move.from == NoCell) continue;
            Tally& t = history_[Index(s.player, s.move)];
            t.sum += reward[s.player];
            ++t.count;
        }
    }

    struct Tally {
        float sum = 0;
        std::uint32_t count = 0;
    };
    struct Step {
        std::uint8_t player;
        SearchMove move;
    };

    const SearchBoard& root_;
    BitBoard bitRoot_;
    MctsBudget budget_;
    const std::atomic<bool>* cancel_;
    Rng rng_;
    std::array<std::uint8_t, 4> cycle_{};
    int players_ = 0;
    std::array<std::int32_t, 5> rootScore_{};
    std::vector<Node> nodes_;
    std::vector<Tally> history_;
    std::vector<std::uint32_t> path_, order_;
    std::vector<Step> trail_;
    BitMoveGen gen_;
    MoveList list_;
    std::uint64_t positions_ = 0;
};

} // namespace

MctsResult ChooseByMcts(const SearchBoard& board, const MoveList& roots, const MctsBudget& budget,
                        const std::atomic<bool>* cancel, std::optional<SearchMove> favoured) {
    if (roots.size == 0) return {};
    if (roots.size == 1) return {roots.moves[0], 0, 0, false};
    // The scratch is large (a tree, the history of every move), so it lives
    // on the heap, not on a worker's stack.
    const auto start = std::chrono::steady_clock::now();
    auto search = std::make_unique<Search>(board, budget, cancel);
    const MctsResult r = search->Run(roots, favoured);
    MctsCount& count = MctsCounted();
    count.playouts += r.playouts;
    count.nanoseconds += std::uint64_t(std::chrono::duration_cast<std::chrono::nanoseconds>(
                                           std::chrono::steady_clock::now() - start)
                                           .count());
    return r;
}

MctsCount& MctsCounted() {
    static MctsCount count;
    return count;
}

} // namespace gubra
