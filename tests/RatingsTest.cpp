// The ratings against the published vectors.
#include "Ratings.h"

#include <gtest/gtest.h>

using namespace gubra::net;

namespace {

// Glickman's worked example: 1500/200/0.06 against three opponents.
TEST(Glicko2, GlickmansWorkedExample) {
    const Glicko after =
        GlickoUpdate({1500, 200, 0.06}, {{1400, 30, 1}, {1550, 100, 0}, {1700, 300, 0}}, 0.5);
    EXPECT_NEAR(after.rating, 1464.06, 0.02);
    EXPECT_NEAR(after.deviation, 151.52, 0.02);
    EXPECT_NEAR(after.volatility, 0.05999, 0.00002);
    EXPECT_TRUE(Provisional(after));
}

// A period without games only widens the deviation; a player's many
// games against strong opponents bring it below the provisional bound;
// a win never lowers a rating, a loss never raises it.
TEST(Glicko2, DeviationAndDirection) {
    const Glicko idle = GlickoUpdate({1500, 200, 0.06}, {});
    EXPECT_EQ(idle.rating, 1500);
    EXPECT_GT(idle.deviation, 200);
    Glicko g;
    for (int i = 0; i < 30; ++i) {
        const Glicko next = GlickoUpdate(g, {{1600, 60, i % 2 ? 1.0 : 0.0}});
        if (i % 2)
            EXPECT_GT(next.rating, g.rating);
        else
            EXPECT_LT(next.rating, g.rating);
        g = next;
    }
    EXPECT_FALSE(Provisional(g));
}

// Weng-Lin with Plackett-Luce from mu 25, sigma 25/3, places 1 to n.
TEST(PlackettLuceTest, ThePublishedVectors) {
    struct Case {
        std::vector<Skill> expected;
    };
    const Case cases[] = {
        {{{27.63523138347365, 8.065506316323548}, {22.36476861652635, 8.065506316323548}}},
        {{{27.868876552746237, 8.204837030780652},
          {25.717219138186557, 8.057829747583874},
          {21.413904309067206, 8.057829747583874}}},
        {{{27.795084971874736, 8.263160757613477},
          {26.552824984374855, 8.179213704945203},
          {24.68943500312503, 8.083731307186588},
          {20.96265504062538, 8.083731307186588}}},
    };
    for (const Case& c : cases) {
        const std::size_t n = c.expected.size();
        std::vector<int> ranks;
        for (std::size_t i = 0; i < n; ++i) ranks.push_back(int(i) + 1);
        const std::vector<Skill> after = PlackettLuce(std::vector<Skill>(n), ranks);
        ASSERT_EQ(after.size(), n);
        for (std::size_t i = 0; i < n; ++i) {
            EXPECT_NEAR(after[i].mu, c.expected[i].mu, 1e-9) << n << " players, " << i;
            EXPECT_NEAR(after[i].sigma, c.expected[i].sigma, 1e-9) << n << " players, " << i;
        }
    }
    // A tie of equals changes no mean; ranks that do not fit change nothing.
    const auto tie = PlackettLuce(std::vector<Skill>(2), {1, 1});
    EXPECT_NEAR(tie[0].mu, 25, 1e-12);
    EXPECT_NEAR(tie[1].mu, 25, 1e-12);
    EXPECT_EQ(PlackettLuce(std::vector<Skill>(3), {1, 2}).at(0).mu, 25);
}

// Those who finish by place, then who resigned (later above earlier),
// then who left.
TEST(RanksOfTest, FinishedResignedLeft) {
    const std::vector<Outcome> game = {
        {0, 10, false}, // resigned early
        {2, -1, false}, // second home
        {0, -1, true},  // left, stood in for
        {0, 40, false}, // resigned later
        {1, -1, false}, // first home
    };
    EXPECT_EQ(RanksOf(game), (std::vector<int>{4, 2, 5, 3, 1}));
    EXPECT_EQ(RanksOf({{0, -1, true}, {0, -1, true}, {1, -1, false}}), (std::vector<int>{2, 2, 1}));
}

} // namespace
