// The network host without sockets: greetings and refusals, lock-outs, the
// limits on lines and connections, rejoining, and games played by remote
// seats, all on a clock the test moves.
#include "HostSession.h"
#include "RecordingLink.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>

namespace gubra::net {
namespace {

class FakeLink : public RecordingLink {
  public:
    std::vector<std::string> events;
    int seatChanges = 0;
    void SeatsChanged() override { ++seatChanges; }
    // The transcript, and what the host's own window was told (the records
    // as the lines a player reads, turns too).
    std::vector<std::string> told;
    void Told(const host::GameEvent& event, std::string_view line) override {
        EXPECT_EQ(host::Write(event), line);
        told.push_back(host::Write(event));
        if (!std::holds_alternative<host::Turn>(event)) events.emplace_back(line);
    }
};

HostSetup Remote(std::vector<int> seats, int players = 2, bool square = true) {
    HostSetup s;
    s.square = square;
    s.players = players;
    s.code = "ABC123";
    for (int p : seats) s.remote[std::size_t(p)] = true;
    return s;
}

struct Host {
    explicit Host(HostSetup setup) : session(std::move(setup), link, [this] { return now; }) {
        session.Begin();
    }
    Millis now = 1'000'000;
    FakeLink link;
    HostSession session;
    ConnectionId next = 1;
    // Clients read all that was sent to them after each of their lines;
    // off, nothing is read until Read().
    bool reading = true;

    ConnectionId Connect(const std::string& address = "127.0.0.1") {
        const ConnectionId id = next++;
        session.Opened(id, address);
        return id;
    }
    void Say(ConnectionId id, const std::string& line) {
        session.Received(id, line + "\n");
        if (reading) Read();
    }
    void Read() {
        for (ConnectionId id = 1; id < next; ++id) session.Unsent(id, 0);
    }
    std::size_t SentBytes(ConnectionId id) {
        std::size_t n = 0;
        for (const std::string& l : Sent(id)) n += l.size() + 1;
        return n;
    }
    ConnectionId Join(const std::string& name = "EVA", const std::string& address = "127.0.0.1",
                      const std::string& token = "") {
        const ConnectionId id = Connect(address);
        Say(id, Hello::AtTable("ABC123", name, token).Write());
        return id;
    }
    const std::vector<std::string>& Sent(ConnectionId id) { return link.sent[id]; }
    std::string Last(ConnectionId id) { return Sent(id).empty() ? "" : Sent(id).back(); }
    bool Closed(ConnectionId id) const { return link.closed.count(id) != 0; }
    // The token of the welcome the connection received.
    std::string Token(ConnectionId id) {
        for (const std::string& l : Sent(id))
            if (l.rfind("welcome ", 0) == 0) return l.substr(l.rfind(' ') + 1);
        return "";
    }
    void RunComputers() {
        for (int i = 0; i < 5000 && session.ComputerToMove(); ++i) session.PlayComputerMove();
    }
};

// A step of the player to move into an empty cell next to one of his pieces.
MoveRecord AStep(const HostSession& session) {
    const UnitTahy& t = session.Flow().Tahy;
    const std::uint8_t p = t.CurrentPlayer;
    for (int i = 1; i <= t.PieceCount; ++i) {
        const CellPos c = t.Pieces[p][std::size_t(i)];
        for (std::uint8_t d = 1; d <= 8; ++d) {
            const CellPos n = t.StepCellAt(d, c.x, c.y);
            if (n.x && !t.Occupied[n.x][n.y] && t.UsableFor(p, n.x, n.y))
                return {c.x, c.y, n.x, n.y};
        }
    }
    return {};
}

std::string MoveText(const MoveRecord& m) {
    return "move " + std::to_string(m.FromX) + ' ' + std::to_string(m.FromY) + ' ' +
           std::to_string(m.ToX) + ' ' + std::to_string(m.ToY);
}

std::vector<std::string> GoldenLines(const std::string& name) {
    std::ifstream f(std::string(GUBRA_GOLDEN_DIR) + "/" + name);
    std::vector<std::string> lines;
    for (std::string l; std::getline(f, l);) lines.push_back(l);
    return lines;
}

// The lines from `from` on that are game events (what a transcript holds).
std::vector<std::string> EventsIn(const std::vector<std::string>& lines, std::size_t from = 0) {
    std::vector<std::string> out;
    for (std::size_t i = from; i < lines.size(); ++i)
        for (const char* w : {"move ", "place ", "resign ", "over"})
            if (lines[i].rfind(w, 0) == 0) out.push_back(lines[i]);
    return out;
}

TEST(HostSession, RefusesBadGreetings) {
    struct Case {
        std::string line, answer;
    };
    const Case cases[] = {
        {"hello gubra 1 WRONG1 EVA", "refused code"},
        {"hello gubra 1 ABC1234 EVA", "refused code"},
        {"hello gubra 2 ABC123 EVA", "refused version"},
        {"hello gubra 1 ABC123", "refused greeting"},
        {"hello gubra 1 ABC123  EVA", "refused greeting"},
        {"hi there", "refused greeting"},
        {"move 1 1 2 2", "refused greeting"},
    };
    for (const Case& c : cases) {
        Host h(Remote({1, 3}));
        const ConnectionId id = h.Connect("127.0.0.5");
        h.Say(id, c.line);
        EXPECT_EQ(h.Sent(id), std::vector<std::string>{c.answer}) << c.line;
        EXPECT_TRUE(h.Closed(id)) << c.line;
        EXPECT_EQ(h.session.Connections(), 0u);
    }
}

TEST(HostSession, WelcomesWithTheGameAndRefusesWhenFull) {
    Host h(Remote({1, 3}));
    const ConnectionId a = h.Join("eva");
    const auto& lines = h.Sent(a);
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[0].substr(0, 10), "welcome 1 ");
    EXPECT_EQ(h.Token(a).size(), 24u);
    EXPECT_EQ(lines[1], "board square");
    EXPECT_EQ(lines[2], "players 2");
    EXPECT_NE(std::find(lines.begin(), lines.end(), "name 1 EVA"), lines.end());
    EXPECT_EQ(lines.back(), "ready");
    EXPECT_FALSE(h.session.Started());

