// The lines a client (a window, a browser's bridge, a test) sends a host:
// one type for each kind, each with the one parse (the host reading it)
// and the one write (the client saying it) of that kind.
#pragma once

#include "Protocol.h"
#include "Strength.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace gubra::net::client {

// `hello gubra VERSION CODE NAME [TOKEN]`, or `hello gubra 2 NAME` (the
// lobby's greeting: no code; also with PeopleVersion). Any line of
// `hello gubra` parses, so that a malformed greeting is refused as one: its
// version as sent, and no code or no name.
struct Hello {
    std::string version;
    std::string code;
    std::string name; // cleaned as every player name
    std::string token;
    // Greeted the lobby with PeopleVersion: takes a table's rematch lines.
    bool people = false;
    // The greetings a client sends, its name as NameWord gives it and the
    // code as NormalizeCode does.
    static Hello AtTable(std::string_view code, std::string_view name, std::string_view token = {});
    static Hello AtLobby(std::string_view name, int version = PeopleVersion);
    static std::optional<Hello> Parse(const SplitLine& l);
    std::string Write() const;
    bool operator==(const Hello&) const = default;
};
// `join CODE [TOKEN]`, `watch CODE`: the code as typed.
struct Join {
    std::string code, token;
    static std::optional<Join> Parse(const SplitLine& l);
    std::string Write() const;
    bool operator==(const Join&) const = default;
};
struct Watch {
    std::string code;
    static std::optional<Watch> Parse(const SplitLine& l);
    std::string Write() const;
    bool operator==(const Watch&) const = default;
};
// `open BOARD PLAYERS [public] [rated] [clock M S] [computer P L]…`: only
// a table the game can set up, with a seat left for a person, parses.
struct Open {
    bool square = true;
    int players = 2;
    bool listed = false;
    bool rated = false;
    int clockMinutes = 0, clockSeconds = 0; // 0 minutes: no clock
    std::array<std::optional<Strength>, 5> computer{};
    static std::optional<Open> Parse(const SplitLine& l);
    std::string Write() const;
    // Without the word `open`, as a window shows what it asks for.
    std::string Fields() const;
    bool operator==(const Open&) const = default;
};
struct List : BareLine<List> {
    static constexpr std::string_view Word = "list";
};
struct Who : BareLine<Who> {
    static constexpr std::string_view Word = "who";
};
// `say TEXT`: the text as sent (the host cleans it).
struct Say {
    std::string text;
    static std::optional<Say> Parse(const SplitLine& l);
    std::string Write() const;
    bool operator==(const Say&) const = default;
};
// `invite NAME CODE`: the name and the code as sent.
struct Invite {
    std::string name, code;
    static std::optional<Invite> Parse(const SplitLine& l);
    std::string Write() const;
    bool operator==(const Invite&) const = default;
};
// `move FX FY TX TY`.
struct Move {
    MoveRecord move{};
    static std::optional<Move> Parse(const SplitLine& l);
    std::string Write() const;
    bool operator==(const Move&) const = default;
};
// A `move` whose fields are no move: answered as a move is (out of turn
// as `illegal turn`), else `illegal line`. No client writes it.
struct BadMove {
    static std::optional<BadMove> Parse(const SplitLine& l);
    bool operator==(const BadMove&) const = default;
};
struct Pong : BareLine<Pong> {
    static constexpr std::string_view Word = "pong";
};
struct Bye : BareLine<Bye> {
    static constexpr std::string_view Word = "bye";
};
struct Back : BareLine<Back> {
    static constexpr std::string_view Word = "back";
};
struct Rematch : BareLine<Rematch> {
    static constexpr std::string_view Word = "rematch";
};
// `targets X Y`: where the piece on that cell may go (a client without
// rules of its own asks).
struct Targets {
    CellPos from{};
    static std::optional<Targets> Parse(const SplitLine& l);
    std::string Write() const;
    bool operator==(const Targets&) const = default;
};

// Accounts, in the lobby: `register NAME PASSWORD`, `login NAME
// PASSWORD` (the words as sent: the host checks them), `session TOKEN`
// (a kept session's token instead of the password), `logout`.
struct Register {
    std::string name, password;
    static std::optional<Register> Parse(const SplitLine& l);
    std::string Write() const;
    bool operator==(const Register&) const = default;
};
struct Login {
    std::string name, password;
    static std::optional<Login> Parse(const SplitLine& l);
    std::string Write() const;
    bool operator==(const Login&) const = default;
};
struct Session {
    std::string token;
    static std::optional<Session> Parse(const SplitLine& l);
    std::string Write() const;
    bool operator==(const Session&) const = default;
};
struct Logout : BareLine<Logout> {
    static constexpr std::string_view Word = "logout";
};

// The archive: `games NAME [N]` (count 0: the standard), `game ID`,
// `top VARIANT`, `profile NAME`.
struct Games {
    std::string name;
    int count = 0;
    static std::optional<Games> Parse(const SplitLine& l);
    std::string Write() const;
    bool operator==(const Games&) const = default;
};
struct Game {
    long long id = 0;
    static std::optional<Game> Parse(const SplitLine& l);
    std::string Write() const;
    bool operator==(const Game&) const = default;
};
struct Top {
    std::string variant; // square/2, square/4 or star/3
    static std::optional<Top> Parse(const SplitLine& l);
    std::string Write() const;
    bool operator==(const Top&) const = default;
};
struct Profile {
    std::string name;
    static std::optional<Profile> Parse(const SplitLine& l);
    std::string Write() const;
    bool operator==(const Profile&) const = default;
};

using Message =
    std::variant<Hello, Join, Watch, Open, List, Who, Say, Invite, Move, BadMove, Pong, Bye, Back,
                 Rematch, Targets, Register, Login, Session, Logout, Games, Game, Top, Profile>;
// Nothing for a line the protocol does not have (answered `illegal line`).
std::optional<Message> Parse(std::string_view line);

} // namespace gubra::net::client

namespace gubra::net {
using client::Hello;
} // namespace gubra::net
