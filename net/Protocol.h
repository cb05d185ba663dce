// The words of the network game's line protocol and the small pieces both
// ends share: limits, reasons, the reading of a line's words, join codes
// and tokens. The lines themselves are HostLines.h and ClientLines.h.
// Plain C++; the sockets live elsewhere.
#pragma once

#include "GameFile.h"
#include "UnitTahy.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace gubra::net {

constexpr int ProtocolVersion = 1;
// Clients that also speak to a server's lobby, chat and watch.
constexpr int LobbyVersion = 2;
// Clients that also take the rematch's lines at a table and the lobby's
// people: who is there, the lobby's chat, invitations.
constexpr int PeopleVersion = 3;
constexpr std::uint16_t StandardPort = 47474;
// A line's bytes without its '\n'.
constexpr std::size_t MaxLineBytes = 200;
// A random join code: two groups of five, printed with a dash between.
constexpr int CodeLength = 10;
// A code the host sets himself; shorter than CodeLength is allowed but
// warned about.
constexpr int MinCodeLength = 6;
constexpr int MaxCodeLength = 16;
// Room to type a code with its dashes and spaces.
constexpr int CodeFieldLength = 24;
// A network game ends here, so that nobody can grow a game without bound.
constexpr std::size_t MaxNetworkMoves = MaxGameMoves;

// Times in milliseconds.
constexpr std::int64_t GreetingTimeout = 10'000;
constexpr std::int64_t PingInterval = 15'000;
constexpr std::int64_t SilenceLimit = 45'000;
constexpr std::int64_t LockOutWindow = 60'000;
constexpr int FailedGreetingsToLock = 3;
// Unsolicited lines: a burst, then a steady rate.
constexpr int LineBurst = 10;
constexpr int LinesPerSecond = 5;
constexpr int MaxUngreetedPerAddress = 4;
constexpr int MaxUngreeted = 32;
constexpr std::size_t MaxUnreadOutput = 1024 * 1024;

// A server's tables: codes of three groups of four, so that among many
// tables a code is no easier to guess than a direct host's.
constexpr int TableCodeLength = 12;
constexpr int StandardMaxTables = 1000;
constexpr int MaxTablesPerAddress = 4;
constexpr int MaxWatchers = 50;
// Connections greeted in the lobby and not yet at a table.
constexpr int MaxLobbyPerAddress = 4;
constexpr int MaxLobby = 256;
// What one address key may hold on a server of tables: watchers at one
// table and in all, and connections of every kind together.
constexpr int MaxWatchersPerAddress = 4;
constexpr int MaxWatchingPerAddress = 16;
constexpr int MaxConnectionsPerAddress = 32;
// A table nobody is connected to closes after this.
constexpr std::int64_t EmptyTableLimit = 10 * 60'000;
// At a server's table a seat whose player has gone this long, or who has
// not moved this long after his turn, goes to the server's computer at
// StandInStrength, so that nobody can stall a table.
constexpr std::int64_t SeatGoneLimit = 2 * 60'000;
// ... and until then, at a server's table, only his token takes it.
constexpr std::int64_t SeatHoldLimit = SeatGoneLimit;
constexpr std::int64_t TurnLimit = 5 * 60'000;
constexpr Strength StandInStrength = Strength::Pokrocily;
// The player to move hears this long before he is stood in for (no move
// in time, or his clock running out).
constexpr std::int64_t StandInWarning = 60'000;
// A table's clock: at most this many minutes a player and seconds a move;
// a player whose connection went has his clock stopped for ClockGrace.
constexpr int MaxClockMinutes = 180;
constexpr int MaxClockSeconds = 60;
constexpr std::int64_t ClockGrace = 30'000;
// A chat line's text, in bytes.
constexpr std::size_t MaxChatBytes = 120;
// The lobby's people: a `who` names at most MaxWhoNames and is answered at
// most once in WhoInterval; a connection sends at most MaxInvitesSent
// invitations in InviteWindow, and a player receives at most
// MaxInvitesHeard in that time, one of them from any one address key.
constexpr int MaxWhoNames = 100;
constexpr std::int64_t WhoInterval = 3'000;
constexpr int MaxInvitesSent = 5;
constexpr int MaxInvitesHeard = 10;
constexpr std::int64_t InviteWindow = 60'000;

