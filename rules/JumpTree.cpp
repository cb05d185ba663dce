// The jump tree of one piece, the target point it is measured against, and
// the legality of a whole move.
#include "UnitTahy.h"

#include <cassert>
#include <cmath>

namespace gubra {

namespace {

std::int64_t SquaredDistance(CellPos a, std::int32_t x, std::int32_t y) {
    const std::int64_t dx = a.x - x;
    const std::int64_t dy = a.y - y;
    return dx * dx + dy * dy;
}

// Square roots and their difference in extended precision, stored as double,
// so equal squared distances always give equal values. Every distance on the
// boards is the root of a small integer, so the roots come from a table.
constexpr std::int64_t RootTableSize = 16 * 16 + 17 * 17 + 1;

const std::array<long double, RootTableSize>& RootTable() {
    static const auto table = [] {
        std::array<long double, RootTableSize> t{};
        for (std::int64_t i = 0; i < RootTableSize; ++i)
            t[i] = std::sqrt(static_cast<long double>(i));
        return t;
    }();
    return table;
}

long double Root(std::int64_t squared) {
    if (squared >= 0 && squared < RootTableSize) return RootTable()[squared];
    return std::sqrt(static_cast<long double>(squared));
}

} // namespace

void UnitTahy::UpdateTargetPoint() {
    static constexpr std::array<CellPos, 5> SquareTips{
        {{0, 0}, {16, 16}, {1, 16}, {1, 1}, {16, 1}}};
    static constexpr std::array<CellPos, 5> StarTips{{{0, 0}, {7, 1}, {13, 13}, {1, 13}, {0, 0}}};
    const std::uint8_t p = CurrentPlayer <= 4 ? CurrentPlayer : 0;
    CampTip = IsSquareBoard() ? SquareTips[p] : StarTips[p];

    const std::uint8_t camp = TargetCampOf(CurrentPlayer);
    std::int64_t sumX = 0;
    std::int64_t sumY = 0;
    int count = 0;
    for (int k = 1; k <= PieceCount && camp != 0; ++k) {
        const CellPos c = Camps[camp][k];
        if (Occupied[c.x][c.y] == 0) {
            ++count;
            sumX += c.x;
            sumY += c.y;
        }
    }
    if (count == 0) {
        TargetPoint = CampTip;
        return;
    }
    // nearbyint rounds halves to even under the default rounding mode.
    TargetPoint.x = static_cast<std::int32_t>(std::nearbyint(static_cast<double>(sumX) / count));
    TargetPoint.y = static_cast<std::int32_t>(std::nearbyint(static_cast<double>(sumY) / count));
}

void UnitTahy::FillNode(JumpNode& n, std::int32_t x, std::int32_t y, const JumpNode* root) const {
    n.X = x;
    n.Y = y;
    n.InTarget = InTargetCamp(x, y);
    n.Distance = static_cast<double>(Root(SquaredDistance(TargetPoint, x, y)));
    if (!root) {
        n.Progress = -1.0;
    } else {
        const long double rootTip = root == JumpTreeRoot
                                        ? rootTipDistance_
                                        : Root(SquaredDistance(CampTip, root->X, root->Y));
        n.Progress = static_cast<double>(rootTip - Root(SquaredDistance(CampTip, x, y)));
    }
    n.Child.fill(nullptr);
}

JumpNode* UnitTahy::NewNode() {
    JumpNode* n = nullptr;
    if (top_ == chunks_.size() * ChunkSize && !released_.empty()) {
        n = released_.back();
        released_.pop_back();
    } else {
        const std::size_t chunk = top_ / ChunkSize;
        if (chunk == chunks_.size()) chunks_.push_back(std::make_unique<JumpNode[]>(ChunkSize));
        n = &chunks_[chunk][top_ % ChunkSize];
        ++top_;
    }
    n->Live = true;
    ++live_;
    return n;
}

void UnitTahy::NextTreeStamp() {
    if (++treeStamp_ == 0) { // wrapped: old stamps could look current
        for (auto& column : inTree_) column.fill(0);
        treeStamp_ = 1;
    }
}

void UnitTahy::MarkJumpReach(std::int32_t x, std::int32_t y) {
    for (std::uint8_t d = 1; d <= DirectionCount; ++d) {
        CellPos l;
        if (!JumpFromTables(d, x, y, l) || inTree_[l.x][l.y] == treeStamp_) continue;
        inTree_[l.x][l.y] = treeStamp_;
        MarkJumpReach(l.x, l.y);
    }
}

void UnitTahy::CreateJumpRoot(std::int32_t x, std::int32_t y) {
    NextTreeStamp();
    JumpNode* root = NewNode();
    JumpTreeRoot = root;
    FillNode(*root, x, y, nullptr);
    rootTipDistance_ = Root(SquaredDistance(CampTip, x, y));
    inTree_[x][y] = treeStamp_;
}

// Depth first, directions ascending, so nodes are made in the pre-order of
// the finished tree. The stamp grid answers "already in the tree?" exactly
// as a search from JumpTreeRoot would, without walking the tree.
void UnitTahy::ExpandJumpNode(JumpNode* node) {
    for (std::uint8_t d = 1; d <= DirectionCount; ++d) {
        CellPos l;
        if (!JumpFromTables(d, node->X, node->Y, l) || inTree_[l.x][l.y] == treeStamp_) {
            node->Child[d] = nullptr;
            continue;
        }
        JumpNode* child = NewNode();
        FillNode(*child, l.x, l.y, JumpTreeRoot);
        inTree_[l.x][l.y] = treeStamp_;
        node->Child[d] = child;
        ExpandJumpNode(child);
    }
}

bool UnitTahy::JumpTreeContains(const JumpNode* node, std::int32_t x, std::int32_t y) const {
    if (node->X == x && node->Y == y) return true;
    for (std::uint8_t d = 1; d <= DirectionCount; ++d)
        if (node->Child[d] && JumpTreeContains(node->Child[d], x, y)) return true;
    return false;
}

void UnitTahy::FreeJumpTree(JumpNode* node) {
    if (!node) return;
    // A second release would hand the same node out twice.
    assert(node->Live && "jump tree released twice");
    if (!node->Live) return;
    for (std::uint8_t d = 1; d <= DirectionCount; ++d) FreeJumpTree(node->Child[d]);
    node->Live = false;
    --live_;
    if (live_ == 0) {
        top_ = 0;
        released_.clear();
    } else {
        released_.push_back(node);
    }
}

bool UnitTahy::IsLegalMove(std::int32_t ax, std::int32_t ay, std::int32_t bx, std::int32_t by) {
    if (ax < 1 || ax > GridColumns || ay < 1 || ay > GridRows) return false;
    if (bx < 1 || bx > GridColumns || by < 1 || by > GridRows) return false;
    if (Occupied[bx][by] != 0) return false;
    UpdateTargetPoint();
    // Only the tree's cells matter here, not its nodes' values: mark every
    // cell a chain of jumps reaches, in the tree's own order, and look.
    NextTreeStamp();
    inTree_[ax][ay] = treeStamp_;
    MarkJumpReach(ax, ay);
    if (inTree_[bx][by] == treeStamp_) return true;
    for (std::uint8_t d = 1; d <= DirectionCount; ++d) {
        std::int32_t nx = 0;
        std::int32_t ny = 0;
        if (StepTarget(d, ax, ay, nx, ny) && nx == bx && ny == by) return true;
    }
    return false;
}

} // namespace gubra
