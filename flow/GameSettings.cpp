/*
 * Turns the player's settings into stored text and back through one table, whose rows pair a key
 * with functions that give the standard value, write the field as text and check text before
 * taking it. StandardSettings, ReadSettings and WriteSettings walk that table with ForEach, so a
 * new row reaches all three. Board and player count are the exception on reading: ReadSettings
 * settles them first as a pair, because a count can be valid alone and still not suit the board.
 * Storage itself stays with the callers, who pass in functions that fetch or keep a text by its
 * key.
 */
#include "GameSettings.h"

#include "GameFile.h"
#include "PlayerNames.h"

#include <algorithm>

namespace gubra {

namespace {

using Type = Setting::Type;

// Indexed by seat, so slot 0 is only filler: ForEach hands per-seat rows the seats 1 to 4.
constexpr std::array<Colour, 5> StandardColours{0, Rgb(0, 128, 0), Rgb(0, 0, 128), Rgb(255, 0, 0),
                                                Rgb(255, 0, 255)};

std::string BoolText(bool on) {
    return on ? "true" : "false";
}

// Values are taken only in their exact written form, so a file edited by
// hand cannot smuggle in anything else.
bool ReadBool(bool& field, std::string_view text) {
    // The check comes before the assignment, so a refused text such as "True" or "1" leaves the
    // field as it was.
    if (text != "true" && text != "false") return false;
    field = text == "true";
    return true;
}

// Every kind of bad number becomes nothing. The result is still a long long: callers check its
// range before they narrow it to int.
std::optional<long long> ReadNumber(std::string_view text) {
    const Whole w = ReadWhole(text);
    if (w.kind != Whole::Ok) return std::nullopt;
    return w.value;
}

// A "Zobrazení" switch or the store-at-exit check.
template <bool GameSettings::*Field, bool Standard = false>
constexpr Setting Switch(std::string_view key) {
    // The field is a template argument, not a captured value: the lambdas capture nothing and so
    // convert to the plain function pointers Setting holds.
    return {key,
            Type::Bool,
            false,
            [](int) { return BoolText(Standard); },
            [](const GameSettings& s, int) { return BoolText(s.*Field); },
            [](GameSettings& s, int, std::string_view t) { return ReadBool(s.*Field, t); }};
}

// A window's size in pixels; 0 for none remembered yet.
template <int GameSettings::*Field> constexpr Setting Size(std::string_view key) {
    return {key,
            Type::Count,
            false,
            [](int) { return std::string("0"); },
            [](const GameSettings& s, int) { return std::to_string(s.*Field); },
            [](GameSettings& s, int, std::string_view t) {
                const auto n = ReadNumber(t);
                // 0 must pass on its own, being below the smallest side: 0, 100 and 20000 are
                // taken, 50 and 20001 refused.
                if (!n || (*n != 0 && (*n < MinWindowSide || *n > MaxWindowSide))) return false;
                s.*Field = int(*n);
                return true;
            }};
}

// The text a row writes must be one its own reader accepts, or the value would be lost at the next
// reading.
const Setting Table[] = {
    {"game/board", Type::Board, false, [](int) { return std::string("square"); },
     [](const GameSettings& s, int) { return std::string(s.square ? "square" : "star"); },
     [](GameSettings& s, int, std::string_view t) {
         if (t != "square" && t != "star") return false;
         s.square = t == "square";
         return true;
     }},
    {"game/players", Type::Count, false, [](int) { return std::string("4"); },
     [](const GameSettings& s, int) { return std::to_string(s.players); },
     [](GameSettings& s, int, std::string_view t) {
         const auto n = ReadNumber(t);
         // Only the range is checked here; whether the count suits the board is for ReadSettings
         // to decide.
         if (!n || *n < 1 || *n > 4) return false;
         s.players = int(*n);
         return true;
     }},
    {"game/strength", Type::Strength, false,
     [](int) { return std::to_string(RowOf(SettingsStrength).number); },
     [](const GameSettings& s, int) { return std::to_string(RowOf(s.strength).number); },
     [](GameSettings& s, int, std::string_view t) {
         const auto n = ReadNumber(t);
         // The stored number is looked up among the strength rows, not cast to the enum, so a
         // number without a row is refused.
         const StrengthRow* row = n ? StrengthNumbered(*n) : nullptr;
         if (!row) return false;
         s.strength = row->strength;
         return true;
     }},
    {"computer/player", Type::Bool, true, [](int) { return BoolText(false); },
     [](const GameSettings& s, int p) { return BoolText(s.computer[std::size_t(p)]); },
     [](GameSettings& s, int p, std::string_view t) {
         bool on = false;
         if (!ReadBool(on, t)) return false;
         s.computer[std::size_t(p)] = on;
         return true;
     }},
    {"colour/player", Type::Colour, true,
     [](int p) { return ColourHex(StandardColours[std::size_t(p)]); },
     [](const GameSettings& s, int p) { return ColourHex(s.colours[std::size_t(p)]); },
     [](GameSettings& s, int p, std::string_view t) {
         const auto c = ColourFromHex(t);
         if (!c) return false;
         s.colours[std::size_t(p)] = *c;
         return true;
     }},
    {"name/player", Type::Name, true, [](int p) { return StandardName(p); },
     [](const GameSettings& s, int p) { return s.names[std::size_t(p)]; },
     [](GameSettings& s, int p, std::string_view t) {
         // No text is refused here: whatever CleanPlayerName makes of it becomes the name.
         s.names[std::size_t(p)] = CleanPlayerName(t);
         return true;
     }},
    Switch<&GameSettings::possibleMoves>("view/possibleMoves"),
    Switch<&GameSettings::lastMove>("view/lastMove"),
    Switch<&GameSettings::animation>("view/animation"),
    Switch<&GameSettings::statusLine>("view/statusLine"),
    Switch<&GameSettings::results>("view/results"),
    Switch<&GameSettings::clearPieces>("view/clearPieces"),
    Switch<&GameSettings::resizable>("view/resizable"),
    Size<&GameSettings::windowWidth>("window/width"),
    Size<&GameSettings::windowHeight>("window/height"),
    Switch<&GameSettings::moveList>("view/moveList"),
    Switch<&GameSettings::sounds>("view/sounds"),
    Switch<&GameSettings::chat, true>("view/chat"),
    Switch<&GameSettings::saveOnExit, true>("options/saveOnExit"),
    {"options/language", Type::Language, false, [](int) { return std::string(StandardLanguage); },
     [](const GameSettings& s, int) { return s.language; },
     [](GameSettings& s, int, std::string_view t) {
         // StandardLanguage has to pass this test too, or StandardSettings would leave the
         // language empty.
         if (!FindLanguage(t)) return false;
         s.language = std::string(t);
         return true;
     }},
};

// Seat 2 of "colour/player" gives "colour/player2"; a setting not per seat keeps its bare key.
std::string KeyOf(const Setting& row, int seat) {
    return std::string(row.key) + (row.perSeat ? std::to_string(seat) : std::string());
}

// Each setting once, or once for each seat.
template <typename F> void ForEach(F f) {
    for (const Setting& row : Table) {
        if (!row.perSeat) {
            f(row, 0);
            continue;
        }
        for (int p = 1; p <= 4; ++p) f(row, p);
    }
}

} // namespace

// Matches the key without a seat number: "name/player" is found, "name/player1" gives null. The
// pointer leads into the static table, so it stays valid and is not the caller's to free.
const Setting* FindSetting(std::string_view key) {
    for (const Setting& row : Table)
        if (row.key == key) return &row;
    return nullptr;
}

std::string StandardName(int p) {
    return "HRÁČ" + std::to_string(p);
}

// Each standard value goes through its row's reader, whose answer is ignored: a standard the
// reader refused would leave the member's initial value.
GameSettings StandardSettings() {
    GameSettings s;
    ForEach([&](const Setting& row, int seat) { row.read(s, seat, row.standard(seat)); });
    return s;
}

void ReadSettings(GameSettings& s,
                  const std::function<std::optional<std::string>(const std::string&)>& stored) {
    // The pair is tried on a copy, so that a board without a fitting count doesn't reach `s`.
    GameSettings wanted = s;
    const auto board = stored("game/board");
    const auto players = stored("game/players");
    const bool boardRead = board && FindSetting("game/board")->read(wanted, 0, *board);
    const bool playersRead = players && FindSetting("game/players")->read(wanted, 0, *players);
    // A value that was missing or refused still holds what `s` had, so one read alone is judged
    // against the other's current value. When both were read but don't fit, neither branch runs
    // and `s` keeps its old pair.
    if ((boardRead || playersRead) && IsAllowedSetUp(wanted.square, wanted.players)) {
        s.square = wanted.square;
        s.players = wanted.players;
    } else if (boardRead && !playersRead) {
        // The board alone, with the player count it takes: as choosing the
        // board in the menu does.
        s.square = wanted.square;
        // With four players in force and only "star" stored, a refused pair ends as star with
        // three.
        if (!IsAllowedSetUp(s.square, s.players)) s.players = s.square ? 4 : 3;
    }
    ForEach([&](const Setting& row, int seat) {
        // Already settled above; reading them singly here would let in a pair that was just
        // refused.
        if (row.key == "game/board" || row.key == "game/players") return;
        // Each remaining setting stands alone: a missing or refused text leaves its current value
        // and doesn't stop the others.
        if (const auto text = stored(KeyOf(row, seat))) row.read(s, seat, *text);
    });
}

void WriteSettings(const GameSettings& s,
                   const std::function<void(const std::string&, const std::string&)>& store) {
    // Standard values are stored as well, under the same keys ReadSettings asks for.
    ForEach([&](const Setting& row, int seat) { store(KeyOf(row, seat), row.write(s, seat)); });
}

} // namespace gubra
