// Small helpers for building positions in tests.
#pragma once

#include "UnitTahy.h"

#include <string>
#include <vector>

namespace gubra::test {

// A fresh game as a new game would set it up; player 1 to move.
inline void NewGame(UnitTahy& g, bool square, int players) {
    g.PlayerCount = static_cast<std::uint8_t>(players);
    g.CurrentPlayer = 1;
    if (square) {
        g.PieceCount = players == 4 ? 13 : 19;
        g.SetUpSquareBoard();
    } else {
        g.PieceCount = 15;
        g.SetUpStarBoard();
    }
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

inline std::string Show(CellPos c) {
    return "(" + std::to_string(c.x) + ", " + std::to_string(c.y) + ")";
}

} // namespace gubra::test
