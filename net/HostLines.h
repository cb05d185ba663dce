// The lines a host (a direct host's session or a server of tables) sends
// its clients: one type for each kind, each with the one parse (a client
// reading it) and the one write (the host telling it) of that kind.
#pragma once

#include "Protocol.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace gubra::net::host {

// `welcome P TOKEN`: the seat and the token that takes it back.
struct Welcome {
    int seat = 0;
    std::string token;
    static std::optional<Welcome> Parse(const SplitLine& l);
    std::string Write() const;
    bool operator==(const Welcome&) const = default;
};
// `refused REASON` (a Reason word).
struct Refused {
    std::string reason;
    static std::optional<Refused> Parse(const SplitLine& l);
    std::string Write() const;
    bool operator==(const Refused&) const = default;
};
// `illegal REASON`.
struct Illegal {
    std::string reason;
    static std::optional<Illegal> Parse(const SplitLine& l);
    std::string Write() const;
    bool operator==(const Illegal&) const = default;
};
// A saved game's header line (`board`, `players`, `name`, `colour`), as
// the saved-game writer wrote it and its reader reads it.
struct Header {
    std::string line;
    static std::optional<Header> Parse(const SplitLine& l);
    std::string Write() const { return line; }
    // The first line of a game: a client's next game begins with it.
    bool Begins() const { return line.rfind("board ", 0) == 0; }
    bool operator==(const Header&) const = default;
};
// `computer P L`: the computer plays the seat at that level (a header line
// before `ready`, a waiting seat given to the computer after it).
struct Computer {
    int seat = 0, level = 0;
    static std::optional<Computer> Parse(const SplitLine& l);
    std::string Write() const;
    bool operator==(const Computer&) const = default;
};
// `computer P L REASON`: the computer stands in for the seat's player.
struct StandIn {
    int seat = 0, level = 0;
    std::string reason;
    static std::optional<StandIn> Parse(const SplitLine& l);
    std::string Write() const;
    bool operator==(const StandIn&) const = default;
};
// `standin P SECONDS REASON`: it will, in that many seconds.
struct StandInSoon {
    int seat = 0, seconds = 0;
    std::string reason;
    static std::optional<StandInSoon> Parse(const SplitLine& l);
    std::string Write() const;
    bool operator==(const StandInSoon&) const = default;
};
// `back P`: the seat's player plays it again.
struct Back {
    int seat = 0;
    static std::optional<Back> Parse(const SplitLine& l);
    std::string Write() const;
    bool operator==(const Back&) const = default;
};
// `clock P T1 T2 T3 T4`: the seat whose clock runs (0 none) and each
// seat's milliseconds left, -1 (`-`) for a seat without a clock.
struct Clocks {
    int running = 0;
    std::array<std::int64_t, 5> left{-1, -1, -1, -1, -1};
    static std::optional<Clocks> Parse(const SplitLine& l);
    std::string Write() const;
    bool operator==(const Clocks&) const = default;
};
// The game's events, the transcript's lines: `move P FX FY TX TY`,
// `place P N`, `resign P`, `over`; and `turn P`.
struct Move {
    int seat = 0;
    MoveRecord move{};
    static std::optional<Move> Parse(const SplitLine& l);
    std::string Write() const;
    bool operator==(const Move&) const = default;
};
struct Place {
    int seat = 0, place = 0;
    static std::optional<Place> Parse(const SplitLine& l);
    std::string Write() const;
    bool operator==(const Place&) const = default;
};
struct Resign {
    int seat = 0;
    static std::optional<Resign> Parse(const SplitLine& l);
    std::string Write() const;
    bool operator==(const Resign&) const = default;
};
struct Over : BareLine<Over> {
    static constexpr std::string_view Word = "over";
};
struct Turn {
    int seat = 0;
    static std::optional<Turn> Parse(const SplitLine& l);
    std::string Write() const;
    bool operator==(const Turn&) const = default;
};
// `joined P NAME`, `left P`.
struct Joined {
    int seat = 0;
    std::string name;
    static std::optional<Joined> Parse(const SplitLine& l);
    std::string Write() const;
    bool operator==(const Joined&) const = default;
};
struct Left {
    int seat = 0;
    static std::optional<Left> Parse(const SplitLine& l);
    std::string Write() const;
    bool operator==(const Left&) const = default;
};
// `ended`, or `ended REASON`: the host ended the game.
struct Ended {
    std::string reason;
    static std::optional<Ended> Parse(const SplitLine& l);
    std::string Write() const;
    bool operator==(const Ended&) const = default;
};
struct Ready : BareLine<Ready> {
    static constexpr std::string_view Word = "ready";
};
struct Closing : BareLine<Closing> {
    static constexpr std::string_view Word = "closing";
};
struct Ping : BareLine<Ping> {
    static constexpr std::string_view Word = "ping";
};
// Version 2. `lobby NAME`: greeted in the lobby under the name as cleaned.
struct Lobby {
    std::string name;
    static std::optional<Lobby> Parse(const SplitLine& l);
    std::string Write() const;
    bool operator==(const Lobby&) const = default;
};
// `table CODE BOARD PLAYERS FREE WATCHERS STATE [rated]`: a public table.
struct Table {
    std::string code; // as printed
    bool square = true;
    int players = 0, free = 0, watchers = 0;
    std::string state; // waiting, playing or over
    bool rated = false;
    static std::optional<Table> Parse(const SplitLine& l);
    std::string Write() const;
    // "CODE BOARD PLAYERS FREE WATCHERS STATE [rated]", as a client lists it.
    std::string Fields() const;
    bool operator==(const Table&) const = default;
};
struct Listed : BareLine<Listed> {
    static constexpr std::string_view Word = "listed";
};
// `opened CODE`, `watching CODE`.
struct Opened {
    std::string code;
    static std::optional<Opened> Parse(const SplitLine& l);
    std::string Write() const;
    bool operator==(const Opened&) const = default;
};
struct Watching {
    std::string code;
    static std::optional<Watching> Parse(const SplitLine& l);
    std::string Write() const;
    bool operator==(const Watching&) const = default;
};
// `said WHO TEXT`: WHO a seat's number or `w` and a watcher's.
struct Said {
    std::string who, text;
    static std::optional<Said> Parse(const SplitLine& l);
    std::string Write() const;
    bool operator==(const Said&) const = default;
};
// `watcher N NAME`.
struct Watcher {
    int number = 0;
    std::string name;
    static std::optional<Watcher> Parse(const SplitLine& l);
    std::string Write() const;
    bool operator==(const Watcher&) const = default;
};
// Version 3. `rematch` (seat 0: a rematch may be asked for) or `rematch P`
// (that seat agrees).
struct Rematch {
    int seat = 0;
    static std::optional<Rematch> Parse(const SplitLine& l);
    std::string Write() const;
    bool operator==(const Rematch&) const = default;
};
// `person NAME WHERE`, then `people N`.
struct Person {
    std::string name, where;
    static std::optional<Person> Parse(const SplitLine& l);
    std::string Write() const;
    bool operator==(const Person&) const = default;
};
struct People {
    int all = 0;
    static std::optional<People> Parse(const SplitLine& l);
    std::string Write() const;
    bool operator==(const People&) const = default;
};
// `chat NAME TEXT`: the lobby's chat.
struct Chat {
    std::string name, text;
    static std::optional<Chat> Parse(const SplitLine& l);
    std::string Write() const;
    bool operator==(const Chat&) const = default;
};
// `invited FROM CODE`, `inviting NAME`.
struct Invited {
    std::string from, code;
    static std::optional<Invited> Parse(const SplitLine& l);
    std::string Write() const;
    bool operator==(const Invited&) const = default;
};
struct Inviting {
    std::string name;
    static std::optional<Inviting> Parse(const SplitLine& l);
    std::string Write() const;
    bool operator==(const Inviting&) const = default;
};
struct Unsaved : BareLine<Unsaved> {
    static constexpr std::string_view Word = "unsaved";
};

