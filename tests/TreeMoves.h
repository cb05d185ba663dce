// The rules' own moves, as the generators on sets of cells are checked
// against: each step, and every node but the root of each piece's jump tree.
#pragma once

#include "SearchBoard.h"
#include "UnitTahy.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace gubra::test {

inline std::vector<SearchMove> SortedMoves(std::vector<SearchMove> m) {
    std::sort(m.begin(), m.end(), [](SearchMove a, SearchMove b) {
        return a.from != b.from ? a.from < b.from : a.to < b.to;
    });
    return m;
}

inline std::vector<SearchMove> TreeMoves(UnitTahy& g) {
    std::vector<SearchMove> out;
    const std::uint8_t p = g.CurrentPlayer;
    for (int i = 1; i <= g.PieceCount; ++i) {
        const CellPos a = g.Pieces[p][i];
        for (std::uint8_t d = 1; d <= g.DirectionCount; ++d) {
            std::int32_t nx = 0, ny = 0;
            if (g.StepTarget(d, a.x, a.y, nx, ny))
                out.push_back({CellOf(a.x, a.y), CellOf(nx, ny)});
        }
        g.UpdateTargetPoint();
        g.CreateJumpRoot(a.x, a.y);
        g.ExpandJumpNode(g.JumpTreeRoot);
        std::vector<const JumpNode*> stack{g.JumpTreeRoot};
        while (!stack.empty()) {
            const JumpNode* n = stack.back();
            stack.pop_back();
            if (n != g.JumpTreeRoot) out.push_back({CellOf(a.x, a.y), CellOf(n->X, n->Y)});
            for (int d = 1; d <= g.DirectionCount; ++d)
                if (n->Child[std::size_t(d)]) stack.push_back(n->Child[std::size_t(d)]);
        }
        g.FreeJumpTree(g.JumpTreeRoot);
    }
    return SortedMoves(out);
}

} // namespace gubra::test
