// The moves in words: every move of the kept computer games written with
// its landings and read back to the same cells, and what is no move.
#include "MoveNotation.h"
#include "GameFile.h"
#include "RecordingView.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

using namespace gubra;
using gubra::test::RecordingView;

TEST(MoveNotation, WhatIsAMoveAndWhatIsNot) {
    struct Case {
        bool square;
        const char* text;
        std::vector<CellPos> path; // empty: no move
    };
    const Case cases[] = {
        {true, "d2-e3", {{4, 2}, {5, 3}}},
        {true, "c3-e3-e5", {{3, 3}, {5, 3}, {5, 5}}},
        {true, "p16-a1", {{16, 16}, {1, 1}}},
        {false, "m17-a1", {{13, 17}, {1, 1}}},
        {true, "a17-a1", {}}, // the square has 16 rows
        {false, "n1-a1", {}}, // the star 13 columns
        {true, "q1-a1", {}},
        {true, "d2", {}}, // one cell
        {true, "d2-", {}},
        {true, "-d2-e3", {}},
        {true, "d0-e3", {}},
        {true, "d02-e3", {}}, // a leading zero
        {true, "D2-E3", {}},  // capitals
        {true, "d2–e3", {}},  // an en dash
        {true, "d2 - e3", {}},
        {true, "d123-e3", {}},
        {true, "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const auto parsed = ParseMoveText(c.square, c.text);
        if (c.path.empty()) {
            EXPECT_FALSE(parsed);
            continue;
        }
        ASSERT_TRUE(parsed);
        EXPECT_EQ(*parsed, c.path);
        EXPECT_EQ(MoveText(*parsed), c.text);
    }
}

// The chains of several landings the player to move has, each written and
// read back.
int Chains(const TurnFlow& flow, bool square) {
    int chains = 0;
    for (int x = 1; x <= flow.Tahy.BoardWidth; ++x)
        for (int y = 1; y <= flow.Tahy.BoardHeight; ++y)
            for (int tx = 1; tx <= flow.Tahy.BoardWidth; ++tx)
                for (int ty = 1; ty <= flow.Tahy.BoardHeight; ++ty) {
                    const std::vector<CellPos> path = flow.MovePath({x, y, tx, ty});
                    if (path.size() <= 2) continue;
                    ++chains;
                    const auto back = ParseMoveText(square, MoveText(path));
                    EXPECT_TRUE(back && *back == path) << MoveText(path);
                }
    return chains;
}

// Each move of the five kept games, in the position it was made in: its
// start, landings and end written and read back to the very cells.
TEST(MoveNotation, TheKeptGamesReadBack) {
    for (const auto& [board, players] :
         {std::pair{"square", 1}, std::pair{"square", 2}, std::pair{"square", 4},
          std::pair{"star", 1}, std::pair{"star", 3}}) {
        SCOPED_TRACE(std::string(board) + std::to_string(players));
        const bool square = std::string_view(board) == "square";
        RecordingView view;
        TurnFlow flow(view);
        flow.MMNactiStandardClick();
        auto parsed = ParseGameFile("board " + std::string(board) + "\nplayers " +
                                    std::to_string(players) + "\n");
        ASSERT_FALSE(ReplayGame(flow, std::get<GameFile>(parsed)));
        std::ifstream in(std::string(GUBRA_GOLDEN_DIR) + "/" + board + std::to_string(players) +
                         ".txt");
        std::string line;
        int moves = 0, chains = 0;
        while (std::getline(in, line)) {
            std::istringstream words(line);
            std::string word;
            int player = 0;
            MoveRecord m{};
            if (!(words >> word >> player >> m.FromX >> m.FromY >> m.ToX >> m.ToY) ||
                word != "move")
                continue;
            const std::vector<CellPos> path = flow.MovePath(m);
            ASSERT_GE(path.size(), 2u) << line;
            EXPECT_EQ(path.front(), (CellPos{m.FromX, m.FromY})) << line;
            EXPECT_EQ(path.back(), (CellPos{m.ToX, m.ToY})) << line;
            const auto back = ParseMoveText(square, MoveText(path));
            ASSERT_TRUE(back) << MoveText(path);
            EXPECT_EQ(*back, path) << MoveText(path);
            // Some moves into the game, every chain of several landings the
            // player to move has.
            if (moves == 6) chains = Chains(flow, square);
            ASSERT_EQ(flow.PlayRecordedMove(m), MoveFault::None) << line;
            ++moves;
        }
        EXPECT_GT(moves, 10);
        EXPECT_GT(chains, 0);
    }
}