    const ConnectionId b = h.Join("ADAM");
    EXPECT_EQ(h.Sent(b)[0].substr(0, 10), "welcome 3 ");
    EXPECT_EQ(h.Last(a), "turn 1");
    EXPECT_EQ(h.Last(b), "turn 1");
    EXPECT_NE(std::find(h.Sent(a).begin(), h.Sent(a).end(), "joined 3 ADAM"), h.Sent(a).end());
    EXPECT_TRUE(h.session.Started());

    const ConnectionId c = h.Join("OTTO");
    EXPECT_EQ(h.Sent(c), std::vector<std::string>{"refused full"});
    EXPECT_TRUE(h.Closed(c));
}

// Two remote seats replay the computer's kept game; the host decides every
// place and resignation (a reversing move resigns without a question)
// exactly as the game did.
TEST(HostSession, TwoRemoteSeatsPlayAWholeGame) {
    for (const auto& [file, players, square, seats] :
         {std::tuple{"square2.txt", 2, true, std::vector<int>{1, 3}},
          std::tuple{"square4.txt", 4, true, std::vector<int>{1, 2, 3, 4}},
          std::tuple{"star3.txt", 3, false, std::vector<int>{1, 2, 3}}}) {
        Host h(Remote(seats, players, square));
        std::map<int, ConnectionId> conn;
        for (int p : seats) conn[p] = h.Join(std::string(1, 'P') += std::to_string(p));
        const std::vector<std::string> golden = GoldenLines(file);
        for (const std::string& line : golden) {
            if (line.rfind("move ", 0) != 0) continue;
            const int p = line[5] - '0';
            ASSERT_EQ(h.Last(conn[p]).substr(0, 6), "turn " + std::to_string(p)) << line;
            h.Say(conn[p], "move " + line.substr(7));
        }
        EXPECT_EQ(h.link.events, golden) << file;
        for (int p : seats) EXPECT_EQ(EventsIn(h.Sent(conn[p])), golden) << file;
        EXPECT_TRUE(h.session.Finished());
    }
}

TEST(HostSession, OneRemoteSeatAgainstTheComputer) {
    Host h(Remote({3}));
    const ConnectionId a = h.Join();
    h.RunComputers();
    // The computer (seat 1) moved first; now seat 3 is asked.
    EXPECT_EQ(h.link.events.size(), 1u);
    EXPECT_EQ(h.Last(a), "turn 3");
    h.Say(a, "move 15 14 13 12");
    EXPECT_EQ(h.Last(a), "turn 1");
    h.RunComputers();
    EXPECT_EQ(h.Last(a), "turn 3");
    EXPECT_EQ(h.link.events.size(), 3u);
    EXPECT_EQ(EventsIn(h.Sent(a)), h.link.events);
}

// Seat 1 is played at the host's own window, seat 3 by a client: the
// client cannot move for it, its moves and resignation go out as any other,
// and nobody is told it is a computer.
TEST(HostSession, ASeatPlayedAtTheHostsWindow) {
    HostSetup setup = Remote({3});
    setup.local[1] = true;
    Host h(setup);
    EXPECT_FALSE(h.session.LocalToMove()) << "not before the remote seats are taken";
    const ConnectionId b = h.Join();
    for (const std::string& l : h.Sent(b)) EXPECT_NE(l.rfind("computer ", 0), 0u) << l;
    EXPECT_FALSE(h.session.ComputerToMove());
    ASSERT_TRUE(h.session.LocalToMove());
    EXPECT_EQ(h.Last(b), "turn 1");
    h.Say(b, "move 5 1 6 1");
    EXPECT_EQ(h.Last(b), "illegal turn");
    EXPECT_EQ(h.session.PlayLocalMove({5, 1, 9, 9}), MoveFault::Illegal);
    EXPECT_EQ(h.session.PlayLocalMove({5, 1, 6, 1}), MoveFault::None);
    EXPECT_EQ(h.Last(b), "turn 3");
    EXPECT_FALSE(h.session.LocalToMove());
    EXPECT_EQ(h.session.PlayLocalMove({6, 1, 7, 1}), MoveFault::GameOver);
    h.Say(b, "move 12 16 11 16");
    // A reversing move from the window was confirmed there.
    EXPECT_EQ(h.session.PlayLocalMove({6, 1, 5, 1}), MoveFault::None);
    const std::vector<std::string> expected{"move 1 5 1 6 1", "move 3 12 16 11 16",
                                            "move 1 6 1 5 1", "resign 1"};
    EXPECT_EQ(h.link.events, expected);
    EXPECT_EQ(EventsIn(h.Sent(b)), expected);
    // The host's window, a client in the same process, is told every event
    // and turn a joined player reads, in the same order.
    std::vector<std::string> read;
    for (const std::string& l : h.Sent(b))
        if (!EventsIn({l}).empty() || l.rfind("turn ", 0) == 0) read.push_back(l);
    EXPECT_EQ(h.link.told, read);
}

TEST(HostSession, IllegalMovesAreAnsweredAndAskedAgain) {
    Host h(Remote({1, 3}));
    const ConnectionId a = h.Join(), b = h.Join();
    struct Case {
        ConnectionId who;
        std::string line, answer;
    };
    const Case cases[] = {
        {b, "move 15 14 13 12", "illegal turn"}, {a, "move 3 2 5", "illegal line"},
        {a, "move x 2 5 4", "illegal line"},     {a, "move 0 0 1 1", "illegal cell"},
        {a, "move 3 2 17 4", "illegal cell"},    {a, "move 8 8 8 9", "illegal piece"},
        {a, "move 3 2 9 9", "illegal move"},     {a, "move 3 2 3 2", "illegal move"},
        {a, "MOVE 3 2 5 4", "illegal line"},     {b, "hello gubra 1 ABC123 X", "illegal line"},
    };
    for (const Case& c : cases) {
        const std::size_t before = h.Sent(c.who).size();
        h.Say(c.who, c.line);
        const std::vector<std::string> got(h.Sent(c.who).begin() + long(before),
                                           h.Sent(c.who).end());
        ASSERT_FALSE(got.empty()) << c.line;
        EXPECT_EQ(got[0], c.answer) << c.line;
        // The seat to move is asked again, after a move line only.
        const bool again = c.who == a && c.line.rfind("move ", 0) == 0;
        EXPECT_EQ(got.size(), again ? 2u : 1u) << c.line;
        if (again) {
            EXPECT_EQ(got[1], "turn 1");
        }
    }
    EXPECT_TRUE(h.link.events.empty());
    h.Say(a, "move 3 2 5 4");
    EXPECT_EQ(h.link.events, std::vector<std::string>{"move 1 3 2 5 4"});
    EXPECT_EQ(h.Last(b), "turn 3");
}

TEST(HostSession, RejoinWithTheTokenAndAWaitingSeatTakenByAnother) {
    Host h(Remote({1, 3}));
    const ConnectionId a = h.Join("EVA"), b = h.Join("ADAM");
    h.Say(a, "move 3 2 5 4");
    const std::string token = h.Token(b);
    EXPECT_EQ(h.link.seatChanges, 2);
    h.session.Closed(b);
    EXPECT_EQ(h.Last(a), "left 3");
    EXPECT_FALSE(h.session.SeatTaken(3));
    EXPECT_EQ(h.link.seatChanges, 3);

    // Back with the token: the same seat, the whole game, and his turn.
    const ConnectionId b2 = h.Join("ADAM", "127.0.0.9", token);
    const auto& lines = h.Sent(b2);
    EXPECT_EQ(lines.front().substr(0, 10), "welcome 3 ");
    EXPECT_EQ(h.Token(b2), token) << "a seat keeps its token";
    EXPECT_EQ(EventsIn(lines), std::vector<std::string>{"move 1 3 2 5 4"});
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[lines.size() - 2], "ready");
    EXPECT_EQ(lines.back(), "turn 3");
    EXPECT_EQ(h.Last(a), "joined 3 ADAM");

