// The headless game runner behind gubra-selfplay: plays one game through the
// turn flow, scripted moves first, then computer players, and writes one line
// per event.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace gubra {

// Bounds that no option sets: a caller that runs many games in a row (the
// fuzzing target) keeps each one short whatever its input asks for.
struct SelfPlayBounds {
    // Moves chosen by a searching computer (Pokročilý, Mistr) before the
    // game stops; negative: no bound.
    long long searchedMoves = -1;
};

// Runs the tool with the given arguments (without the program name).
// `input` serves "--moves -". Returns the exit status: 0, or 2 on bad input.
int RunSelfPlay(const std::vector<std::string>& args, std::istream& input, std::ostream& out,
                std::ostream& err, const SelfPlayBounds& bounds = {});

} // namespace gubra
