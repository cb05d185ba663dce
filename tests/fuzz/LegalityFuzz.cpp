// libFuzzer target for the one legality of the game: the input places every
// player's pieces (two bytes a piece pick a cell among those open to him),
// picks the side to move, and its tail is moves as a peer might send them,
// any coordinates. The generator on sets of cells must give exactly the
// rules' jump tree's moves, and IsLegalMove exactly its answer.
#include "LegalMoves.h"
#include "TreeMoves.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

using namespace gubra;

struct Input {
    const std::uint8_t* data;
    std::size_t size;
    std::size_t at = 0;
    bool Done() const { return at >= size; }
    std::uint8_t Byte() { return at < size ? data[at++] : 0; }
};

using test::SortedMoves;
using test::TreeMoves;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Input in{data, size};
    static const std::pair<bool, int> setUps[] = {
        {true, 1}, {true, 2}, {true, 4}, {false, 1}, {false, 3}};
    const auto [square, players] = setUps[in.Byte() % 5];
    UnitTahy g;
    g.CurrentPlayer = 1;
    g.SetUpBoard(square, static_cast<std::uint8_t>(players));
    // An input that runs out keeps the start's pieces from there on.
    for (auto& column : g.Occupied) column.fill(0);
    for (std::uint8_t p = 1; p <= 4; ++p) {
        if (!TakesPart(p, g.PlayerCount)) continue;
        for (int i = 1; i <= g.PieceCount; ++i) {
            const CellPos start = g.Pieces[p][i];
            if (in.Done() || g.Occupied[start.x][start.y]) {
                // Its own start, or the first free cell open to him.
                CellPos c = start;
                for (int k = 0; g.Occupied[c.x][c.y] && k < GridColumns * GridRows; ++k) {
                    c = {1 + k / GridRows, 1 + k % GridRows};
                    if (c.x > g.BoardWidth || c.y > g.BoardHeight ||
                        g.CellKind[c.x][c.y] == Field::None || !g.UsableFor(p, c.x, c.y))
                        c = start;
                }
                g.Pieces[p][i] = c;
                g.Occupied[c.x][c.y] = 1;
                continue;
            }
            const int pick = (in.Byte() << 8 | in.Byte()) % (g.BoardWidth * g.BoardHeight);
            CellPos c{1 + pick % g.BoardWidth, 1 + pick / g.BoardWidth};
            if (g.CellKind[c.x][c.y] == Field::None || g.Occupied[c.x][c.y] ||
                !g.UsableFor(p, c.x, c.y))
                c = start;
            g.Pieces[p][i] = c;
            g.Occupied[c.x][c.y] = 1;
        }
    }
    const std::vector<int> seats = players == 1   ? std::vector<int>{1}
                                   : players == 2 ? std::vector<int>{1, 3}
                                   : players == 3 ? std::vector<int>{1, 2, 3}
                                                  : std::vector<int>{1, 2, 3, 4};
    g.CurrentPlayer = static_cast<std::uint8_t>(seats[in.Byte() % seats.size()]);

    const SearchBoard board(g);
    MoveList list;
    BitMoveGen gen;
    gen.Generate(BitBoard(board), list);
    const std::vector<SearchMove> expected = TreeMoves(g);
    if (SortedMoves({list.begin(), list.end()}) != expected) std::abort();
    if (HasAnyMove(board) != !expected.empty()) std::abort();
    while (!in.Done()) {
        const auto coordinate = [&] { return int(std::int8_t(in.Byte())) % 24; };
        const MoveRecord m{coordinate(), coordinate(), coordinate(), coordinate()};
        bool legal = false;
        if (m.FromX >= 1 && m.FromX <= GridColumns && m.FromY >= 1 && m.FromY <= GridRows &&
            m.ToX >= 1 && m.ToX <= GridColumns && m.ToY >= 1 && m.ToY <= GridRows)
            legal = std::binary_search(expected.begin(), expected.end(), ToSearchMove(m),
                                       [](SearchMove a, SearchMove b) {
                                           return a.from != b.from ? a.from < b.from : a.to < b.to;
                                       });
        if (IsLegalMove(board, m) != legal) std::abort();
    }
    return 0;
}
