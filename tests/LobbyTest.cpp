// A server of many tables without sockets: the lobby's greeting, list,
// open, join and watch, chat, version-1 greetings straight to a table, the
// limits that hold across the server, and a table's game played to its
// end against the server's computer, all on a clock the test moves.
#include "Lobby.h"

#include <gtest/gtest.h>

#include <set>

namespace gubra::net {
namespace {

class FakeLink : public HostLink {
  public:
    std::map<ConnectionId, std::vector<std::string>> sent;
    std::set<ConnectionId> closed;
    void Send(ConnectionId id, std::string_view line) override {
        // The list comes in one piece: its lines one by one here.
        for (std::size_t start = 0;;) {
            const std::size_t end = line.find('\n', start);
            sent[id].emplace_back(line.substr(start, end - start));
            if (end == std::string_view::npos) break;
            start = end + 1;
        }
    }
    void Close(ConnectionId id) override { closed.insert(id); }
};

struct Server {
    explicit Server(LobbySetup setup = {}) : lobby(setup, link, [this] { return now; }) {}
    Millis now = 1'000'000;
    FakeLink link;
    Lobby lobby;
    ConnectionId next = 1;

    ConnectionId Connect(const std::string& address = "127.0.0.1") {
        const ConnectionId id = next++;
        lobby.Opened(id, address);
        return id;
    }
    void Say(ConnectionId id, const std::string& line) {
        lobby.Received(id, line + "\n");
        for (ConnectionId c = 1; c < next; ++c) lobby.Unsent(c, 0);
    }
    // A connection greeted in the lobby.
    ConnectionId Greeted(const std::string& name, const std::string& address = "127.0.0.1") {
        const ConnectionId id = Connect(address);
        Say(id, "hello gubra 2 " + name);
        return id;
    }
    // Opens a table; its code as printed.
    std::string Open(ConnectionId id, const std::string& how) {
        Say(id, "open " + how);
        for (const std::string& l : Sent(id))
            if (l.rfind("opened ", 0) == 0) return l.substr(7);
        return "";
    }
    const std::vector<std::string>& Sent(ConnectionId id) { return link.sent[id]; }
    std::string Last(ConnectionId id) { return Sent(id).empty() ? "" : Sent(id).back(); }
    bool Has(ConnectionId id, const std::string& line) {
        const auto& s = Sent(id);
        return std::find(s.begin(), s.end(), line) != s.end();
    }
    bool Closed(ConnectionId id) const { return link.closed.count(id) != 0; }
    // Time passes in steps of ten seconds, the clients `alive` answering the
    // pings.
    void Pass(Millis ms, const std::vector<ConnectionId>& alive) {
        for (Millis step = 0; step < ms; step += 10'000) {
            now += std::min<Millis>(10'000, ms - step);
            for (ConnectionId id : alive) Say(id, "pong");
            lobby.Tick();
        }
    }
};

TEST(Lobby, OpensListsJoinsWatchesAndChats) {
    Server s;
    const ConnectionId ada = s.Greeted("ada");
    EXPECT_EQ(s.Last(ada), "lobby ADA");
    const std::string code = s.Open(ada, "square 2 public");
    ASSERT_EQ(code.size(), 14u); // three groups of four
    EXPECT_EQ(code[4], '-');
    EXPECT_EQ(code[9], '-');
    EXPECT_TRUE(s.Has(ada, "name 1 ADA"));
    EXPECT_EQ(s.Last(ada), "ready");

    const ConnectionId bob = s.Greeted("bob", "127.0.0.2");
    s.Say(bob, "list");
    EXPECT_TRUE(s.Has(bob, "table " + code + " square 2 1 0 waiting"));
    EXPECT_EQ(s.Last(bob), "listed");
    // A private table is never listed.
    const ConnectionId cid = s.Greeted("cid", "127.0.0.3");
    const std::string hidden = s.Open(cid, "star 3");
    ASSERT_FALSE(hidden.empty());
    s.Say(bob, "list");
    for (const std::string& l : s.Sent(bob)) EXPECT_EQ(l.find(hidden), std::string::npos);

    const ConnectionId eve = s.Greeted("eve", "127.0.0.4");
    s.Say(eve, "watch " + code);
    EXPECT_TRUE(s.Has(eve, "watching " + code));
    EXPECT_TRUE(s.Has(eve, "ready"));
    EXPECT_EQ(s.Last(eve), "watcher 1 EVE");
    EXPECT_EQ(s.Last(ada), "watcher 1 EVE");

    // Joined with the code typed in small letters without dashes: the game
    // starts.
    std::string typed;
    for (char c : code)
        if (c != '-') typed += char(std::tolower(static_cast<unsigned char>(c)));
    s.Say(bob, "join " + typed);
    EXPECT_TRUE(s.Has(bob, "name 3 BOB"));
    EXPECT_EQ(s.Last(bob), "turn 1");
    EXPECT_EQ(s.Last(eve), "turn 1");
    // At a table, the lobby's words are no more.
    s.Say(bob, "list");
    EXPECT_EQ(s.Last(bob), "illegal line");
    s.Say(cid, "bye");
    const ConnectionId dan = s.Greeted("dan", "127.0.0.5");
    s.Say(dan, "list");
    EXPECT_TRUE(s.Has(dan, "table " + code + " square 2 0 1 playing"));

    s.Say(ada, "move 5 1 6 1");
    EXPECT_TRUE(s.Has(eve, "move 1 5 1 6 1"));
    // A watcher never moves; his chat reaches everybody, case kept and
    // control characters gone.
    s.Say(eve, "move 12 16 11 16");
    EXPECT_EQ(s.Last(eve), "illegal turn");
    s.Say(eve, "say Hi\x01 all");
    EXPECT_EQ(s.Last(ada), "said w1 Hi all");
    EXPECT_EQ(s.Last(bob), "said w1 Hi all");
    s.Say(bob, "say " + std::string(300, 'x').substr(0, 190));
    EXPECT_EQ(s.Last(ada), "said 3 " + std::string(120, 'x'));
    s.Say(bob, "move 12 16 11 16");
    EXPECT_EQ(s.Last(eve), "turn 1");
}

// A version-1 greeting joins a server table as it would a direct host; it
// hears no chat. Codes of no table, and a full private table, are wrong
// codes towards the lock-out of the address across the server; a refused
// command leaves the connection in the lobby.
TEST(Lobby, VersionOneGreetingsCodesAndLockOuts) {
    Server s;
    const ConnectionId ada = s.Greeted("ada");
    const std::string code = s.Open(ada, "square 2");
    const ConnectionId old = s.Connect("127.0.0.2");
    s.Say(old, "hello gubra 1 " + code + " otto");
    EXPECT_TRUE(s.Has(old, "name 3 OTTO"));
    EXPECT_EQ(s.Last(old), "turn 1");
    s.Say(ada, "say hi");
    EXPECT_EQ(s.Last(ada), "said 1 hi");
    EXPECT_EQ(s.Last(old), "turn 1");

    const ConnectionId guesser = s.Greeted("guess", "127.0.0.9");
    s.Say(guesser, "join " + code); // full and private: as no table
    EXPECT_EQ(s.Last(guesser), "refused code");
    s.Say(guesser, "join ABCD-EFGH-JKLM");
    EXPECT_EQ(s.Last(guesser), "refused code");
    EXPECT_FALSE(s.Closed(guesser));
    s.Say(guesser, "watch ABCD-EFGH-JKLM");
    EXPECT_EQ(s.Last(guesser), "refused code");
    // Three failures: the address is locked out, in the lobby and at once.
    s.Say(guesser, "watch " + code);
    EXPECT_EQ(s.Last(guesser), "refused locked");
    const ConnectionId again = s.Connect("127.0.0.9");
    EXPECT_EQ(s.Last(again), "refused locked");
    EXPECT_TRUE(s.Closed(again));
    s.now += LockOutWindow;
    s.lobby.Tick();
    const ConnectionId later = s.Greeted("guess", "127.0.0.9");
    EXPECT_EQ(s.Last(later), "lobby GUESS");
    // Its players were found silent meanwhile; their seats wait for their
    // tokens, so the private table is still full and, watched, reads as no
    // table too.
    s.Say(later, "watch " + code);
    EXPECT_EQ(s.Last(later), "refused code");

    const ConnectionId wrong = s.Connect("127.0.0.5");
    s.Say(wrong, "hello gubra 1 ZZZZZZZZZZZZ eva");
    EXPECT_EQ(s.Last(wrong), "refused code");
    EXPECT_TRUE(s.Closed(wrong));
    const ConnectionId future = s.Connect("127.0.0.6");
    s.Say(future, "hello gubra 3 eva");
    EXPECT_EQ(s.Last(future), "refused version");
}

// A client that does not read what it was sent gets one list at a time,
// however often it asks within the rate; the next goes once it has read.
TEST(Lobby, AListWaitsForTheOneBeforeToBeRead) {
    Server s;
    const ConnectionId ada = s.Greeted("ada");
    s.Open(ada, "square 2 public");
    const ConnectionId bob = s.Greeted("bob", "127.0.0.2");
    auto lists = [&] { return std::count(s.Sent(bob).begin(), s.Sent(bob).end(), "listed"); };
    s.lobby.Received(bob, "list\n");
    s.lobby.Unsent(bob, HostSession::SendWindow);
    for (int i = 0; i < 3; ++i) s.lobby.Received(bob, "list\n");
    EXPECT_EQ(lists(), 1);
    s.lobby.Unsent(bob, 0);
    EXPECT_EQ(lists(), 2);
}

TEST(Lobby, LimitsOfTablesWatchersAndTheLobby) {
    Server s(LobbySetup{6});
    const ConnectionId ada = s.Greeted("ada");
    for (int i = 0; i < MaxTablesPerAddress; ++i) {
        const ConnectionId c = s.Greeted("p" + std::to_string(i), "127.0.0.1");
        EXPECT_FALSE(s.Open(c, "square 1").empty());
    }
    s.Say(ada, "open square 1");
    EXPECT_EQ(s.Last(ada), "refused tables");
    EXPECT_FALSE(s.Closed(ada));
    const ConnectionId bob = s.Greeted("bob", "127.0.0.2");
    const std::string code = s.Open(bob, "square 2 public computer 3 1");
    EXPECT_FALSE(code.empty());
    const ConnectionId cid = s.Greeted("cid", "127.0.0.3");
    EXPECT_FALSE(s.Open(cid, "square 1").empty());
    const ConnectionId dan = s.Greeted("dan", "127.0.0.4");
    s.Say(dan, "open square 1");
    EXPECT_EQ(s.Last(dan), "refused tables"); // six on the server
    // Malformed openings: no table, the connection stays.
    for (const char* bad : {"open", "open hex 2", "open square 5", "open square 3",
                            "open square 2 computer 1 1 computer 3 2", "open square 2 computer 2 1",
                            "open star 2 computer 1 9", "open square 2 public public"}) {
        s.Say(dan, bad);
        EXPECT_EQ(s.Last(dan), "illegal line") << bad;
    }
    // Fifty watchers, then no more; watchers from many addresses.
    for (int i = 0; i < MaxWatchers; ++i) {
        const ConnectionId w = s.Greeted("w", "127.0.1." + std::to_string(i / 4 + 1));
        s.Say(w, "watch " + code);
        ASSERT_TRUE(s.Has(w, "watching " + code)) << i;
    }
    s.now += 3000; // lines allowed again
    s.Say(dan, "watch " + code);
    EXPECT_EQ(s.Last(dan), "refused full");
    // Four in the lobby per address.
    for (int i = 0; i < MaxLobbyPerAddress; ++i) s.Greeted("x", "127.0.0.7");
    const ConnectionId fifth = s.Greeted("x", "127.0.0.7");
    // Without a place only a player coming back with his token gets on.
    s.Say(fifth, "list");
    EXPECT_EQ(s.Last(fifth), "refused full");
    EXPECT_TRUE(s.Closed(fifth));
}

// One person against the server's computer, played to the end; the table
// then closes once nobody has been connected for ten minutes.
TEST(Lobby, AGameAgainstTheServersComputer) {
    Server s;
    const ConnectionId ada = s.Greeted("ada");
    const std::string code = s.Open(ada, "square 2 public computer 3 1");
    EXPECT_TRUE(s.Has(ada, "computer 3 1"));
    HostSession* table = s.lobby.TableSession(code);
    ASSERT_NE(table, nullptr);
    EXPECT_TRUE(table->Started());
    // Ada resigns at once by reversing her first move after the computer's.
    s.Say(ada, "move 5 1 6 1");
    for (int i = 0; i < 10 && s.lobby.ComputerToMove(); ++i) s.lobby.PlayComputerMoves();
    EXPECT_EQ(s.Last(ada), "turn 1");
    s.Say(ada, "move 6 1 5 1");
    for (int i = 0; i < 5000 && s.lobby.ComputerToMove(); ++i) s.lobby.PlayComputerMoves();
    EXPECT_TRUE(table->Finished());
    EXPECT_TRUE(s.Has(ada, "over"));
    s.Say(ada, "bye");
    s.lobby.Tick();
    EXPECT_EQ(s.lobby.Tables(), 1u);
    s.now += EmptyTableLimit;
    s.lobby.Tick();
    EXPECT_EQ(s.lobby.Tables(), 0u);
}

// Nobody stalls a table: a seat whose player has gone for two minutes,
// and one whose player lets five minutes pass after his turn, go to the
// server's computer at Pokročilý for the rest of the game; that player
// stays to watch.
TEST(Lobby, SeatsOfPlayersWhoStallGoToTheComputer) {
    Server s;
    const ConnectionId ada = s.Greeted("ada");
    const std::string code = s.Open(ada, "star 3 public");
    const ConnectionId bob = s.Greeted("bob", "127.0.0.2");
    s.Say(bob, "join " + code);
    const ConnectionId cid = s.Greeted("cid", "127.0.0.3");
    s.Say(cid, "join " + code);
    EXPECT_EQ(s.Last(ada), "turn 1");
    s.Say(cid, "bye");
    s.Pass(SeatGoneLimit - 1, {ada, bob});
    EXPECT_FALSE(s.Has(ada, "computer 3 2"));
    s.Pass(1, {ada, bob});
    EXPECT_TRUE(s.Has(ada, "computer 3 2"));
    // Ada's turn has been waiting all the while: hers goes too.
    s.Pass(TurnLimit - SeatGoneLimit, {ada, bob});
    EXPECT_TRUE(s.Has(bob, "computer 1 2"));
    EXPECT_TRUE(s.Has(ada, "computer 1 2"));
    HostSession* table = s.lobby.TableSession(code);
    ASSERT_NE(table, nullptr);
    for (int i = 0; i < 5 && s.lobby.ComputerToMove(); ++i) s.lobby.PlayComputerMoves();
    EXPECT_EQ(s.Last(bob), "turn 2");
    s.Say(ada, "move 5 1 6 1");
    EXPECT_EQ(s.Last(ada), "illegal turn");
    s.Say(ada, "say still here");
    EXPECT_EQ(s.Last(bob), "said w1 still here");
}

// A table kept across a restart comes back with its game and tokens; a
// player who comes back takes his seat, one who never does is stood in for
// two minutes after the restart.
TEST(Lobby, AKeptTableComesBack) {
    std::optional<KeptTable> kept;
    GameFile game;
    std::string adaToken;
    {
        Server s;
        const ConnectionId ada = s.Greeted("ada");
        const std::string code = s.Open(ada, "square 2 public");
        const ConnectionId bob = s.Greeted("bob", "127.0.0.2");
        s.Say(bob, "join " + code);
        s.Say(ada, "move 5 1 6 1");
        kept = s.lobby.Kept(code);
        ASSERT_TRUE(kept);
        game = s.lobby.TableSession(code)->Game();
        for (const std::string& l : s.Sent(ada))
            if (l.rfind("welcome 1 ", 0) == 0) adaToken = l.substr(10);
    }
    std::string why;
    const auto text = FormatKeptTable(*kept);
    const auto read = ParseKeptTable(FormatCode(kept->code), text, &why);
    ASSERT_TRUE(read) << why;
    EXPECT_EQ(FormatKeptTable(*read), text);
    EXPECT_FALSE(ParseKeptTable("ABC", text, &why));
    EXPECT_FALSE(ParseKeptTable(kept->code, "remote 9\n", &why));

    Server s;
    ASSERT_TRUE(s.lobby.Restore(*read, game, &why)) << why;
    EXPECT_FALSE(s.lobby.Restore(*read, game, &why)); // its code is taken now
    const ConnectionId ada = s.Greeted("ada");
    s.Say(ada, "join " + kept->code + " " + adaToken);
    EXPECT_TRUE(s.Has(ada, "move 1 5 1 6 1"));
    EXPECT_EQ(s.Last(ada), "ready");
    s.Pass(SeatGoneLimit, {ada});
    EXPECT_TRUE(s.Has(ada, "computer 3 2"));
    for (int i = 0; i < 5 && s.lobby.ComputerToMove(); ++i) s.lobby.PlayComputerMoves();
    EXPECT_EQ(s.Last(ada), "turn 1");
}

} // namespace
} // namespace gubra::net
