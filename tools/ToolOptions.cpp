#include "ToolOptions.h"

#include "GameFile.h"

namespace gubra {

std::optional<long long> OptionNumber(std::string_view text) {
    const Whole w = ReadWhole(text);
    if (NumberFault(text, w, 0)) return std::nullopt;
    return w.value;
}

std::optional<std::pair<int, Strength>> SeatLevel(std::string_view v) {
    const std::size_t eq = v.find('=');
    if (eq == std::string_view::npos) return std::nullopt;
    const auto p = OptionNumber(v.substr(0, eq));
    const auto l = OptionNumber(v.substr(eq + 1));
    const StrengthRow* row = l ? StrengthNumbered(*l) : nullptr;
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

} // namespace gubra
