// Option values that the command-line tools read alike, so each tool
// accepts and refuses them in the same words.
#pragma once

#include "Strength.h"

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace gubra {

// A whole number: digits with at most one sign in front.
std::optional<long long> OptionNumber(std::string_view text);

// `--level P=L`: seat P (1 to 4) plays at the offered strength numbered L.
std::optional<std::pair<int, Strength>> SeatLevel(std::string_view text);
// Why `text` is no P=L.
std::string SeatLevelError(std::string_view text);

// The searching strengths' budgets, for the tools' help.
extern const char* const StrengthBudgets;

// --help (or -h) among the arguments: the tool prints its help and ends
// well, whatever else is given.
bool HelpAsked(const std::vector<std::string>& args);

} // namespace gubra
