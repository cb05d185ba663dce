/*
 * Turns a saved game's text into a header and a list of moves, and a played game back into such
 * text. Reading goes in stages: ParseGameFile splits the text and checks each line by itself,
 * CheckHeader checks that board, players and computer seats agree, and ReplayGame plays the moves
 * through a TurnFlow, which alone finds a move the rules forbid. CheckGame runs the last two
 * stages on a flow of its own. Each stage stops at its first fault and returns it with the line it
 * came from, so line numbers travel with the header's settings and the moves. Writing runs through
 * HeaderOf, which keeps only what the reader would accept again.
 */
#include "GameFile.h"

#include "PlayerNames.h"
#include "TurnFlow.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <sstream>

namespace gubra {

namespace {

// Characters in a line, or nullopt when it is not UTF-8.
std::optional<std::size_t> Utf8Characters(std::string_view line) {
    // DecodeUtf8 moves i past each character it reads, so the loop advances by characters and not
    // by bytes: a two-byte letter counts once.
    std::size_t count = 0;
    for (std::size_t i = 0; i < line.size(); ++count) {
        char32_t c = 0;
        if (!DecodeUtf8(line, i, c)) return std::nullopt;
    }
    return count;
}

// The fields are views into the line, so they hold only as long as its text does. Runs of spaces
// and tabs count as one gap: "board  square " gives two fields.
std::vector<std::string_view> Fields(std::string_view line) {
    std::vector<std::string_view> fields;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
        const std::size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
        // Blanks at the end of a line leave i equal to start, and no empty field is added for
        // them.
        if (i > start) fields.push_back(line.substr(start, i - start));
    }
    return fields;
}

// Numbers in a file: far past any board or count, but no further.
constexpr long long FileNumberLimit = 1000000000;

// Drops the reason a number failed, since the header's faults name the setting (a bad seat, a bad
// count) and not the number.
std::optional<long long> WholeNumber(std::string_view text) {
    const Whole w = ReadWhole(text, FileNumberLimit);
    if (w.kind != Whole::Ok) return std::nullopt;
    return w.value;
}

// Copies the text, so that a fault may outlive the file's text that the fields point into.
FileFault Fault(long long line, FaultReason reason, std::string_view text = {}) {
    FileFault f;
    f.line = line;
    f.reason = reason;
    f.text = std::string(text);
    return f;
}

// One coordinate of a move.
std::optional<FileFault> MoveNumber(long long n, std::string_view text, std::int32_t* out) {
    // A null out still has the number checked, only not kept. The cast cannot overflow, as the
    // limit of 1000000000 holds in both directions and fits in 32 bits.
    const Whole w = ReadWhole(text, FileNumberLimit);
    if (w.kind == Whole::Ok && out) *out = static_cast<std::int32_t>(w.value);
    return NumberFault(text, w, n);
}

// Reads one header line; returns a fault or nothing.
std::optional<FileFault> HeaderLine(GameHeader& h, long long n,
                                    const std::vector<std::string_view>& f, std::string_view rest) {
    // Every fault below returns before anything is stored, so a refused line leaves the header as
    // it was. A key given twice is told before its value is looked at: a second board line is
    // KeyTwice even if its value is wrong too.
    const std::string key(f[0]);
    auto number = [&](std::size_t k) { return k < f.size() ? WholeNumber(f[k]) : std::nullopt; };
    auto twice = [&] { return Fault(n, FaultReason::KeyTwice, key); };
    // The seat indexes the header's arrays of five, so each branch must have it checked to be 1 to
    // 4 before it looks for an earlier line of that seat.
    auto seat = [&]() -> std::optional<int> {
        const auto p = number(1);
        if (!p || *p < 1 || *p > 4) return std::nullopt;
        return int(*p);
    };
    const auto badSeat = [&] { return Fault(n, FaultReason::BadSeat); };
    if (key == "board") {
        if (h.square) return twice();
        if (f.size() != 2 || (f[1] != "square" && f[1] != "star"))
            return Fault(n, FaultReason::BadBoard);
        h.square = f[1] == "square";
        h.boardLine = n;
    } else if (key == "players") {
        if (h.players) return twice();
        const auto v = number(1);
        if (f.size() != 2 || !v || *v < 1 || *v > 4) return Fault(n, FaultReason::BadPlayers);
        h.players = int(*v);
        h.playersLine = n;
    } else if (key == "computer") {
        const auto p = seat();
        if (!p) return badSeat();
        if (h.computer[std::size_t(*p)]) return twice();
        const auto l = number(2);
        // The file holds a strength's number from the table, not the Strength value itself;
        // FormatGameHeader writes the same number.
        const StrengthRow* row = l ? StrengthNumbered(*l) : nullptr;
        if (f.size() != 3 || !row) return Fault(n, FaultReason::BadStrength);
        h.computer[std::size_t(*p)] = row->strength;
        h.computerLine[std::size_t(*p)] = n;
    } else if (key == "name") {
        const auto p = seat();
        if (!p) return badSeat();
        if (h.names[std::size_t(*p)]) return twice();
        if (f.size() < 3) return Fault(n, FaultReason::NameMissing);
        // Hand-edited files may hold what a name never does; what is left
        // of it is the name, and nothing left means no name.
        if (std::string name = CleanShownName(rest); !name.empty())
            h.names[std::size_t(*p)] = std::move(name);
    } else if (key == "colour") {
        const auto p = seat();
        if (!p) return badSeat();
        if (h.colours[std::size_t(*p)]) return twice();
        const auto colour = f.size() == 3 ? ColourFromHex(f[2]) : std::nullopt;
        if (!colour) return Fault(n, FaultReason::BadColour);
        h.colours[std::size_t(*p)] = *colour;
    } else {
        return Fault(n, FaultReason::UnknownKey, key);
    }
    return std::nullopt;
}

// The text after the first two fields of a line: a name may hold spaces.
std::string_view Rest(std::string_view line, const std::vector<std::string_view>& f) {
    // Measures from the third field's place in the line, which works only while f was split from
    // this very line. The blanks inside stay and those at the end go: "name 2 a  b " gives "a  b".
    if (f.size() < 3) return {};
    std::string_view rest = line.substr(std::size_t(f[2].data() - line.data()));
    while (!rest.empty() && (rest.back() == ' ' || rest.back() == '\t')) rest.remove_suffix(1);
    return rest;
}

// Also shortens the caller's line by the carriage return of a CRLF ending, which would otherwise
// stick to the last field and spoil it as a number or word. The length is counted without it.
std::optional<FileFault> CheckLine(std::string_view& line, long long n) {
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    const auto characters = Utf8Characters(line);
    if (!characters) return Fault(n, FaultReason::NotUtf8);
    if (*characters > MaxGameFileLine) return Fault(n, FaultReason::LineTooLong);
    return std::nullopt;
}

std::variant<MoveRecord, FileFault> MoveFields(const std::vector<std::string_view>& f,
                                               long long n) {
    // All fields are read before they are counted, so "1 2 x" is reported as NotANumber for x and
    // not as too few fields. Fields past the fourth are checked too, with nowhere to be stored.
    std::array<std::int32_t, 4> v{};
    for (std::size_t k = 0; k < f.size(); ++k)
        if (auto fault = MoveNumber(n, f[k], k < 4 ? &v[k] : nullptr)) return *fault;
    if (f.size() != 4) return Fault(n, FaultReason::MoveFields);
    return MoveRecord{v[0], v[1], v[2], v[3]};
}

} // namespace

