/*
 * Holds the agreements to a rematch as one flag a seat, cleared when an offer opens and when it
 * closes. Agree sets the flags and returns the seats to tell, and Ready compares them with the
 * seats held.
 */
#include "TableRematch.h"

#include <algorithm>

namespace gubra::net {

bool TableRematch::Offer() {
    if (offered_) return false;
    offered_ = true;
    agreed_ = {};
    return true;
}

std::vector<int> TableRematch::Agree(int seat, const std::array<bool, 5>& computers) {
    if (agreed_[std::size_t(seat)]) return {};
    // Looked up before the seat's own flag is set, or no agreement would count as the first. With
    // computers at 2 and 4, seat 3 agreeing first returns 3, 2, 4.
    const bool first = std::none_of(agreed_.begin(), agreed_.end(), [](bool a) { return a; });
    agreed_[std::size_t(seat)] = true;
    std::vector<int> now{seat};
    // The server's computer is always ready for another game.
    if (first)
        for (int p = 1; p <= 4; ++p)
            if (computers[std::size_t(p)]) {
                agreed_[std::size_t(p)] = true;
                now.push_back(p);
            }
    return now;
}

bool TableRematch::Ready(const std::array<bool, 5>& held) const {
    if (!offered_) return false;
    bool someone = false;
    for (std::size_t p = 1; p <= 4; ++p) {
        if (!held[p]) continue;
        if (!agreed_[p]) return false;
        someone = true;
    }
    return someone;
}

void TableRematch::Close() {
    offered_ = false;
    agreed_ = {};
}

} // namespace gubra::net