    // The seat taken by somebody else gets a new token and the old one is
    // void; a rejoin while the old connection seems alive takes the seat
    // from it, and the others hear of one join.
    h.session.Received(b2, "bye\n");
    EXPECT_TRUE(h.Closed(b2));
    const ConnectionId c = h.Join("OTTO");
    EXPECT_EQ(h.Sent(c).front().substr(0, 10), "welcome 3 ");
    EXPECT_NE(h.Token(c), token);
    EXPECT_EQ(EventsIn(h.Sent(c)), std::vector<std::string>{"move 1 3 2 5 4"});
    const std::size_t seenByA = h.Sent(a).size();
    const ConnectionId c2 = h.Join("OTTO", "127.0.0.1", h.Token(c));
    EXPECT_EQ(h.Sent(c2).front(), "welcome 3 " + h.Token(c));
    EXPECT_TRUE(h.Closed(c));
    EXPECT_EQ(std::vector<std::string>(h.Sent(a).begin() + long(seenByA), h.Sent(a).end()),
              std::vector<std::string>{"joined 3 OTTO"});
    h.Say(c2, "move 15 14 13 12");
    EXPECT_EQ(h.link.events.back(), "move 3 15 14 13 12");
    // A void token never takes another seat, free or not; sent twice, an
    // honoured one keeps its own seat.
    EXPECT_EQ(h.Sent(h.Join("EVA", "127.0.0.1", token)), std::vector<std::string>{"refused token"});
    h.session.Closed(a);
    EXPECT_EQ(h.Sent(h.Join("EVA", "127.0.0.1", token)), std::vector<std::string>{"refused token"});
    EXPECT_FALSE(h.session.SeatTaken(1));
    const ConnectionId c3 = h.Join("OTTO", "127.0.0.1", h.Token(c));
    EXPECT_EQ(h.session.SeatOf(c3), 3);
    EXPECT_TRUE(h.Closed(c2));
    EXPECT_FALSE(h.session.SeatTaken(1));
}

TEST(HostSession, ThreeFailedGreetingsLockTheAddressOut) {
    Host h(Remote({1, 3}));
    const ConnectionId joined = h.Join("EVA", "127.0.0.2");
    for (int i = 0; i < 3; ++i) {
        const ConnectionId id = h.Connect("127.0.0.2");
        h.Say(id, "hello gubra 1 BADBAD EVA");
        h.now += 1000;
    }
    const ConnectionId locked = h.Join("ADAM", "127.0.0.2");
    EXPECT_EQ(h.Sent(locked), std::vector<std::string>{"refused locked"});
    // Another address is not touched, nor is a seat already joined.
    EXPECT_FALSE(h.Closed(joined));
    // The lock-out lasts a minute from the third failure.
    h.now += 58'000;
    EXPECT_EQ(h.Sent(h.Join("ADAM", "127.0.0.2")), std::vector<std::string>{"refused locked"});
    h.now += 1000;
    const ConnectionId after = h.Join("ADAM", "127.0.0.2");
    EXPECT_EQ(h.Sent(after).front().substr(0, 10), "welcome 3 ");
    // Failures spread over more than a minute never lock.
    Host g(Remote({1, 3}));
    for (int i = 0; i < 5; ++i) {
        g.Say(g.Connect("127.0.0.3"), "hello gubra 1 BADBAD EVA");
        g.now += 31'000;
    }
    EXPECT_EQ(g.Sent(g.Join("EVA", "127.0.0.3")).front().substr(0, 10), "welcome 1 ");
}

TEST(HostSession, IPv6AddressesCountPerNetwork) {
    EXPECT_EQ(AddressKey("2001:db8:1:2::1"), AddressKey("2001:db8:1:2:ffff::9"));
    EXPECT_NE(AddressKey("2001:db8:1:2::1"), AddressKey("2001:db8:1:3::1"));
    struct Case {
        std::string address, key;
    };
    const Case cases[] = {
        {"127.0.0.2", "127.0.0.2"},
        {"::ffff:127.0.0.2", "127.0.0.2"},
        // NAT64 and Teredo carry the client's IPv4 address (Teredo inverted).
        {"64:ff9b::c000:221", "192.0.2.33"},
        {"2001:0:4136:e378:8000:63bf:3fff:fdd2", "192.0.2.45"},
        // Link-local addresses count whole, whatever the scope.
        {"fe80::1%eth0", "fe80:0000:0000:0000:0000:0000:0000:0001"},
        {"2001:db8:1:2:3:4:5:6", "2001:0db8:0001:0002::/64"},
    };
    for (const Case& c : cases) EXPECT_EQ(AddressKey(c.address), c.key) << c.address;
    EXPECT_NE(AddressKey("fe80::1"), AddressKey("fe80::2"));
    EXPECT_NE(AddressKey("64:ff9b::c000:221"), AddressKey("64:ff9b::c000:222"));
    Host h(Remote({1, 3}));
    for (const char* a : {"2001:db8::1", "2001:db8::2", "2001:db8::3"})
        h.Say(h.Connect(a), "hello gubra 1 BADBAD EVA");
    EXPECT_EQ(h.Sent(h.Join("EVA", "2001:db8::99")), std::vector<std::string>{"refused locked"});
    EXPECT_EQ(h.Sent(h.Join("EVA", "2001:db9::1")).front().substr(0, 10), "welcome 1 ");
}

