// A saved game as text: a header of "key value" lines, then one move a line
// ("fromX fromY toX toY"); "#" lines are comments. The same reader serves the
// game's "Otevřít hru…" and gubra-selfplay's move files, so both refuse a
// damaged file with the same line and reason.
#pragma once

#include "FileFault.h"
#include "TurnFlow.h"

#include <array>
#include <cstddef>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace gubra {

constexpr std::size_t MaxGameFileBytes = 1024 * 1024;
constexpr std::size_t MaxGameFileLine = 200;
// The longest game the headless tools play and a network game may grow to.
constexpr std::size_t MaxGameMoves = 10000;

struct GameHeader {
    std::optional<bool> square;
    std::optional<int> players;
    std::array<std::optional<Strength>, 5> computer{};
    std::array<std::optional<std::string>, 5> names{};
    std::array<std::optional<Colour>, 5> colours{};
    // Where each key stood, for faults found once the whole header is known.
    long long boardLine = 0, playersLine = 0;
    std::array<long long, 5> computerLine{};
};

struct RecordedMove {
    long long line = 0;
    MoveRecord move{};
};

struct GameFile {
    GameHeader header;
    std::vector<RecordedMove> moves;
};

// A whole number: digits with at most one sign in front, no further from
// zero than `limit`.
struct Whole {
    enum Kind { Ok, NotANumber, TooLarge, TooSmall } kind = NotANumber;
    long long value = 0;
};
Whole ReadWhole(std::string_view text, long long limit = std::numeric_limits<long long>::max());
// Why `text` read as `w` is no number to use, on `line`; nothing when it is.
std::optional<FileFault> NumberFault(std::string_view text, const Whole& w, long long line);

// Colours as files keep them: RRGGBB in hexadecimal.
std::string ColourHex(Colour c);
std::optional<Colour> ColourFromHex(std::string_view text);

// Why a board and player count make no game, or a seat takes no part in it.
std::optional<FileFault> SetUpFault(bool square, int players, long long line);
std::optional<FileFault> SeatFault(int seat, int players, long long line);

// Reads a whole file's text; refuses what is too long, not UTF-8, or not
// in the form above.
std::variant<GameFile, FileFault> ParseGameFile(std::string_view text);

// One line that must hold a move and nothing else.
std::variant<MoveRecord, FileFault> ReadMoveLine(std::string_view line, long long lineNumber);

// The header must name a set-up the game allows, with every seat it names
// taking part. `square` and `players` are the board and player count in
// force (from the header or from elsewhere).
std::optional<FileFault> CheckHeader(const GameHeader& header, bool square, int players);

// The saved form of the game `flow` is playing: its settings and its moves.
// The header alone (board, players, computers, names, colours) is also what
// the network host sends a joining player before the moves.
std::string WriteGameHeader(const TurnFlow& flow, const std::array<std::string, 5>& names,
                            const std::array<Colour, 5>& colours);
// The same as a record to hand on within the program, without text.
GameHeader HeaderOf(const TurnFlow& flow, const std::array<std::string, 5>& names,
                    const std::array<Colour, 5>& colours);
GameFile GameRecord(const TurnFlow& flow, const std::array<std::string, 5>& names,
                    const std::array<Colour, 5>& colours);
// A header's lines; only the seats taking part.
std::string FormatGameHeader(const GameHeader& header);
std::string WriteGameFile(const TurnFlow& flow, const std::array<std::string, 5>& names,
                          const std::array<Colour, 5>& colours);
// One move as a saved game holds it, with its line end.
std::string MoveFileLine(const MoveRecord& move);

// Starts a new game with the file's board, players and computer seats and
// plays its moves as they were played, without boxes; the names and colours
// are the caller's to apply. On a fault the game stops at the bad move and
// the fault is returned; otherwise the game goes on (computers move when it
// is their turn). The header must have passed CheckHeader and name both the
// board and the player count. The seats marked `elsewhere` are played by
// people at other computers (a network game).
std::optional<FileFault> ReplayGame(TurnFlow& flow, const GameFile& file,
                                    const std::array<bool, 5>& elsewhere = {});

// Whether the game opens as a whole: board and player count named, a set-up
// the game allows, every move playable. Tried on a game of its own, so a
// fault leaves every other game untouched.
std::optional<FileFault> CheckGame(const GameFile& file);

// Why the recorded move on `line` cannot be played now.
FileFault MoveFaultText(MoveFault fault, long long line, const MoveRecord& move, int player);

} // namespace gubra
