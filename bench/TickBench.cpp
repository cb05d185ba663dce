// The server of tables' look at the time once a second, without sockets:
// range(0) tables of two players each (every connection from its own
// address), each table told a chat line a second (range(1) 1) or quiet
// but for the pings (0). Reported: the time of one Lobby::Tick, median and
// mean and slowest over a minute's seconds, the players answering every
// ping between (the tables opened over 15 s, so that their pings spread).
// Seconds are counted, not timed.
#include "Lobby.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

namespace gubra::net {
namespace {

// Takes in a code from `opened` and the pings; keeps nothing else.
class QuietLink : public HostLink {
  public:
    std::string opened;
    std::vector<ConnectionId> pinged;
    void Send(ConnectionId id, std::string_view line) override {
        if (line.rfind("opened ", 0) == 0) opened = std::string(line.substr(7));
        if (line == "ping") pinged.push_back(id);
    }
    void Close(ConnectionId) override {}
};

std::string Address(ConnectionId id) {
    return "127." + std::to_string(1 + id / 65536) + "." + std::to_string(id / 256 % 256) + "." +
           std::to_string(id % 256);
}

void BM_LobbyTick(benchmark::State& state) {
    const int tables = int(state.range(0));
    const bool chatting = state.range(1) != 0;
    Millis now = 1'000'000;
    QuietLink link;
    Lobby lobby(LobbySetup{tables + 1}, link, [&now] { return now; });
    ConnectionId next = 1;
    std::vector<ConnectionId> players;
    auto say = [&](ConnectionId id, const std::string& line) {
        lobby.Received(id, line + "\n");
        lobby.Unsent(id, 0);
    };
    for (int t = 0; t < tables; ++t) {
        // Opened over a ping's interval, as they come to a server: their
        // pings spread over it.
        now += 15'000 / tables;
        const ConnectionId a = next++, b = next++;
        lobby.Opened(a, Address(a));
        lobby.Opened(b, Address(b));
        say(a, "hello gubra 2 ada");
        say(b, "hello gubra 2 bob");
        say(a, "open square 2");
        say(b, "join " + link.opened);
        players.push_back(a);
        players.push_back(b);
    }
    std::vector<double> ms;
    for (auto _ : state) {
        // A minute of seconds: every ping of a connection falls in it.
        for (int second = 0; second < 60; ++second) {
            now += 1000;
            if (chatting)
                for (std::size_t i = 0; i < players.size(); i += 2) say(players[i], "say hi");
            std::vector<ConnectionId> pinged;
            pinged.swap(link.pinged);
            for (ConnectionId id : pinged) say(id, "pong");
            const auto start = std::chrono::steady_clock::now();
            lobby.Tick();
            ms.push_back(
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                    .count());
        }
    }
    double total = 0;
    for (double m : ms) total += m;
    state.counters["tick_mean_ms"] = total / double(ms.size());
    std::sort(ms.begin(), ms.end());
    state.counters["tick_median_ms"] = ms[ms.size() / 2];
    state.counters["tick_max_ms"] = ms.back();
}
BENCHMARK(BM_LobbyTick)
    ->ArgsProduct({{500, 5000}, {0, 1}})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

} // namespace
} // namespace gubra::net

BENCHMARK_MAIN();
