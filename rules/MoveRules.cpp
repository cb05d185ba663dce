// Steps, jumps, usable cells, target camps and the finished test.
#include "UnitTahy.h"

namespace gubra {

namespace {

// Square board, directions 1..8 clockwise from up.
constexpr std::array<int, 9> SquareDX{0, 0, 1, 1, 1, 0, -1, -1, -1};
// Entry 0 is padding, so that a direction serves as its own index. Rows count downwards: direction
// 1 is (0, -1), one row up.
constexpr std::array<int, 9> SquareDY{0, -1, -1, 0, 1, 1, 1, 0, -1};

// Star board, directions 1..6 clockwise from up-left. The slanting steps
// shift by one column on odd rows, which lie half a cell to the right.
constexpr std::array<int, 7> StarDXEven{0, -1, 0, 1, 0, -1, -1};
constexpr std::array<int, 7> StarDY{0, -1, -1, 0, 1, 1, 0};
// Marks the four slanting directions, which alone take the odd-row shift. Direction 2 leads from
// (5, 4) to (5, 3), but from (5, 3), on an odd row, to (6, 2).
constexpr std::array<int, 7> StarSlants{0, 1, 1, 0, 1, 1, 0};

struct Forbidden {
    std::array<std::uint8_t, 4> camps;
    int count;
};

// Lists the camps closed to a player; only the first `count` entries are read. His target camp is
// never among them: on the star board player 1 heads for camp 4 and is kept out of 2, 3, 5 and 6.
// A player number without a case gets an empty list, so no camp is closed to him.
Forbidden ForbiddenCamps(bool square, std::uint8_t player) {
    if (square) {
        if (player == 1 || player == 3) return {{2, 4, 0, 0}, 2};
        if (player == 2 || player == 4) return {{1, 3, 0, 0}, 2};
        return {{0, 0, 0, 0}, 0};
    }
    switch (player) {
    case 1:
        return {{2, 3, 5, 6}, 4};
    case 2:
        return {{1, 2, 4, 5}, 4};
    case 3:
        return {{1, 3, 4, 6}, 4};
    default:
        return {{0, 0, 0, 0}, 0};
    }
}

bool InGrid(std::int32_t x, std::int32_t y) {
    return x >= 1 && x <= GridColumns && y >= 1 && y <= GridRows;
}

} // namespace

bool UnitTahy::StepCell(std::uint8_t d, std::int32_t x, std::int32_t y, std::int32_t& nx,
                        std::int32_t& ny) const {
    // These inputs have no entry in the table, so the rule answers them directly. Either way nx
    // and ny stay untouched when there is no step.
    if (d < 1 || d > 8 || !InGrid(x, y)) return StepCellByRule(d, x, y, nx, ny);
    const CellPos c = step_[d][x][y];
    // Columns count from 1, so x = 0 can stand for "no step".
    if (c.x == 0) return false;
    nx = c.x;
    ny = c.y;
    return true;
}

bool UnitTahy::StepCellByRule(std::uint8_t d, std::int32_t x, std::int32_t y, std::int32_t& nx,
                              std::int32_t& ny) const {
    std::int32_t sx = 0;
    std::int32_t sy = 0;
    if (IsSquareBoard()) {
        if (d < 1 || d > 8) return false;
        sx = x + SquareDX[d];
        sy = y + SquareDY[d];
    } else {
        if (d < 1 || d > 6) return false;
        const int m = (y % 2 != 0) ? 1 : 0;
        sx = x + StarDXEven[d] + StarSlants[d] * m;
        sy = y + StarDY[d];
    }
    // Only the board's size is tested here. A cell within it may still be Field::None, which the
    // usable-cell test rejects later.
    if (sx < 1 || sx > BoardWidth || sy < 1 || sy > BoardHeight) return false;
    nx = sx;
    ny = sy;
    return true;
}

bool UnitTahy::StepTarget(std::uint8_t d, std::int32_t x, std::int32_t y, std::int32_t& nx,
                          std::int32_t& ny) const {
    nx = x;
    ny = y;
    // A direction without a step leaves nx and ny on the start cell. Where a piece stands there,
    // as in HasFinished, the occupancy test below then answers false.
    StepCell(d, x, y, nx, ny);
    if (!InGrid(nx, ny)) return false;
    return Occupied[nx][ny] == 0 && IsUsableCell(nx, ny);
}

bool UnitTahy::JumpTarget(std::uint8_t d, std::int32_t x, std::int32_t y, std::int32_t& nx,
                          std::int32_t& ny) const {
    nx = x;
    ny = y;
    if (d >= 1 && d <= 8 && InGrid(x, y)) {
        CellPos land{x, y};
        const bool jumps = JumpFromTables(d, x, y, land);
        nx = land.x;
        ny = land.y;
        return jumps;
    }
    std::int32_t ox = 0;
    std::int32_t oy = 0;
    // The landing is the step cell's own step cell, so both lie in the grid
    // exactly when the landing does.
    if (!StepCell(d, x, y, ox, oy)) return false;
    std::int32_t lx = 0;
    std::int32_t ly = 0;
    if (!StepCell(d, ox, oy, lx, ly)) return false;
    nx = lx;
    ny = ly;
    // The cell jumped over may hold anybody's piece and need not be usable itself; the landing
    // must be empty and open to CurrentPlayer. nx and ny name the landing even when the answer is
    // false.
    return Occupied[ox][oy] != 0 && Occupied[lx][ly] == 0 && IsUsableCell(lx, ly);
}

bool UnitTahy::IsUsableCellByScan(std::int32_t x, std::int32_t y, std::uint8_t player) const {
    if (!InGrid(x, y) || CellKind[x][y] == Field::None) return false;
    const Forbidden f = ForbiddenCamps(IsSquareBoard(), player);
    bool forbidden = false;
    for (int i = 1; i <= PieceCount && !forbidden; ++i)
        for (int k = 0; k < f.count; ++k)
            if (Camps[f.camps[k]][i] == CellPos{x, y}) forbidden = true;
    if (!forbidden) return true;
    // On the star board a rim cell stays usable even inside a closed camp; the square board has no
    // such exception.
    if (IsSquareBoard()) return false;
    for (int k = 1; k <= 24; ++k)
        if (RimCells[k] == CellPos{x, y}) return true;
    return false;
}

// Fills the tables from the ByRule and ByScan versions, never from the cached lookups, so old
// entries cannot leak into new ones. It has to run again whenever the board's size or shape, its
// camps, rim cells or piece count change, or StepCell, IsUsableCell and InTargetCamp go on
// answering for the former board.
void UnitTahy::RefreshCellTables() {
    for (std::uint8_t d = 1; d <= 8; ++d)
        for (int x = 1; x <= GridColumns; ++x)
            for (int y = 1; y <= GridRows; ++y) {
                std::int32_t nx = 0, ny = 0;
                step_[d][x][y] = StepCellByRule(d, x, y, nx, ny) ? CellPos{nx, ny} : CellPos{};
            }
    for (std::uint8_t p = 1; p <= 4; ++p)
        for (int x = 1; x <= GridColumns; ++x)
            for (int y = 1; y <= GridRows; ++y) {
                usable_[p][x][y] = IsUsableCellByScan(x, y, p) ? 1 : 0;
                inTarget_[p][x][y] = InTargetCampByScan(x, y, p) ? 1 : 0;
            }
}

bool UnitTahy::IsUsableCell(std::int32_t x, std::int32_t y) const {
    if (!InGrid(x, y)) return false;
    // Only players 1 to 4 have tables. For another number the scan finds no closed camps, so every
    // existing cell counts as usable.
    if (CurrentPlayer < 1 || CurrentPlayer > 4) return IsUsableCellByScan(x, y, CurrentPlayer);
    return usable_[CurrentPlayer][x][y] != 0;
}

std::uint8_t UnitTahy::TargetCampOf(std::uint8_t p) const {
    if (IsSquareBoard()) {
        constexpr std::array<std::uint8_t, 5> camps{0, 3, 4, 1, 2};
        return p <= 4 ? camps[p] : 0;
    }
    // 0 means no target camp. Player 4 gets it on the star board, and so is never in a target camp
    // and never finished.
    constexpr std::array<std::uint8_t, 4> camps{0, 4, 6, 2};
    return p <= 3 ? camps[p] : 0;
}

bool UnitTahy::InTargetCamp(std::int32_t x, std::int32_t y) const {
    if (!InGrid(x, y)) return false;
    if (CurrentPlayer < 1 || CurrentPlayer > 4) return InTargetCampByScan(x, y, CurrentPlayer);
    return inTarget_[CurrentPlayer][x][y] != 0;
}

bool UnitTahy::InTargetCampByScan(std::int32_t x, std::int32_t y, std::uint8_t player) const {
    const std::uint8_t t = TargetCampOf(player);
    if (t == 0) return false;
    for (int i = 1; i <= PieceCount; ++i)
        if (Camps[t][i] == CellPos{x, y}) return true;
    return false;
}

bool UnitTahy::OwnedBy(CellPos c, std::uint8_t player) const {
    for (int k = 1; k <= PieceCount; ++k)
        if (Pieces[player][k] == c) return true;
    return false;
}

bool UnitTahy::HasFinished() const {
    const std::uint8_t t = TargetCampOf(CurrentPlayer);
    if (t == 0 || CurrentPlayer > 4) return false;
    for (int i = 1; i <= PieceCount; ++i) {
        const CellPos c = Camps[t][i];
        if (Occupied[c.x][c.y] == 0) return false;
        if (OwnedBy(c, CurrentPlayer)) continue;
        // A resigned player's pieces never move again: they fill the cell
        // for good, wherever they could still go.
        bool resigned = false;
        for (std::uint8_t r = 1; r <= 4 && !resigned; ++r)
            resigned = Resigned[r] && r != CurrentPlayer && OwnedBy(c, r);
        if (resigned) continue;
        for (std::uint8_t d = 1; d <= DirectionCount; ++d) {
            std::int32_t nx = 0;
            std::int32_t ny = 0;
            // Both tests ask what CurrentPlayer could do from this cell, not what the piece's
            // owner could. One open step or jump is enough to leave the game unfinished, since the
            // cell might still be vacated.
            if (StepTarget(d, c.x, c.y, nx, ny) || JumpTarget(d, c.x, c.y, nx, ny)) return false;
        }
    }
    return true;
}

Grid<std::uint8_t> PieceOwners(const UnitTahy& tahy) {
    Grid<std::uint8_t> owner{};
    for (int p = 1; p <= 4; ++p) {
        // Absent players are skipped so that whatever their piece slots hold leaves no mark. In
        // the result 0 means an empty cell.
        if (!TakesPart(p, tahy.PlayerCount)) continue;
        for (int i = 1; i <= tahy.PieceCount; ++i) {
            const CellPos c = tahy.Pieces[std::size_t(p)][std::size_t(i)];
            owner[c.x][c.y] = std::uint8_t(p);
        }
    }
    return owner;
}

} // namespace gubra
