// A server of many tables without sockets: the lobby's greeting, list,
// open, join and watch, chat, version-1 greetings straight to a table, the
// limits that hold across the server, and a table's game played to its
// end against the server's computer, all on a clock the test moves.
#include "Lobby.h"
#include "RecordingLink.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

namespace gubra::net {
namespace {

class FakeLink : public RecordingLink {
  public:
    void Send(ConnectionId id, std::string_view line) override {
        // The list comes in one piece: its lines one by one here.
        for (std::size_t start = 0;;) {
            const std::size_t end = line.find('\n', start);
            sent[id].emplace_back(line.substr(start, end - start));
            if (end == std::string_view::npos) break;
            start = end + 1;
        }
    }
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
    ConnectionId Greeted(const std::string& name, const std::string& address = "127.0.0.1",
                         int version = 2) {
        const ConnectionId id = Connect(address);
        Say(id, "hello gubra " + std::to_string(version) + " " + name);
        return id;
    }
    // Opens a table; its code as printed.
    std::string Open(ConnectionId id, const std::string& how) {
        Say(id, "open " + how);
        for (const std::string& l : Sent(id))
            if (l.rfind("opened ", 0) == 0) return l.substr(7);
        return "";
    }
    // The seat's token that `welcome SEAT TOKEN` last gave `id`.
    std::string Token(ConnectionId id, int seat) {
        const std::string welcome = "welcome " + std::to_string(seat) + " ";
        std::string token;
        for (const std::string& l : Sent(id))
            if (l.rfind(welcome, 0) == 0) token = l.substr(welcome.size());
        return token;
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

// A step of the seat's that does not take back its last move (which would
// resign).
MoveRecord AStep(const TurnFlow& flow, int seat) {
    MoveRecord last{};
    for (const PlayedMove& played : flow.History)
        if (played.player == seat) last = played.move;
    const UnitTahy& t = flow.Tahy;
    for (int i = 1; i <= t.PieceCount; ++i) {
        const CellPos c = t.Pieces[std::size_t(seat)][std::size_t(i)];
        for (std::uint8_t d = 0; d < t.DirectionCount; ++d) {
            std::int32_t x = 0, y = 0;
            if (!t.StepTarget(d, c.x, c.y, x, y)) continue;
            if (last.FromX == x && last.FromY == y && last.ToX == c.x && last.ToY == c.y) continue;
            return MoveRecord{c.x, c.y, x, y};
        }
    }
    return {};
}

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
    // Nor does an invitation to it tell it from a wrong code.
    const ConnectionId bea = s.Greeted("bea", "127.0.0.7", 3);
    const ConnectionId inviter = s.Greeted("ivo", "127.0.0.8", 3);
    s.Say(inviter, "invite bea " + code);
    EXPECT_EQ(s.Last(inviter), "refused code");
    EXPECT_EQ(s.Last(bea), "lobby BEA");

    const ConnectionId wrong = s.Connect("127.0.0.5");
    s.Say(wrong, "hello gubra 1 ZZZZZZZZZZZZ eva");
    EXPECT_EQ(s.Last(wrong), "refused code");
    EXPECT_TRUE(s.Closed(wrong));
    const ConnectionId future = s.Connect("127.0.0.6");
    s.Say(future, "hello gubra 4 eva");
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
// A seat whose player has gone, or lets his turn go by, is stood in for by
// the server's computer and everybody is told why; the player to move hears
// it a minute before. The seat stays his: he takes it back at his next
// turn, coming back with his token or, still there, asking for it.
TEST(Lobby, StandInsAreToldAndUndone) {
    Server s;
    const ConnectionId ada = s.Greeted("ada", "127.0.0.1", 3);
    const std::string code = s.Open(ada, "square 2 public");
    ConnectionId bob = s.Greeted("bob", "127.0.0.2", 3);
    s.Say(bob, "join " + code);
    std::string bobToken = s.Token(bob, 3);
    s.Say(ada, "move 5 1 6 1");
    EXPECT_EQ(s.Last(ada), "turn 3");
    s.Say(bob, "bye");
    s.Pass(SeatGoneLimit - 1, {ada});
    EXPECT_FALSE(s.Has(ada, "computer 3 2 away"));
    s.Pass(1, {ada});
    EXPECT_TRUE(s.Has(ada, "computer 3 2 away"));
    HostSession* table = s.lobby.TableSession(code);
    ASSERT_NE(table, nullptr);
    // Nobody else gets the seat that waits for him.
    const ConnectionId eve = s.Greeted("eve", "127.0.0.4", 3);
    s.Say(eve, "join " + code);
    EXPECT_EQ(s.Last(eve), "refused full");
    s.lobby.PlayComputerMoves();
    EXPECT_EQ(s.Last(ada), "turn 1");

    s.Pass(TurnLimit - StandInWarning, {ada});
    EXPECT_TRUE(s.Has(ada, "standin 1 60 slow"));
    EXPECT_FALSE(s.Has(ada, "computer 1 2 slow"));
    s.Pass(StandInWarning, {ada});
    EXPECT_TRUE(s.Has(ada, "computer 1 2 slow"));
    // Still at her seat: she speaks for it, and asks for it back.
    s.Say(ada, "say still here");
    EXPECT_EQ(s.Last(ada), "said 1 still here");
    s.Say(ada, "back");
    EXPECT_TRUE(table->WillComeBack(1));
    // Bob comes back with his token and is told who stands in for whom.
    bob = s.Greeted("bob", "127.0.0.2", 3);
    s.Say(bob, "join " + code + " " + bobToken);
    EXPECT_TRUE(s.Has(bob, "computer 1 2 slow"));
    EXPECT_TRUE(s.Has(bob, "computer 3 2 away"));
    EXPECT_TRUE(table->WillComeBack(3));
    // Ada's turn that went goes on with the computer; at Bob's next turn
    // his seat is his again.
    s.lobby.PlayComputerMoves();
    EXPECT_TRUE(s.Has(ada, "back 3"));
    EXPECT_EQ(s.Last(bob), "turn 3");
    EXPECT_FALSE(table->ComputerToMove());
    EXPECT_TRUE(table->StandInReason(3).empty());
    const MoveRecord m = AStep(table->Flow(), 3);
    s.Say(bob, "move " + std::to_string(m.FromX) + ' ' + std::to_string(m.FromY) + ' ' +
                   std::to_string(m.ToX) + ' ' + std::to_string(m.ToY));
    EXPECT_TRUE(s.Has(bob, "back 1"));
    EXPECT_EQ(s.Last(ada), "turn 1");
    EXPECT_FALSE(table->Flow().IsComputer[1]);
    s.Say(ada, "move 6 1 7 1");
    EXPECT_EQ(s.Last(bob), "turn 3");
    // A window of the version before hears the stand-in in the three words
    // it knows and none of the newer lines.
    Server o;
    const ConnectionId eva = o.Greeted("eva");
    const std::string older = o.Open(eva, "square 2 clock 10 0");
    const ConnectionId dan = o.Greeted("dan", "127.0.0.2");
    o.Say(dan, "join " + older);
    o.Say(eva, "move 5 1 6 1");
    o.Say(dan, "bye");
    o.Pass(SeatGoneLimit, {eva});
    EXPECT_TRUE(o.Has(eva, "computer 3 2"));
    for (const std::string& l : o.Sent(eva))
        for (const char* newer : {"clock ", "standin ", "back ", "rematch", "computer 3 2 "})
            EXPECT_NE(l.rfind(newer, 0), 0u) << l;
}

// A seat of a table whose game has not begun waits for its player's token
// alone for a while, then is free for anyone again: nobody who joins a
// listed table finds the computer sitting in for a person who never played.
TEST(Lobby, ASeatLeftBeforeTheGameWaitsThenIsFree) {
    Server s;
    const ConnectionId ada = s.Greeted("ada", "127.0.0.1", 3);
    const std::string code = s.Open(ada, "square 4 public");
    const ConnectionId bob = s.Greeted("bob", "127.0.0.2", 3);
    s.Say(bob, "join " + code);
    ASSERT_TRUE(s.Has(bob, "ready"));
    s.Say(bob, "bye");
    const ConnectionId eve = s.Greeted("eve", "127.0.0.4", 3);
    const auto seatedAt = [&](ConnectionId id, int seat) {
        const std::string welcome = "welcome " + std::to_string(seat) + ' ';
        for (const std::string& l : s.Sent(id))
            if (l.rfind(welcome, 0) == 0) return true;
        return false;
    };
    // Meanwhile a newcomer gets another seat, not his.
    s.Pass(SeatHoldLimit - 10'000, {ada, eve});
    s.Say(eve, "join " + code);
    EXPECT_TRUE(seatedAt(eve, 3));
    const ConnectionId fay = s.Greeted("fay", "127.0.0.5", 3);
    s.Pass(SeatGoneLimit, {ada, eve, fay});
    HostSession* table = s.lobby.TableSession(code);
    ASSERT_NE(table, nullptr);
    EXPECT_FALSE(table->Started());
    EXPECT_TRUE(table->StandInReason(2).empty());
    EXPECT_FALSE(s.Has(ada, "computer 2 2 away"));
    s.Say(fay, "join " + code);
    EXPECT_TRUE(seatedAt(fay, 2));
}

// The grace for a broken line is one a turn: a player who drops and comes
// back again and again within it still has his clock run down, and the
// table goes on without him once it has.
TEST(Lobby, AClocksGraceIsOnceATurn) {
    Server s;
    const ConnectionId ada = s.Greeted("ada", "127.0.0.1", 3);
    const std::string code = s.Open(ada, "square 2 clock 1 0");
    ConnectionId bob = s.Greeted("bob", "127.0.0.2", 3);
    s.Say(bob, "join " + code);
    std::string bobToken = s.Token(bob, 3);
    s.Say(ada, "move 5 1 6 1");
    HostSession* table = s.lobby.TableSession(code);
    ASSERT_NE(table, nullptr);
    for (int i = 0; i < 10; ++i) {
        s.lobby.Closed(bob);
        s.Pass(ClockGrace - 1'000, {ada});
        bob = s.Greeted("bob", "127.0.0.2", 3);
        s.Say(bob, "join " + code + " " + bobToken);
    }
    EXPECT_TRUE(s.Has(ada, "computer 3 2 time"));
    EXPECT_EQ(table->Clocks()->Left(3, s.now), 0);
}

// A table's clock: minutes a player and seconds a move, a grace while a
// player's line is down, and a player whose time runs out stood in for.
TEST(Lobby, AClockRunsOut) {
    Server s;
    const ConnectionId ada = s.Greeted("ada", "127.0.0.1", 3);
    for (const char* bad :
         {"square 2 clock 0 5", "square 2 clock 181 0", "square 2 clock 5 61", "square 2 clock 5",
          "square 2 clock 5 +1", "square 2 clock 1 1 clock 1 1"}) {
        s.Say(ada, std::string("open ") + bad);
        EXPECT_EQ(s.Last(ada), "illegal line") << bad;
    }
    // With a clock, thinking longer than 5 minutes is his own affair.
    {
        Server t;
        const ConnectionId eve = t.Greeted("eve", "127.0.0.1", 3);
        const std::string slow = t.Open(eve, "square 2 clock 10 0");
        const ConnectionId dan = t.Greeted("dan", "127.0.0.2", 3);
        t.Say(dan, "join " + slow);
        t.Pass(9 * 60'000, {eve, dan});
        EXPECT_FALSE(t.Has(dan, "computer 1 2 slow"));
        EXPECT_TRUE(t.Has(eve, "standin 1 60 time"));
    }
    const std::string code = s.Open(ada, "square 2 clock 2 10");
    ASSERT_FALSE(code.empty());
    ConnectionId bob = s.Greeted("bob", "127.0.0.2", 3);
    s.Say(bob, "join " + code);
    EXPECT_TRUE(s.Has(bob, "clock 0 120000 - 120000 -"));
    EXPECT_TRUE(s.Has(bob, "clock 1 120000 - 120000 -"));
    EXPECT_EQ(s.Last(bob), "turn 1");
    s.Pass(30'000, {ada, bob});
    s.Say(ada, "move 5 1 6 1");
    // 30 s gone and 10 s given for the move.
    EXPECT_TRUE(s.Has(bob, "clock 3 100000 - 120000 -"));
    // Bob's line goes down for a while within the grace: it costs him nothing.
    std::string bobToken = s.Token(bob, 3);
    s.lobby.Closed(bob);
    s.Pass(20'000, {ada});
    bob = s.Greeted("bob", "127.0.0.2", 3);
    s.Say(bob, "join " + code + " " + bobToken);
    HostSession* table = s.lobby.TableSession(code);
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->Clocks()->Left(3, s.now), 120'000);
    EXPECT_TRUE(s.Has(bob, "clock 3 100000 - 120000 -"));
    // A minute before his time runs out he hears of it; then the computer
    // plays for him.
    s.Pass(60'000, {ada, bob});
    EXPECT_TRUE(s.Has(bob, "standin 3 60 time"));
    s.Pass(59'000, {ada, bob});
    EXPECT_FALSE(s.Has(ada, "computer 3 2 time"));
    s.Pass(1'000, {ada, bob});
    EXPECT_TRUE(s.Has(ada, "computer 3 2 time"));
    s.lobby.PlayComputerMoves();
    EXPECT_EQ(s.Last(ada), "turn 1");
    // Back after his time ran out, he plays on with a minute.
    s.Say(bob, "back");
    s.Say(ada, "move 6 1 7 1");
    EXPECT_TRUE(s.Has(ada, "back 3"));
    EXPECT_TRUE(s.Has(ada, "clock 3 110000 - 60000 -"));
}

// A table with a clock and a seat stood in for, kept across a restart:
// the clock's times as last kept, the seat still the computer's until its
// player comes back with his token.
TEST(Lobby, AKeptTableKeepsItsClockAndStandIns) {
    std::optional<KeptTable> kept;
    GameFile game;
    std::string bobToken;
    {
        Server s;
        const ConnectionId ada = s.Greeted("ada", "127.0.0.1", 3);
        const std::string code = s.Open(ada, "square 2 clock 10 5");
        const ConnectionId bob = s.Greeted("bob", "127.0.0.2", 3);
        s.Say(bob, "join " + code);
        bobToken = s.Token(bob, 3);
        s.Pass(20'000, {ada, bob});
        s.Say(ada, "move 5 1 6 1");
        s.Say(bob, "bye");
        s.Pass(SeatGoneLimit, {ada});
        ASSERT_TRUE(s.Has(ada, "computer 3 2 away"));
        kept = s.lobby.Kept(code);
        ASSERT_TRUE(kept);
        game = s.lobby.TableSession(code)->Game();
    }
    std::string why;
    const std::string text = FormatKeptTable(*kept);
    // Bob's clock ran on after his grace.
    EXPECT_NE(text.find("clock 10 5 585000 - 510000 -\n"), std::string::npos) << text;
    const auto read = ParseKeptTable(FormatCode(kept->code), text, &why);
    ASSERT_TRUE(read) << why;
    EXPECT_EQ(FormatKeptTable(*read), text);
    for (const char* bad : {"clock 0 5 1 - - -\n", "clock 10 5 1 - -\n", "clock 10 5 x - - -\n",
                            "clock 10 61 - - - -\n", "clock 10 5 -1 - - -\n"})
        EXPECT_FALSE(ParseKeptTable(kept->code, bad, &why)) << bad;

    Server s;
    ASSERT_TRUE(s.lobby.Restore(*read, game, &why)) << why;
    HostSession* table = s.lobby.TableSession(kept->code);
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->StandInReason(3), "away");
    EXPECT_EQ(table->Clocks()->Left(1, s.now), 585'000);
    const ConnectionId bob = s.Greeted("bob", "127.0.0.2", 3);
    s.Say(bob, "join " + kept->code + " " + bobToken);
    EXPECT_TRUE(s.Has(bob, "computer 3 2 away"));
    EXPECT_TRUE(s.Has(bob, "clock 0 585000 - 510000 -"));
    EXPECT_TRUE(table->WillComeBack(3));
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
        const ConnectionId ada = s.Greeted("ada", "127.0.0.1", 3);
        const std::string code = s.Open(ada, "square 2 public");
        const ConnectionId bob = s.Greeted("bob", "127.0.0.2", 3);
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
    const ConnectionId ada = s.Greeted("ada", "127.0.0.1", 3);
    s.Say(ada, "join " + kept->code + " " + adaToken);
    EXPECT_TRUE(s.Has(ada, "move 1 5 1 6 1"));
    EXPECT_EQ(s.Last(ada), "ready");
    s.Pass(SeatGoneLimit, {ada});
    EXPECT_TRUE(s.Has(ada, "computer 3 2 away"));
    for (int i = 0; i < 5 && s.lobby.ComputerToMove(); ++i) s.lobby.PlayComputerMoves();
    EXPECT_EQ(s.Last(ada), "turn 1");
}

// The token of the last welcome to `id` at `seat`.
std::string TokenAt(Server& s, ConnectionId id, int seat) {
    std::string token;
    const std::string prefix = "welcome " + std::to_string(seat) + ' ';
    for (const std::string& l : s.Sent(id))
        if (l.rfind(prefix, 0) == 0) token = l.substr(prefix.size());
    return token;
}

// Two people each resign: the game is over.
void ResignBoth(Server& s, ConnectionId first, ConnectionId third) {
    s.Say(first, "move 5 1 6 1");
    s.Say(third, "move 12 16 11 16");
    s.Say(first, "move 6 1 5 1");
    s.Say(third, "move 11 16 12 16");
}

// Whoever comes to a game under way, a watcher or a player whose seat is
// not the one to move, hears whose turn it is right after the game, before
// the first move as later; once the game is over nobody is told a turn.
TEST(Lobby, WhoeverComesLaterHearsWhoseTurnItIs) {
    Server s;
    const ConnectionId ada = s.Greeted("ada");
    const std::string code = s.Open(ada, "square 2 public");
    const ConnectionId bob = s.Greeted("bob", "127.0.0.2");
    s.Say(bob, "join " + code);
    ASSERT_EQ(s.Last(bob), "turn 1");
    const std::string adaToken = s.Token(ada, 1);
    auto afterReady = [&](ConnectionId id) {
        const auto& sent = s.Sent(id);
        const auto ready = std::find(sent.begin(), sent.end(), "ready");
        return ready == sent.end() || ready + 1 == sent.end() ? std::string() : *(ready + 1);
    };
    auto turnsTold = [&](ConnectionId id) {
        return std::count_if(s.Sent(id).begin(), s.Sent(id).end(),
                             [](const std::string& l) { return l.rfind("turn ", 0) == 0; });
    };
    // A watcher of each version that watches, before the first move and
    // after it.
    const struct {
        int version;
        bool moved;
        std::string turn;
    } cases[] = {
        {2, false, "turn 1"}, {3, false, "turn 1"}, {2, true, "turn 3"}, {3, true, "turn 3"}};
    int address = 10;
    bool moved = false;
    for (const auto& c : cases) {
        if (c.moved && !moved) {
            s.Say(ada, "move 5 1 6 1");
            moved = true;
        }
        const ConnectionId eve =
            s.Greeted("eve", "127.0.0." + std::to_string(address++), c.version);
        s.Say(eve, "watch " + code);
        EXPECT_EQ(afterReady(eve), c.turn) << c.version << c.moved;
        EXPECT_EQ(turnsTold(eve), 1) << c.version << c.moved;
    }
    // Ada, whose seat is not to move, comes back with her token.
    s.Say(ada, "bye");
    const ConnectionId back = s.Greeted("ada", "127.0.0.1");
    s.Say(back, "join " + code + " " + adaToken);
    EXPECT_EQ(afterReady(back), "turn 3");
    EXPECT_EQ(turnsTold(back), 1);
    // Bob's turn is his alone to answer: Ada's move is still not taken.
    s.Say(back, "move 6 1 7 1");
    EXPECT_EQ(s.Last(back), "illegal turn");

    s.Say(bob, "move 12 16 11 16");
    s.Say(back, "move 6 1 5 1"); // takes back her own move: resigns
    s.Say(bob, "move 11 16 12 16");
    const ConnectionId late = s.Greeted("late", "127.0.0.30");
    s.Say(late, "watch " + code);
    EXPECT_TRUE(s.Has(late, "over"));
    EXPECT_EQ(turnsTold(late), 0);
}

// The server looks at a table when it has something due, not each second:
// a quiet table and one with news every second are looked at exactly on
// time all the same, for their pings, the warning and the stand-in.
TEST(Lobby, EveryTableIsLookedAtOnTimeQuietOrNot) {
    Server s;
    struct At {
        ConnectionId first, third;
        bool chatting;
        int warnedAt = 0, stoodInAt = 0;
    };
    auto pings = [&](ConnectionId id) {
        return std::count(s.Sent(id).begin(), s.Sent(id).end(), "ping");
    };
    std::map<ConnectionId, long> answered;
    std::vector<At> tables;
    for (bool chatting : {false, true}) {
        const std::string n = std::to_string(tables.size());
        const ConnectionId first = s.Greeted("ada", "127.0.1." + n, 3);
        const std::string code = s.Open(first, "square 2");
        const ConnectionId third = s.Greeted("bob", "127.0.2." + n, 3);
        s.Say(third, "join " + code);
        ASSERT_EQ(s.Last(first), "turn 1");
        tables.push_back({first, third, chatting});
    }
    // Bob's turn from a moment that is no ping's.
    constexpr int Moved = 7, Seconds = 320;
    for (int second = 1; second <= Seconds; ++second) {
        s.now += 1000;
        for (At& t : tables) {
            if (second == Moved) s.Say(t.first, "move 5 1 6 1");
            if (t.chatting) s.Say(t.first, "say hi");
            for (ConnectionId id : {t.first, t.third})
                for (; answered[id] < pings(id); ++answered[id]) s.Say(id, "pong");
        }
        s.lobby.Tick();
        for (At& t : tables) {
            if (!t.warnedAt && s.Has(t.third, "standin 3 60 slow")) t.warnedAt = second;
            if (!t.stoodInAt && s.Has(t.third, "computer 3 2 slow")) t.stoodInAt = second;
        }
    }
    for (const At& t : tables) {
        EXPECT_EQ(pings(t.first), Seconds / 15) << t.chatting;
        EXPECT_EQ(pings(t.third), Seconds / 15) << t.chatting;
        EXPECT_EQ(t.warnedAt, Moved + (TurnLimit - StandInWarning) / 1000) << t.chatting;
        EXPECT_EQ(t.stoodInAt, Moved + TurnLimit / 1000) << t.chatting;
    }
}

// A finished table offers a rematch to the windows that know it; when both
// players agree they play again one seat on, each keeping his token, and
// every watcher, of whatever version, receives the new game as a new game.
TEST(Lobby, ARematchMovesEverybodyOneSeatOn) {
    Server s;
    const ConnectionId ada = s.Greeted("ada");
    const std::string code = s.Open(ada, "square 2 public");
    const ConnectionId bob = s.Connect("127.0.0.2");
    s.Say(bob, "hello gubra 3 bob");
    EXPECT_EQ(s.Last(bob), "lobby BOB");
    s.Say(bob, "join " + code);
    const ConnectionId eve = s.Connect("127.0.0.3");
    s.Say(eve, "hello gubra 3 eve");
    s.Say(eve, "watch " + code);
    const ConnectionId old = s.Greeted("otto", "127.0.0.4"); // today's window
    s.Say(old, "watch " + code);
    const ConnectionId ada3 = s.Connect("127.0.0.5");
    s.Say(ada3, "hello gubra 3 ada");
    const std::string own = s.Open(ada3, "square 2 public");
    const std::string adaToken = TokenAt(s, ada, 1), bobToken = TokenAt(s, bob, 3);
    ASSERT_FALSE(bobToken.empty());
    // Not before the game is over.
    s.Say(bob, "rematch");
    EXPECT_EQ(s.Last(bob), "illegal turn");
    ResignBoth(s, ada, bob);
    EXPECT_EQ(s.Last(bob), "rematch");
    EXPECT_EQ(s.Last(eve), "rematch");
    EXPECT_EQ(s.Last(ada), "over"); // greeted with version 2: no line it does not know
    EXPECT_EQ(s.Last(old), "over");
    s.Say(eve, "rematch");
    EXPECT_EQ(s.Last(eve), "illegal turn"); // a watcher has no say
    // Today's window never agrees: Ada of version 2 leaves and comes back
    // with version 3 and her token, and hears where the rematch stands.
    s.Say(ada, "bye");
    const ConnectionId back = s.Connect("127.0.0.6");
    s.Say(back, "hello gubra 3 ada");
    s.Say(back, "join " + code + " " + adaToken);
    EXPECT_TRUE(s.Has(back, "over"));
    EXPECT_EQ(s.Last(back), "rematch");
    s.Say(bob, "rematch");
    EXPECT_EQ(s.Last(eve), "rematch 3");
    EXPECT_EQ(s.Last(back), "rematch 3");
    EXPECT_TRUE(s.lobby.TableSession(code)->RematchAgreed(3));
    s.Say(back, "rematch");
    // Bob moves first now, at seat 1; Ada plays seat 3, both with their tokens.
    EXPECT_EQ(TokenAt(s, bob, 1), bobToken);
    EXPECT_EQ(TokenAt(s, back, 3), adaToken);
    for (ConnectionId c : {bob, back, eve, old}) {
        EXPECT_TRUE(s.Has(c, "name 1 BOB")) << c;
        EXPECT_TRUE(s.Has(c, "name 3 ADA")) << c;
        EXPECT_EQ(s.Last(c), "turn 1") << c;
    }
    EXPECT_FALSE(s.lobby.TableSession(code)->Finished());
    s.Say(bob, "move 5 1 6 1");
    EXPECT_TRUE(s.Has(back, "move 1 5 1 6 1"));
    s.Say(back, "move 12 16 11 16");
    EXPECT_TRUE(s.Has(eve, "move 3 12 16 11 16"));
    s.Say(ada3, "bye");
    s.Say(eve, "bye");
    const ConnectionId dan = s.Greeted("dan", "127.0.0.7");
    s.Say(dan, "list");
    EXPECT_TRUE(s.Has(dan, "table " + code + " square 2 0 1 playing"));
    EXPECT_FALSE(own.empty());
}

// The server's computer agrees at once and moves on with the others; a
// player who has left is not waited for: his seat, one on, is free, and the
// computer takes it once he has been gone as long as at any table, unless
// he comes back with his token.
TEST(Lobby, ARematchWithTheComputerAndWithAPlayerGone) {
    Server s;
    const auto greet3 = [&](const std::string& name, const std::string& address) {
        const ConnectionId id = s.Connect(address);
        s.Say(id, "hello gubra 3 " + name);
        return id;
    };
    const ConnectionId ada = s.Connect();
    s.Say(ada, "hello gubra 3 ada");
    const std::string code = s.Open(ada, "square 2 public computer 3 1");
    s.Say(ada, "move 5 1 6 1");
    for (int i = 0; i < 10 && s.lobby.ComputerToMove(); ++i) s.lobby.PlayComputerMoves();
    s.Say(ada, "move 6 1 5 1");
    for (int i = 0; i < 5000 && s.lobby.ComputerToMove(); ++i) s.lobby.PlayComputerMoves();
    ASSERT_TRUE(s.lobby.TableSession(code)->Finished());
    EXPECT_EQ(s.Last(ada), "rematch");
    s.Say(ada, "rematch");
    EXPECT_TRUE(s.Has(ada, "rematch 1"));
    EXPECT_TRUE(s.Has(ada, "rematch 3"));
    EXPECT_FALSE(TokenAt(s, ada, 3).empty());
    EXPECT_TRUE(s.Has(ada, "computer 1 1"));
    for (int i = 0; i < 10 && s.lobby.ComputerToMove(); ++i) s.lobby.PlayComputerMoves();
    EXPECT_EQ(s.Last(ada), "turn 3");

    const ConnectionId cid = s.Connect("127.0.0.3");
    s.Say(cid, "hello gubra 3 cid");
    const std::string other = s.Open(cid, "square 2 public");
    const ConnectionId dan = s.Connect("127.0.0.4");
    s.Say(dan, "hello gubra 3 dan");
    s.Say(dan, "join " + other);
    ResignBoth(s, cid, dan);
    s.Say(dan, "rematch");
    s.Say(cid, "bye");
    // Only Dan is there, and he agreed: the new game waits for seat 3.
    EXPECT_EQ(TokenAt(s, dan, 1), TokenAt(s, dan, 3));
    EXPECT_FALSE(s.lobby.TableSession(other)->Started());
    const std::string cidToken = TokenAt(s, cid, 1);
    s.Pass(SeatGoneLimit - 10'000, {dan, ada});
    const ConnectionId cidBack = greet3("cid", "127.0.0.3");
    s.Say(cidBack, "join " + other + " " + cidToken);
    EXPECT_EQ(TokenAt(s, cidBack, 3), cidToken);
    EXPECT_EQ(s.Last(dan), "turn 1");
    s.Say(cidBack, "bye");
    s.Pass(SeatGoneLimit, {dan, ada});
    EXPECT_TRUE(s.Has(dan, "computer 3 2 away"));
}

// `who` names the lobby's people and those at tables, a private table's
// code never; it is bounded in length and in how often it is answered.
// The lobby's chat reaches the lobby alone; invitations reach a named
// player in the lobby, bounded per sender and per player.
TEST(Lobby, WhoTheLobbysChatAndInvitations) {
    Server s;
    const auto greet3 = [&](const std::string& name, const std::string& address) {
        const ConnectionId id = s.Connect(address);
        s.Say(id, "hello gubra 3 " + name);
        return id;
    };
    const ConnectionId ada = greet3("ada", "127.0.0.1");
    const ConnectionId bob = greet3("bob", "127.0.0.2");
    const ConnectionId otto = s.Greeted("otto", "127.0.0.3");
    const ConnectionId cid = greet3("cid", "127.0.0.4");
    const std::string open = s.Open(cid, "square 2 public");
    const ConnectionId dan = greet3("dan", "127.0.0.5");
    const std::string hidden = s.Open(dan, "star 3");
    s.Say(ada, "who");
    for (const char* l :
         {"person ADA lobby", "person BOB lobby", "person OTTO lobby", "person DAN private"})
        EXPECT_TRUE(s.Has(ada, l)) << l;
    EXPECT_TRUE(s.Has(ada, "person CID " + open));
    EXPECT_EQ(s.Last(ada), "people 5");
    for (const std::string& l : s.Sent(ada)) EXPECT_EQ(l.find(hidden), std::string::npos);
    s.Say(ada, "who");
    EXPECT_EQ(s.Last(ada), "refused busy");
    s.now += WhoInterval;

    s.Say(ada, "say Ahoj\x01 všichni");
    EXPECT_EQ(s.Last(ada), "chat ADA Ahoj všichni");
    EXPECT_EQ(s.Last(bob), "chat ADA Ahoj všichni");
    EXPECT_EQ(s.Last(otto), "lobby OTTO");           // version 2
    EXPECT_NE(s.Last(cid), "chat ADA Ahoj všichni"); // at a table

    // Cid's dialog, beside his table, invites Bob there.
    const ConnectionId cidLobby = greet3("cid", "127.0.0.4");
    s.Say(cidLobby, "invite bob " + open);
    EXPECT_EQ(s.Last(cidLobby), "inviting BOB");
    EXPECT_EQ(s.Last(bob), "invited CID " + open);
    s.Say(cidLobby, "invite bob " + open);
    EXPECT_EQ(s.Last(cidLobby), "refused busy"); // once a minute from one address
    s.Say(cidLobby, "invite otto " + open);
    EXPECT_EQ(s.Last(cidLobby), "refused name"); // his window would not show it
    s.Say(cidLobby, "invite nobody " + open);
    EXPECT_EQ(s.Last(cidLobby), "refused name");
    s.Say(bob, "join " + open);
    EXPECT_EQ(s.Last(bob), "turn 1");

    // One line a person: Cid's dialog beside his table and Ada come back
    // before her old connection is gone are one each; an Ada from another
    // address is somebody else.
    const ConnectionId adaAgain = greet3("ada", "127.0.0.1");
    greet3("ada", "127.0.0.6");
    s.Say(adaAgain, "who");
    std::vector<std::string> listed;
    for (const std::string& l : s.Sent(adaAgain))
        if (l.rfind("person ", 0) == 0 || l.rfind("people ", 0) == 0) listed.push_back(l);
    std::sort(listed.begin(), listed.end() - 1);
    EXPECT_EQ(listed,
              (std::vector<std::string>{"person ADA lobby", "person ADA lobby",
                                        "person BOB " + open, "person CID " + open,
                                        "person DAN private", "person OTTO lobby", "people 6"}));

    // At most MaxInvitesSent a minute from one connection.
    const ConnectionId eva = greet3("eva", "127.0.0.8");
    for (int i = 0; i <= MaxInvitesSent; ++i) {
        greet3("t" + std::to_string(i), "127.0.3." + std::to_string(i + 1));
        s.now += 300; // within the allowance of lines
        s.Say(eva, "invite t" + std::to_string(i) + ' ' + open);
        EXPECT_EQ(s.Last(eva), i < MaxInvitesSent ? "inviting T" + std::to_string(i)
                                                  : std::string("refused busy"))
            << i;
    }
    s.now += InviteWindow;
    s.Say(eva, "invite t5 " + open);
    EXPECT_EQ(s.Last(eva), "inviting T5");
    // At most MaxInvitesHeard a minute for one player, from any addresses.
    for (int i = 0; i <= MaxInvitesHeard; ++i) {
        const ConnectionId from = greet3("f", "127.0.4." + std::to_string(i + 1));
        s.Say(from, "invite ada " + open);
        EXPECT_EQ(s.Last(from), i < MaxInvitesHeard ? "inviting ADA" : "refused busy") << i;
    }
    // A code of no table counts towards the lock-out, as a join's would.
    const ConnectionId guess = greet3("g", "127.0.0.9");
    for (int i = 0; i < FailedGreetingsToLock; ++i) s.Say(guess, "invite ada ABCD-EFGH-JKLM");
    EXPECT_EQ(s.Last(guess), "refused code");
    s.Say(guess, "invite ada " + open);
    EXPECT_EQ(s.Last(guess), "refused locked");

    // The list is bounded, its count is not.
    for (int i = 0; i < 30; ++i)
        for (int k = 0; k < MaxLobbyPerAddress; ++k)
            s.Greeted("m" + std::to_string(i) + char('a' + k), "127.0.5." + std::to_string(i + 1));
    s.Say(ada, "who");
    const auto& seen = s.Sent(ada);
    const auto persons = std::count_if(
        seen.begin(), seen.end(), [](const std::string& l) { return l.rfind("person ", 0) == 0; });
    EXPECT_EQ(persons, 5 + MaxWhoNames);
    EXPECT_GT(std::stoi(s.Last(ada).substr(7)), MaxWhoNames);
}

} // namespace
} // namespace gubra::net
