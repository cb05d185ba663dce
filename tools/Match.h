// The match tool behind gubra-match: many all-computer games from seeded
// random openings, the strengths rotated over the seats, and a table per
// strength of how they fared.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace gubra {

// Runs the tool with the given arguments (without the program name).
// Returns the exit status: 0, or 2 on a bad option.
int RunMatch(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

} // namespace gubra