// For one move on its own: blank lines and comments are not skipped here, and an empty line is a
// MoveFields fault. The line must come without its newline, which would count as part of the last
// number.
std::variant<MoveRecord, FileFault> ReadMoveLine(std::string_view line, long long n) {
    if (auto fault = CheckLine(line, n)) return *fault;
    return MoveFields(Fields(line), n);
}

// Looks at the form of the file alone; a file without a board or players line passes here, and
// CheckGame refuses it.
std::variant<GameFile, FileFault> ParseGameFile(std::string_view text) {
    if (text.size() > MaxGameFileBytes) return Fault(0, FaultReason::FileTooLarge);
    // A byte order mark some editors write.
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    GameFile file;
    long long n = 0;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        // A last line without a newline is still read, and a newline at the very end starts no
        // further line: "a\nb" and "a\nb\n" both have two lines.
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        // Counted before blank lines and comments are skipped, so that faults name the line an
        // editor shows.
        ++n;
        if (auto fault = CheckLine(line, n)) return *fault;
        const std::vector<std::string_view> f = Fields(line);
        if (f.empty() || f[0].front() == '#') continue;
        const char first = f[0].front();
        // A sign is enough to make it a move, as no key starts with one: "-x 1 2 3" is a bad
        // number, not an unknown key.
        if ((first >= '0' && first <= '9') || first == '-' || first == '+') {
            auto move = MoveFields(f, n);
            if (auto* fault = std::get_if<FileFault>(&move)) return *fault;
            file.moves.push_back({n, std::get<MoveRecord>(move)});
            continue;
        }
        if (!file.moves.empty()) return Fault(n, FaultReason::SettingsAfterMoves);
        if (auto fault = HeaderLine(file.header, n, f, Rest(line, f))) return *fault;
    }
    return file;
}

