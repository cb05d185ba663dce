/*
 * Remembers by seat why its player is stood in for, an empty reason meaning he is not, and whether
 * he is already coming back. Beside that it keeps the turn being timed, which Times must note
 * before WarnOnce can warn of it.
 */
#include "TableStandIns.h"

#include "Protocol.h"

namespace gubra::net {

const std::string& TableStandIns::Why(int seat) const {
    static const std::string none;
    return seat >= 1 && seat <= 4 ? reason_[std::size_t(seat)] : none;
}

void TableStandIns::Stand(int seat, std::string_view reason) {
    reason_[std::size_t(seat)] = std::string(reason);
    comingBack_[std::size_t(seat)] = false;
}

bool TableStandIns::ComingBack(int seat) {
    if (seat < 1 || seat > 4 || reason_[std::size_t(seat)].empty() ||
        comingBack_[std::size_t(seat)])
        return false;
    comingBack_[std::size_t(seat)] = true;
    return true;
}

std::string TableStandIns::HandBack(int seat) {
    comingBack_[std::size_t(seat)] = false;
    return std::exchange(reason_[std::size_t(seat)], {});
}

void TableStandIns::Clear(int seat) {
    reason_[std::size_t(seat)].clear();
    comingBack_[std::size_t(seat)] = false;
}

bool TableStandIns::Times(const TableTurn& turn, Millis now, bool& moved) {
    if (timed_ == turn) return false;
    // Compared with the old turn before timed_ is replaced: first going from 12 to 13 gives true,
    // staying at 12 false.
    moved = !timed_ || timed_->first != turn.first;
    timed_ = turn;
    turnAt_ = now;
    return true;
}

bool TableStandIns::WarnOnce(std::string_view reason) {
    std::optional<TableTurn>& warned = reason == Reason::Slow ? warnedSlow_ : warnedTime_;
    // Two empty optionals are equal, so with no turn timed and none warned of there is no warning.
    if (warned == timed_) return false;
    warned = timed_;
    return true;
}

} // namespace gubra::net
