// The computer's strengths, one row each: the number that saved games, the
// settings and the tools use, the names, and who chooses the moves. The menu,
// the stored settings, the saved-game header, both tools and the engine all
// read this table, so a new strength is one more row.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Marks a text for the translation tools without needing Qt here; the
// window translates it where it shows it. Qt's own definition is the same.
#ifndef QT_TRANSLATE_NOOP
#define QT_TRANSLATE_NOOP(scope, x) x
#endif

namespace gubra {

enum class Strength : std::uint8_t {
    NoReverse = 0,
    Zacatecnik = 1,
    Pokrocily = 2,
    Mistr = 3,
    MistrPlan = 4,
};

// Who chooses the moves.
enum class Play : std::uint8_t {
    Rules,        // the rules' own one-move chooser
    RulesForward, // the same, but a reversing move gives way to the one of most progress
    Plan,         // the search: a plan of the mover's own moves
    Master,       // the search: a long plan, or against one opponent a tree of both sides
    Crowd,        // as Master, but on the star against two opponents still on their
                  // way a Monte-Carlo tree of everybody's moves (Mcts.h)
};

struct StrengthRow {
    Strength strength;
    int number;           // in saved games, the stored settings and the tools' options
    std::string_view key; // ASCII: the menu item's object name is "MMSila" + key
    const char* caption;  // the menu's caption in Czech, with its access letter
    const char* english;  // the same in English
    Play play;
    bool offered; // chosen in the menu and kept in settings and saved games
};

inline constexpr StrengthRow Strengths[] = {
    {Strength::NoReverse, 0, "BezVraceni", "(bez vracení)", "(no reversing)", Play::RulesForward,
     false},
    {Strength::Zacatecnik, 1, "Zacatecnik", QT_TRANSLATE_NOOP("Strength", "&Začátečník"),
     "&Beginner", Play::Rules, true},
    {Strength::Pokrocily, 2, "Pokrocily", QT_TRANSLATE_NOOP("Strength", "&Pokročilý"), "&Advanced",
     Play::Plan, true},
    {Strength::Mistr, 3, "Mistr", QT_TRANSLATE_NOOP("Strength", "&Mistr"), "&Master", Play::Crowd,
     true},
    // The Mistr of before the tree search, kept as a yardstick for the tools.
    {Strength::MistrPlan, 4, "MistrPlan", "(starý Mistr)", "(old Master)", Play::Master,
     false},
};

// The specified computer: the tools' seat that nobody named, and what a
// strength no player can choose is saved as.
inline constexpr Strength StandardStrength = Strength::Zacatecnik;
// The strength of the standard settings, and so of every new computer seat
// in the window: one that brings its pieces home, where the specified
// computer gives up within its first moves.
inline constexpr Strength SettingsStrength = Strength::Pokrocily;

constexpr const StrengthRow& RowOf(Strength s) {
    for (const StrengthRow& r : Strengths)
        if (r.strength == s) return r;
    return Strengths[0];
}

// The row with this number; only offered ones unless `all`.
constexpr const StrengthRow* StrengthNumbered(long long number, bool all = false) {
    for (const StrengthRow& r : Strengths)
        if (r.number == number && (all || r.offered)) return &r;
    return nullptr;
}

// The range of numbers, offered ones unless `all`: for the messages that
// name it.
constexpr int LowestStrength(bool all = false) {
    int low = 1 << 30;
    for (const StrengthRow& r : Strengths)
        if ((all || r.offered) && r.number < low) low = r.number;
    return low;
}
constexpr int HighestStrength(bool all = false) {
    int high = -1;
    for (const StrengthRow& r : Strengths)
        if ((all || r.offered) && r.number > high) high = r.number;
    return high;
}

// Whether the search plays it (off the window's thread, and bounded in the
// fuzzing target).
constexpr bool Searches(Strength s) {
    const Play play = RowOf(s).play;
    return play == Play::Plan || play == Play::Master || play == Play::Crowd;
}

// The offered numbers as English lists them: "1, 2 or 3".
inline std::string OfferedStrengthList() {
    std::string list;
    int left = 0;
    for (const StrengthRow& r : Strengths) left += r.offered;
    for (const StrengthRow& r : Strengths) {
        if (!r.offered) continue;
        list += std::to_string(r.number);
        --left;
        list += left > 1 ? ", " : left == 1 ? " or " : "";
    }
    return list;
}

// A caption without its access letter: "&Mistr" is "Mistr".
inline std::string PlainName(std::string_view caption) {
    std::string name;
    for (char c : caption)
        if (c != '&') name += c;
    return name;
}

// "1 Začátečník, 2 Pokročilý, 3 Mistr": the offered strengths as the tools'
// usage lists them.
inline std::string StrengthLegend() {
    std::string legend;
    for (const StrengthRow& r : Strengths) {
        if (!r.offered) continue;
        if (!legend.empty()) legend += ", ";
        legend += std::to_string(r.number) + ' ' + PlainName(r.caption);
    }
    return legend;
}

} // namespace gubra