// The limit holds for the size without the sign: with a limit of 100, "100" and "-100" are read,
// "101" is TooLarge and "-101" TooSmall. One sign at most is taken off, so "+-5" is no number.
Whole ReadWhole(std::string_view text, long long limit) {
    std::string_view digits = text;
    const bool negative = !digits.empty() && digits.front() == '-';
    if (!digits.empty() && (digits.front() == '+' || negative)) digits.remove_prefix(1);
    // The test for empty is needed, because all_of is true of no characters and a lone "-" would
    // pass as digits.
    if (digits.empty() ||
        !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return {};
    long long v = 0;
    const auto result = std::from_chars(digits.data(), digits.data() + digits.size(), v);
    // A number too long even for long long fails in from_chars and is sorted by its sign like any
    // other beyond the limit.
    if (result.ec != std::errc() || v > limit)
        return {negative ? Whole::TooSmall : Whole::TooLarge, 0};
    return {Whole::Ok, negative ? -v : v};
}

std::optional<FileFault> NumberFault(std::string_view text, const Whole& w, long long line) {
    switch (w.kind) {
    case Whole::Ok:
        return std::nullopt;
    case Whole::NotANumber:
        return Fault(line, FaultReason::NotANumber, text);
    case Whole::TooLarge:
        return Fault(line, FaultReason::TooLarge, text);
    case Whole::TooSmall:
        break;
    }
    return Fault(line, FaultReason::TooSmall, text);
}

// The lowest byte is written first: 0x336699 becomes "996633". The masks keep each part to two
// digits, so six and the closing zero fit the buffer.
std::string ColourHex(Colour c) {
    char hex[8];
    std::snprintf(hex, sizeof hex, "%02X%02X%02X", c & 0xFF, c >> 8 & 0xFF, c >> 16 & 0xFF);
    return hex;
}

// The first pair of digits is red: "FF8000" gives Rgb(255, 128, 0). The digits are checked
// beforehand because from_chars would stop at a wrong one and still report success for those
// before it.
std::optional<Colour> ColourFromHex(std::string_view text) {
    const bool hex =
        text.size() == 6 && std::all_of(text.begin(), text.end(), [](char c) {
            return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
        });
    if (!hex) return std::nullopt;
    unsigned v = 0;
    std::from_chars(text.data(), text.data() + 6, v, 16);
    return Rgb(int(v >> 16 & 0xFF), int(v >> 8 & 0xFF), int(v & 0xFF));
}

std::optional<FileFault> SetUpFault(bool square, int players, long long line) {
    if (IsAllowedSetUp(square, players)) return std::nullopt;
    FileFault f = Fault(line, FaultReason::SetUpNotPlayed);
    f.square = square;
    f.players = players;
    return f;
}

std::optional<FileFault> SeatFault(int seat, int players, long long line) {
    if (TakesPart(seat, players)) return std::nullopt;
    FileFault f = Fault(line, FaultReason::SeatNotPlaying);
    f.seat = seat;
    f.players = players;
    return f;
}

// Board and count come apart from the header, whose own may be unset. A set-up not played is
// blamed on the players line, or on the board line where there is none. Only computers are held to
// seats that take part; a name or colour for another seat is let pass.
std::optional<FileFault> CheckHeader(const GameHeader& h, bool square, int players) {
    if (auto fault = SetUpFault(square, players, h.playersLine ? h.playersLine : h.boardLine))
        return fault;
    for (int p = 1; p <= 4; ++p)
        if (h.computer[std::size_t(p)])
            if (auto fault = SeatFault(p, players, h.computerLine[std::size_t(p)])) return fault;
    return std::nullopt;
}

GameHeader HeaderOf(const TurnFlow& flow, const std::array<std::string, 5>& names,
                    const std::array<Colour, 5>& colours) {
    GameHeader h;
    // The board of the game played, also once it has ended (Tag is 0 then).
    h.square = flow.GameRunning() ? flow.Tag == BoardShape::Square : flow.Tahy.IsSquareBoard();
    const int players = flow.Tahy.PlayerCount;
    h.players = players;
    for (int p = 1; p <= 4; ++p) {
        if (!TakesPart(p, players)) continue;
        const auto seat = std::size_t(p);
        // A yardstick of the measurements is saved as the standard strength:
        // saved games hold only the strengths a player can choose.
        if (flow.Kind(p) == SeatKind::Computer)
            h.computer[seat] =
                RowOf(flow.Level[seat]).offered ? flow.Level[seat] : StandardStrength;
        // A name of spaces alone would read back as no name at all, and a
        // line break in one would end the line.
        const std::string name = CleanShownName(names[seat]);
        // Trimmed as the reader trims, so that a name comes back as it was saved: "  a b " has
        // first 2 and last 4, and three characters are kept. A blank name stays unset and gets no
        // line.
        const std::size_t first = name.find_first_not_of(" \t");
        if (first != std::string::npos)
            h.names[seat] = name.substr(first, name.find_last_not_of(" \t") - first + 1);
        h.colours[seat] = colours[seat];
    }
    return h;
}

GameFile GameRecord(const TurnFlow& flow, const std::array<std::string, 5>& names,
                    const std::array<Colour, 5>& colours) {
    GameFile game;
    game.header = HeaderOf(flow, names, colours);
    game.moves.reserve(flow.History.size());
    for (const PlayedMove& m : flow.History) game.moves.push_back({0, m.move});
    return game;
}

// An unset board is written as square, the same default ReplayGame takes.
std::string FormatGameHeader(const GameHeader& h) {
    std::ostringstream out;
    const int players = h.players.value_or(0);
    out << "board " << (h.square.value_or(true) ? "square" : "star") << '\n';
    out << "players " << players << '\n';
    for (int p = 1; p <= 4; ++p) {
        if (!TakesPart(p, players)) continue;
        const auto seat = std::size_t(p);
        if (h.computer[seat])
            out << "computer " << p << ' ' << RowOf(*h.computer[seat]).number << '\n';
        if (h.names[seat]) out << "name " << p << ' ' << *h.names[seat] << '\n';
        if (h.colours[seat]) out << "colour " << p << ' ' << ColourHex(*h.colours[seat]) << '\n';
    }
    return out.str();
}

std::string WriteGameHeader(const TurnFlow& flow, const std::array<std::string, 5>& names,
                            const std::array<Colour, 5>& colours) {
    return FormatGameHeader(HeaderOf(flow, names, colours));
}

// The header must come before the moves, as the parser refuses any setting after the first move.
// The title line starts with # and is skipped in reading.
std::string WriteGameFile(const TurnFlow& flow, const std::array<std::string, 5>& names,
                          const std::array<Colour, 5>& colours) {
    std::ostringstream out;
    out << "# Gubra\n" << WriteGameHeader(flow, names, colours);
    for (const PlayedMove& m : flow.History) out << MoveFileLine(m.move);
    return out.str();
}

std::string MoveFileLine(const MoveRecord& m) {
    return std::to_string(m.FromX) + ' ' + std::to_string(m.FromY) + ' ' + std::to_string(m.ToX) +
           ' ' + std::to_string(m.ToY) + '\n';
}

// Does not check the header against the rules of play, so that is for CheckHeader beforehand.
// Names and colours the file leaves out stay as the flow has them, but a seat without a computer
// line stops being a computer.
std::optional<FileFault> ReplayGame(TurnFlow& flow, const GameFile& file,
                                    const std::array<bool, 5>& elsewhere) {
    const GameHeader& h = file.header;
    // The header's settings, through the settings like any others; the menu
    // shows the strength of the first computer seat.
    GameSettings s = flow.Settings();
    s.square = h.square.value_or(true);
    s.players = h.players.value_or(4);
    // Runs downwards so that the lowest computer seat sets the strength last: with computers on 2
    // and 3, the strength of 2 remains.
    for (int p = 4; p >= 1; --p) {
        const std::size_t seat = std::size_t(p);
        if (h.computer[seat]) s.strength = *h.computer[seat];
        s.computer[seat] = h.computer[seat].has_value();
        if (h.names[seat]) s.names[seat] = *h.names[seat];
        if (h.colours[seat]) s.colours[seat] = *h.colours[seat];
    }
    flow.ApplySettings(s);
    for (int p = 1; p <= 4; ++p)
        if (elsewhere[std::size_t(p)] && TakesPart(p, s.players)) flow.SetElsewhere(p);
    // Strengths stay per seat, as they were played.
    for (int p = 1; p <= 4; ++p)
        if (const auto level = h.computer[std::size_t(p)]) flow.Level[std::size_t(p)] = *level;
    // The new game is started within the replay, and both ways out below end it, so the flow is
    // never left replaying.
    flow.BeginReplay();
    flow.MMNovaHraClick();
    for (const RecordedMove& m : file.moves) {
        // Taken before the move is played, since playing it may pass the turn; a fault must name
        // the player who was to move.
        const int player = flow.Tahy.CurrentPlayer;
        const MoveFault fault = flow.PlayRecordedMove(m.move);
        if (fault != MoveFault::None) {
            flow.EndReplay(false);
            return MoveFaultText(fault, m.line, m.move, player);
        }
    }
    flow.EndReplay();
    return std::nullopt;
}

namespace {

// Plays a file through without showing anything; the computers never think.
class SilentView : public PlayerView {
  public:
    // Answers at once, so that a replay never waits for a person.
    MessageButton ShowMessage(const Message&) override { return MessageButton::OK; }
};

} // namespace

// Both lines are required here, though ReplayGame has defaults for them; the tests must come
// first, as the header check reads both values.
std::optional<FileFault> CheckGame(const GameFile& file) {
    const GameHeader& h = file.header;
    if (!h.square) return Fault(0, FaultReason::BoardLineMissing);
    if (!h.players) return Fault(0, FaultReason::PlayersLineMissing);
    if (auto fault = CheckHeader(h, *h.square, *h.players)) return fault;
    // Declared before the flow that is built on it, and so destroyed after it.
    SilentView view;
    TurnFlow flow(view);
    flow.Computer().ThinkWith([] { return true; });
    flow.MMNactiStandardClick();
    return ReplayGame(flow, file);
}

FileFault MoveFaultText(MoveFault fault, long long line, const MoveRecord& m, int player) {
    // Indexed by the number of the MoveFault, so the entries must keep that enum's order and a new
    // fault needs its entry here: number 4 gives NoPiece.
    static constexpr FaultReason reasons[] = {
        FaultReason::GameOver, // MoveFault::None has no text; never asked for
        FaultReason::GameOver, FaultReason::FromOutside, FaultReason::ToOutside,
        FaultReason::NoPiece,  FaultReason::IllegalMove};
    FileFault f = Fault(line, reasons[static_cast<int>(fault)]);
    f.move = m;
    f.seat = player;
    return f;
}

} // namespace gubra
