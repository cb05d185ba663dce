#include "GameFile.h"

#include "TurnFlow.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <sstream>

namespace gubra {

namespace {

// The length of the UTF-8 sequence at `s[i]`, or 0 when it is not one
// (overlong forms, surrogates and code points past U+10FFFF included).
std::size_t Utf8Length(std::string_view s, std::size_t i) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char c = byte(i);
    if (c < 0x80) return 1;
    std::size_t n = 0;
    unsigned char low = 0x80, high = 0xBF;
    if (c >= 0xC2 && c <= 0xDF) {
        n = 2;
    } else if (c >= 0xE0 && c <= 0xEF) {
        n = 3;
        if (c == 0xE0) low = 0xA0;
        if (c == 0xED) high = 0x9F;
    } else if (c >= 0xF0 && c <= 0xF4) {
        n = 4;
        if (c == 0xF0) low = 0x90;
        if (c == 0xF4) high = 0x8F;
    } else {
        return 0;
    }
    if (i + n > s.size()) return 0;
    for (std::size_t k = 1; k < n; ++k) {
        const unsigned char b = byte(i + k);
        if (b < (k == 1 ? low : 0x80) || b > (k == 1 ? high : 0xBF)) return 0;
    }
    return n;
}

// Characters in a line, or nullopt when it is not UTF-8.
std::optional<std::size_t> Utf8Characters(std::string_view line) {
    std::size_t count = 0;
    for (std::size_t i = 0; i < line.size(); ++count) {
        const std::size_t n = Utf8Length(line, i);
        if (n == 0) return std::nullopt;
        i += n;
    }
    return count;
}

std::vector<std::string_view> Fields(std::string_view line) {
    std::vector<std::string_view> fields;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
        const std::size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
        if (i > start) fields.push_back(line.substr(start, i - start));
    }
    return fields;
}

// Numbers in a file: far past any board or count, but no further.
constexpr long long FileNumberLimit = 1000000000;

std::optional<long long> WholeNumber(std::string_view text) {
    const Whole w = ReadWhole(text, FileNumberLimit);
    if (w.kind != Whole::Ok) return std::nullopt;
    return w.value;
}

std::string Quoted(std::string_view text) {
    std::string s(1, '\'');
    s += text;
    s += '\'';
    return s;
}

std::string CellText(long long x, long long y) {
    std::string s(1, '(');
    s += std::to_string(x);
    s += ", ";
    s += std::to_string(y);
    s += ')';
    return s;
}

FileFault Fault(long long line, std::string cz, std::string en) {
    return {line, std::move(cz), std::move(en)};
}

// One coordinate of a move.
std::optional<FileFault> MoveNumber(long long n, std::string_view text, std::int32_t* out) {
    const Whole w = ReadWhole(text, FileNumberLimit);
    if (w.kind == Whole::Ok && out) *out = static_cast<std::int32_t>(w.value);
    return NumberFault(text, w, n);
}

// Reads one header line; returns a fault or nothing.
std::optional<FileFault> HeaderLine(GameHeader& h, long long n,
                                    const std::vector<std::string_view>& f, std::string_view rest) {
    const std::string key(f[0]);
    auto number = [&](std::size_t k) { return k < f.size() ? WholeNumber(f[k]) : std::nullopt; };
    auto twice = [&] {
        return Fault(n, "klíč „" + key + "“ je uveden dvakrát", "key '" + key + "' is given twice");
    };
    auto seat = [&]() -> std::optional<int> {
        const auto p = number(1);
        if (!p || *p < 1 || *p > 4) return std::nullopt;
        return int(*p);
    };
    const auto badSeat = [&] {
        return Fault(n, "hráč musí být číslo 1 až 4", "the seat must be a number from 1 to 4");
    };
    if (key == "board") {
        if (h.square) return twice();
        if (f.size() != 2 || (f[1] != "square" && f[1] != "star"))
            return Fault(n, "deska musí být square nebo star", "board takes square or star");
        h.square = f[1] == "square";
        h.boardLine = n;
    } else if (key == "players") {
        if (h.players) return twice();
        const auto v = number(1);
        if (f.size() != 2 || !v || *v < 1 || *v > 4)
            return Fault(n, "počet hráčů musí být 1 až 4", "players takes 1, 2, 3 or 4");
        h.players = int(*v);
        h.playersLine = n;
    } else if (key == "computer") {
        const auto p = seat();
        if (!p) return badSeat();
        if (h.computer[std::size_t(*p)]) return twice();
        const auto l = number(2);
        if (f.size() != 3 || !l || *l < 1 || *l > 3)
            return Fault(n, "síla počítače musí být 1 až 3", "the strength must be 1, 2 or 3");
        h.computer[std::size_t(*p)] = static_cast<Strength>(*l);
        h.computerLine[std::size_t(*p)] = n;
    } else if (key == "name") {
        const auto p = seat();
        if (!p) return badSeat();
        if (h.names[std::size_t(*p)]) return twice();
        if (f.size() < 3) return Fault(n, "chybí jméno", "the name is missing");
        h.names[std::size_t(*p)] = std::string(rest);
    } else if (key == "colour") {
        const auto p = seat();
        if (!p) return badSeat();
        if (h.colours[std::size_t(*p)]) return twice();
        const auto colour = f.size() == 3 ? ColourFromHex(f[2]) : std::nullopt;
        if (!colour) return Fault(n, "barva musí mít tvar RRGGBB", "the colour must be RRGGBB");
        h.colours[std::size_t(*p)] = *colour;
    } else {
        return Fault(n, "neznámý klíč „" + key + "“", "unknown key '" + key + "'");
    }
    return std::nullopt;
}

