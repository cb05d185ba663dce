// The statistics: what each kind of finished game adds, and a file that a
// damaged line cannot spoil.
#include "Statistics.h"

#include <gtest/gtest.h>

using namespace gubra;

namespace {

using Seat = FinishedGame::Seat;

struct Case {
    const char* what;
    FinishedGame game;
    // What the game adds for "EVA" on its board, and against strength 2.
    PlayerRecord eva;
    VersusRecord evaVersusAdvanced;
};

} // namespace

TEST(Statistics, WhatEachGameAdds) {
    const Case cases[] = {
        {"hot-seat, Eva first in 40 moves",
         {true, {{"EVA", 1, false, 40}, {"#3", 2, false, 44}}},
         {1, {1, 0, 0, 0}, 0, 1, 40},
         {}},
        {"hot-seat on the star, Eva resigned",
         {false, {{"#1", 1, false, 50}, {"EVA", 3, true, 12}, {"#3", 2, false, 61}}},
         {1, {0, 0, 0, 0}, 1, 0, 0},
         {}},
        {"against the Advanced computer, Eva won",
         {true, {{"EVA", 1, false, 38}, {"#3", 2, false, 41, true, 2}}},
         {1, {1, 0, 0, 0}, 0, 1, 38},
         {1, 1, 0}},
        {"against the Advanced computer, Eva resigned",
         {true, {{"EVA", 2, true, 9}, {"#3", 1, false, 30, true, 2}}},
         {1, {0, 0, 0, 0}, 1, 0, 0},
         {1, 0, 1}},
        {"at a server's table, the computer stood in for Eva and came second",
         {true, {{"#1", 1, false, 50}, {"EVA", 2, false, 42, false, 0, true}}},
         {1, {0, 0, 0, 0}, 0, 0, 0, 1},
         {}},
        {"against the Master, Eva second of four",
         {true,
          {{"#1", 1, false, 50, true, 3},
           {"EVA", 2, false, 55},
           {"#3", 3, false, 60, true, 3},
           {"#4", 4, false, 61, true, 3}}},
         {1, {0, 1, 0, 0}, 0, 1, 55},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Statistics s;
        s.Count(c.game);
        EXPECT_EQ(s.Players().at({"EVA", c.game.square}), c.eva);
        const auto versus = s.Versus().find({"EVA", 2});
        EXPECT_EQ(versus == s.Versus().end() ? VersusRecord{} : versus->second,
                  c.evaVersusAdvanced);
        // Computers are never counted as players.
        for (const Seat& seat : c.game.seats)
            if (seat.computer) {
                EXPECT_EQ(s.Players().count({seat.name, c.game.square}), 0u);
            }
        // What is written reads back the same.
        const Statistics back = Statistics::Read(s.Write());
        EXPECT_EQ(back.Players(), s.Players());
        EXPECT_EQ(back.Versus(), s.Versus());
    }
    // Games add up.
    Statistics s;
    for (const Case& c : cases) s.Count(c.game);
    const PlayerRecord& square = s.Players().at({"EVA", true});
    EXPECT_EQ(square.played, 5);
    EXPECT_EQ(square.finished, 3);
    EXPECT_EQ(square.stoodIn, 1);
    EXPECT_EQ(square.moves, 40 + 38 + 55);
    EXPECT_EQ(s.Versus().at({"EVA", 3}), (VersusRecord{1, 0, 0}));
    s.Clear();
    EXPECT_TRUE(s.Empty());
}

// A damaged line is dropped, the rest kept.
TEST(Statistics, ADamagedLineIsLeftOut) {
    const std::string text = "# Gubra statistics 1\n"
                             "player\tsquare\tEVA\t3\t1\t1\t0\t0\t1\t2\t90\n"
                             "player\tsquare\tADAM\t3\t1\t1\t0\t0\t1\t2\n"   // a count short
                             "player\tround\tADAM\t1\t1\t0\t0\t0\t0\t1\t9\n" // no such board
                             "player\tstar\tADAM\t1\t1\t1\t0\t0\t0\t1\t9\n"  // two places, one game
                             "player\tstar\tADAM\t1\t-1\t0\t0\t0\t0\t0\t0\n" // a sign
                             "player\tstar\tADAM\t1\t01\t0\t0\t0\t0\t1\t9\n" // a leading zero
                             "versus\t4\tEVA\t1\t1\t0\n"                     // no such strength
                             "versus\t2\tEVA\t1\t1\t1\n"                     // won and resigned
                             "versus\t1\tEVA\t2\t1\t0\n"
                             "player\tstar\tIVA\t2\t1\t0\t0\t0\t0\t1\t30\n"
                             "stoodin\tstar\tIVA\t1\n"
                             "stoodin\tsquare\tEVA\t1\n"  // more than his unplaced games
                             "stoodin\tstar\tNOBODY\t1\n" // no such player
                             "\xff\xfe garbage\n"
                             "player\tstar\t\t1\t1\t0\t0\t0\t0\t1\t9\n"       // no name
                             "player\tstar\tZUZANA\t2\t0\t1\t0\t0\t1\t1\t70"; // no line end
    const Statistics s = Statistics::Read(text);
    ASSERT_EQ(s.Players().size(), 3u);
    EXPECT_EQ(s.Players().at({"EVA", true}), (PlayerRecord{3, {1, 1, 0, 0}, 1, 2, 90}));
    EXPECT_EQ(s.Players().at({"IVA", false}), (PlayerRecord{2, {1, 0, 0, 0}, 0, 1, 30, 1}));
    EXPECT_EQ(s.Players().at({"ZUZANA", false}), (PlayerRecord{2, {0, 1, 0, 0}, 1, 1, 70}));
    ASSERT_EQ(s.Versus().size(), 1u);
    EXPECT_EQ(s.Versus().at({"EVA", 1}), (VersusRecord{2, 1, 0}));
}
