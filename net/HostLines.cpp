/*
 * Turns the host's lines into typed values and back. The free Parse hands a line to ParseAnyOf; a
 * type's own Parse takes the split line and gives a value, or nullopt when the word, the number of
 * words or a field does not fit, and its Write puts the same fields back in the same order.
 * Helpers in the unnamed namespaces read the shapes that several lines share. The checks are on
 * the reading side: Write takes its fields as they are, so a caller must fill them with what Parse
 * would accept. No state is kept between lines.
 */
#include "HostLines.h"

#include "GameFile.h"
#include "Transcript.h"

#include <cctype>

namespace gubra::net::host {

namespace {

// A clock's milliseconds: a day at most, more than any game's clock holds.
std::optional<std::int64_t> ClockNumber(std::string_view s) {
    // An empty word is refused before s[0] is looked at, and the first character must be a digit,
    // so a sign in front never reaches ReadWhole.
    if (s.empty() || s[0] < '0' || s[0] > '9') return std::nullopt;
    // The bound is 24 × 60 × 60 × 1000 = 86,400,000 milliseconds; a larger number is refused, not
    // cut down to it.
    const Whole w = ReadWhole(s, 86'400'000);
    if (w.kind != Whole::Ok) return std::nullopt;
    return std::int64_t(w.value);
}

// The start shared by the lines that name a seat straight after their word: Seat("turn", 3) gives
// `turn 3`. Writers with more fields append them, each after a space.
std::string Seat(std::string_view word, int seat) {
    return std::string(word) + ' ' + std::to_string(seat);
}

// `WORD P`.
std::optional<int> SeatLine(const SplitLine& l, std::string_view word) {
    // The size counts the leading word too, so 2 means the word and one seat. A further word makes
    // the line a different one, and it is refused, not ignored.
    if (!l.Is(word) || l.Size() != 2) return std::nullopt;
    return SeatNumber(l[1]);
}

// `WORD X`, X no empty word.
std::optional<std::string> OneWord(const SplitLine& l, std::string_view word) {
    if (!l.Is(word) || l.Size() != 2 || l[1].empty()) return std::nullopt;
    return std::string(l[1]);
}

// `WORD X TEXT…`, X no empty word: X and the rest of the line.
std::optional<std::pair<std::string, std::string>> WordAndText(const SplitLine& l,
                                                               std::string_view word) {
    if (!l.Is(word) || l.Size() < 3 || l[1].empty()) return std::nullopt;
    return std::pair{std::string(l[1]), std::string(l.After(2))};
}

// `WORD X Y`, neither empty.
std::optional<std::pair<std::string, std::string>> TwoWords(const SplitLine& l,
                                                            std::string_view word) {
    if (!l.Is(word) || l.Size() != 3 || l[1].empty() || l[2].empty()) return std::nullopt;
    return std::pair{std::string(l[1]), std::string(l[2])};
}

// `WORD P N REASON`.
template <class T> std::optional<T> SeatNumberReason(const SplitLine& l, std::string_view word) {
    // T is built from seat, number and reason by position, so a type read here must declare its
    // fields in that order. The reason is a single word: with a space in it the line would have
    // five words and be refused.
    if (!l.Is(word) || l.Size() != 4 || l[3].empty()) return std::nullopt;
    const auto seat = SeatNumber(l[1]);
    const auto n = SmallNumber(l[2]);
    if (!seat || !n) return std::nullopt;
    return T{*seat, *n, std::string(l[3])};
}

} // namespace

std::optional<Welcome> Welcome::Parse(const SplitLine& l) {
    if (!l.Is("welcome") || l.Size() != 3) return std::nullopt;
    const auto seat = SeatNumber(l[1]);
    if (!seat) return std::nullopt;
    return Welcome{*seat, std::string(l[2])};
}
std::string Welcome::Write() const {
    return Seat("welcome", seat) + ' ' + token;
}

// The reason is one word. A caller of Write must keep spaces out of it, or the line comes out with
// three words or more and this Parse refuses it; the same holds for Illegal.
std::optional<Refused> Refused::Parse(const SplitLine& l) {
    if (!l.Is("refused") || l.Size() != 2) return std::nullopt;
    return Refused{std::string(l[1])};
}
std::string Refused::Write() const {
    return "refused " + reason;
}

std::optional<Illegal> Illegal::Parse(const SplitLine& l) {
    if (!l.Is("illegal") || l.Size() != 2) return std::nullopt;
    return Illegal{std::string(l[1])};
}
std::string Illegal::Write() const {
    return "illegal " + reason;
}

// The four header words are told apart no further here: the whole line is kept as text, the
// leading word included, and its fields are left unread.
std::optional<Header> Header::Parse(const SplitLine& l) {
    if (l.Size() < 2 || !(l.Is("board") || l.Is("players") || l.Is("name") || l.Is("colour")))
        return std::nullopt;
    return Header{std::string(l.text)};
}

// Shares its word with StandIn; the count decides between them. `computer 2 1` has three words and
// is this type, while a fourth word, the reason, makes it a StandIn. Each Parse insists on its
// exact count, so neither takes the other's line.
std::optional<Computer> Computer::Parse(const SplitLine& l) {
    if (!l.Is("computer") || l.Size() != 3) return std::nullopt;
    const auto seat = SeatNumber(l[1]);
    const auto level = SmallNumber(l[2]);
    if (!seat || !level) return std::nullopt;
    return Computer{*seat, *level};
}
std::string Computer::Write() const {
    return Seat("computer", seat) + ' ' + std::to_string(level);
}

std::optional<StandIn> StandIn::Parse(const SplitLine& l) {
    return SeatNumberReason<StandIn>(l, "computer");
}
std::string StandIn::Write() const {
    // Computer's own line with the reason added, so the two forms keep the same first three words
    // if that line is ever changed.
    return Computer{seat, level}.Write() + ' ' + reason;
}

// The same shape as StandIn under another word, but the number in the middle is seconds, not a
// level.
std::optional<StandInSoon> StandInSoon::Parse(const SplitLine& l) {
    return SeatNumberReason<StandInSoon>(l, "standin");
}
std::string StandInSoon::Write() const {
    return Seat("standin", seat) + ' ' + std::to_string(seconds) + ' ' + reason;
}

std::optional<Back> Back::Parse(const SplitLine& l) {
    const auto seat = SeatLine(l, "back");
    if (!seat) return std::nullopt;
    return Back{*seat};
}
std::string Back::Write() const {
    return Seat("back", seat);
}

// Six words: `clock`, the running seat, then one field for each of the seats 1 to 4. In `clock 2
// 60000 45000 - -` seat 2 is running, left[1] is 60000 and left[2] is 45000.
std::optional<Clocks> Clocks::Parse(const SplitLine& l) {
    if (!l.Is("clock") || l.Size() != 6) return std::nullopt;
    const auto running = SmallNumber(l[1]);
    // Not SeatNumber, since this field may also be 0, naming no seat: AnnounceTurn switches to 0
    // when the computer stands in for the player to move.
    if (!running || *running > 4) return std::nullopt;
    Clocks c;
    c.running = *running;
    for (std::size_t p = 1; p <= 4; ++p) {
        // Seat p's field is word p + 1, after `clock` and the running seat. A dash leaves left[p]
        // as Clocks was made with it; another word must be a full number, or the whole line is
        // refused.
        if (l[p + 1] == "-") continue;
        const auto ms = ClockNumber(l[p + 1]);
        if (!ms) return std::nullopt;
        c.left[p] = *ms;
    }
    return c;
}
std::string Clocks::Write() const {
    std::string line = "clock " + std::to_string(running);
    // Below zero is written as the dash. Zero is still a time and goes out as 0, so a clock that
    // has run out is not mistaken for a seat without one.
    for (std::size_t p = 1; p <= 4; ++p)
        line += left[p] >= 0 ? ' ' + std::to_string(left[p]) : std::string(" -");
    return line;
}

std::optional<Move> Move::Parse(const SplitLine& l) {
    if (!l.Is("move") || l.Size() != 6) return std::nullopt;
    const auto seat = SeatNumber(l[1]);
    // After(2) skips `move` and the seat, leaving the four numbers of the move itself. The count
    // of six was checked first, so there is neither a number short nor one too many.
    if (!seat) return std::nullopt;
    // The saved game's move line, read by its reader.
    const auto m = ReadMoveLine(l.After(2), 0);
    // The reader returns a variant: whatever it holds other than a MoveRecord counts as a refusal
    // here, and its details are dropped.
    if (!std::holds_alternative<MoveRecord>(m)) return std::nullopt;
    return Move{*seat, std::get<MoveRecord>(m)};
}
std::string Move::Write() const {
    // The whole line, its first word included, comes from MoveLine; a change of format there must
    // keep to the six words that Parse asks for.
    return MoveLine(seat, move);
}

std::optional<Place> Place::Parse(const SplitLine& l) {
    if (!l.Is("place") || l.Size() != 3) return std::nullopt;
    const auto seat = SeatNumber(l[1]);
    const auto place = SmallNumber(l[2]);
    if (!seat || !place) return std::nullopt;
    return Place{*seat, *place};
}
std::string Place::Write() const {
    return PlaceLine(seat, place);
}

std::optional<Resign> Resign::Parse(const SplitLine& l) {
    const auto seat = SeatLine(l, "resign");
    if (!seat) return std::nullopt;
    return Resign{*seat};
}
std::string Resign::Write() const {
    return ResignLine(seat);
}

std::optional<Turn> Turn::Parse(const SplitLine& l) {
    const auto seat = SeatLine(l, "turn");
    if (!seat) return std::nullopt;
    return Turn{*seat};
}
std::string Turn::Write() const {
    return Seat("turn", seat);
}

// The name is the rest of the line and may hold spaces: `joined 3 Big Bear` gives seat 3 and the
// name `Big Bear`. Hence a least size here, where most lines want an exact one.
std::optional<Joined> Joined::Parse(const SplitLine& l) {
    if (!l.Is("joined") || l.Size() < 3) return std::nullopt;
    const auto seat = SeatNumber(l[1]);
    if (!seat) return std::nullopt;
    return Joined{*seat, std::string(l.After(2))};
}
std::string Joined::Write() const {
    return Seat("joined", seat) + ' ' + name;
}

std::optional<Left> Left::Parse(const SplitLine& l) {
    const auto seat = SeatLine(l, "left");
    if (!seat) return std::nullopt;
    return Left{*seat};
}
std::string Left::Write() const {
    return Seat("left", seat);
}

// Two forms: the bare word, which gives an empty reason, and the word with one reason. OneWord
// refuses an empty second word, so an empty reason comes from the bare form alone, and Write turns
// it back into that.
std::optional<Ended> Ended::Parse(const SplitLine& l) {
    if (l.text == "ended") return Ended{};
    if (auto reason = OneWord(l, "ended")) return Ended{std::move(*reason)};
    return std::nullopt;
}
std::string Ended::Write() const {
    return reason.empty() ? std::string("ended") : "ended " + reason;
}

std::optional<Lobby> Lobby::Parse(const SplitLine& l) {
    if (auto name = OneWord(l, "lobby")) return Lobby{std::move(*name)};
    return std::nullopt;
}
std::string Lobby::Write() const {
    return "lobby " + name;
}

std::optional<Table> Table::Parse(const SplitLine& l) {
    // In `table X star 4 1 2 Y` the code is X, square is false, there are 4 players, 1 free seat
    // and 2 watchers, and the state is Y. A shape other than the two words is refused, so that
    // `square` being false can be relied on to mean a star.
    if (!l.Is("table") || l.Size() != 7 || l[1].empty() || l[6].empty() ||
        (l[2] != "square" && l[2] != "star"))
        return std::nullopt;
    const auto players = SmallNumber(l[3]), free = SmallNumber(l[4]), watchers = SmallNumber(l[5]);
    if (!players || !free || !watchers) return std::nullopt;
    return Table{std::string(l[1]), l[2] == "square", *players, *free,
                 *watchers,         std::string(l[6])};
}
// The line without its first word, which Write adds. The order of the fields must stay the one in
// which Parse reads them.
std::string Table::Fields() const {
    return code + (square ? " square " : " star ") + std::to_string(players) + ' ' +
           std::to_string(free) + ' ' + std::to_string(watchers) + ' ' + state;
}
std::string Table::Write() const {
    return "table " + Fields();
}

std::optional<Opened> Opened::Parse(const SplitLine& l) {
    if (auto code = OneWord(l, "opened")) return Opened{std::move(*code)};
    return std::nullopt;
}
std::string Opened::Write() const {
    return "opened " + code;
}

std::optional<Watching> Watching::Parse(const SplitLine& l) {
    if (auto code = OneWord(l, "watching")) return Watching{std::move(*code)};
    return std::nullopt;
}
std::string Watching::Write() const {
    return "watching " + code;
}

std::optional<Said> Said::Parse(const SplitLine& l) {
    // Not const, so that the two strings can be moved out below; from a const pair they would be
    // copied.
    auto said = WordAndText(l, "said");
    if (!said) return std::nullopt;
    return Said{std::move(said->first), std::move(said->second)};
}
std::string Said::Write() const {
    return "said " + who + ' ' + text;
}

std::optional<Watcher> Watcher::Parse(const SplitLine& l) {
    if (!l.Is("watcher") || l.Size() < 3) return std::nullopt;
    const auto number = SmallNumber(l[1]);
    if (!number) return std::nullopt;
    return Watcher{*number, std::string(l.After(2))};
}
std::string Watcher::Write() const {
    return "watcher " + std::to_string(number) + ' ' + name;
}

// Either the bare word or the word with a seat. Write chooses by the seat: 0 gives the bare form,
// as no player sits at 0.
std::optional<Rematch> Rematch::Parse(const SplitLine& l) {
    if (l.text == "rematch") return Rematch{};
    const auto seat = SeatLine(l, "rematch");
    if (!seat) return std::nullopt;
    return Rematch{*seat};
}
std::string Rematch::Write() const {
    return seat ? Seat("rematch", seat) : std::string("rematch");
}

// Exactly two words after the first, so unlike Chat's text, `where` cannot hold a space; Invited
// keeps to the same shape.
std::optional<Person> Person::Parse(const SplitLine& l) {
    auto person = TwoWords(l, "person");
    if (!person) return std::nullopt;
    return Person{std::move(person->first), std::move(person->second)};
}
std::string Person::Write() const {
    return "person " + name + ' ' + where;
}

std::optional<People> People::Parse(const SplitLine& l) {
    if (!l.Is("people") || l.Size() != 2) return std::nullopt;
    const auto all = SmallNumber(l[1]);
    if (!all) return std::nullopt;
    return People{*all};
}
std::string People::Write() const {
    return "people " + std::to_string(all);
}

std::optional<Chat> Chat::Parse(const SplitLine& l) {
    auto chat = WordAndText(l, "chat");
    if (!chat) return std::nullopt;
    return Chat{std::move(chat->first), std::move(chat->second)};
}
std::string Chat::Write() const {
    return "chat " + name + ' ' + text;
}

std::optional<Invited> Invited::Parse(const SplitLine& l) {
    auto invited = TwoWords(l, "invited");
    if (!invited) return std::nullopt;
    return Invited{std::move(invited->first), std::move(invited->second)};
}
std::string Invited::Write() const {
    return "invited " + from + ' ' + code;
}

std::optional<Inviting> Inviting::Parse(const SplitLine& l) {
    if (auto name = OneWord(l, "inviting")) return Inviting{std::move(*name)};
    return std::nullopt;
}
std::string Inviting::Write() const {
    return "inviting " + name;
}

std::optional<Account> Account::Parse(const SplitLine& l) {
    if (!l.Is("account") || l.Size() != 3 || l[1].empty() || l[2].empty()) return std::nullopt;
    return Account{std::string(l[1]), std::string(l[2])};
}
std::string Account::Write() const {
    return "account " + name + ' ' + token;
}

namespace {

// Starts at 1: zero, a sign and leading zeros are all refused by the first character, so an id has
// one spelling and `007` is no id. A number that ReadWhole cannot take gives nullopt as well.
std::optional<long long> Id(std::string_view word) {
    if (word.empty() || word[0] < '1' || word[0] > '9') return std::nullopt;
    const Whole w = ReadWhole(word);
    if (w.kind != Whole::Ok) return std::nullopt;
    return w.value;
}
std::optional<long long> Seconds(std::string_view word) {
    // Zero is let in by its exact spelling; the rest follows Id's rule, so `00` is still refused.
    if (word == "0") return 0;
    return Id(word);
}
// RATING/DEVIATION, each a whole number.
bool RatingWord(std::string_view w) {
    // `15/8` is cut at position 2 into 15 and 8. The npos test must come first: npos + 1 wraps
    // round to 0, so without it a word with no slash would be read whole as both numbers.
    const std::size_t slash = w.find('/');
    return slash != std::string_view::npos && SmallNumber(w.substr(0, slash)) &&
           SmallNumber(w.substr(slash + 1));
}
// A dash for no change, or the rating before and after with a colon between, as in `15/8:16/7`.
// Both halves must pass RatingWord. The word is only checked here; Played keeps it as text.
bool ChangeWord(std::string_view w) {
    const std::size_t colon = w.find(':');
    return w == "-" || (colon != std::string_view::npos && RatingWord(w.substr(0, colon)) &&
                        RatingWord(w.substr(colon + 1)));
}

} // namespace

std::optional<Archived> Archived::Parse(const SplitLine& l) {
    if (!l.Is("archived") || l.Size() != 2) return std::nullopt;
    const auto id = Id(l[1]);
    if (!id) return std::nullopt;
    return Archived{*id};
}
std::string Archived::Write() const {
    return "archived " + std::to_string(id);
}

std::optional<Rated> Rated::Parse(const SplitLine& l) {
    if (!l.Is("rated") || l.Size() != 4) return std::nullopt;
    const auto seat = SeatNumber(l[1]);
    if (!seat || !RatingWord(l[2]) || !RatingWord(l[3])) return std::nullopt;
    return Rated{*seat, std::string(l[2]), std::string(l[3])};
}
std::string Rated::Write() const {
    return Seat("rated", seat) + ' ' + before + ' ' + after;
}

// Five fixed words, then four for each seat, up to four seats: 13 words make (13 - 5) / 4 = 2
// seats, and 5 make none. The least size is tested first, since a lone `played` would otherwise
// pass: 1 - 5 is -4, which four divides.
std::optional<Played> Played::Parse(const SplitLine& l) {
    if (!l.Is("played") || l.Size() < 5 || (l.Size() - 5) % 4 != 0 || l.Size() > 5 + 16)
        return std::nullopt;
    Played p;
    const auto id = Id(l[1]);
    const auto ended = Seconds(l[4]);
    if (!id || !ended || l[2].empty() || (l[3] != "rated" && l[3] != "casual")) return std::nullopt;
    p.id = *id;
    p.variant = std::string(l[2]);
    p.rated = l[3] == "rated";
    p.ended = *ended;
    // A group is seat, name, place and change. The size test above guarantees whole groups, so i +
    // 3 stays within the line; for 13 words i is 5, then 9. One bad field refuses the whole line,
    // not just its group.
    for (std::size_t i = 5; i < l.Size(); i += 4) {
        const auto seat = SeatNumber(l[i]);
        const auto place = SmallNumber(l[i + 2]);
        if (!seat || l[i + 1].empty() || !place || !ChangeWord(l[i + 3])) return std::nullopt;
        p.seats.push_back({*seat, std::string(l[i + 1]), *place, std::string(l[i + 3])});
    }
    return p;
}
std::string Played::Write() const {
    std::string line = "played " + std::to_string(id) + ' ' + variant +
                       (rated ? " rated " : " casual ") + std::to_string(ended);
    // The number of seats is not sent: the reader works it out from the length of the line. So a
    // name must be one word that is not empty, and more than four seats would make a line Parse
    // refuses.
    for (const Seat& s : seats)
        line += ' ' + std::to_string(s.seat) + ' ' + s.name + ' ' + std::to_string(s.place) + ' ' +
                s.change;
    return line;
}

std::optional<GamesListed> GamesListed::Parse(const SplitLine& l) {
    if (!l.Is("games") || l.Size() != 3 || l[1].empty()) return std::nullopt;
    const auto n = SmallNumber(l[2]);
    if (!n) return std::nullopt;
    return GamesListed{std::string(l[1]), *n};
}
std::string GamesListed::Write() const {
    return "games " + name + ' ' + std::to_string(count);
}

std::optional<GameText> GameText::Parse(const SplitLine& l) {
    if (!l.Is("game") || l.Size() != 3) return std::nullopt;
    const auto id = Id(l[1]);
    const auto n = SmallNumber(l[2]);
    if (!id || !n) return std::nullopt;
    return GameText{*id, *n};
}
std::string GameText::Write() const {
    return "game " + std::to_string(id) + ' ' + std::to_string(lines);
}

// The text is the rest of the line, spaces and all. Its first word may be empty, which OneWord
// would refuse.
std::optional<GameLine> GameLine::Parse(const SplitLine& l) {
    if (!l.Is("gameline") || l.Size() < 2) return std::nullopt;
    return GameLine{std::string(l.After(1))};
}
std::string GameLine::Write() const {
    return "gameline " + text;
}

// RatingWord checks the rating's form, but the field keeps the word itself, so Write gives back
// the same spelling.
std::optional<Ranked> Ranked::Parse(const SplitLine& l) {
    if (!l.Is("ranked") || l.Size() != 5) return std::nullopt;
    const auto place = SmallNumber(l[1]);
    const auto games = SmallNumber(l[4]);
    if (!place || l[2].empty() || !RatingWord(l[3]) || !games) return std::nullopt;
    return Ranked{*place, std::string(l[2]), std::string(l[3]), *games};
}
std::string Ranked::Write() const {
    return "ranked " + std::to_string(place) + ' ' + name + ' ' + rating + ' ' +
           std::to_string(games);
}

// The variant must be one that IsRatedVariant knows. Played asks merely for a word that is not
// empty, as it lists casual games too.
std::optional<TopListed> TopListed::Parse(const SplitLine& l) {
    if (!l.Is("top") || l.Size() != 3 || !IsRatedVariant(l[1])) return std::nullopt;
    const auto n = SmallNumber(l[2]);
    if (!n) return std::nullopt;
    return TopListed{std::string(l[1]), *n};
}
std::string TopListed::Write() const {
    return "top " + variant + ' ' + std::to_string(count);
}

std::optional<RatingLine> RatingLine::Parse(const SplitLine& l) {
    if (!l.Is("rating") || l.Size() != 4 || !IsRatedVariant(l[1]) || !RatingWord(l[2]))
        return std::nullopt;
    const auto games = SmallNumber(l[3]);
    if (!games) return std::nullopt;
    return RatingLine{std::string(l[1]), std::string(l[2]), *games};
}
std::string RatingLine::Write() const {
    return "rating " + variant + ' ' + rating + ' ' + std::to_string(games);
}

std::optional<Profiled> Profiled::Parse(const SplitLine& l) {
    if (auto name = OneWord(l, "profile")) return Profiled{std::move(*name)};
    return std::nullopt;
}
std::string Profiled::Write() const {
    return "profile " + name;
}

// Whether the word reads as HOST:PORT. The host is a name, an IPv4 address or an IPv6 address in
// square brackets; the port is required. Just the spelling is judged, and nothing is looked up.
bool IsServerAddress(std::string_view w) {
    // The last colon, because a bracketed host has colons of its own: `[::1]:80` splits into
    // `[::1]` and `80`. Without brackets, the colons left in the host make the name check below
    // refuse it.
    const std::size_t colon = w.rfind(':');
    if (colon == std::string_view::npos || colon == 0) return false;
    const std::string_view host = w.substr(0, colon), port = w.substr(colon + 1);
    // Five digits at most keep p at 99999 or less, so the sum below cannot overflow before it is
    // compared with 65535. Refusing a leading zero also rules out port 0.
    if (port.empty() || port.size() > 5 || port[0] == '0') return false;
    int p = 0;
    for (char ch : port) {
        if (ch < '0' || ch > '9') return false;
        p = p * 10 + (ch - '0');
    }
    if (p > 65535) return false;
    if (host.front() == '[') {
        // The shortest address is `::`, which makes four characters with its brackets. Inside them
        // hex digits, colons and dots may stand, the dots for an IPv4 address written at the end.
        if (host.size() < 4 || host.back() != ']') return false;
        // The cast matters: isxdigit is undefined for a negative value, which a plain char above
        // 127 may be.
        for (char ch : host.substr(1, host.size() - 2))
            if (!std::isxdigit(static_cast<unsigned char>(ch)) && ch != ':' && ch != '.')
                return false;
        return true;
    }
    // 253 characters is the longest a DNS name can be in text. front() may be called because a
    // colon at position 0, which would leave the host empty, was refused above.
    if (host.size() > 253 || host.front() == '.' || host.front() == '-') return false;
    for (char ch : host)
        if (!std::isalnum(static_cast<unsigned char>(ch)) && ch != '.' && ch != '-') return false;
    return true;
}

std::optional<Moved> Moved::Parse(const SplitLine& l) {
    if (!l.Is("moved") || l.Size() != 2 || !IsServerAddress(l[1])) return std::nullopt;
    return Moved{std::string(l[1])};
}
std::string Moved::Write() const {
    return "moved " + address;
}

std::optional<Servers> Servers::Parse(const SplitLine& l) {
    // One address at least and Most at most; the 1 added is for the word `servers`. A single bad
    // address refuses the whole list, so a caller never gets part of one.
    if (!l.Is("servers") || l.Size() < 2 || l.Size() > Most + 1) return std::nullopt;
    Servers s;
    for (std::size_t i = 1; i < l.Size(); ++i) {
        if (!IsServerAddress(l[i])) return std::nullopt;
        s.addresses.emplace_back(l[i]);
    }
    return s;
}
std::string Servers::Write() const {
    std::string line = "servers";
    for (const auto& a : addresses) line += ' ' + a;
    return line;
}

std::optional<Targets> Targets::Parse(const SplitLine& l) {
    // The word and whole pairs make an odd count: `targets` with one pair has 3 words, which gives
    // `from` and no cells. An even count means a coordinate without its partner.
    if (!l.Is("targets") || l.Size() < 3 || l.Size() % 2 == 0) return std::nullopt;
    Targets t;
    // The first pair, at i = 1, becomes `from`; those at 3, 5 and on are added to `cells` in the
    // order of the line.
    for (std::size_t i = 1; i + 1 < l.Size(); i += 2) {
        // The same numbers as a move's, so one reading serves both.
        const std::string twice = std::string(l[i]) + ' ' + std::string(l[i + 1]) + ' ' +
                                  std::string(l[i]) + ' ' + std::string(l[i + 1]);
        // One pair is given as both ends of a move, and the From end is read back. ParseMoveFields
        // must therefore go on accepting a move whose two ends are the same cell.
        const std::optional<MoveRecord> m = ParseMoveFields(twice);
        if (!m) return std::nullopt;
        (i == 1 ? t.from : t.cells.emplace_back()) = CellPos{m->FromX, m->FromY};
    }
    return t;
}
std::string Targets::Write() const {
    std::string line = "targets " + std::to_string(from.x) + ' ' + std::to_string(from.y);
    for (const CellPos& c : cells) line += ' ' + std::to_string(c.x) + ' ' + std::to_string(c.y);
    return line;
}

std::optional<Message> Parse(std::string_view line) {
    return ParseAnyOf<Message>(line);
}

// The lambda is compiled for each type in the variant, so a type added to Message without a const
// Write fails to build.
std::string Write(const Message& message) {
    return std::visit([](const auto& m) { return m.Write(); }, message);
}

// The same for the events of a game; AnnounceTurn puts its Turn into a GameEvent and writes it
// through here.
std::string Write(const GameEvent& event) {
    return std::visit([](const auto& m) { return m.Write(); }, event);
}

} // namespace gubra::net::host
