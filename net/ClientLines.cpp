/*
 * Reads a client's line into one typed message and writes such a message back as a line. Parse
 * splits the line once and offers the split to the types of Message; those parsed here check the
 * first word and the word count and give nothing when the line is not theirs. Texts are copied out
 * of the split, so a message outlives the line it came from. Reading keeps table codes as sent,
 * while writing brings them into normal form. Nothing is shared between calls.
 */
#include "ClientLines.h"

#include "GameFile.h"
#include "PlayerNames.h"

#include <algorithm>

namespace gubra::net::client {

Hello Hello::AtTable(std::string_view code, std::string_view name, std::string_view token) {
    return Hello{std::to_string(ProtocolVersion), NormalizeCode(code), std::string(name),
                 std::string(token), false};
}

// The empty code is what makes Write leave out both code and token, giving the lobby's four words.
Hello Hello::AtLobby(std::string_view name, int version) {
    return Hello{std::to_string(version), {}, std::string(name), {}, version == PeopleVersion};
}

std::optional<Hello> Hello::Parse(const SplitLine& l) {
    if (l.Size() < 2 || l[0] != "hello" || l[1] != "gubra") return std::nullopt;
    Hello h;
    const std::size_t n = l.Size();
    if (n >= 3) h.version = std::string(l[2]);
    // Four words are a lobby greeting only with one of the two lobby versions. With another
    // version they fall through and return with the version alone, as three words do.
    if (n == 4 &&
        (h.version == std::to_string(LobbyVersion) || h.version == std::to_string(PeopleVersion))) {
        h.name = CleanPlayerName(l[3]);
        h.people = h.version == std::to_string(PeopleVersion);
        return h;
    }
    if (n != 5 && n != 6) return h; // no code or name: malformed
    // The code stays as typed here, while Write normalizes it, so a parsed greeting need not
    // compare equal to the one a client built.
    h.code = std::string(l[3]);
    h.name = CleanPlayerName(l[4]);
    if (n == 6) h.token = std::string(l[5]);
    return h;
}

std::string Hello::Write() const {
    std::string line = "hello gubra " + version;
    if (!code.empty()) (line += ' ') += NormalizeCode(code);
    (line += ' ') += NameWord(name);
    // A token without a code is dropped: `hello gubra 2 Ann abc` would have five words and be read
    // as code Ann and name abc.
    if (!code.empty() && !token.empty()) (line += ' ') += token;
    return line;
}

std::optional<Join> Join::Parse(const SplitLine& l) {
    if (!l.Is("join") || l.Size() < 2 || l.Size() > 3) return std::nullopt;
    return Join{std::string(l[1]), l.Size() == 3 ? std::string(l[2]) : std::string()};
}
std::string Join::Write() const {
    std::string line = "join " + NormalizeCode(code);
    if (!token.empty()) (line += ' ') += token;
    return line;
}

std::optional<Watch> Watch::Parse(const SplitLine& l) {
    if (!l.Is("watch") || l.Size() != 2) return std::nullopt;
    return Watch{std::string(l[1])};
}
std::string Watch::Write() const {
    return "watch " + NormalizeCode(code);
}

// After board and players the options may stand in any order, each of `public`, `rated` and
// `clock` once at most. A second `public` fails its own test, reaches the `computer` test at the
// end of the loop and refuses the line there.
std::optional<Open> Open::Parse(const SplitLine& l) {
    const auto& w = l.words;
    if (!l.Is("open") || w.size() < 3 || (w[1] != "square" && w[1] != "star") || w[2].size() != 1 ||
        w[2][0] < '1' || w[2][0] > '4')
        return std::nullopt;
    Open o;
    o.square = w[1] == "square";
    o.players = w[2][0] - '0';
    if (SetUpFault(o.square, o.players, 0)) return std::nullopt;
    // Refuses a sign or any other character whatever ReadWhole makes of it. An empty word passes
    // here and is left to ReadWhole.
    const auto digits = [](std::string_view t) {
        return t.find_first_not_of("0123456789") == std::string_view::npos;
    };
    for (std::size_t i = 3; i < w.size();) {
        if (w[i] == "public" && !o.listed) {
            o.listed = true;
            ++i;
            continue;
        }
        if (w[i] == "rated" && !o.rated) {
            o.rated = true;
            ++i;
            continue;
        }
        // Both numbers must follow, hence i + 2 within the words. At least one minute is required
        // because 0 means no clock, and that same 0 tells here that no clock has been read yet.
        if (w[i] == "clock" && !o.clockMinutes && i + 2 < w.size()) {
            const Whole minutes = ReadWhole(w[i + 1], MaxClockMinutes);
            const Whole seconds = ReadWhole(w[i + 2], MaxClockSeconds);
            if (!digits(w[i + 1]) || !digits(w[i + 2]) || minutes.kind != Whole::Ok ||
                seconds.kind != Whole::Ok || minutes.value < 1)
                return std::nullopt;
            o.clockMinutes = int(minutes.value);
            o.clockSeconds = int(seconds.value);
            i += 3;
            continue;
        }
        if (w[i] != "computer" || i + 2 >= w.size() || w[i + 1].size() != 1 || w[i + 2].size() != 1)
            return std::nullopt;
        // A character that is no digit lands outside 1 to 4 and is refused below, before p is used
        // as an index. Seats count from 1, so element 0 of the array stays unused.
        const int p = w[i + 1][0] - '0';
        const StrengthRow* level = StrengthNumbered(w[i + 2][0] - '0');
        if (p < 1 || p > 4 || !TakesPart(p, o.players) || o.computer[std::size_t(p)] || !level)
            return std::nullopt;
        o.computer[std::size_t(p)] = level->strength;
        i += 3;
    }
    // A table needs a seat for a person: `square 2` with computers on both its seats is refused.
    bool person = false;
    for (int p = 1; p <= 4; ++p) person |= TakesPart(p, o.players) && !o.computer[std::size_t(p)];
    if (!person) return std::nullopt;
    return o;
}
// Writes the options in one fixed order, whatever order they were read in: two on a square board,
// rated, with 10 minutes and 5 seconds, give `square 2 rated clock 10 5`. A computer on a seat
// that takes no part is left out, as Parse would refuse the line.
std::string Open::Fields() const {
    std::string words = std::string(square ? "square " : "star ") + std::to_string(players);
    if (listed) words += " public";
    if (rated) words += " rated";
    if (clockMinutes > 0)
        words += " clock " + std::to_string(clockMinutes) + ' ' + std::to_string(clockSeconds);
    for (int p = 1; p <= 4; ++p)
        if (const auto& level = computer[std::size_t(p)]; level && TakesPart(p, players))
            words += " computer " + std::to_string(p) + ' ' + std::to_string(RowOf(*level).number);
    return words;
}
std::string Open::Write() const {
    return "open " + Fields();
}

std::optional<Say> Say::Parse(const SplitLine& l) {
    if (!l.Is("say") || l.Size() < 2) return std::nullopt;
    return Say{std::string(l.After(1))};
}
std::string Say::Write() const {
    return "say " + text;
}

std::optional<Invite> Invite::Parse(const SplitLine& l) {
    if (!l.Is("invite") || l.Size() != 3) return std::nullopt;
    return Invite{std::string(l[1]), std::string(l[2])};
}
std::string Invite::Write() const {
    return "invite " + NameWord(name) + ' ' + NormalizeCode(code);
}

std::optional<Move> Move::Parse(const SplitLine& l) {
    if (!l.Is("move") || l.Size() < 2) return std::nullopt;
    const auto move = ParseMoveFields(l.After(1));
    if (!move) return std::nullopt;
    return Move{*move};
}
std::string Move::Write() const {
    return "move " + std::to_string(move.FromX) + ' ' + std::to_string(move.FromY) + ' ' +
           std::to_string(move.ToX) + ' ' + std::to_string(move.ToY);
}

// Accepts every `move` with at least one more word, good ones too, so Move has to be tried before
// it. A bare `move` is neither and gives no message.
std::optional<BadMove> BadMove::Parse(const SplitLine& l) {
    if (!l.Is("move") || l.Size() < 2) return std::nullopt;
    return BadMove{};
}

std::optional<Targets> Targets::Parse(const SplitLine& l) {
    if (!l.Is("targets") || l.Size() != 3) return std::nullopt;
    // The same numbers as a move's, so one reading serves both.
    const std::string twice = std::string(l.After(1)) + ' ' + std::string(l.After(1));
    // `targets 3 4` is read as the move `3 4 3 4`, whose start and end are the same cell; the
    // start is taken.
    const std::optional<MoveRecord> m = ParseMoveFields(twice);
    if (!m) return std::nullopt;
    return Targets{{m->FromX, m->FromY}};
}
std::string Targets::Write() const {
    return "targets " + std::to_string(from.x) + ' ' + std::to_string(from.y);
}

std::optional<Register> Register::Parse(const SplitLine& l) {
    // Exactly three words, so a password with a space in it cannot be sent on this line. Login has
    // the same rule.
    if (!l.Is("register") || l.Size() != 3 || l[1].empty() || l[2].empty()) return std::nullopt;
    return Register{std::string(l[1]), std::string(l[2])};
}
std::string Register::Write() const {
    return "register " + name + ' ' + password;
}

std::optional<Login> Login::Parse(const SplitLine& l) {
    if (!l.Is("login") || l.Size() != 3 || l[1].empty() || l[2].empty()) return std::nullopt;
    return Login{std::string(l[1]), std::string(l[2])};
}
std::string Login::Write() const {
    return "login " + name + ' ' + password;
}

std::optional<Session> Session::Parse(const SplitLine& l) {
    if (!l.Is("session") || l.Size() != 2 || l[1].empty()) return std::nullopt;
    return Session{std::string(l[1])};
}
std::string Session::Write() const {
    return "session " + token;
}

namespace {

// An archived game's ID: a decimal number without sign or leading zeros.
std::optional<long long> GameId(std::string_view word) {
    // The first digit decides: `0`, `-5` and `007` are all refused, which leaves 0 free to mean
    // that no number was given.
    if (word.empty() || word[0] < '1' || word[0] > '9') return std::nullopt;
    const Whole w = ReadWhole(word);
    if (w.kind != Whole::Ok) return std::nullopt;
    return w.value;
}

} // namespace

std::optional<Games> Games::Parse(const SplitLine& l) {
    if (!l.Is("games") || (l.Size() != 2 && l.Size() != 3) || l[1].empty()) return std::nullopt;
    Games g{std::string(l[1]), 0};
    if (l.Size() == 3) {
        const std::optional<long long> n = GameId(l[2]);
        // The bound is checked before the count is narrowed to int. `games ann 0` is refused by
        // GameId, so a parsed count of 0 means the word was absent, and Write leaves it out again.
        if (!n || *n > MaxArchiveGames) return std::nullopt;
        g.count = int(*n);
    }
    return g;
}
std::string Games::Write() const {
    return "games " + name + (count ? ' ' + std::to_string(count) : std::string());
}

std::optional<Game> Game::Parse(const SplitLine& l) {
    if (!l.Is("game") || l.Size() != 2) return std::nullopt;
    const std::optional<long long> id = GameId(l[1]);
    if (!id) return std::nullopt;
    return Game{*id};
}
std::string Game::Write() const {
    return "game " + std::to_string(id);
}

std::optional<Top> Top::Parse(const SplitLine& l) {
    // Only a rated variant parses, so whoever takes a parsed Top need not check the variant again.
    if (!l.Is("top") || l.Size() != 2 || !IsRatedVariant(l[1])) return std::nullopt;
    return Top{std::string(l[1])};
}
std::string Top::Write() const {
    return "top " + variant;
}

std::optional<Profile> Profile::Parse(const SplitLine& l) {
    if (!l.Is("profile") || l.Size() != 2 || l[1].empty()) return std::nullopt;
    return Profile{std::string(l[1])};
}
std::string Profile::Write() const {
    return "profile " + name;
}

namespace {

// The pointer is there only to let the compiler deduce the variant's types; it is null and never
// read. A new message type therefore needs only its place in Message.
template <class... T>
std::optional<std::variant<T...>> ParseAs(const SplitLine& l, std::variant<T...>*) {
    return ParseFirst<T...>(l);
}

} // namespace

std::optional<Message> Parse(std::string_view line) {
    return ParseAs(SplitLine(line), static_cast<Message*>(nullptr));
}

} // namespace gubra::net::client
