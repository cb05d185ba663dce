// Small helpers for building positions in tests.
#pragma once

#include "UnitTahy.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <utility>
#include <vector>

namespace gubra::test {

// A set-up for parameterised tests: square board or not, and the players.
using SetUpParam = std::pair<bool, int>;
// The five standard set-ups.
inline const std::vector<SetUpParam> EverySetUp{
    {true, 1}, {true, 2}, {true, 4}, {false, 1}, {false, 3}};
// The set-ups where other players take part.
inline const std::vector<SetUpParam> SetUpsWithOthers{{true, 2}, {true, 4}, {false, 3}};
// Test names such as "square4" and "star1".
inline std::string SetUpName(const ::testing::TestParamInfo<SetUpParam>& info) {
    return std::string(info.param.first ? "square" : "star") + std::to_string(info.param.second);
}

// A fresh game as a new game would set it up; player 1 to move.
inline void NewGame(UnitTahy& g, bool square, int players) {
    g.CurrentPlayer = 1;
    g.SetUpBoard(square, static_cast<std::uint8_t>(players));
}

// Takes every piece off the board; the piece lists keep their cells.
inline void ClearBoard(UnitTahy& g) {
    for (auto& column : g.Occupied) column.fill(0);
}

// Puts piece i of player p on (x, y).
inline void Put(UnitTahy& g, int p, int i, int x, int y) {
    g.Pieces[p][i] = {x, y};
    g.Occupied[x][y] = 1;
}

// Puts pieces 1..n of player p on the listed cells.
inline void PutAll(UnitTahy& g, int p, const std::vector<CellPos>& cells) {
    for (std::size_t i = 0; i < cells.size(); ++i)
        Put(g, p, static_cast<int>(i) + 1, cells[i].x, cells[i].y);
}

// The players on the board for a player count, in turn order.
inline std::vector<int> Seats(int players) {
    switch (players) {
    case 1:
        return {1};
    case 2:
        return {1, 3};
    case 3:
        return {1, 2, 3};
    default:
        return {1, 2, 3, 4};
    }
}

// Puts every playing player's pieces on random cells open to him.
inline void Scatter(UnitTahy& g, std::mt19937& rng) {
    ClearBoard(g);
    for (int p : Seats(g.PlayerCount)) {
        g.CurrentPlayer = static_cast<std::uint8_t>(p);
        for (int i = 1; i <= g.PieceCount; ++i)
            for (;;) {
                const int x = 1 + int(rng() % std::uint32_t(g.BoardWidth));
                const int y = 1 + int(rng() % std::uint32_t(g.BoardHeight));
                if (g.Occupied[x][y] || !g.IsUsableCell(x, y)) continue;
                Put(g, p, i, x, y);
                break;
            }
    }
}

inline std::string Show(CellPos c) {
    // Appended piece by piece: g++ 12 warns falsely (-Wrestrict) about a
    // literal + std::string temporary.
    std::string s(1, '(');
    s += std::to_string(c.x);
    s += ", ";
    s += std::to_string(c.y);
    s += ')';
    return s;
}

} // namespace gubra::test
