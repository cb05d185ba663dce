// The moves in words, as the move list writes them: a cell is a letter for
// its column and a number for its row, counted from the board's top left
// in the board's own coordinates (the square a1-p16; the star, whose rows
// are offset, a1-m17 over the cells it has), and a move is its start, each
// landing of its jumps and its end, joined by a plain "-": "d2-e3",
// "c3-e3-e5".
#pragma once

#include "UnitTahy.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace gubra {

// The board's columns and rows: 16 x 16 for the square, 13 x 17 for the star.
int NotationColumns(bool square);
int NotationRows(bool square);

std::string CellName(int x, int y);
std::string MoveText(const std::vector<CellPos>& path);
// The cells of a move written so, each on the board; none for anything
// else (a cell off the board, an empty name, a stray character, fewer than
// two cells).
std::optional<std::vector<CellPos>> ParseMoveText(bool square, std::string_view text);

} // namespace gubra
