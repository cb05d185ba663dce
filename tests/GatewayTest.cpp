// The door a direct host and a server's lobby share, with an owner that
// only records what it is told: each stage's end, the limits on lines, and
// lines out that wait for a slow reader.
#include "Gateway.h"

#include <gtest/gtest.h>

#include <set>

namespace gubra::net {
namespace {

struct Recorder : HostLink, GatewayOwner {
    std::map<ConnectionId, std::vector<std::string>> sent;
    std::set<ConnectionId> closed;
    std::vector<std::string> lines, gone;
    int failures = 0;
    void Send(ConnectionId id, std::string_view line) override { sent[id].emplace_back(line); }
    void Close(ConnectionId id) override { closed.insert(id); }
    void Line(ConnectionId, const std::optional<client::Message>& m) override {
        lines.push_back(m ? std::visit(
                                [](const auto& x) {
                                    if constexpr (requires { x.Write(); })
                                        return x.Write();
                                    else
                                        return std::string("bad move");
                                },
                                *m)
                          : "none");
    }
    void Gone(ConnectionId id, std::string_view why, bool dropped) override {
        gone.push_back((dropped ? "dropped: " : "gone: ") + std::string(why));
        gateway->conns.erase(id);
    }
    void Refused(std::string_view, std::string_view, bool failure, bool) override {
        failures += failure;
    }
    Gateway<Door>* gateway = nullptr;
};

struct Fixture {
    explicit Fixture(bool window = true) : gate(link, clock, link, window) { link.gateway = &gate; }
    Millis now = 1'000'000;
    Clock clock = [this] { return now; };
    Recorder link;
    Gateway<Door> gate;
    std::string Last(ConnectionId id) { return link.sent[id].empty() ? "" : link.sent[id].back(); }
};

// How each stage ends: late, silent, or dropped for a bad line.
TEST(Gateway, EachStageEndsItsOwnWay) {
    struct Case {
        Stage stage;
        Millis after;      // then Tick
        std::string bytes; // sent before
        std::string last, gone;
        int failures;
    };
    const std::string tooLong(201, 'x');
    const Case cases[] = {
        {Stage::Door, GreetingTimeout, "", "refused greeting", "", 1},
        {Stage::Provisional, GreetingTimeout, "", "refused full", "", 0},
        {Stage::Greeted, SilenceLimit, "", "", "gone: silent for 45 s", 0},
        {Stage::Greeted, PingInterval, "", "ping", "", 0},
        {Stage::Elsewhere, SilenceLimit, "", "", "", 0},
        {Stage::Door, 0, tooLong, "refused greeting", "", 1},
        {Stage::Greeted, 0, tooLong, "illegal line", "dropped: a line over 200 bytes", 0},
        {Stage::Provisional, 0, "\xFF\n", "illegal line", "dropped: a line that is not UTF-8", 0},
    };
    for (const Case& c : cases) {
        Fixture f;
        f.gate.Admit(1, "127.0.0.1", c.stage);
        if (!c.bytes.empty()) f.gate.Received(1, c.bytes);
        f.now += c.after;
        if (c.after) f.gate.Tick();
        const std::string what = std::to_string(int(c.stage)) + " after " + std::to_string(c.after);
        EXPECT_EQ(f.Last(1), c.last) << what;
        EXPECT_EQ(f.link.gone.empty() ? "" : f.link.gone.back(), c.gone) << what;
        EXPECT_EQ(f.link.failures, c.failures) << what;
    }
}

// A burst of lines, then the steady rate; a pong after a ping is free and
// reaches no owner.
TEST(Gateway, LinesSpendTheAllowanceButAnswersDoNot) {
    Fixture f;
    f.gate.Admit(1, "127.0.0.1", Stage::Greeted);
    f.now += PingInterval;
    f.gate.Tick();
    f.gate.Received(1, "pong\n");
    EXPECT_TRUE(f.link.lines.empty());
    for (int i = 0; i < LineBurst; ++i) f.gate.Received(1, "list\n");
    EXPECT_EQ(f.link.lines.size(), std::size_t(LineBurst));
    EXPECT_TRUE(f.link.gone.empty());
    f.gate.Received(1, "who\n");
    EXPECT_EQ(f.link.gone, std::vector<std::string>{"dropped: too many lines"});
    EXPECT_EQ(f.Last(1), "illegal line");
}

// Three failed greetings lock the address out: at the door it is refused
// before it has a place, as it is told of its lock-out.
TEST(Gateway, FailedGreetingsLockTheAddressOut) {
    Fixture f;
    for (ConnectionId id = 1; id <= ConnectionId(FailedGreetingsToLock); ++id) {
        ASSERT_TRUE(f.gate.Open(id, "127.0.9.1"));
        f.gate.Received(id, "nonsense\n"); // the owner refuses it as it would
        f.gate.Refuse(id, Reason::Greeting, true, "no greeting");
    }
    EXPECT_EQ(f.gate.DoorRefusal("127.0.9.1"), Reason::Locked);
    EXPECT_FALSE(f.gate.Open(9, "127.0.9.1"));
    EXPECT_EQ(f.Last(9), "refused locked");
    EXPECT_TRUE(f.gate.Open(10, "127.0.9.2"));
    f.now += LockOutWindow;
    f.gate.Tick();
    EXPECT_TRUE(f.gate.DoorRefusal("127.0.9.1").empty());
}

// With a window, lines wait while a reader has SendWindow unread and go
// once he reads; one who never reads is gone past MaxUnreadOutput.
TEST(Gateway, LinesOutWaitForASlowReader) {
    Fixture f;
    f.gate.Admit(1, "127.0.0.1", Stage::Greeted);
    const std::string line(199, 'a');
    std::size_t out = 0;
    while (out < Gateway<Door>::SendWindow) {
        f.gate.Out(1, line);
        out += line.size() + 1;
    }
    const std::size_t sent = f.link.sent[1].size();
    f.gate.Out(1, "turn 1");
    EXPECT_EQ(f.link.sent[1].size(), sent);
    f.gate.Unsent(1, 0);
    EXPECT_EQ(f.Last(1), "turn 1");
    for (std::size_t i = 0; i < 2 * MaxUnreadOutput / line.size() && f.link.gone.empty(); ++i)
        f.gate.Out(1, line);
    EXPECT_EQ(f.link.gone, std::vector<std::string>{"gone: it did not read what was sent"});
    // Without a window (a lobby) every line goes at once.
    Fixture lobby(false);
    lobby.gate.Admit(1, "127.0.0.1", Stage::Greeted);
    lobby.gate.Unsent(1, 2 * Gateway<Door>::SendWindow);
    lobby.gate.Out(1, "listed");
    EXPECT_EQ(lobby.Last(1), "listed");
}

} // namespace
} // namespace gubra::net