TEST(HostSession, SlowGreetingsAndTooManyUngreetedConnections) {
    Host h(Remote({1, 3}));
    std::vector<ConnectionId> ids;
    for (int i = 0; i < 5; ++i) ids.push_back(h.Connect("127.0.0.7"));
    EXPECT_EQ(h.Sent(ids[4]), std::vector<std::string>{"refused full"});
    EXPECT_EQ(h.session.Connections(), 4u);
    h.now += 9'999;
    h.session.Tick();
    EXPECT_FALSE(h.Closed(ids[0]));
    h.now += 1;
    h.session.Tick();
    EXPECT_EQ(h.Sent(ids[0]), std::vector<std::string>{"refused greeting"});
    EXPECT_EQ(h.session.Connections(), 0u);
    EXPECT_EQ(h.Sent(h.Join("EVA", "127.0.2.1")).front().substr(0, 10), "welcome 1 ");
}

// Eight addresses each holding four idle connections, reopened as soon as
// one is closed, fill every waiting place; a player from a ninth address,
// and a player back with his token, still get in every time.
TEST(HostSession, NoSetOfAddressesShutsAnotherOut) {
    Host h(Remote({1, 3}));
    std::map<ConnectionId, std::string> attackers;
    auto refill = [&] {
        for (int round = 0; round < 64; ++round) {
            std::map<std::string, int> held;
            for (const auto& [id, address] : attackers)
                if (!h.Closed(id)) ++held[address];
            bool opened = false;
            for (int a = 1; a <= 8; ++a) {
                const std::string address = "127.0.1." + std::to_string(a);
                if (held[address] >= MaxUngreetedPerAddress) continue;
                const ConnectionId id = h.Connect(address);
                if (!h.Closed(id)) attackers[id] = address, opened = true;
            }
            if (!opened) return;
        }
    };
    refill();
    EXPECT_EQ(h.session.Connections(), std::size_t(MaxUngreeted));
    const ConnectionId eva = h.Join("EVA", "127.0.0.9");
    ASSERT_EQ(h.session.SeatOf(eva), 1);
    for (int i = 0; i < 40; ++i) {
        refill();
        EXPECT_EQ(h.session.Connections(), std::size_t(MaxUngreeted) + 1);
        const ConnectionId adam = h.Join("ADAM", "127.0.0.10");
        ASSERT_EQ(h.session.SeatOf(adam), 3) << "try " << i;
        h.session.Closed(adam);
    }
    const std::string token = h.Token(eva);
    h.session.Closed(eva);
    refill();
    const ConnectionId back = h.Join("EVA", "127.0.0.11", token);
    EXPECT_EQ(h.session.SeatOf(back), 1);
    // Every evicted place was told why, in a line.
    std::size_t evicted = 0;
    for (const auto& [id, address] : attackers)
        if (h.Closed(id)) {
            ++evicted;
            EXPECT_EQ(h.Sent(id), std::vector<std::string>{"refused full"});
        }
    EXPECT_GE(evicted, 41u);

    // A locked-out address holds no place at all: its connections are
    // refused as they come.
    Host g(Remote({1, 3}));
    for (int i = 0; i < 3; ++i) g.Say(g.Connect("127.0.0.2"), "hello gubra 1 BADBAD EVA");
    for (int i = 0; i < 40; ++i) {
        const ConnectionId id = g.Connect("127.0.0.2");
        EXPECT_EQ(g.Sent(id), std::vector<std::string>{"refused locked"});
        EXPECT_TRUE(g.Closed(id));
    }
    EXPECT_EQ(g.session.Connections(), 0u);
    EXPECT_EQ(g.session.FailedAttempts().failed, 3);
    EXPECT_EQ(g.session.FailedAttempts().lockOuts, 1);
    EXPECT_EQ(g.session.FailedAttempts().lastAddress, "127.0.0.2");
    EXPECT_EQ(g.session.FailedAttempts().lastReason, "code");
}

TEST(HostSession, LinesTooLongNotUtf8OrTooMany) {
    Host h(Remote({1, 3}));
    const ConnectionId a = h.Join(), b = h.Join();
    // 200 bytes is a line; a '\r' before the '\n' is no part of it.
    h.Say(a, std::string(199, 'x') + "\r");
    EXPECT_EQ(h.Last(a), "illegal line");
    h.Say(a, std::string(201, 'x'));
    EXPECT_TRUE(h.Closed(a));
    EXPECT_EQ(h.Last(b), "left 1");

    const ConnectionId c = h.Join();
    h.session.Received(c, std::string(250, 'y')); // no end in sight
    EXPECT_TRUE(h.Closed(c));
    const ConnectionId d = h.Join();
    h.Say(d, "caf\xC3");
    EXPECT_TRUE(h.Closed(d));

    // A burst of 10 unsolicited lines (the greeting is one), then 5 a second.
    const ConnectionId e = h.Join();
    for (int i = 0; i < 9; ++i) h.Say(e, "what");
    EXPECT_FALSE(h.Closed(e));
    h.now += 1000;
    for (int i = 0; i < 5; ++i) h.Say(e, "what");
    EXPECT_FALSE(h.Closed(e));
    // Answers to `turn` and `ping` are free.
    h.Say(e, "move 3 2 5 4");
    EXPECT_EQ(h.link.events.size(), 1u);
    h.now += 15'000;
    h.session.Tick();
    h.now -= 15'000; // the refill stays as it was
    EXPECT_EQ(h.Last(e), "ping");
    h.Say(e, "pong");
    EXPECT_FALSE(h.Closed(e));
    h.Say(e, "what");
    EXPECT_TRUE(h.Closed(e));
}