// `targets X Y [TX TY]…`: the cells the piece on X Y may go to now, as
// the host would accept its move (none out of turn).
struct Targets {
    CellPos from{};
    std::vector<CellPos> cells;
    static std::optional<Targets> Parse(const SplitLine& l);
    std::string Write() const;
    bool operator==(const Targets&) const = default;
};

// Accounts. `account NAME TOKEN`: logged in to NAME (as registered) with
// that session's token; `loggedout`: a guest again.
struct Account {
    std::string name, token;
    static std::optional<Account> Parse(const SplitLine& l);
    std::string Write() const;
    bool operator==(const Account&) const = default;
};
struct LoggedOut : BareLine<LoggedOut> {
    static constexpr std::string_view Word = "loggedout";
};
// A rating as the lines write it, RATING/DEVIATION in whole numbers; it is
// provisional (shown with "?") while the deviation is over 110.
struct RatingValue {
    int rating = 0, deviation = 0;
    static std::optional<RatingValue> Read(std::string_view word);
    std::string Text() const;
    bool Provisional() const { return deviation > 110; }
    bool operator==(const RatingValue&) const = default;
};
// `archived ID`: the game that ended here is kept under that ID.
struct Archived {
    std::int64_t id = 0;
    static std::optional<Archived> Parse(const SplitLine& l);
    std::string Write() const;
    bool operator==(const Archived&) const = default;
};
// `rated P BEFORE AFTER`: the seat's rating changed as the game ended.
struct Rated {
    int seat = 0;
    RatingValue before, after;
    static std::optional<Rated> Parse(const SplitLine& l);
    std::string Write() const;
    bool operator==(const Rated&) const = default;
};
// `played ID VARIANT KIND ENDED SEATS…`, SEATS `P NAME PLACE CHANGE` for
// each seat that played, CHANGE `BEFORE:AFTER` or `-`; then `games NAME K`.
struct PlayedSeat {
    int seat = 0;
    std::string name;
    int place = 0;
    std::optional<RatingValue> before, after;
    bool operator==(const PlayedSeat&) const = default;
};
struct Played {
    std::int64_t id = 0;
    std::string variant;
    bool rated = false;
    std::int64_t ended = 0; // seconds since 1970, UTC
    std::vector<PlayedSeat> seats;
    static std::optional<Played> Parse(const SplitLine& l);
    std::string Write() const;
    bool operator==(const Played&) const = default;
};
struct GamesSent {
    std::string name;
    int count = 0;
    static std::optional<GamesSent> Parse(const SplitLine& l);
    std::string Write() const;
    bool operator==(const GamesSent&) const = default;
};
// `game ID N`, then N lines `gameline TEXT`: the archived game as a saved
// game's lines.
struct ArchivedGame {
    std::int64_t id = 0;
    int lines = 0;
    static std::optional<ArchivedGame> Parse(const SplitLine& l);
    std::string Write() const;
    bool operator==(const ArchivedGame&) const = default;
};
struct GameLine {
    std::string text;
    static std::optional<GameLine> Parse(const SplitLine& l);
    std::string Write() const;
    bool operator==(const GameLine&) const = default;
};
// `ranked PLACE NAME RATING GAMES`, then `top VARIANT K`.
struct Ranked {
    int place = 0;
    std::string name;
    RatingValue rating;
    int games = 0;
    static std::optional<Ranked> Parse(const SplitLine& l);
    std::string Write() const;
    bool operator==(const Ranked&) const = default;
};
struct TopSent {
    std::string variant;
    int count = 0;
    static std::optional<TopSent> Parse(const SplitLine& l);
    std::string Write() const;
    bool operator==(const TopSent&) const = default;
};
// `rating VARIANT RATING GAMES` for each variant played rated, then
// `profile NAME`.
struct VariantRating {
    std::string variant;
    RatingValue rating;
    int games = 0;
    static std::optional<VariantRating> Parse(const SplitLine& l);
    std::string Write() const;
    bool operator==(const VariantRating&) const = default;
};
struct ProfileSent {
    std::string name;
    static std::optional<ProfileSent> Parse(const SplitLine& l);
    std::string Write() const;
    bool operator==(const ProfileSent&) const = default;
};

using Message =
    std::variant<Welcome, Refused, Illegal, Header, Computer, StandIn, StandInSoon, Back, Clocks,
                 Move, Place, Resign, Over, Turn, Joined, Left, Ended, Ready, Closing, Ping, Lobby,
                 Table, Listed, Opened, Watching, Said, Watcher, Rematch, Person, People, Chat,
                 Invited, Inviting, Unsaved, Targets, Account, LoggedOut, Archived, Rated, Played,
                 GamesSent, ArchivedGame, GameLine, Ranked, TopSent, VariantRating, ProfileSent>;
// Nothing for a line the protocol does not have.
std::optional<Message> Parse(std::string_view line);
std::string Write(const Message& message);

// What the game tells: its events (the transcript) and whose turn it is.
using GameEvent = std::variant<Move, Place, Resign, Over, Turn>;
std::string Write(const GameEvent& event);

} // namespace gubra::net::host
