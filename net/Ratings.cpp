/*
 * Works out new ratings from finished games, in functions that keep no state between calls.
 * GlickoUpdate brings a player and his opponents to an internal scale centred on 1500, sums the
 * games into a variance and a surplus of points, solves for the new volatility, then scales the
 * result back. For tables of more players, RanksOf turns the ways they ended into places, and
 * PlackettLuce takes those places with the skills, matched by index, and returns the new skills in
 * the same order.
 */
#include "Ratings.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <tuple>

namespace gubra::net {

namespace {

// Glicko-2's scale against the displayed one.
constexpr double Scale = 173.7178;

double G(double phi) {
    return 1 / std::sqrt(1 + 3 * phi * phi / (std::numbers::pi * std::numbers::pi));
}

double Expected(double mu, double muJ, double phiJ) {
    return 1 / (1 + std::exp(-G(phiJ) * (mu - muJ)));
}

} // namespace

Glicko GlickoUpdate(const Glicko& player, const std::vector<GlickoGame>& games, double tau) {
    const double mu = (player.rating - 1500) / Scale;
    const double phi = player.deviation / Scale;
    const double sigma = player.volatility;
    // With no games there would be no variance to invert below. From the defaults, 350 and 0.06,
    // the deviation grows to about 350.16.
    if (games.empty()) {
        Glicko g = player;
        g.deviation = std::sqrt(phi * phi + sigma * sigma) * Scale;
        return g;
    }
    double inverseV = 0, sum = 0;
    for (const GlickoGame& game : games) {
        const double muJ = (game.rating - 1500) / Scale, phiJ = game.deviation / Scale;
        const double e = Expected(mu, muJ, phiJ);
        inverseV += G(phiJ) * G(phiJ) * e * (1 - e);
        sum += G(phiJ) * (game.score - e);
    }
    const double v = 1 / inverseV;
    const double delta = v * sum;
    // The new volatility: the root of f by the Illinois method, as the
    // paper gives it; bounded by count, not by time.
    const double a = std::log(sigma * sigma);
    auto f = [&](double x) {
        const double ex = std::exp(x);
        const double d = phi * phi + v + ex;
        return ex * (delta * delta - phi * phi - v - ex) / (2 * d * d) - (x - a) / (tau * tau);
    };
    constexpr double Epsilon = 0.000001;
    double A = a, B;
    // A and B have to enclose the root. In the first case B makes the fraction in f zero; in the
    // other, B walks down from a in steps of tau until f is no longer negative.
    if (delta * delta > phi * phi + v) {
        B = std::log(delta * delta - phi * phi - v);
    } else {
        int k = 1;
        while (f(a - k * tau) < 0 && k < 1000) ++k;
        B = a - k * tau;
    }
    double fA = f(A), fB = f(B);
    for (int i = 0; i < 1000 && std::abs(B - A) > Epsilon; ++i) {
        const double C = A + (A - B) * fA / (fB - fA);
        const double fC = f(C);
        // Opposite signs put the root between B and C, so B becomes the other end. Otherwise A
        // stays, and halving its value keeps that end from holding up the search.
        if (fC * fB <= 0) {
            A = B;
            fA = fB;
        } else {
            fA /= 2;
        }
        B = C;
        fB = fC;
    }
    const double sigmaNew = std::exp(A / 2);
    const double phiStar = std::sqrt(phi * phi + sigmaNew * sigmaNew);
    const double phiNew = 1 / std::sqrt(1 / (phiStar * phiStar) + 1 / v);
    const double muNew = mu + phiNew * phiNew * sum;
    return {muNew * Scale + 1500, phiNew * Scale, sigmaNew};
}

std::vector<Skill> PlackettLuce(const std::vector<Skill>& players, const std::vector<int>& ranks,
                                const WengLin& model) {
    const std::size_t n = players.size();
    if (n < 2 || ranks.size() != n) return players;
    double c2 = 0;
    for (const Skill& s : players) c2 += s.sigma * s.sigma + model.beta * model.beta;
    const double c = std::sqrt(c2);
    std::vector<double> strength(n), below(n), tied(n);
    for (std::size_t i = 0; i < n; ++i) strength[i] = std::exp(players[i].mu / c);
    // For ranks 1, 2, 2 and equal strengths s, below is 3s, 2s, 2s and tied is 1, 2, 2.
    for (std::size_t q = 0; q < n; ++q)
        for (std::size_t s = 0; s < n; ++s) {
            // Those placed at q's place or behind it, and those tied with q.
            if (ranks[s] >= ranks[q]) below[q] += strength[s];
            if (ranks[s] == ranks[q]) tied[q] += 1;
        }
    std::vector<Skill> out = players;
    for (std::size_t i = 0; i < n; ++i) {
        double omega = 0, delta = 0;
        for (std::size_t q = 0; q < n; ++q) {
            // A player counts in the choices made while he was still unplaced, his own included.
            if (ranks[q] > ranks[i]) continue;
            const double share = strength[i] / below[q];
            omega += ((i == q ? 1 : 0) - share) / tied[q];
            delta += share * (1 - share) / tied[q];
        }
        const double var = players[i].sigma * players[i].sigma;
        const double gamma = players[i].sigma / c;
        out[i].mu = players[i].mu + var / c * omega;
        // The floor at kappa keeps the root's argument positive.
        out[i].sigma =
            players[i].sigma * std::sqrt(std::max(1 - gamma * var / c2 * delta, model.kappa));
    }
    return out;
}

std::vector<int> RanksOf(const std::vector<Outcome>& outcomes) {
    // A key a player, lower the better: finished, resigned, left.
    auto key = [](const Outcome& o) {
        if (o.left) return std::make_tuple(2, 0);
        if (o.place > 0) return std::make_tuple(0, o.place);
        // Negated, so that resigning at move 40 sorts before resigning at move 12.
        return std::make_tuple(1, -o.resignedAt);
    };
    std::vector<int> ranks(outcomes.size());
    for (std::size_t i = 0; i < outcomes.size(); ++i) {
        int better = 0;
        // Ties share a rank and the next is skipped: two at 1 are followed by 3.
        for (const Outcome& other : outcomes) better += key(other) < key(outcomes[i]);
        ranks[i] = better + 1;
    }
    return ranks;
}

} // namespace gubra::net