// The text after the first two fields of a line: a name may hold spaces.
std::string_view Rest(std::string_view line, const std::vector<std::string_view>& f) {
    if (f.size() < 3) return {};
    std::string_view rest = line.substr(std::size_t(f[2].data() - line.data()));
    while (!rest.empty() && (rest.back() == ' ' || rest.back() == '\t')) rest.remove_suffix(1);
    return rest;
}

std::optional<FileFault> CheckLine(std::string_view& line, long long n) {
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    const auto characters = Utf8Characters(line);
    if (!characters) return Fault(n, "text není v kódování UTF-8", "the text is not UTF-8");
    if (*characters > MaxGameFileLine)
        return Fault(n, "řádek je delší než 200 znaků", "the line is longer than 200 characters");
    return std::nullopt;
}

std::variant<MoveRecord, FileFault> MoveFields(const std::vector<std::string_view>& f,
                                               long long n) {
    std::array<std::int32_t, 4> v{};
    for (std::size_t k = 0; k < f.size(); ++k)
        if (auto fault = MoveNumber(n, f[k], k < 4 ? &v[k] : nullptr)) return *fault;
    if (f.size() != 4)
        return Fault(n, "tah má čtyři čísla: odkud x y, kam x y",
                     "expected four numbers: fromX fromY toX toY");
    return MoveRecord{v[0], v[1], v[2], v[3]};
}

} // namespace

std::variant<MoveRecord, FileFault> ReadMoveLine(std::string_view line, long long n) {
    if (auto fault = CheckLine(line, n)) return *fault;
    return MoveFields(Fields(line), n);
}

std::variant<GameFile, FileFault> ParseGameFile(std::string_view text) {
    if (text.size() > MaxGameFileBytes)
        return Fault(0, "soubor je větší než 1 MB", "the file is larger than 1 MB");
    // A byte order mark some editors write.
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    GameFile file;
    long long n = 0;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        ++n;
        if (auto fault = CheckLine(line, n)) return *fault;
        const std::vector<std::string_view> f = Fields(line);
        if (f.empty() || f[0].front() == '#') continue;
        const char first = f[0].front();
        if ((first >= '0' && first <= '9') || first == '-' || first == '+') {
            auto move = MoveFields(f, n);
            if (auto* fault = std::get_if<FileFault>(&move)) return *fault;
            file.moves.push_back({n, std::get<MoveRecord>(move)});
            continue;
        }
        if (!file.moves.empty())
            return Fault(n, "nastavení hry patří před tahy",
                         "the settings belong before the moves");
        if (auto fault = HeaderLine(file.header, n, f, Rest(line, f))) return *fault;
    }
    return file;
}

Whole ReadWhole(std::string_view text, long long limit) {
    std::string_view digits = text;
    const bool negative = !digits.empty() && digits.front() == '-';
    if (!digits.empty() && (digits.front() == '+' || negative)) digits.remove_prefix(1);
    if (digits.empty() ||
        !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return {};
    long long v = 0;
    const auto result = std::from_chars(digits.data(), digits.data() + digits.size(), v);
    if (result.ec != std::errc() || v > limit)
        return {negative ? Whole::TooSmall : Whole::TooLarge, 0};
    return {Whole::Ok, negative ? -v : v};
}

std::optional<FileFault> NumberFault(std::string_view text, const Whole& w, long long line) {
    switch (w.kind) {
    case Whole::Ok:
        return std::nullopt;
    case Whole::NotANumber:
        return Fault(line, Quoted(text) + " není celé číslo",
                     Quoted(text) + " is not a whole number");
    case Whole::TooLarge:
        return Fault(line, Quoted(text) + " je příliš velké", Quoted(text) + " is too large");
    case Whole::TooSmall:
        break;
    }
    return Fault(line, Quoted(text) + " je příliš malé", Quoted(text) + " is too small");
}

std::string ColourHex(Colour c) {
    char hex[8];
    std::snprintf(hex, sizeof hex, "%02X%02X%02X", c & 0xFF, c >> 8 & 0xFF, c >> 16 & 0xFF);
    return hex;
}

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
    return Fault(line,
                 std::string(square ? "čtverec" : "hvězdu") + " nehraje " +
                     std::to_string(players) + (players == 1 ? " hráč" : " hráči"),
                 std::string("the ") + (square ? "square" : "star") + " board is not played by " +
                     std::to_string(players) + " players");
}

