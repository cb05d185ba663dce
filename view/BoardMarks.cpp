/*
 * Stamps each mark with the game number and the history's length, and returns it only while that
 * stamp still matches the flow.
 */
#include "BoardMarks.h"

namespace gubra {

void BoardMarks::Moved(const TurnFlow& flow, int player) {
    pathAt_ = Now(flow);
    player_ = player;
    hint_.clear();
}

std::vector<CellPos> BoardMarks::LastPath(const TurnFlow& flow) const {
    if (pathAt_ != Now(flow)) return {};
    return flow.LastMovePath();
}

void BoardMarks::ShowHint(const TurnFlow& flow, const MoveRecord& move) {
    if (!flow.InputAllowed()) return;
    hint_ = flow.MovePath(move);
    hintAt_ = Now(flow);
}

std::vector<CellPos> BoardMarks::Hint(const TurnFlow& flow) const {
    if (hintAt_ != Now(flow)) return {};
    return hint_;
}

void BoardMarks::Selected(CellPos cell) {
    // The path starts at the hinted piece, so selecting that piece keeps the hint.
    if (!hint_.empty() && !(hint_.front() == cell)) hint_.clear();
}

} // namespace gubra
