// Players' ratings, from the published methods: Glicko-2 (Glickman,
// "Example of the Glicko-2 system") for games of two, and Weng and Lin's
// Bayesian approximation with the Plackett-Luce model ("A Bayesian
// Approximation Method for Online Ranking", JMLR 2011) for games of three
// and four, from the finishing places. Plain C++: the server calls it when
// a rated game ends.
#pragma once

#include <vector>

namespace gubra::net {

// ---- Glicko-2 ----

struct Glicko {
    double rating = 1500, deviation = 350, volatility = 0.06;
};
// One game of the rating period: the opponent's rating and deviation, and
// the score (1 a win, 0.5 a draw, 0 a loss).
struct GlickoGame {
    double rating, deviation, score;
};
constexpr double GlickoTau = 0.5;
// The rating after the period's games; with none only the deviation grows.
Glicko GlickoUpdate(const Glicko& player, const std::vector<GlickoGame>& games,
                    double tau = GlickoTau);
// Shown with "?" while the deviation is this high.
constexpr double ProvisionalDeviation = 110;
inline bool Provisional(const Glicko& g) {
    return g.deviation > ProvisionalDeviation;
}

// ---- Weng-Lin, Plackett-Luce ----

struct Skill {
    double mu = 25, sigma = 25.0 / 3;
};
struct WengLin {
    double beta = 25.0 / 6; // half the starting sigma
    double kappa = 0.0001;  // the least share of the variance kept
};
// The skills after one game; `ranks[i]` is player i's place, 1 the best,
// equal for a tie. Nothing changes for fewer than two players or ranks of
// another count.
std::vector<Skill> PlackettLuce(const std::vector<Skill>& players, const std::vector<int>& ranks,
                                const WengLin& model = {});

// ---- places ----

// How a player left a finished game: his finishing place (1 the first
// home), or the number of moves made when he resigned, or that the
// computer stood in for him after he had gone.
struct Outcome {
    int place = 0;
    int resignedAt = -1;
    bool left = false;
};
// The ranks to rate by: those who finished by their places, then those
// who resigned, the later above the earlier, then those who left, last
// together.
std::vector<int> RanksOf(const std::vector<Outcome>& outcomes);

} // namespace gubra::net
