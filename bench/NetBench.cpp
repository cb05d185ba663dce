// The network game on loopback, through the real gubra-server: a move from
// one player's send until every player has its `move` line; a rejoin that
// receives a game of 1,000 moves, and one at the limit of 10,000, up to
// `ready`; the move again while 500 bad connections a second (wrong codes,
// garbage, slow greetings) come from other loopback addresses, while eight
// addresses hold every waiting place, and over a 5,000-move game with and
// without `--save`; and how many wrong greetings a second the host can be
// made to check; and how soon a direct host answers a chat line, a ping, a
// move out of turn and a newcomer's greeting while its computer (Mistr, in mid-game)
// thinks, against another build's gubra-server named by GUBRA_OLD_SERVER
// side by side. Times are per move or rejoin; the median is reported as a
// counter.
#include "LinePeer.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "GameFile.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <deque>
#include <fstream>
#include <thread>

using gubra::test::NthEndlessMove;
using gubra::test::Peer;
using gubra::test::ServerProcess;

namespace {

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

// Eight addresses, 127.0.1.1 to 127.0.1.8, each holding four connections
// that never greet, reopened as soon as the host closes one: every waiting
// place is taken all the time.
class PlaceHolders {
  public:
    explicit PlaceHolders(quint16 port) : thread_([this, port] { Run(port); }) {}
    ~PlaceHolders() {
        stop_ = true;
        thread_.join();
    }
    long Opened() const { return opened_; }

