// The lines both ways: every kind written and read back as it was, the
// exact bytes each writes, and lines that are no message refused.
#include "ClientLines.h"
#include "HostLines.h"

#include <gtest/gtest.h>

namespace gubra::net {
namespace {

// A message, its line on the wire, and the message its line reads as.
template <class Message>
void ExpectRoundTrip(const Message& message, const std::string& line,
                     std::optional<Message> (*parse)(std::string_view)) {
    // A move that is no move is read, never written.
    const std::string written = std::visit(
        [](const auto& m) {
            // std::visit instantiates this lambda for each kind in the variant and needs one
            // return type. The constexpr test drops the call to Write() for a kind that has none,
            // and the empty string keeps the type the same.
            if constexpr (requires { m.Write(); })
                return m.Write();
            else
                return std::string();
        },
        message);
    // EXPECT and not ASSERT, so that a line written wrongly still has its reading checked below.
    EXPECT_EQ(written, line);
    // Reads the expected line, not the written one, so that a wrong Write() and a wrong parse show
    // up separately and can't cancel each other out.
    const auto read = parse(line);
    // Leaves this helper before an empty optional is dereferenced. Only the helper returns: the
    // caller's loop goes on to its next row.
    ASSERT_TRUE(read) << line;
    // Kinds can share a first word: "computer 2 3" is a Computer, while "computer 2 2 away" is a
    // StandIn. Comparing the index tells a wrong kind from a wrong field.
    EXPECT_EQ(read->index(), message.index()) << line;
    EXPECT_TRUE(*read == message) << line;
}

// Each row pairs a message with its full line, and ExpectRoundTrip checks both directions. A new
// host message needs a row here, and one more for each optional field left out, as with Ended and
// Rematch.
TEST(ProtocolLines, EveryHostLineReadsBackAsWritten) {
    using namespace host;
    // The seat number is the index into left, so entry 0 stands for no seat and is not written:
    // five entries give the four fields of "clock 3 86400000 - 0 -". A left of -1 is written as
    // "-", while 0 is a real value and stays "0".
    Clocks clocks;
    clocks.running = 3;
    clocks.left = {-1, 86'400'000, -1, 0, -1};
    // Rows that look alike differ on purpose. Header carries its whole line, first word included.
    // A StandIn's reason is kept even when it is an unknown word such as "someday". The false in
    // Table comes out as "star", and the one in Played as "casual". A Played without players ends
    // after its time.
    const std::pair<Message, std::string> cases[] = {
        {Welcome{2, "T0KEN"}, "welcome 2 T0KEN"},
        {Refused{"code"}, "refused code"},
        {Illegal{"turn"}, "illegal turn"},
        {Header{"board square"}, "board square"},
        {Header{"name 1 EVA K"}, "name 1 EVA K"},
        {Computer{2, 3}, "computer 2 3"},
        {StandIn{2, 2, "away"}, "computer 2 2 away"},
        {StandIn{4, 3, "someday"}, "computer 4 3 someday"}, // a reason still to come
        {StandInSoon{1, 60, "slow"}, "standin 1 60 slow"},
        {Back{3}, "back 3"},
        {clocks, "clock 3 86400000 - 0 -"},
        {Clocks{}, "clock 0 - - - -"},
        {Move{3, MoveRecord{15, 14, 13, 12}}, "move 3 15 14 13 12"},
        {Place{2, 1}, "place 2 1"},
        {Resign{4}, "resign 4"},
        {Over{}, "over"},
        {Turn{3}, "turn 3"},
        {Joined{2, "JANA K"}, "joined 2 JANA K"},
        {Left{1}, "left 1"},
        {Ended{}, "ended"},
        {Ended{"limit"}, "ended limit"},
        {Ready{}, "ready"},
        {Closing{}, "closing"},
        {Ping{}, "ping"},
        {Lobby{"ADA"}, "lobby ADA"},
        {Table{"ABCD-EFGH-JKLM", false, 3, 1, 12, "playing"},
         "table ABCD-EFGH-JKLM star 3 1 12 playing"},
        {Listed{}, "listed"},
        {Opened{"ABCD-EFGH-JKLM"}, "opened ABCD-EFGH-JKLM"},
        {Watching{"ABCD-EFGH-JKLM"}, "watching ABCD-EFGH-JKLM"},
        {Said{"w2", "dobrý tah"}, "said w2 dobrý tah"},
        {Watcher{7, "BOB"}, "watcher 7 BOB"},
        {Rematch{}, "rematch"},
        {Rematch{3}, "rematch 3"},
        {Person{"ADA", "private"}, "person ADA private"},
        {People{120}, "people 120"},
        {Chat{"ADA", "ahoj všichni"}, "chat ADA ahoj všichni"},
        {Invited{"ADA", "ABCD-EFGH-JKLM"}, "invited ADA ABCD-EFGH-JKLM"},
        {Inviting{"BOB"}, "inviting BOB"},
        {Unsaved{}, "unsaved"},
        {Targets{{5, 2}, {{6, 1}, {6, 2}, {5, 3}}}, "targets 5 2 6 1 6 2 5 3"},
        {Targets{{8, 8}, {}}, "targets 8 8"},
        {Account{"Ada_7", "abcDEF-_0123456789abcdef01234567"},
         "account Ada_7 abcDEF-_0123456789abcdef01234567"},
        {LoggedOut{}, "loggedout"},
        {Archived{42}, "archived 42"},
        {Rated{3, "1500/350", "1662/291"}, "rated 3 1500/350 1662/291"},
        {Played{7,
                "square/2",
                true,
                1800000000,
                {{1, "Ada_1", 1, "1500/350:1662/291"}, {3, "HR\u00C1\u010C", 2, "-"}}},
         "played 7 square/2 rated 1800000000 1 Ada_1 1 1500/350:1662/291 3 HR\u00C1\u010C 2 -"},
        {Played{8, "star/2", false, 0, {}}, "played 8 star/2 casual 0"},
        {GamesListed{"Ada_1", 2}, "games Ada_1 2"},
        {GameText{7, 12}, "game 7 12"},
        {GameLine{"name 1 Ada_1"}, "gameline name 1 Ada_1"},
        {Ranked{1, "Ada_1", "1662/291", 1}, "ranked 1 Ada_1 1662/291 1"},
        {TopListed{"star/3", 0}, "top star/3 0"},
        {RatingLine{"square/4", "1540/200", 3}, "rating square/4 1540/200 3"},
        {Profiled{"Ada_1"}, "profile Ada_1"},
        {Moved{"127.0.0.2:7001"}, "moved 127.0.0.2:7001"},
        {Moved{"[::1]:7001"}, "moved [::1]:7001"},
        {Servers{{"gubra-a.example.org:7000", "127.0.0.3:65535"}},
         "servers gubra-a.example.org:7000 127.0.0.3:65535"},
    };
    // The variant type is deduced from both the message and the parser's signature, so handing
    // host rows to the client's Parse would not compile.
    for (const auto& [message, line] : cases) ExpectRoundTrip(message, line, &host::Parse);
    // The game's events as the host tells them and its own window takes them.
    EXPECT_EQ(Write(GameEvent(Move{1, MoveRecord{3, 2, 5, 4}})), "move 1 3 2 5 4");
    // A turn wrapped as a GameEvent must give the same bytes as the Turn row in the table.
    EXPECT_EQ(Write(GameEvent(Turn{3})), "turn 3");
}

// The client's counterpart of the host table. Round trips hold only for values already in the form
// they are sent in, so the codes in these rows are upper case without hyphens. Values that Write()
// changes are checked after the loop, in one direction only.
TEST(ProtocolLines, EveryClientLineReadsBackAsWritten) {
    using namespace client;
    // Sets each optional part, to fix their order on the line: board, players, public, clock,
    // computer. The plain Open{} row shows that unset parts are left out, giving "open square 2".
    // The index in computer is the seat, and Mistr is written as 3, hence "computer 2 3". Three
    // players are needed for this: "open square 2 computer 2 1" is refused further down.
    Open open;
    open.square = false;
    open.players = 3;
    open.listed = true;
    open.clockMinutes = 15;
    open.clockSeconds = 10;
    open.computer[2] = Strength::Mistr;
    // Empty or zero stands for an absent field: Join with an empty token writes only the code, and
    // Games with 0 writes no count. AtLobby writes version 3 unless told otherwise; given
    // LobbyVersion it writes 2.
    const std::pair<Message, std::string> cases[] = {
        {Hello::AtTable("ABC123", "EVA"), "hello gubra 1 ABC123 EVA"},
        {Hello::AtTable("ABC123", "EVA", "T0KEN"), "hello gubra 1 ABC123 EVA T0KEN"},
        {Hello::AtLobby("ADA"), "hello gubra 3 ADA"},
        {Hello::AtLobby("ADA", LobbyVersion), "hello gubra 2 ADA"},
        {Join{"ABCDEFGHJKLM", ""}, "join ABCDEFGHJKLM"},
        {Join{"ABCDEFGHJKLM", "T0KEN"}, "join ABCDEFGHJKLM T0KEN"},
        {Watch{"ABCDEFGHJKLM"}, "watch ABCDEFGHJKLM"},
        {Open{}, "open square 2"},
        {open, "open star 3 public clock 15 10 computer 2 3"},
        {List{}, "list"},
        {Who{}, "who"},
        {Say{"dobrý tah"}, "say dobrý tah"},
        {Invite{"BOB", "ABCDEFGHJKLM"}, "invite BOB ABCDEFGHJKLM"},
        {Move{MoveRecord{0, 10, 16, 1}}, "move 0 10 16 1"},
        {Pong{}, "pong"},
        {Bye{}, "bye"},
        {Back{}, "back"},
        {Rematch{}, "rematch"},
        {Targets{{3, 2}}, "targets 3 2"},
        {Register{"Ada_7", "correct-horse"}, "register Ada_7 correct-horse"},
        {Login{"ada_7", "p\u00E1ssword"}, "login ada_7 p\u00E1ssword"},
        {Session{"abcDEF-_0123456789abcdef01234567"}, "session abcDEF-_0123456789abcdef01234567"},
        {Logout{}, "logout"},
        {Games{"Ada_1", 0}, "games Ada_1"},
        {Games{"Ada_1", 50}, "games Ada_1 50"},
        {Game{123456789012}, "game 123456789012"},
        {Top{"square/4"}, "top square/4"},
        {Profile{"ada_1"}, "profile ada_1"},
    };
    // A row that fails is reported with its line and the remaining rows still run.
    for (const auto& [message, line] : cases) ExpectRoundTrip(message, line, &client::Parse);
    // Codes go out as they are compared, names as one word.
    EXPECT_EQ(Hello::AtTable("k7p2q-x9m4t", "eva").Write(), "hello gubra 1 K7P2QX9M4T EVA");
    // Only writing is checked: the line holds the code in capitals without hyphens, so reading it
    // back would not give the value put in here.
    EXPECT_EQ((Join{"abcd-efgh-jklm", ""}.Write()), "join ABCDEFGHJKLM");
    // The space inside the name becomes a no-break space, U+00A0. A plain one would split the name
    // in two, and "invite ADA A B" is refused as having a word too many.
    EXPECT_EQ((Invite{"ev a", "abcd-efgh-jklm"}.Write()), "invite EV\u00A0A ABCDEFGHJKLM");
}

// Mostly near misses of lines accepted above: a field missing, a word too many, a seat outside 1
// to 4, or a space at the end. When a message gains a field or a wider range, rows here may have
// to move to the table of accepted lines.
TEST(ProtocolLines, HostLinesThatAreNoneAreRefused) {
    // Several rows sit just past a limit that the accepted table touches: 86400000 is a good clock
    // and 86400001 is not, port 65535 is good and 65536 is not. "clock 1 -1 - - -" is refused
    // although -1 is the value in memory, because an absent clock is spelled "-". Numbers have one
    // spelling, so "archived 07" and port 07000 fail.
    for (const char* bad : {"",
                            "wat",
                            "welcome 5 T",
                            "welcome 1",
                            "refused",
                            "refused a b",
                            "board",
                            "move 5 1 1 2 2",
                            "move 1 1 1 2",
                            "move 1 1 1 2 x",
                            "turn",
                            "turn 0",
                            "turn 1 2",
                            "place 1",
                            "over now",
                            "ready ",
                            "left",
                            "ended limit now",
                            "ended ",
                            "lobby",
                            "lobby ",
                            "table A square 2 0 0",
                            "table A round 2 0 0 waiting",
                            "table A square x 0 0 waiting",
                            "opened",
                            "watching A B",
                            "said",
                            "said 1",
                            "said  hi",
                            "watcher x BOB",
                            "watcher 1",
                            "rematch 5",
                            "rematch 1 2",
                            "people",
                            "people x",
                            "person ADA",
                            "person ADA lobby now",
                            "invited ADA",
                            "inviting",
                            "chat ADA",
                            "computer 2 2 ",
                            "computer 2 2 away now",
                            "computer 0 2",
                            "standin 1 60",
                            "standin 0 60 slow",
                            "back",
                            "back 5",
                            "back 1 2",
                            "clock 5 1 1 1 1",
                            "clock 1 1 1 1",
                            "clock 1 x - - -",
                            "clock 1 -1 - - -",
                            "targets",
                            "targets 5",
                            "targets 5 2 6",
                            "targets 5 x",
                            "clock 1 86400001 - - -",
                            "clock 1 1 1 1 1 1",
                            "unsaved now",
                            "account ADA",
                            "account ADA T now",
                            "loggedout now",
                            "archived 0",
                            "archived 07",
                            "rated 1 1500 1500/2",
                            "rated 5 1/1 1/1",
                            "played 7 square/2 rated 1 1 ADA 1",
                            "played 7 square/2 won 1 1 ADA 1 -",
                            "played 7 square/2 rated 1 1 ADA 1 1500",
                            "game 7",
                            "gameline",
                            "ranked 1 ADA 1500 1",
                            "top square/3 1",
                            "rating circle/2 1/1 1",
                            "profile",
                            "moved",
                            "moved 127.0.0.1",
                            "moved 127.0.0.1:0",
                            "moved 127.0.0.1:65536",
                            "moved 127.0.0.1:07000",
                            "moved :7000",
                            "moved a/b:7000",
                            "moved [::1:7000",
                            "moved 127.0.0.1:7000 127.0.0.2:7000",
                            "servers",
                            "servers 127.0.0.1:7000 x"})
        EXPECT_FALSE(host::Parse(bad)) << bad;
    // A list of servers is bounded: one more than it holds is no line.
    std::string servers = "servers";
    // The <= is meant: counting from 0 up to and including Most appends Most + 1 addresses.
    for (std::size_t i = 0; i <= host::Servers::Most; ++i) servers += " 127.0.0.1:7000";
    EXPECT_FALSE(host::Parse(servers));
    EXPECT_TRUE(host::Parse(servers.substr(0, servers.size() - 15)));
}

// Lines for which client::Parse returns nothing at all. Malformed moves and greetings that begin
// properly do return a message and have their own test below.
TEST(ProtocolLines, ClientLinesThatAreNoneAreRefused) {
    // Small differences decide here. "move" alone is refused, while "move " with its space reads
    // as a BadMove; "hello gubr" is refused, while "hello gubra" is a greeting. A count of 50
    // games is accepted above and 51 is not, and a written 0 is refused although 0 in Games means
    // no count. Options of "open" may not be repeated. The twenty nines of the last "game" row
    // exceed 64 bits.
    for (const char* bad :
         {"", "wat", "hello", "hello gubr 1 ABC EVA", "lis", "list ", "who now", "pong ", "bye now",
          "back 1", "rematch 1", "join", "join A B C", "watch", "watch A B", "say", "invite ADA",
          "invite ADA A B", "move",
          // A table the game does not have, or no seat left for a person.
          "open", "open square", "open round 2", "open square 5", "open square 22",
          "open square 2 computer 1 1 computer 3 1", "open square 2 computer 2 1",
          "open square 2 computer 1 1 computer 1 2", "open square 2 computer 1 4",
          "open square 2 computer 1", "open square 2 public public", "open square 2 clock 0 5",
          "open square 2 clock 181 0", "open square 2 clock 10 61", "open square 2 clock +1 0",
          "open square 2 clock 1 -0", "open square 2 clock 1 0 clock 1 0", "open square 2 clock 1",
          "open square 2 private",
          // A password is one word: more words are no login, whatever they hold.
          "register ADA", "register ADA pass word", "login ADA", "login ADA  pw", "login  ADA pw",
          "session", "session A B", "logout now", "games", "games ADA 0", "games ADA 51",
          "games ADA +5", "games ADA 05", "game", "game 0", "game -1", "game 01", "game x",
          "game 99999999999999999999", "top", "top square/3", "top square/2 now", "profile",
          "open square 2 rated rated"})
        EXPECT_FALSE(client::Parse(bad)) << bad;
}

// A `move` is strict in its fields: anything else is a move that is no
// move, answered as a move is; a greeting of the right words parses
// whatever it holds, so that it is refused as a greeting.
TEST(ProtocolLines, MovesAndGreetingsThatAreMalformed) {
    // Four plain numbers with single spaces are needed: signs, leading zeros, tabs, double spaces
    // and a fifth field each make a BadMove. Whether a square is on the board is not decided here,
    // since "move 0 10 16 1" reads as a proper Move in the table above.
    for (const char* bad : {"move 3 2 5", "move 3 2 5 4 1", "move 03 2 5 4", "move +3 2 5 4",
                            "move -3 2 5 4", "move 3\t2 5 4", "move 3  2 5 4", "move  3 2 5 4",
                            "move 3 2 5 4 ", "move 3 2 5 x", "move 99999 1 1 1", "move "}) {
        const auto m = client::Parse(bad);
        // An empty result would mean the line was refused outright, and ends the test before the
        // dereference below.
        ASSERT_TRUE(m) << bad;
        EXPECT_TRUE(std::holds_alternative<client::BadMove>(*m)) << bad;
    }
    // What the greeting must hold after parsing; an empty string means the field was left
    // unfilled.
    struct Case {
        const char* line;
        const char* version;
        const char* code;
        const char* name;
    };
    // The version is kept whenever there is one, even an unknown 9. Code and name are filled only
    // when the number of words fits: one word too few or too many leaves both empty, so "hello
    // gubra 1 ABC123" does not keep its code.
    const Case cases[] = {
        {"hello gubra", "", "", ""},
        {"hello gubra 1 ABC123", "1", "", ""},
        {"hello gubra 9 ABC123 EVA", "9", "ABC123", "EVA"},
        {"hello gubra 1 ABC123 eva T0KEN extra", "1", "", ""},
        {"hello gubra 2 ", "2", "", ""},
    };
    for (const Case& c : cases) {
        const auto m = client::Parse(c.line);
        ASSERT_TRUE(m) << c.line;
        // get_if takes a pointer to the variant inside the optional and gives null for any other
        // kind, which the next line catches before the fields are read.
        const auto* hello = std::get_if<Hello>(&*m);
        ASSERT_TRUE(hello) << c.line;
        EXPECT_EQ(hello->version, c.version) << c.line;
        EXPECT_EQ(hello->code, c.code) << c.line;
        EXPECT_EQ(hello->name, c.name) << c.line;
    }
}

} // namespace
} // namespace gubra::net
