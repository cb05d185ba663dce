// A finished game into the archive: at a rated table its players' ratings
// read, changed by the game's places (Glicko-2 for two, Weng-Lin's
// Plackett-Luce for more) and written with the game in one transaction.
// Runs on the store's thread.
#pragma once

#include "Strength.h"
#include "TableStore.h"

#include <optional>
#include <string>
#include <vector>

namespace gubra::net {

// `game.players` with their places (1 the best) and keys; `computers[i]`
// the strength of the server's computer that played seat i, which rates
// at a fixed published rating and never changes. The ratings before and
// after are filled in; the archived game's ID, or nothing with the reason.
std::optional<long long> RateAndArchive(TableStore& store, ArchivedGame& game,
                                        const std::vector<std::optional<Strength>>& computers,
                                        std::string* why);

// A rating as the lines show it, RATING/DEVIATION on Glicko-2's scale
// (Weng-Lin's mu and sigma of games of more than two brought onto it), and
// whether it is still provisional there.
std::string ShownRating(const std::string& variant, double rating, double deviation);
bool ShownProvisional(const std::string& variant, double deviation);

} // namespace gubra::net