TEST(HostSession, SilentOrUnreadingClientsAreGone) {
    Host h(Remote({1, 3}));
    const ConnectionId a = h.Join(), b = h.Join();
    for (int i = 0; i < 3; ++i) {
        h.now += 15'000;
        h.session.Tick();
        h.Say(b, "pong");
    }
    EXPECT_EQ(std::count(h.Sent(a).begin(), h.Sent(a).end(), "ping"), 2);
    EXPECT_TRUE(h.Closed(a));
    EXPECT_FALSE(h.Closed(b));
    EXPECT_EQ(h.Last(b), "left 1");
    h.session.Unsent(b, MaxUnreadOutput);
    EXPECT_FALSE(h.Closed(b));
    h.session.Unsent(b, MaxUnreadOutput + 1);
    EXPECT_TRUE(h.Closed(b));
    EXPECT_FALSE(h.session.SeatTaken(3));
}

TEST(HostSession, AWaitingSeatGoesToTheComputerAndTheHostEnds) {
    Host h(Remote({1, 3}));
    const ConnectionId a = h.Join();
    EXPECT_FALSE(h.session.GiveToComputer(1, Strength::Zacatecnik)); // taken
    EXPECT_TRUE(h.session.GiveToComputer(3, Strength::Zacatecnik));
    EXPECT_NE(std::find(h.Sent(a).begin(), h.Sent(a).end(), "computer 3 1"), h.Sent(a).end());
    EXPECT_TRUE(h.session.Started());
    EXPECT_EQ(h.Last(a), "turn 1");
    h.Say(a, "move 3 2 5 4");
    h.RunComputers();
    EXPECT_EQ(h.link.events.size(), 2u);
    EXPECT_EQ(h.Last(a), "turn 1");
    const ConnectionId late = h.Join(); // no seat waits
    EXPECT_EQ(h.Sent(late), std::vector<std::string>{"refused full"});
    h.session.EndGame();
    EXPECT_EQ(h.Last(a), "ended");
    EXPECT_TRUE(h.session.Finished());
    h.session.Shutdown();
    EXPECT_EQ(h.Last(a), "closing");
    EXPECT_TRUE(h.Closed(a));
}

// The host's window names its seats and thinks for its computers; after
// the game the next one starts with the same seats, sent to every client
// as after its welcome, and a seat whose player left is free again.
TEST(HostSession, TheHostsWindowNamesThinksAndStartsTheNextGame) {
    HostSetup setup = Remote({1, 3}, 4);
    setup.local[2] = true;
    setup.names = {"", "ANNA", "HOST", "", "BOT"};
    setup.colours = std::array<Colour, 5>{0, 0x010203, 0x040506, 0x070809, 0x0A0B0C};
    setup.computersByOwner = true;
    Host h(setup);
    const ConnectionId a = h.Join("EVA"), b = h.Join("OTA");
    const auto has = [&](ConnectionId id, const std::string& line) {
        return std::find(h.Sent(id).begin(), h.Sent(id).end(), line) != h.Sent(id).end();
    };
    EXPECT_TRUE(has(a, "name 2 HOST"));
    EXPECT_TRUE(has(a, "name 4 BOT"));
    EXPECT_TRUE(has(a, "colour 4 0C0B0A")) << "colours are written blue first";
    EXPECT_EQ(h.session.SeatName(1), "EVA");
    EXPECT_EQ(h.session.SeatName(3), "OTA");
    h.Say(a, MoveText(AStep(h.session)));
    h.session.PlayComputerMove(); // only the owner moves its computers here
    EXPECT_FALSE(h.session.ComputerToMove());
    EXPECT_EQ(h.session.PlayLocalMove(AStep(h.session)), MoveFault::None);
    h.Say(b, MoveText(AStep(h.session)));
    ASSERT_TRUE(h.session.ComputerToMove());
    MoveRecord computer = AStep(h.session);
    EXPECT_EQ(h.session.PlayComputerMove(MoveRecord{computer.FromX, computer.FromY, 9, 9}),
              MoveFault::Illegal);
    EXPECT_TRUE(h.session.ComputerToMove());
    EXPECT_EQ(h.session.PlayComputerMove(computer), MoveFault::None);
    EXPECT_EQ(h.Last(a), "turn 1");
    EXPECT_FALSE(h.session.NextGame({}, std::nullopt)) << "not while the game runs";
    h.Say(b, "bye");
    h.session.EndGame();
    ASSERT_TRUE(h.session.NextGame({"", "", "IRENA", "", ""}, std::nullopt));
    EXPECT_FALSE(h.session.Started()) << "seat 3 waits again";
    // Seat 1 keeps its player and his name; the new game comes whole.
    const std::vector<std::string>& sent = h.Sent(a);
    const auto board = std::find(sent.rbegin(), sent.rend(), "board square");
    ASSERT_NE(board, sent.rend());
    const std::vector<std::string> again(board.base() - 1, sent.end());
    EXPECT_EQ(again.back(), "ready");
    EXPECT_NE(std::find(again.begin(), again.end(), "name 1 EVA"), again.end());
    EXPECT_NE(std::find(again.begin(), again.end(), "name 2 IRENA"), again.end());
    EXPECT_NE(std::find(again.begin(), again.end(), "name 3 HRÁČ3"), again.end());
    EXPECT_TRUE(EventsIn(again).empty());
    // The old token went with the seat's player; without it, the seat is
    // anyone's.
    EXPECT_EQ(h.Sent(h.Join("IVA", "127.0.0.2", h.Token(b))),
              std::vector<std::string>{"refused token"});
    const ConnectionId c = h.Join("IVA", "127.0.0.2");
    EXPECT_EQ(h.session.SeatOf(c), 3);
    EXPECT_TRUE(h.session.Started());
    EXPECT_EQ(h.Last(a), "turn 1");
    const MoveRecord m = AStep(h.session);
    h.Say(a, MoveText(m));
    EXPECT_EQ(h.link.events.back(), "move 1" + MoveText(m).substr(4));
}

