/*
 * Reads the option values the tools share: a level is split at its equals sign, both halves go
 * through the one number reader, and a refusal comes back as an empty optional.
 */
#include "ToolOptions.h"

#include "GameFile.h"

namespace gubra {

std::optional<long long> OptionNumber(std::string_view text) {
    const Whole w = ReadWhole(text);
    if (NumberFault(text, w, 0)) return std::nullopt;
    return w.value;
}

std::optional<std::pair<int, Strength>> SeatLevel(std::string_view v) {
    // The first sign splits, so "1=2=3" leaves "2=3" to be read as the strength.
    const std::size_t eq = v.find('=');
    if (eq == std::string_view::npos) return std::nullopt;
    const auto p = OptionNumber(v.substr(0, eq));
    const auto l = OptionNumber(v.substr(eq + 1));
    const StrengthRow* row = l ? StrengthNumbered(*l) : nullptr;
    // The seat's range is tested on the long long, before the cast to int: 4294967297 could
    // otherwise turn into seat 1. The row is tested before it is dereferenced.
    if (!p || !row || *p < 1 || *p > 4) return std::nullopt;
    return std::pair{int(*p), row->strength};
}

std::string SeatLevelError(std::string_view v) {
    return "--level takes P=L, a seat 1 to 4 and a strength " + std::to_string(LowestStrength()) +
           " to " + std::to_string(HighestStrength()) + ": '" + std::string(v) + "'";
}

bool HelpAsked(const std::vector<std::string>& args) {
    for (const std::string& a : args)
        if (a == "--help" || a == "-h") return true;
    return false;
}

const char* const StrengthBudgets =
    "Strengths: 2 Pokročilý plans two of its own moves. 3 Mistr plans its own way\n"
    "home (up to 80 moves, the best 100 positions after each); against one opponent\n"
    "it searches both sides 4 moves deep within 150,000 positions, and on the star\n"
    "against two it plays 5,000 playouts of 8 rounds, starting from the plan's\n"
    "move. Counts bound every search, never the clock, so a position gives the same\n"
    "move on every machine.\n";

} // namespace gubra