  private:
    int Open(quint16 port, int address) {
        const int fd = socket(AF_INET, SOCK_STREAM, 0);
        if (fd < 0) return -1;
        sockaddr_in from{}, to{};
        from.sin_family = to.sin_family = AF_INET;
        from.sin_addr.s_addr = htonl(0x7F000100u + std::uint32_t(address));
        to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        to.sin_port = htons(port);
        bind(fd, reinterpret_cast<sockaddr*>(&from), sizeof from);
        if (connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to) != 0) {
            close(fd);
            return -1;
        }
        ++opened_;
        return fd;
    }
    void Run(quint16 port) {
        std::vector<std::pair<int, int>> held; // fd, address
        for (int a = 1; a <= 8; ++a)
            for (int i = 0; i < 4; ++i) held.emplace_back(Open(port, a), a);
        for (long round = 0; !stop_ && round < 1'000'000; ++round) {
            for (auto& [fd, address] : held) {
                char byte;
                const auto n = fd < 0 ? 0 : recv(fd, &byte, 1, MSG_DONTWAIT | MSG_PEEK);
                if (fd >= 0 && n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) continue;
                if (fd >= 0) close(fd);
                fd = Open(port, address);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        for (auto& [fd, address] : held)
            if (fd >= 0) close(fd);
    }
    std::atomic<bool> stop_{false};
    std::atomic<long> opened_{0};
    std::thread thread_;
};

struct Load {
    int stormRate = 0;
    bool placeHolders = false;
    bool save = false;
    int pauseMs = 5;
};

void MoveLatency(benchmark::State& state, Load load) {
    QTemporaryDir dir;
    QStringList args{"--board", "square", "--players", "2", "--remote", "1", "--remote", "3"};
    if (load.save) args << "--save" << dir.filePath("saved.gubra");
    ServerProcess server;
    if (!server.Start(GUBRA_SERVER, args)) return state.SkipWithError("gubra-server did not start");
    Peer peers[2];
    if (!Join(peers[0], server, "EVA", "127.0.0.1") || !Join(peers[1], server, "ADAM", "127.0.0.1"))
        return state.SkipWithError("joining failed");
    std::unique_ptr<Storm> storm;
    if (load.stormRate > 0) storm = std::make_unique<Storm>(server.port, load.stormRate);
    std::unique_ptr<PlaceHolders> holders;
    if (load.placeHolders) holders = std::make_unique<PlaceHolders>(server.port);
    std::vector<double> times;
    long n = 0;
    for (auto _ : state) {
        const std::string move = NthEndlessMove(n);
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
        // The transcript must not fill its pipe.
        if (n % 200 == 0) server.Drain();
        // Moves a few milliseconds apart, so that a storm goes on around
        // them (the benchmarks that compare alike).
        if (load.pauseMs) std::this_thread::sleep_for(std::chrono::milliseconds(load.pauseMs));
    }
    state.counters["median_ms"] = Median(times);
    if (storm) state.counters["bad_connections"] = double(storm->Made());
    if (holders) state.counters["held_connections"] = double(holders->Opened());
}

void BM_MoveToEveryPlayer(benchmark::State& state) {
    MoveLatency(state, {});
}

void BM_MoveWhileBadConnections(benchmark::State& state) {
    MoveLatency(state, {.stormRate = int(state.range(0))});
}

void BM_MoveWhileEightAddressesHoldThePlaces(benchmark::State& state) {
    MoveLatency(state, {.placeHolders = true});
}

// A game of 5,000 moves played as fast as the players can, saved as it
// goes or not: the cost of saving must not grow with the game.
void BM_MoveOver5000Moves(benchmark::State& state) {
    MoveLatency(state, {.save = false, .pauseMs = 0});
}

void BM_MoveOver5000MovesSaved(benchmark::State& state) {
    MoveLatency(state, {.save = true, .pauseMs = 0});
}

// Wrong greetings as fast as four clients can send them, each from an
// address of its own (127.1.0.0 and up: no lock-out slows them): the rate
// at which a guesser can try codes, and the years a random code of 50 bits
// takes on average at that rate.
void BM_WrongGreetingsPerSecond(benchmark::State& state) {
    ServerProcess server;
    if (!server.Start(GUBRA_SERVER, {"--board", "square", "--players", "2", "--remote", "1"}))
        return state.SkipWithError("gubra-server did not start");
    constexpr int Clients = 4;
    constexpr long PerClient = 2500;
    for (auto _ : state) {
        std::atomic<long> answered{0};
        QElapsedTimer clock;
        clock.start();
        std::vector<std::thread> clients;
        for (int c = 0; c < Clients; ++c)
            clients.emplace_back([&, c] {
                for (long i = 0; i < PerClient; ++i) {
                    const int fd = socket(AF_INET, SOCK_STREAM, 0);
                    if (fd < 0) return;
                    timeval timeout{5, 0};
                    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
                    sockaddr_in from{}, to{};
                    from.sin_family = to.sin_family = AF_INET;
                    from.sin_addr.s_addr = htonl(0x7F010000u + std::uint32_t(c * PerClient + i));
                    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
                    to.sin_port = htons(server.port);
                    bind(fd, reinterpret_cast<sockaddr*>(&from), sizeof from);
                    if (connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to) == 0) {
                        static const std::string hello = "hello gubra 1 WRONGCODE0 X\n";
                        if (send(fd, hello.data(), hello.size(), MSG_NOSIGNAL) > 0) {
                            char reply[64];
                            if (recv(fd, reply, sizeof reply, 0) > 0) ++answered;
                        }
                    }
                    close(fd);
                }
            });
        for (std::thread& t : clients) t.join();
        const double seconds = double(clock.nsecsElapsed()) * 1e-9;
        state.SetIterationTime(seconds);
        const double rate = double(answered) / seconds;
        state.counters["greetings_per_s"] = rate;
        // Half of the 2^50 codes on average.
        state.counters["years_to_guess"] = std::ldexp(1.0, 49) / rate / (365.25 * 24 * 3600);
    }
}

void Rejoin(benchmark::State& state, long moves) {
    QTemporaryDir dir;
    const QString file = dir.filePath("long.gubra");
    {
        std::ofstream out(file.toStdString());
        out << "board square\nplayers 2\n";
        for (long n = 0; n < moves; ++n) out << NthEndlessMove(n) << '\n';
    }
    ServerProcess server;
    if (!server.Start(GUBRA_SERVER, {"--remote", "1", "--remote", "3", "--moves", file}))
        return state.SkipWithError("gubra-server did not start");
    // The replayed moves' transcript, before the host waits on its pipe.
    server.Drain(500);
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
        if (peer.seen.filter("move ").size() != moves) return state.SkipWithError("moves missing");
        peer.Say("bye");
        peer.Closed();
        if (stays.Until("left 3") != "left 3") return state.SkipWithError("no left");
    }
    state.counters["median_ms"] = Median(times);
}

void BM_RejoinWith1000Moves(benchmark::State& state) {
    Rejoin(state, 1000);
}

// The last move before the limit: the largest game a host ever sends.
void BM_RejoinAtTheLimit(benchmark::State& state) {
    Rejoin(state, long(gubra::MaxGameMoves) - 1);
}

BENCHMARK(BM_MoveToEveryPlayer)->Iterations(600)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MoveWhileBadConnections)
    ->Arg(500)
    ->Iterations(600)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MoveWhileEightAddressesHoldThePlaces)
    ->Iterations(600)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MoveOver5000Moves)->Iterations(5000)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MoveOver5000MovesSaved)
    ->Iterations(5000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RejoinWith1000Moves)->Iterations(50)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RejoinAtTheLimit)->Iterations(30)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WrongGreetingsPerSecond)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