TEST(HostSession, StartsFromASavedGame) {
    Host first(Remote({1, 3}));
    const ConnectionId a = first.Join(), b = first.Join();
    first.Say(a, "move 3 2 5 4");
    first.Say(b, "move 15 14 13 12");
    auto parsed = ParseGameFile(first.session.SavedGame());
    ASSERT_TRUE(std::holds_alternative<GameFile>(parsed));
    HostSetup setup = Remote({3});
    setup.start = std::get<GameFile>(parsed);
    Host h(setup);
    EXPECT_EQ(h.link.events, first.link.events);
    const ConnectionId c = h.Join();
    h.RunComputers();
    EXPECT_EQ(EventsIn(h.Sent(c)).size(), 3u);
    EXPECT_EQ(h.Last(c), "turn 3");
}

TEST(Protocol, SecretsAndTokens) {
    EXPECT_TRUE(SameSecret("ABC123", "ABC123"));
    EXPECT_FALSE(SameSecret("ABC123", "ABC12"));
    EXPECT_NE(RandomToken(), RandomToken());
}

// A direct host's game with a clock: a player whose time runs out is stood
// in for as at a server, warned as soon as less than a minute is left; a
// version-1 client, still there, takes his seat back by moving.
TEST(HostSession, AClockAtADirectHost) {
    HostSetup setup = Remote({1, 3});
    setup.clockMinutes = 1;
    Host h(setup);
    // Windows that know the clock's and the stand-in's lines.
    const auto join = [&](const std::string& name, const std::string& address) {
        const ConnectionId id = h.Connect(address);
        h.Say(id, Hello::AtLobby(name, PeopleVersion).Write());
        h.Say(id, "join ABC123");
        return id;
    };
    const ConnectionId eva = join("EVA", "127.0.0.1");
    const ConnectionId adam = join("ADAM", "127.0.0.2");
    const auto has = [&](ConnectionId id, const std::string& line) {
        return std::find(h.Sent(id).begin(), h.Sent(id).end(), line) != h.Sent(id).end();
    };
    EXPECT_EQ(h.Last(eva), "turn 1");
    EXPECT_TRUE(has(adam, "clock 1 60000 - 60000 -"));
    h.Say(eva, MoveText(AStep(h.session)));
    EXPECT_EQ(h.Last(adam), "turn 3");
    // Adam answers the pings but never moves.
    for (int i = 0; i < 6; ++i) {
        h.now += 10'000;
        h.Say(eva, "pong");
        h.Say(adam, "pong");
        h.session.Tick();
    }
    EXPECT_TRUE(has(adam, "standin 3 50 time"));
    EXPECT_FALSE(has(eva, "standin 3 50 time"));
    EXPECT_TRUE(has(eva, "computer 3 2 time"));
    EXPECT_EQ(h.session.StandInReason(3), "time");
    h.Say(adam, "move 12 16 11 16");
    EXPECT_EQ(h.Last(adam), "illegal turn");
    EXPECT_TRUE(h.session.WillComeBack(3));
    h.RunComputers();
    EXPECT_EQ(h.Last(eva), "turn 1");
    h.Say(eva, MoveText(AStep(h.session)));
    // His seat again, with a minute to go on with.
    EXPECT_TRUE(has(eva, "back 3"));
    EXPECT_TRUE(has(eva, "clock 3 60000 - 60000 -"));
    EXPECT_EQ(h.Last(adam), "turn 3");
    h.Say(adam, MoveText(AStep(h.session)));
    EXPECT_EQ(h.Last(adam), "turn 1");
}

TEST(Protocol, CodesAreReadAsPeopleTypeThem) {
    const std::string code = RandomCode();
    ASSERT_EQ(code.size(), 10u);
    EXPECT_EQ(code.find_first_of("ILOU"), std::string::npos);
    EXPECT_EQ(FormatCode(code), code.substr(0, 5) + '-' + code.substr(5));
    EXPECT_EQ(NormalizeCode(FormatCode(code)), code);
    struct Case {
        std::string typed;
        bool valid;
        std::string normal;
    };
    const Case cases[] = {
        {"k7p2q-x9m4t", true, "K7P2QX9M4T"},
        {"K7P2Q X9M4T", true, "K7P2QX9M4T"},
        {"abc123", true, "ABC123"},
        {"abc12", false, "ABC12"},
        {"A-B-C-1-2-3", true, "ABC123"},
        {"ABCDEFGHJKMNPQRS", true, "ABCDEFGHJKMNPQRS"},
        {"ABCDEFGHJKMNPQRST", false, "ABCDEFGHJKMNPQRST"},
        {"ABČ123", false, "ABČ123"},
        {"ABC_123", false, "ABC_123"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsValidCode(c.typed), c.valid) << c.typed;
        EXPECT_EQ(NormalizeCode(c.typed), c.normal) << c.typed;
    }
}

