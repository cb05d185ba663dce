// The network game on loopback, through the real gubra-server: a move from
// one player's send until every player has its `move` line; a rejoin that
// receives a game of 1,000 moves up to `ready`; and the move again while
// 500 bad connections a second (wrong codes, garbage, slow greetings) come
// from other loopback addresses. Times are per move or rejoin; the median
// is reported as a counter.
#include "LinePeer.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <deque>
#include <fstream>
#include <thread>

using gubra::test::EndlessMove;
using gubra::test::Peer;
using gubra::test::ServerProcess;

namespace {

// The game's n-th move, the sides in turn.
std::string NthMove(long n) {
    return EndlessMove(int(n % 2), n / 2);
}

double Median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

bool Join(Peer& peer, ServerProcess& server, const char* name, const QString& from) {
    if (!peer.Connect(server.port, from)) return false;
    peer.Say(("hello gubra 1 " + server.code + ' ' + name).toUtf8());
    return peer.Until("ready") == "ready";
}

// Bad connections at a steady rate from 127.0.0.2 and up, until stopped.
class Storm {
  public:
    Storm(quint16 port, int perSecond)
        : thread_([this, port, perSecond] { Run(port, perSecond); }) {}
    ~Storm() {
        stop_ = true;
        thread_.join();
    }
    long Made() const { return made_; }

  private:
    void Run(quint16 port, int perSecond) {
        std::deque<int> slow; // greetings that never finish, a few at a time
        const auto gap = std::chrono::microseconds(1'000'000 / perSecond);
        auto next = std::chrono::steady_clock::now();
        for (long n = 0; !stop_ && n < 10'000'000; ++n) {
            const int fd = socket(AF_INET, SOCK_STREAM, 0);
            if (fd < 0) break;
            timeval timeout{0, 200'000};
            setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
            sockaddr_in from{}, to{};
            from.sin_family = to.sin_family = AF_INET;
            from.sin_addr.s_addr = htonl(0x7F000002u + std::uint32_t(n % 200));
            to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            to.sin_port = htons(port);
            bind(fd, reinterpret_cast<sockaddr*>(&from), sizeof from);
            if (connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to) == 0) {
                static const std::string garbage(300, '\x7F');
                const std::string what = n % 3 == 0   ? "hello gubra 1 WRONG1 X\n"
                                         : n % 3 == 1 ? garbage
                                                      : "hello gu";
                [[maybe_unused]] const auto sent = send(fd, what.data(), what.size(), MSG_NOSIGNAL);
                ++made_;
            }
            if (n % 3 == 2) {
                slow.push_back(fd);
                if (slow.size() > 16) {
                    close(slow.front());
                    slow.pop_front();
                }
            } else {
                close(fd);
            }
            next += gap;
            std::this_thread::sleep_until(next);
        }
        for (int fd : slow) close(fd);
    }
    std::atomic<bool> stop_{false};
    std::atomic<long> made_{0};
    std::thread thread_;
};

void MoveLatency(benchmark::State& state, int stormRate) {
    ServerProcess server;
    if (!server.Start(GUBRA_SERVER,
                      {"--board", "square", "--players", "2", "--remote", "1", "--remote", "3"}))
        return state.SkipWithError("gubra-server did not start");
    Peer peers[2];
    if (!Join(peers[0], server, "EVA", "127.0.0.1") || !Join(peers[1], server, "ADAM", "127.0.0.1"))
        return state.SkipWithError("joining failed");
    std::unique_ptr<Storm> storm;
    if (stormRate > 0) storm = std::make_unique<Storm>(server.port, stormRate);
    std::vector<double> times;
    long n = 0;
    for (auto _ : state) {
        const std::string move = NthMove(n);
        const QString line = "move " + QString::number(n % 2 ? 3 : 1) + ' ' + move.c_str();
        QElapsedTimer clock;
        clock.start();
        peers[n % 2].Say(("move " + move).c_str());
        for (Peer& p : peers)
            if (p.Until("move ") != line) return state.SkipWithError(("no " + line).toUtf8());
        const double seconds = double(clock.nsecsElapsed()) * 1e-9;
        state.SetIterationTime(seconds);
        times.push_back(seconds * 1e3);
        ++n;
        // Moves a few milliseconds apart, so that a storm goes on around
        // them (both benchmarks alike, so that they compare).
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    state.counters["median_ms"] = Median(times);
    if (storm) state.counters["bad_connections"] = double(storm->Made());
}

void BM_MoveToEveryPlayer(benchmark::State& state) {
    MoveLatency(state, 0);
}

void BM_MoveWhileBadConnections(benchmark::State& state) {
    MoveLatency(state, int(state.range(0)));
}

void BM_RejoinWith1000Moves(benchmark::State& state) {
    QTemporaryDir dir;
    const QString file = dir.filePath("long.gubra");
    {
        std::ofstream out(file.toStdString());
        out << "board square\nplayers 2\n";
        for (long n = 0; n < 1000; ++n) out << NthMove(n) << '\n';
    }
    ServerProcess server;
    if (!server.Start(GUBRA_SERVER, {"--remote", "1", "--remote", "3", "--moves", file}))
        return state.SkipWithError("gubra-server did not start");
    Peer stays;
    if (!Join(stays, server, "EVA", "127.0.0.1")) return state.SkipWithError("joining failed");
    std::vector<double> times;
    for (auto _ : state) {
        Peer peer;
        QElapsedTimer clock;
        clock.start();
        if (!Join(peer, server, "ADAM", "127.0.0.1")) return state.SkipWithError("rejoin failed");
        const double seconds = double(clock.nsecsElapsed()) * 1e-9;
        state.SetIterationTime(seconds);
        times.push_back(seconds * 1e3);
        if (peer.seen.filter("move ").size() != 1000) return state.SkipWithError("moves missing");
        peer.Say("bye");
        peer.Closed();
        if (stays.Until("left 3") != "left 3") return state.SkipWithError("no left");
    }
    state.counters["median_ms"] = Median(times);
}

BENCHMARK(BM_MoveToEveryPlayer)->Iterations(600)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MoveWhileBadConnections)
    ->Arg(500)
    ->Iterations(600)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RejoinWith1000Moves)->Iterations(50)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
