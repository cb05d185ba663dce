// Game 5 of the square match between Mistr and Pokročilý at seed 7, saved
// when it reached the move limit: both circled in the middle for almost a
// thousand moves, each with one piece left at home in the other's camp.
#pragma once

#include "GameFile.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <variant>

namespace gubra::test {

inline GameFile StalledGame() {
    std::ifstream in(GUBRA_STALLS_DIR "/square-2-seed7-game5.gubra", std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    auto parsed = ParseGameFile(text.str());
    EXPECT_TRUE(std::holds_alternative<GameFile>(parsed));
    return std::get<GameFile>(parsed);
}

} // namespace gubra::test
