// One move for a computer player: a one-move look-ahead that aims every piece
// at the target point, preferring any jump, then forward steps.
#include "UnitTahy.h"

namespace gubra {

namespace {

struct MoveCandidate {
    double Distance = 1024.0;
    std::uint8_t Piece = 0;
    std::int32_t ToX = 0;
    std::int32_t ToY = 0;
    bool Valid = false;

    void Offer(const JumpNode& c, std::uint8_t piece) {
        if (c.Distance < Distance) *this = {c.Distance, piece, c.X, c.Y, true};
    }
};

void ScanJumpTree(const JumpNode& node, std::uint8_t piece, std::uint8_t directions,
                  MoveCandidate& bestJump) {
    for (std::uint8_t d = 1; d <= directions; ++d) {
        if (const JumpNode* c = node.Child[d]) {
            bestJump.Offer(*c, piece);
            ScanJumpTree(*c, piece, directions, bestJump);
        }
    }
}

} // namespace

void UnitTahy::BuildStepNode(std::uint8_t piece, JumpNode& stepNode, JumpNode* children) const {
    const CellPos at = Pieces[CurrentPlayer][piece];
    FillNode(stepNode, at.x, at.y, nullptr);
    for (std::uint8_t d = 1; d <= DirectionCount; ++d) {
        std::int32_t nx = 0;
        std::int32_t ny = 0;
        if (StepTarget(d, at.x, at.y, nx, ny)) {
            FillNode(children[d], nx, ny, &stepNode);
            stepNode.Child[d] = &children[d];
        }
    }
}

void UnitTahy::ChooseComputerMove(std::int32_t& fromX, std::int32_t& fromY, std::int32_t& toX,
                                  std::int32_t& toY) {
    UpdateTargetPoint();

    // Steps held in this order; the later ones take priority.
    std::array<MoveCandidate, 4> steps{}; // Best, Outside, Forward, ForwardOutside
    MoveCandidate bestJump;

    // Step nodes live in buffers kept between calls, so a decision does not
    // construct a few hundred nodes it never reads.
    JumpNode* stepNodes = stepNodes_.get();
    JumpNode* stepChildren = stepChildren_.get();
    std::array<JumpNode*, MaxPieces + 1> jumpRoots{};

    const std::uint8_t pieces = PieceCount <= MaxPieces ? PieceCount : MaxPieces;
    for (std::uint8_t i = 1; i <= pieces; ++i) {
        BuildStepNode(i, stepNodes[i], stepChildren + 9 * i);
        const CellPos at = Pieces[CurrentPlayer][i];
        CreateJumpRoot(at.x, at.y);
        ExpandJumpNode(JumpTreeRoot);
        jumpRoots[i] = JumpTreeRoot;
    }

    fromX = Pieces[CurrentPlayer][1].x;
    fromY = Pieces[CurrentPlayer][1].y;
    toX = fromX;
    toY = fromY;

    for (std::uint8_t i = 1; i <= pieces; ++i) {
        const bool outside = !stepNodes[i].InTarget;
        for (std::uint8_t d = 1; d <= DirectionCount; ++d) {
            const JumpNode* c = stepNodes[i].Child[d];
            if (!c) continue;
            const bool forward = c->Progress > 0;
            steps[0].Offer(*c, i);
            if (outside) steps[1].Offer(*c, i);
            if (forward) steps[2].Offer(*c, i);
            if (forward && outside) steps[3].Offer(*c, i);
        }
        ScanJumpTree(*jumpRoots[i], i, DirectionCount, bestJump);
    }

    auto apply = [&](const MoveCandidate& m) {
        if (!m.Valid) return;
        fromX = Pieces[CurrentPlayer][m.Piece].x;
        fromY = Pieces[CurrentPlayer][m.Piece].y;
        toX = m.ToX;
        toY = m.ToY;
    };
    for (const MoveCandidate& m : steps) apply(m);
    apply(bestJump);

    for (std::uint8_t i = 1; i <= pieces; ++i) FreeJumpTree(jumpRoots[i]);
}

} // namespace gubra
