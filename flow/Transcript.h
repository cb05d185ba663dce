// A game's events as one line each, the way gubra-selfplay prints them and
// the network host sends them: every tool and the host speak the same lines.
#pragma once

#include "UnitTahy.h"

#include <string>

namespace gubra {

inline std::string MoveLine(int player, const MoveRecord& m) {
    return "move " + std::to_string(player) + ' ' + std::to_string(m.FromX) + ' ' +
           std::to_string(m.FromY) + ' ' + std::to_string(m.ToX) + ' ' + std::to_string(m.ToY);
}
inline std::string PlaceLine(int player, int place) {
    return "place " + std::to_string(player) + ' ' + std::to_string(place);
}
inline std::string ResignLine(int player) {
    return "resign " + std::to_string(player);
}
inline std::string OverLine() {
    return "over";
}

} // namespace gubra