// A name goes out as one word, cleaned as the host keeps names: a space in
// it can no longer read as a token, nor a long name lengthen the greeting.
TEST(Protocol, NamesGoOutAsOneWord) {
    struct Case {
        const char* typed;
        const char* word;
    };
    const Case cases[] = {
        {"eva", "EVA"}, {"ev a", "EV\u00A0A"}, {"  ", "\u00A0\u00A0"},
        {"", "?"},      {"\t\x01", "?"},       {"Jaroslava Nováková", "JAROS"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(NameWord(c.typed), c.word) << c.typed;
        const auto hello =
            Hello::Parse(SplitLine(Hello::AtTable("ABC123", c.typed, "T0KEN").Write()));
        ASSERT_TRUE(hello) << c.typed;
        EXPECT_EQ(hello->name, c.word) << c.typed;
        EXPECT_EQ(hello->token, "T0KEN") << c.typed;
        const auto lobby = Hello::Parse(SplitLine(Hello::AtLobby(c.typed).Write()));
        ASSERT_TRUE(lobby) << c.typed;
        EXPECT_EQ(lobby->name, c.word) << c.typed;
        EXPECT_TRUE(lobby->code.empty()) << c.typed;
    }
}

// The code in either case and with its dash; with no seat free, a greeting
// without a token is answered `full` whatever its code, so a guesser cannot
// tell a right code from a wrong one by the answer.
TEST(HostSession, CodesInEitherCaseAndFullBeforeTheCode) {
    HostSetup setup = Remote({1, 3});
    setup.code = "k7p2q-x9m4t";
    Host h(setup);
    EXPECT_EQ(h.session.Code(), "K7P2QX9M4T");
    const ConnectionId a = h.Connect();
    h.Say(a, "hello gubra 1 k7p2q-x9m4t EVA");
    EXPECT_EQ(h.session.SeatOf(a), 1);
    const ConnectionId b = h.Connect();
    h.Say(b, "hello gubra 1 K7P2QX9M4T ADAM");
    EXPECT_EQ(h.session.SeatOf(b), 3);
    for (const char* code : {"K7P2QX9M4T", "WRONGCODE1"}) {
        const ConnectionId c = h.Connect("127.0.0.3");
        h.Say(c, std::string("hello gubra 1 ") + code + " OTTO");
        EXPECT_EQ(h.Sent(c), std::vector<std::string>{"refused full"}) << code;
    }
    // Not counted as failures: the address is not locked out by them.
    EXPECT_EQ(h.session.FailedAttempts().failed, 0);
    // With a token, the code is looked at first.
    const ConnectionId d = h.Connect("127.0.0.3");
    h.Say(d, "hello gubra 1 WRONGCODE1 EVA " + h.Token(a));
    EXPECT_EQ(h.Sent(d), std::vector<std::string>{"refused code"});
}

// A cycle of three cells that never reverses the move before it: the
// piece at `from` and two empty cells next to it and to each other.
std::optional<std::array<CellPos, 3>> Triangle(const HostSession& session) {
    const UnitTahy& t = session.Flow().Tahy;
    const std::uint8_t p = t.CurrentPlayer;
    auto free = [&](CellPos c) { return c.x && !t.Occupied[c.x][c.y] && t.UsableFor(p, c.x, c.y); };
    for (int i = 1; i <= t.PieceCount; ++i) {
        const CellPos c = t.Pieces[p][std::size_t(i)];
        for (std::uint8_t d = 1; d <= 8; ++d) {
            const CellPos n = t.StepCellAt(d, c.x, c.y);
            if (!free(n)) continue;
            for (std::uint8_t e = 1; e <= 8; ++e) {
                const CellPos m = t.StepCellAt(e, c.x, c.y);
                if (!free(m) || m == n) continue;
                for (std::uint8_t f = 1; f <= 8; ++f)
                    if (t.StepCellAt(f, n.x, n.y) == m) return std::array<CellPos, 3>{c, n, m};
            }
        }
    }
    return std::nullopt;
}

// A player alone moves a piece round a triangle for ever: the game ends at
// the limit with `ended limit`, a rejoin still receives the whole game at
// the pace it reads it, and the game saves and opens again.
TEST(HostSession, AGameEndsAtTheLimitOfMoves) {
    Host h(Remote({1}, 1));
    const ConnectionId a = h.Join();
    ASSERT_TRUE(h.session.Started());
    const auto tri = Triangle(h.session);
    ASSERT_TRUE(tri);
    for (std::size_t i = 0; i < MaxNetworkMoves + 5 && !h.Closed(a); ++i) {
        const CellPos from = (*tri)[i % 3], to = (*tri)[(i + 1) % 3];
        h.Say(a, MoveText({from.x, from.y, to.x, to.y}));
        if (h.session.Finished()) break;
    }
    EXPECT_TRUE(h.session.Finished());
    EXPECT_TRUE(h.session.EndedAtLimit());
    EXPECT_EQ(h.session.Flow().History.size(), MaxNetworkMoves);
    EXPECT_EQ(h.Last(a), "ended limit");
    EXPECT_EQ(h.link.events.size(), MaxNetworkMoves);

    // Back with his token: the lines come as he reads them, never more
    // than the window unread, and the whole game arrives.
    const std::string token = h.Token(a);
    h.session.Closed(a);
    h.reading = false;
    const ConnectionId back = h.Join("EVA", "127.0.0.1", token);
    EXPECT_LE(h.SentBytes(back), HostSession::SendWindow + MaxLineBytes);
    for (int i = 0; i < 1000 && (h.Sent(back).empty() || h.Last(back) != "ready"); ++i) {
        EXPECT_LE(h.SentBytes(back), (std::size_t(i) + 1) * HostSession::SendWindow + MaxLineBytes);
        h.Read();
    }
    EXPECT_EQ(h.Last(back), "ready");
    EXPECT_EQ(EventsIn(h.Sent(back)).size(), MaxNetworkMoves);
    EXPECT_LT(h.SentBytes(back), MaxUnreadOutput);

    const std::string saved = h.session.SavedGame();
    EXPECT_LT(saved.size(), MaxGameFileBytes);
    auto parsed = ParseGameFile(saved);
    ASSERT_TRUE(std::holds_alternative<GameFile>(parsed));
    EXPECT_EQ(std::get<GameFile>(parsed).moves.size(), MaxNetworkMoves);
    const auto fault = CheckGame(std::get<GameFile>(parsed));
    EXPECT_FALSE(fault) << (fault ? fault->English() : "");
}

// The seat to move cannot flood the host with bad moves: each costs like
// a line not asked for, so a burst of 2,000 is cut off after ten.
TEST(HostSession, BadMovesCountAgainstTheRate) {
    Host h(Remote({1, 3}));
    const ConnectionId a = h.Join(), b = h.Join();
    std::string burst;
    for (int i = 0; i < 2000; ++i) burst += "move 3 2 9 9\n";
    h.session.Received(a, burst);
    EXPECT_TRUE(h.Closed(a));
    EXPECT_LE(h.Sent(a).size(), 60u);
    EXPECT_EQ(h.Last(b), "left 1");
    // At a steady five a second they are answered for ever.
    const ConnectionId c = h.Join("EVA", "127.0.0.1", h.Token(a));
    for (int i = 0; i < 50; ++i) {
        h.now += 200;
        h.Say(c, "move 3 2 9 9");
    }
    EXPECT_FALSE(h.Closed(c));
    EXPECT_EQ(h.Last(c), "turn 1");
}

} // namespace
} // namespace gubra::net