std::optional<FileFault> SeatFault(int seat, int players, long long line) {
    if (TakesPart(seat, players)) return std::nullopt;
    return Fault(line,
                 "hráč " + std::to_string(seat) + " ve hře " + std::to_string(players) +
                     " hráčů nehraje",
                 "seat " + std::to_string(seat) + " does not play in a game of " +
                     std::to_string(players) + " players");
}

std::optional<FileFault> CheckHeader(const GameHeader& h, bool square, int players) {
    if (auto fault = SetUpFault(square, players, h.playersLine ? h.playersLine : h.boardLine))
        return fault;
    for (int p = 1; p <= 4; ++p)
        if (h.computer[std::size_t(p)])
            if (auto fault = SeatFault(p, players, h.computerLine[std::size_t(p)])) return fault;
    return std::nullopt;
}

std::string WriteGameFile(const TurnFlow& flow, const std::array<std::string, 5>& names,
                          const std::array<Colour, 5>& colours) {
    std::ostringstream out;
    out << "# Gubra\n";
    out << "board " << (flow.Tag == 1 ? "square" : "star") << '\n';
    const int players = flow.Tahy.PlayerCount;
    out << "players " << players << '\n';
    for (int p = 1; p <= 4; ++p) {
        if (!TakesPart(p, players)) continue;
        if (flow.IsComputer[std::size_t(p)]) {
            const Strength level = flow.Level[std::size_t(p)];
            out << "computer " << p << ' '
                << (level == Strength::NoReverse ? 1 : static_cast<int>(level)) << '\n';
        }
        // A name of spaces alone would read back as no name at all.
        const std::string& name = names[std::size_t(p)];
        const std::size_t first = name.find_first_not_of(" \t");
        if (first != std::string::npos)
            out << "name " << p << ' '
                << name.substr(first, name.find_last_not_of(" \t") - first + 1) << '\n';
        out << "colour " << p << ' ' << ColourHex(colours[std::size_t(p)]) << '\n';
    }
    for (const PlayedMove& m : flow.History)
        out << m.move.FromX << ' ' << m.move.FromY << ' ' << m.move.ToX << ' ' << m.move.ToY
            << '\n';
    return out.str();
}

std::optional<FileFault> ReplayGame(TurnFlow& flow, const GameFile& file) {
    const GameHeader& h = file.header;
    flow.ChooseSettings(h.square.value_or(true), h.players.value_or(4));
    // The menu shows the strength of the first computer seat.
    constexpr MenuItem strengths[] = {MenuItem::MMSilaZacatecnik, MenuItem::MMSilaZacatecnik,
                                      MenuItem::MMSilaPokrocily, MenuItem::MMSilaMistr};
    for (int p = 4; p >= 1; --p)
        if (const auto level = h.computer[std::size_t(p)])
            flow.MMSilaClick(strengths[static_cast<int>(*level)]);
    for (int p = 1; p <= 4; ++p) {
        const auto level = h.computer[std::size_t(p)];
        flow.SetComputer(p, level.has_value());
        if (level) flow.Level[std::size_t(p)] = *level;
    }
    flow.BeginReplay();
    flow.MMNovaHraClick();
    for (const RecordedMove& m : file.moves) {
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
    MessageButton ShowMessage(MessageKind, const std::string&) override {
        return MessageButton::OK;
    }
    void SetPlayerNames(const std::array<std::string, 5>&) override {}
    std::string PlayerName(int) override { return {}; }
    bool HoldComputerMove() override { return true; }
};

} // namespace

std::optional<FileFault> CheckGame(const GameFile& file) {
    const GameHeader& h = file.header;
    if (!h.square) return Fault(0, "chybí řádek „board“ s deskou", "the board line is missing");
    if (!h.players)
        return Fault(0, "chybí řádek „players“ s počtem hráčů", "the players line is missing");
    if (auto fault = CheckHeader(h, *h.square, *h.players)) return fault;
    SilentView view;
    TurnFlow flow(view);
    flow.MMNactiStandardClick();
    return ReplayGame(flow, file);
}

FileFault MoveFaultText(MoveFault fault, long long line, const MoveRecord& m, int player) {
    const std::string from = CellText(m.FromX, m.FromY), to = CellText(m.ToX, m.ToY);
    const std::string p = std::to_string(player);
    switch (fault) {
    case MoveFault::GameOver:
        return Fault(line, "hra už skončila", "the game is already over");
    case MoveFault::FromOutside:
        return Fault(line, "pole " + from + " leží mimo desku", from + " lies outside the board");
    case MoveFault::ToOutside:
        return Fault(line, "pole " + to + " leží mimo desku", to + " lies outside the board");
    case MoveFault::NoPiece:
        return Fault(line, "na poli " + from + " nestojí figurka hráče " + p,
                     from + " holds no piece of player " + p);
    case MoveFault::Illegal:
        return Fault(line, "tah " + from + " → " + to + " hráč " + p + " táhnout nesmí",
                     "moving " + from + " to " + to + " is not a legal move for player " + p);
    case MoveFault::None:
        break;
    }
    return {};
}

} // namespace gubra
