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
// `table CODE BOARD PLAYERS FREE WATCHERS STATE`: a public table.
struct Table {
    std::string code; // as printed
    bool square = true;
    int players = 0, free = 0, watchers = 0;
    std::string state; // waiting, playing or over
    static std::optional<Table> Parse(const SplitLine& l);
    std::string Write() const;
    // "CODE BOARD PLAYERS FREE WATCHERS STATE", as a client lists it.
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

// Accounts. `account NAME TOKEN`: logged in as NAME (as registered), by
// the session of TOKEN; `loggedout`.
struct Account {
    std::string name, token;
    static std::optional<Account> Parse(const SplitLine& l);
    std::string Write() const;
    bool operator==(const Account&) const = default;
};
struct LoggedOut : BareLine<LoggedOut> {
    static constexpr std::string_view Word = "loggedout";
};

// The archive. A rating is one word, RATING/DEVIATION in whole numbers
// on Glicko-2's scale; a change BEFORE:AFTER, or `-` where none is rated.
// `archived ID`: the game just over is kept under ID; `rated P BEFORE
// AFTER`: the seat's account's rating changed with it.
struct Archived {
    long long id = 0;
    static std::optional<Archived> Parse(const SplitLine& l);
    std::string Write() const;
    bool operator==(const Archived&) const = default;
};
struct Rated {
    int seat = 0;
    std::string before, after;
    static std::optional<Rated> Parse(const SplitLine& l);
    std::string Write() const;
    bool operator==(const Rated&) const = default;
};
// `played ID VARIANT KIND ENDED [P NAME PLACE CHANGE]…`, then `games NAME
// K`.
struct Played {
    struct Seat {
        int seat = 0;
        std::string name;
        int place = 0;
        std::string change; // BEFORE:AFTER or "-"
        bool operator==(const Seat&) const = default;
    };
    long long id = 0;
    std::string variant;
    bool rated = false;
    long long ended = 0; // seconds since 1970
    std::vector<Seat> seats;
    static std::optional<Played> Parse(const SplitLine& l);
    std::string Write() const;
    bool operator==(const Played&) const = default;
};
struct GamesListed {
    std::string name;
    int count = 0;
    static std::optional<GamesListed> Parse(const SplitLine& l);
    std::string Write() const;
    bool operator==(const GamesListed&) const = default;
};
// `game ID N`, then N lines `gameline TEXT`: the saved game's lines.
struct GameText {
    long long id = 0;
    int lines = 0;
    static std::optional<GameText> Parse(const SplitLine& l);
    std::string Write() const;
    bool operator==(const GameText&) const = default;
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
    std::string name, rating;
    int games = 0;
    static std::optional<Ranked> Parse(const SplitLine& l);
    std::string Write() const;
    bool operator==(const Ranked&) const = default;
};
struct TopListed {
    std::string variant;
    int count = 0;
    static std::optional<TopListed> Parse(const SplitLine& l);
    std::string Write() const;
    bool operator==(const TopListed&) const = default;
};
// `rating VARIANT RATING GAMES` for each variant played, then `profile
// NAME`.
struct RatingLine {
    std::string variant, rating;
    int games = 0;
    static std::optional<RatingLine> Parse(const SplitLine& l);
    std::string Write() const;
    bool operator==(const RatingLine&) const = default;
};
struct Profiled {
    std::string name;
    static std::optional<Profiled> Parse(const SplitLine& l);
    std::string Write() const;
    bool operator==(const Profiled&) const = default;
};

// Several servers. `moved HOST:PORT`: the table is held by the server of
// that address (its public one); a client goes there at once, with its
// token. `servers HOST:PORT…`: the servers that share this lobby, the one
// told first; a client whose server goes away rejoins at another.
// HOST is a name, an IPv4 address or a bracketed IPv6 one.
struct Moved {
    std::string address;
    static std::optional<Moved> Parse(const SplitLine& l);
    std::string Write() const;
    bool operator==(const Moved&) const = default;
};
struct Servers {
    // A hostile host's list stays small: more servers than this share no
    // lobby here.
    static constexpr std::size_t Most = 32;
    std::vector<std::string> addresses;
    static std::optional<Servers> Parse(const SplitLine& l);
    std::string Write() const;
    bool operator==(const Servers&) const = default;
};
// Whether WORD is HOST:PORT as those lines carry it.
bool IsServerAddress(std::string_view word);

using Message =
    std::variant<Welcome, Refused, Illegal, Header, Computer, StandIn, StandInSoon, Back, Clocks,
                 Move, Place, Resign, Over, Turn, Joined, Left, Ended, Ready, Closing, Ping, Lobby,
                 Table, Listed, Opened, Watching, Said, Watcher, Rematch, Person, People, Chat,
                 Invited, Inviting, Unsaved, Targets, Account, LoggedOut, Archived, Rated, Played,
                 GamesListed, GameText, GameLine, Ranked, TopListed, RatingLine, Profiled, Moved,
                 Servers>;
// Nothing for a line the protocol does not have.
std::optional<Message> Parse(std::string_view line);
std::string Write(const Message& message);

// What the game tells: its events (the transcript) and whose turn it is.
using GameEvent = std::variant<Move, Place, Resign, Over, Turn>;
std::string Write(const GameEvent& event);

} // namespace gubra::net::host