namespace gubra::net {
namespace {

// A version-2 window at a direct host: greeted with its name, it joins the
// one game (nothing else applies there) and chats; a version-1 player at
// the same game hears no chat.
TEST(HostSession, VersionTwoJoinsAndChats) {
    Host h(Remote({2, 3}, 3));
    // Version 3 is taken as version 2: a direct host has no rematch.
    const ConnectionId eva = h.Connect();
    h.Say(eva, "hello gubra 3 eva");
    EXPECT_EQ(h.Last(eva), "lobby EVA");
    h.Say(eva, "list");
    EXPECT_EQ(h.Last(eva), "illegal line");
    h.Say(eva, "join abc-123");
    EXPECT_EQ(h.Sent(eva)[2].rfind("welcome 2 ", 0), 0u);
    const ConnectionId old = h.Join("OTTO", "127.0.0.2");
    EXPECT_EQ(h.Last(old), "turn 1");
    h.Say(eva, "say Ahoj\u200b všem");
    EXPECT_EQ(h.Last(eva), "said 2 Ahoj všem");
    EXPECT_EQ(h.Last(old), "turn 1");
    h.Say(eva, "rematch");
    EXPECT_EQ(h.Last(eva), "illegal line");
    // With every seat taken any code is answered `full`, as to a version-1
    // greeting.
    const ConnectionId guess = h.Connect("127.0.0.3");
    h.Say(guess, "hello gubra 2 x");
    h.Say(guess, "join ZZZ999");
    EXPECT_EQ(h.Last(guess), "refused full");
    EXPECT_TRUE(h.Closed(guess));
    // A window that looked for a server's tables here and goes counts no
    // failed greeting against its address.
    const int failed = h.session.FailedAttempts().failed;
    const ConnectionId looker = h.Connect("127.0.0.4");
    h.Say(looker, "hello gubra 2 ivo");
    h.Say(looker, "list");
    h.Say(looker, "bye");
    EXPECT_TRUE(h.Closed(looker));
    h.now += 60'000;
    h.session.Tick();
    EXPECT_EQ(h.session.FailedAttempts().failed, failed);
}

} // namespace
} // namespace gubra::net

#include "ReferenceRules.h"
#include "Targets.h"

namespace gubra::net {
namespace {

// The cells a browser marks for a piece are exactly the cells the rules let
// it go to, and every one of them is a move the host then plays; whoever is
// not to move is told none. Played on each board and count of players, so
// that jumps, camps and the star's rows come up.
TEST(HostSession, TargetsAreWhereTheRulesLetAPieceGo) {
    struct Case {
        bool square;
        int players;
        std::vector<int> seats;
    };
    const Case cases[] = {{true, 2, {1, 3}}, {true, 4, {1, 2, 3, 4}}, {false, 3, {1, 2, 3}}};
    for (const Case& c : cases) {
        Host h(Remote(c.seats, c.players, c.square));
        std::map<int, ConnectionId> at;
        for (std::size_t i = 0; i < c.seats.size(); ++i) {
            const ConnectionId id = h.Join("P" + std::to_string(i));
            at[h.Sent(id).front()[8] - '0'] = id;
        }
        for (int turn = 0; turn < 60; ++turn) {
            const UnitTahy& t = h.session.Flow().Tahy;
            const int p = t.CurrentPlayer;
            test::ReferenceRules ref(t);
            std::optional<MoveRecord> chosen;
            for (int i = 1; i <= t.PieceCount; ++i) {
                const CellPos from = t.Pieces[std::size_t(p)][std::size_t(i)];
                std::vector<CellPos> want;
                for (const test::FlatNode& n : ref.Tree(from.x, from.y))
                    if (n.X != from.x || n.Y != from.y) want.push_back({n.X, n.Y});
                for (int d = 1; d <= t.DirectionCount; ++d) {
                    int nx = 0, ny = 0;
                    if (ref.StepTarget(d, from.x, from.y, nx, ny)) want.push_back({nx, ny});
                }
                std::sort(want.begin(), want.end(), [](CellPos a, CellPos b) {
                    return std::pair(a.y, a.x) < std::pair(b.y, b.x);
                });
                const std::string ask =
                    "targets " + std::to_string(from.x) + ' ' + std::to_string(from.y);
                h.Say(at[p], ask);
                ASSERT_EQ(h.Last(at[p]), host::Targets({from, want}).Write()) << "turn " << turn;
                // The last target of the last piece that has one: often a jump.
                if (!want.empty())
                    chosen = MoveRecord{from.x, from.y, want.back().x, want.back().y};
                h.now += 250;
            }
            for (const auto& [seat, id] : at)
                if (seat != p) {
                    h.Say(id, "targets 1 1");
                    EXPECT_EQ(h.Last(id), "targets 1 1");
                }
            ASSERT_TRUE(chosen) << "turn " << turn;
            const std::size_t before = h.link.events.size();
            h.Say(at[p], MoveText(*chosen));
            ASSERT_GT(h.link.events.size(), before) << h.Last(at[p]);
            EXPECT_EQ(h.link.events[before],
                      "move " + std::to_string(p) + MoveText(*chosen).substr(4));
            h.now += 1000;
            if (h.session.Flow().GameOver()) break;
        }
    }
}

TEST(HostSession, TargetsRequestsAreCheckedAndCounted) {
    Host h(Remote({1, 3}));
    const ConnectionId a = h.Join(), b = h.Join();
    struct Case {
        std::string line, answer;
    };
    const Case cases[] = {
        {"targets 3 2", "targets 3 2 5 4"}, {"targets 5 2", "targets 5 2 6 1 6 2 5 3 6 3"},
        {"targets 8 8", "targets 8 8"},     {"targets 99 99", "targets 99 99"},
        {"targets 0 0", "targets 0 0"},     {"targets 3", "illegal line"},
        {"targets 03 2", "illegal line"},   {"targets -3 2", "illegal line"},
        {"targets 3  2", "illegal line"},   {"targets 3 2 1", "illegal line"},
        {"targets", "illegal line"},        {"targets x y", "illegal line"},
    };
    for (const Case& c : cases) {
        h.Say(a, c.line);
        EXPECT_EQ(h.Last(a), c.answer) << c.line;
        h.now += 1000;
    }
    EXPECT_TRUE(h.link.events.empty());
    // Asked beyond the allowance like any line nobody asked for: gone.
    std::string flood;
    for (int i = 0; i < 500; ++i) flood += "targets 3 2\n";
    h.session.Received(b, flood);
    EXPECT_TRUE(h.Closed(b));
    EXPECT_LE(h.Sent(b).size(), 60u);
}

} // namespace
} // namespace gubra::net
