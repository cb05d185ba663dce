// Player names as the game keeps them, whoever supplies them: the names
// dialog, the stored settings, a saved game's header and its writer all
// clean a name with this one function, so every name that is shown or saved
// reads back the same.
#pragma once

#include <string>
#include <string_view>

namespace gubra {

// A name holds at most this many characters (code points).
constexpr int MaxNameLength = 5;

// `utf8` without control, format and line or paragraph separator characters
// (Unicode categories Cc, Cf, Zl, Zp) and without bytes that are no UTF-8,
// in capitals, cut to MaxNameLength characters.
std::string CleanPlayerName(std::string_view utf8);
// A name as a game shows and saves it: a server account's name (3 to 16
// ASCII letters, digits, '-' or '_') whole and in its own case, so that
// its owner is known by it; any other name as CleanPlayerName gives it.
// A name cleaned once reads back the same.
constexpr int MaxAccountNameLength = 16;
std::string CleanShownName(std::string_view utf8);

// The character of `s` at `i`, moving `i` past it; false (and `i` one byte
// on) for a byte that starts no well-formed UTF-8 sequence: overlong forms,
// surrogates and code points past U+10FFFF included.
bool DecodeUtf8(std::string_view s, std::size_t& i, char32_t& c);

// The same for one character: whether it is dropped, and its capital.
bool DroppedFromName(char32_t c);
char32_t NameCapital(char32_t c);

} // namespace gubra
