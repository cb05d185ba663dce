// The language the game speaks now: its own translation, Qt's own (for its
// dialogs and buttons) and the locale. Switching sends every widget a
// LanguageChange event, so the window and its dialogs retranslate at once.
#pragma once

#include <QString>

#include <string>
#include <string_view>

namespace gubra {

// Installs the translations of `code`, a row of the table of languages.
// False (and nothing changed) for a language the game does not speak or
// whose translation is missing from the program. Qt's own translation is
// taken where the system has it; without it Qt's dialogs stay English.
bool UseLanguage(std::string_view code);
std::string CurrentLanguage();

// The standard name of seat p in the language `code`, whichever language
// is in use now.
QString StandardNameIn(std::string_view code, int p);
// `name` in the language in use when it is seat p's standard name in any
// language; any other name as it is.
QString InLanguageInUse(const QString& name, int p);

} // namespace gubra