// Mistr to move after the first `moves` of the stalled square game, seat 3
// left to a player who joins: the host thinks as soon as he is in.
QString MidGameFile(const QTemporaryDir& dir, std::size_t moves) {
    std::ifstream in(GUBRA_STALLS_DIR "/square-2-seed7-game5.gubra", std::ios::binary);
    const QString path = dir.filePath("midgame.gubra");
    std::ofstream out(path.toStdString(), std::ios::binary);
    out << "board square\nplayers 2\ncomputer 1 3\n";
    std::string line;
    std::size_t kept = 0;
    while (kept < moves && std::getline(in, line))
        if (!line.empty() && std::isdigit(static_cast<unsigned char>(line[0]))) {
            out << line << '\n';
            ++kept;
        }
    return kept == moves ? path : QString();
}

void AnswersWhileThinking(benchmark::State& state, const char* program) {
    if (!program || !*program) return state.SkipWithError("GUBRA_OLD_SERVER names no gubra-server");
    QTemporaryDir dir;
    const QString file = MidGameFile(dir, std::size_t(state.range(0)));
    if (file.isEmpty()) return state.SkipWithError("the stalled game cannot be read");
    std::vector<double> said, pinged, illegal, greeted, ready, thought;
    double slowest = 0;
    int during = 0;
    for (auto _ : state) {
        ServerProcess server;
        if (!server.Start(program, {"--moves", file, "--remote", "3"}))
            return state.SkipWithError("gubra-server did not start");
        Peer eva, ivo;
        // Of version 2, which has the chat.
        if (!eva.Connect(server.port) || !ivo.Connect(server.port, "127.0.0.2"))
            return state.SkipWithError("no connection");
        eva.Say("hello gubra 2 eva");
        if (eva.Until("lobby ").isEmpty()) return state.SkipWithError("no lobby");
        // The computer begins to think as soon as she has joined.
        QElapsedTimer search;
        search.start();
        eva.Say(("join " + server.code).toUtf8());
        const auto answer = [](Peer& peer, const QByteArray& line, const QString& prefix,
                               std::vector<double>& times) {
            QElapsedTimer clock;
            clock.start();
            peer.Say(line);
            const bool ok = peer.Until(prefix).startsWith(prefix);
            times.push_back(double(clock.nsecsElapsed()) * 1e-6);
            return ok;
        };
        if (!answer(ivo, "hello gubra 2 ivo", "lobby ", greeted))
            return state.SkipWithError("no greeting");
        if (eva.Until("ready") != "ready") return state.SkipWithError("joining failed");
        ready.push_back(double(search.nsecsElapsed()) * 1e-6);
        const qsizetype before = eva.seen.size();
        if (!answer(eva, "say Ahoj", "said ", said)) return state.SkipWithError("no said");
        // A client has no ping of its own to send: the host answers it as any
        // line it does not know, on the same thread as every other line.
        if (!answer(eva, "ping", "illegal line", pinged))
            return state.SkipWithError("no answer to a ping");
        if (!answer(eva, "move 1 1 1 1", "illegal ", illegal))
            return state.SkipWithError("no illegal");
        // Answered before the computer's move came: during its search.
        const bool moved = std::any_of(eva.seen.begin() + before, eva.seen.end(),
                                       [](const QString& l) { return l.startsWith("move 1 "); });
        during += !moved;
        if (!moved && !eva.Until("move 1 ").startsWith("move 1 "))
            return state.SkipWithError("no move");
        thought.push_back(double(search.nsecsElapsed()) * 1e-6);
        slowest = std::max({slowest, greeted.back(), said.back(), pinged.back(), illegal.back()});
        state.SetIterationTime(double(search.nsecsElapsed()) * 1e-9);
    }
    state.counters["ready_ms"] = Median(ready);
    state.counters["said_ms"] = Median(said);
    state.counters["ping_ms"] = Median(pinged);
    state.counters["illegal_ms"] = Median(illegal);
    // The target: every answer during the search within 5 ms.
    state.counters["slowest_ms"] = slowest;
    state.counters["greeted_ms"] = Median(greeted);
    state.counters["search_ms"] = Median(thought);
    state.counters["answered_during"] = during;
}

void BM_AnswersWhileTheComputerThinks(benchmark::State& state) {
    AnswersWhileThinking(state, GUBRA_SERVER);
}

void BM_AnswersWhileTheComputerThinksOld(benchmark::State& state) {
    AnswersWhileThinking(state, std::getenv("GUBRA_OLD_SERVER"));
}

BENCHMARK(BM_AnswersWhileTheComputerThinks)
    ->Arg(100)
    ->Iterations(10)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AnswersWhileTheComputerThinksOld)
    ->Arg(100)
    ->Iterations(10)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
