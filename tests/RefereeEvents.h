// The referee's events as the transcripts' lines, and a turn as "turn P".
#pragma once

#include "Referee.h"
#include "Transcript.h"

#include <string>
#include <vector>

namespace gubra::test {

// Tries the kinds one by one and takes whatever remains as the end of the game, so a kind added to
// GameEvent needs its own branch before the last line.
inline std::string EventLine(const GameEvent& event) {
    if (const auto* m = std::get_if<Moved>(&event)) return MoveLine(m->player, m->move);
    if (const auto* p = std::get_if<Placed>(&event)) return PlaceLine(p->player, p->place);
    if (const auto* r = std::get_if<Resigned>(&event)) return ResignLine(r->player);
    if (const auto* t = std::get_if<TurnTo>(&event)) return "turn " + std::to_string(t->player);
    return OverLine();
}

// Keeps the order of the events, which the tests compare; a refused move has no events and gives
// an empty list.
inline std::vector<std::string> EventLines(const GameEvents& events) {
    std::vector<std::string> lines;
    for (const GameEvent& e : events) lines.push_back(EventLine(e));
    return lines;
}

} // namespace gubra::test
