// The settings model: every setting's standard value, its stored form read
// back, and damaged stored values ignored, setting by setting.
#include "GameSettings.h"

#include <gtest/gtest.h>

#include <map>

namespace gubra::test {
namespace {

using Stored = std::map<std::string, std::string>;

// The settings come in by value, so the caller's copy stays as it was; the lookup hands
// ReadSettings only the keys present in the map.
GameSettings Read(GameSettings s, const Stored& stored) {
    ReadSettings(s, [&](const std::string& key) -> std::optional<std::string> {
        const auto it = stored.find(key);
        // An absent key is nullopt, not an empty text: the damaged values below store "" as a
        // value of its own.
        if (it == stored.end()) return std::nullopt;
        return it->second;
    });
    return s;
}

Stored Written(const GameSettings& s) {
    Stored stored;
    WriteSettings(s, [&](const std::string& key, const std::string& text) { stored[key] = text; });
    return stored;
}

TEST(GameSettings, StandardValues) {
    // The whole map is compared, so a key added to or dropped from WriteSettings fails here until
    // its row follows.
    const Stored expected = {
        {"game/board", "square"},      {"game/players", "4"},
        {"game/strength", "2"},        {"computer/player1", "false"},
        {"computer/player2", "false"}, {"computer/player3", "false"},
        {"computer/player4", "false"}, {"colour/player1", "008000"},
        {"colour/player2", "000080"},  {"colour/player3", "FF0000"},
        {"colour/player4", "FF00FF"},  {"name/player1", "HRÁČ1"},
        {"name/player2", "HRÁČ2"},     {"name/player3", "HRÁČ3"},
        {"name/player4", "HRÁČ4"},     {"view/possibleMoves", "false"},
        {"view/lastMove", "false"},    {"view/animation", "false"},
        {"view/statusLine", "false"},  {"view/results", "false"},
        {"view/clearPieces", "false"}, {"view/resizable", "false"},
        {"window/width", "0"},         {"window/height", "0"},
        {"view/moveList", "false"},    {"view/sounds", "false"},
        {"view/chat", "true"},         {"options/saveOnExit", "true"},
        {"options/language", "cs"},
    };
    EXPECT_EQ(Written(StandardSettings()), expected);
}

TEST(GameSettings, EverySettingReadsBackAsStored) {
    GameSettings s = StandardSettings();
    // Three players are taken only with the star, so both lines must change together; three on the
    // square board would read back as four.
    s.square = false;
    s.players = 3;
    // Slot 0 belongs to no player and has no stored key, so in these arrays it cannot carry a
    // value through the text.
    s.computer = {false, true, false, true, false};
    s.strength = Strength::Mistr;
    // Red 10 is the single hex digit A: it reads back only if zeros fill the text to six digits.
    s.colours = {0, Rgb(1, 2, 3), Rgb(255, 255, 255), 0, Rgb(10, 0, 0)};
    // These names are already in cleaned form, upper case and at most five letters; "eva" would
    // come back as EVA. The empty one must stay empty, not turn into HRÁČ3.
    s.names = {"", "EVA", "ŽOFKA", "", "A B"};
    s.possibleMoves = s.lastMove = s.animation = true;
    // Stored at the end unless the file says otherwise.
    s.saveOnExit = false;
    s.statusLine = s.results = s.resizable = s.clearPieces = true;
    s.windowWidth = 1300;
    s.windowHeight = 900;
    s.language = "en";
    const Stored stored = Written(s);
    EXPECT_EQ(Read(StandardSettings(), stored), s);
    // Each value alone reads back too (board and players count together:
    // below).
    for (const auto& [key, text] : stored) {
        // Players "3" alone would meet the standard square board, be ignored and be written back
        // as "4".
        if (key == "game/board" || key == "game/players") continue;
        const GameSettings one = Read(StandardSettings(), {{key, text}});
        EXPECT_EQ(Written(one).at(key), text) << key;
    }
}

// Each row: a key and values that must leave the setting as it was.
TEST(GameSettings, DamagedValuesAreIgnored) {
    // Values sit close to valid ones: five and seven colour digits around six, players 0 and 5
    // around 1 to 4, and a number too big for 64 bits. A value equal to the standard one would
    // prove nothing here.
    const std::pair<const char*, std::vector<std::string>> rows[] = {
        {"game/board", {"", "Square", "square ", "hexagon"}},
        {"game/players", {"", "0", "5", "x", "3.0", "99999999999999999999"}},
        {"game/strength", {"", "0", "4", "-1", "Mistr"}},
        {"computer/player2", {"", "1", "yes", "TRUE"}},
        {"colour/player3", {"", "12345", "1234567", "GG0000", "#00FF00"}},
        {"view/lastMove", {"", "on", "1"}},
        {"options/saveOnExit", {"", "ano"}},
        {"options/language", {"", "de", "CS", "english"}},
        {"window/width", {"", "-5", "99", "20001", "wide"}},
    };
    const GameSettings standard = StandardSettings();
    for (const auto& [key, values] : rows)
        for (const std::string& v : values)
            EXPECT_EQ(Read(standard, {{key, v}}), standard) << key << "=" << v;
}

// Board and players count together; a name is cleaned as everywhere.
TEST(GameSettings, BoardAndPlayersTogetherAndNamesCleaned) {
    const GameSettings standard = StandardSettings();
    struct Row {
        Stored stored;
        bool square;
        int players;
    };
    // From the standard square board with four: star with 2 is refused as a pair, so neither
    // changes, while star alone brings the count down to 3.
    const Row rows[] = {
        {{{"game/board", "star"}, {"game/players", "2"}}, true, 4}, // a pair not played
        {{{"game/board", "star"}}, false, 3},                       // the board alone
        {{{"game/players", "2"}}, true, 2},                         // players alone
        {{{"game/players", "3"}}, true, 4},                         // not on this board
        {{{"game/board", "star"}, {"game/players", "1"}}, false, 1},
    };
    for (const Row& r : rows) {
        const GameSettings s = Read(standard, r.stored);
        // Keys are sorted, so the label is the board where one is stored, otherwise the count of
        // players.
        EXPECT_EQ(s.square, r.square) << r.stored.begin()->second;
        EXPECT_EQ(s.players, r.players) << r.stored.begin()->second;
    }
    // The newline and the zero-width space (bytes E2 80 8B) drop out, leaving "evalenka", which is
    // put in upper case and cut to five letters.
    EXPECT_EQ(Read(standard, {{"name/player2", "ev\na\xe2\x80\x8b"
                                               "lenka"}})
                  .names[2],
              "EVALE");
}

} // namespace
} // namespace gubra::test
