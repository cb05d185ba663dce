// Every setting a player chooses and keeps, each defined once: its key in
// the stored settings, its type, its standard value, what it accepts and how
// it is cleaned. The menus and the dialogs show and change these values; the
// stored settings, the saved-game header and gubra-selfplay's options go
// through the same definitions.
#pragma once

#include "Languages.h"
#include "PlayerView.h"
#include "Strength.h"

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace gubra {

// The sides a remembered window may have, in pixels.
inline constexpr int MinWindowSide = 100;
inline constexpr int MaxWindowSide = 20000;

struct GameSettings {
    bool square = true;
    int players = 4;
    std::array<bool, 5> computer{}; // seats 1 to 4
    // The menu's one strength, given to every computer seat.
    Strength strength = SettingsStrength;
    std::array<Colour, 5> colours{};
    std::array<std::string, 5> names{};
    // "Zobrazení".
    bool possibleMoves = false;
    bool lastMove = false;
    bool animation = false;
    bool statusLine = false;
    bool results = false;
    // "Výrazné figurky": pieces ringed in black and white, larger on the star.
    bool clearPieces = false;
    // "Velikost okna měnitelná", and the size of such a window (0: none yet).
    bool resizable = false;
    int windowWidth = 0;
    int windowHeight = 0;
    // "Seznam tahů": the moves beside the board.
    bool moveList = false;
    // "Zvuky": a short sound for the game's events.
    bool sounds = false;
    // "Chat": the table's chat beside the board in a network game.
    bool chat = true;
    // "Při ukončení ukládat nastavení".
    bool saveOnExit = true;
    std::string language;
    friend bool operator==(const GameSettings&, const GameSettings&) = default;
};

// One setting. A per-seat setting is stored once for each seat, under its
// key followed by the seat's number.
struct Setting {
    std::string_view key;
    enum class Type { Board, Count, Bool, Strength, Colour, Name, Language } type;
    bool perSeat;
    // The standard value as stored (seat 0 for a setting not per seat).
    std::string (*standard)(int seat);
    // The value as stored.
    std::string (*write)(const GameSettings& s, int seat);
    // Takes the stored text if it is a value of the setting, cleaned;
    // otherwise leaves the setting as it was and says false.
    bool (*read)(GameSettings& s, int seat, std::string_view text);
};

const Setting* FindSetting(std::string_view key);

// The standard settings of every start: the square board, four people, the
// specified colours and names, the computer at Pokročilý, the settings
// stored at the end, everything else off, Czech.
GameSettings StandardSettings();

// The standard name of seat p in a language ("HRÁČ1" in Czech), written
// here so that the Qt-free tools share it; the window asks its translation.
std::string StandardName(int p);

// Reads stored values over `s`. `stored(key)` gives a value's text, or
// nothing when the value is missing or is no text. Board and players count
// together: a pair the game does not play is ignored whole, and one given
// alone is taken when it fits the other.
void ReadSettings(GameSettings& s,
                  const std::function<std::optional<std::string>(const std::string&)>& stored);
// Writes every setting through `store(key, text)`.
void WriteSettings(const GameSettings& s,
                   const std::function<void(const std::string&, const std::string&)>& store);

} // namespace gubra