// Words for `refused REASON` and `illegal REASON`.
namespace Reason {
inline constexpr std::string_view Code = "code", Full = "full", Version = "version",
                                  Greeting = "greeting", Locked = "locked", Token = "token",
                                  Tables = "tables";
inline constexpr std::string_view Turn = "turn", Piece = "piece", Cell = "cell", Move = "move",
                                  Line = "line";
// `ended REASON`: the game reached MaxNetworkMoves.
inline constexpr std::string_view Limit = "limit";
// `computer P L REASON`: why the computer stands in for a seat's player.
inline constexpr std::string_view Away = "away", Slow = "slow", TimeUp = "time";
// The lobby's people: asked too often, and nobody of that name to invite.
inline constexpr std::string_view Busy = "busy", Name = "name";
// Accounts and the archive.
inline constexpr std::string_view Insecure = "insecure", Login = "login", Session = "session",
                                  Taken = "taken", AccountName = "accountname",
                                  Password = "password", Account = "account", Game = "game",
                                  Rated = "rated", Store = "store";
} // namespace Reason

// The archive: a player's last games, standard and at most; the
// leaderboard's length; the variants rated, one rating each.
constexpr int StandardArchiveGames = 10, MaxArchiveGames = 50, TopLength = 20;
inline bool IsRatedVariant(std::string_view v) {
    return v == "square/2" || v == "square/4" || v == "star/3";
}

// The words of a line split at single spaces; empty words are kept, so a
// doubled space makes a line malformed rather than silently accepted.
std::vector<std::string_view> Words(std::string_view line);

// A line and its words, as each message's parse reads it.
struct SplitLine {
    explicit SplitLine(std::string_view line) : text(line), words(Words(line)) {}
    std::string_view text;
    std::vector<std::string_view> words;
    std::size_t Size() const { return words.size(); }
    std::string_view operator[](std::size_t i) const { return words[i]; }
    bool Is(std::string_view word) const { return words[0] == word; }
    // The text after the first `n` words and their spaces.
    std::string_view After(std::size_t n) const;
};

// The first of the message types T... whose parse takes the line; nothing
// when none does.
template <class... T> std::optional<std::variant<T...>> ParseFirst(const SplitLine& line) {
    std::optional<std::variant<T...>> found;
    const auto attempt = [&](auto parsed) {
        if (!found && parsed) found.emplace(std::move(*parsed));
    };
    (attempt(found ? std::nullopt : T::Parse(line)), ...);
    return found;
}
// A message of one word, T::Word.
template <class T> struct BareLine {
    static std::optional<T> Parse(const SplitLine& l) {
        return l.text == T::Word ? std::optional<T>(T{}) : std::nullopt;
    }
    std::string Write() const { return std::string(T::Word); }
    bool operator==(const BareLine&) const = default;
};
// A player's seat as a word of a line: 1 to 4.
std::optional<int> SeatNumber(std::string_view word);
// A count or a level as a word of a line, up to a million.
std::optional<int> SmallNumber(std::string_view word);

// A line as it arrives: without its '\r' before '\n'.
std::string_view TrimCarriageReturn(std::string_view line);
bool IsUtf8(std::string_view text);

// Equal without telling by its time where they differ.
bool SameSecret(std::string_view a, std::string_view b);

// Letters and digits from the operating system's random source.
std::string RandomCode(int length = CodeLength);
std::string RandomToken();
// A code as typed, in either case, with or without dashes and spaces, in
// the form it is compared in: capitals and digits only.
std::string NormalizeCode(std::string_view typed);
// A join code a host may choose: MinCodeLength to MaxCodeLength ASCII
// letters and digits once normalized.
bool IsValidCode(std::string_view typed);
// A code as people read it: CodeLength characters in two groups of five,
// TableCodeLength in three groups of four.
std::string FormatCode(std::string_view code);

// A chat line's text as it is passed on: without control and format
// characters (and bytes that are no UTF-8), cut to MaxChatBytes at a
// character's end; its case kept.
std::string CleanChat(std::string_view text);

// Connections are counted per address key: an IPv4 address; IPv6 per /64
// network, but a link-local address whole, and the IPv4 address inside an
// IPv4-mapped, NAT64 (64:ff9b::/96) or Teredo (2001::/32) address.
std::string AddressKey(std::string_view address);

// A player's name as one word of a line: cleaned as every player name (so
// at most MaxNameLength characters), each space a no-break space, which
// looks the same; "?" for a name that cleans to nothing.
std::string NameWord(std::string_view name);
// A client's `move` fields: four decimal numbers at single spaces, without
// signs or leading zeros. Nothing for anything else.
std::optional<MoveRecord> ParseMoveFields(std::string_view fields);

} // namespace gubra::net
