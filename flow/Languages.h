// The languages the game speaks, one row each. The menu's radio items, the
// stored setting, the command line and the help come from this table: a new
// language is one row here, one translation file and one help page.
#pragma once

#include <string_view>

namespace gubra {

struct Language {
    std::string_view code;    // ISO 639-1, as stored and as given to --lang
    std::string_view caption; // the menu item, in the language itself, with its access letter
    std::string_view help;    // the help page among the embedded resources
};

inline constexpr Language Languages[] = {
    {"cs", "Češ&tina", ":/napoveda.html"},
    {"en", "&English", ":/napoveda_en.html"},
};

// Czech is the game's own language: the texts in the code are Czech.
inline constexpr std::string_view StandardLanguage = "cs";

constexpr const Language* FindLanguage(std::string_view code) {
    for (const Language& l : Languages)
        if (l.code == code) return &l;
    return nullptr;
}

} // namespace gubra
