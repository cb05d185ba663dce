/*
 * Writes a move as cell names joined by dashes and reads such text back. Reading checks the
 * board's outer columns and rows only, not whether the star has the cell or the rules allow the
 * move.
 */
#include "MoveNotation.h"

namespace gubra {

int NotationColumns(bool square) {
    return square ? 16 : 13;
}

int NotationRows(bool square) {
    return square ? 16 : 17;
}

std::string CellName(int x, int y) {
    // Column 1 gives 'a'. The coordinates are not checked here.
    std::string name(1, char('a' + x - 1));
    name += std::to_string(y);
    return name;
}

std::string MoveText(const std::vector<CellPos>& path) {
    std::string text;
    for (const CellPos& c : path) {
        if (!text.empty()) text += '-';
        text += CellName(c.x, c.y);
    }
    return text;
}

std::optional<std::vector<CellPos>> ParseMoveText(bool square, std::string_view text) {
    std::vector<CellPos> path;
    while (true) {
        if (text.empty() || text[0] < 'a' || text[0] >= 'a' + NotationColumns(square))
            return std::nullopt;
        const int x = text[0] - 'a' + 1;
        std::size_t i = 1;
        // Stays 0 when no digit follows and is then refused. Of "a123" two digits are taken,
        // giving 12, and the 3 left over fails the test for a dash.
        int y = 0;
        // One or two digits, no leading zero.
        while (i < text.size() && i < 3 && text[i] >= '0' && text[i] <= '9') {
            if (i == 1 && text[i] == '0') return std::nullopt;
            y = y * 10 + (text[i] - '0');
            ++i;
        }
        if (y < 1 || y > NotationRows(square)) return std::nullopt;
        path.push_back({x, y});
        text.remove_prefix(i);
        if (text.empty()) break;
        if (text[0] != '-') return std::nullopt;
        // After a trailing dash the text is empty, which the top of the loop refuses.
        text.remove_prefix(1);
    }
    if (path.size() < 2) return std::nullopt;
    return path;
}

} // namespace gubra
