// A server of tables under load, through the real gubra-server --lobby on
// loopback: range(0) tables of two players each (every player and opener
// from a loopback address of its own, 127.1.0.0/16, so the per-address
// limits never bind), one move a second at each table, and a watcher at
// every tenth table (50 at 500 tables). Reported: the time from a move's
// send to its receipt by the other player (median and 99th percentile), and
// the server's peak memory and its processor time over the moves. Rounds
// are counted, not timed: each table makes `Rounds` moves.
#include "LinePeer.h"
#include "LockedStorm.h"
#include "ProcessFigures.h"
#include "TestPostgres.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

using gubra::test::EndlessMove;
using gubra::test::ServerProcess;

namespace {

constexpr int Rounds = 30;

QString AddressOf(int n) {
    return QStringLiteral("127.1.%1.%2").arg(n / 250).arg(n % 250 + 1);
}

struct Client {
    QTcpSocket socket;
    QByteArray buffer;
    // Reads whole lines, answering pings; `seen` gets the rest.
    template <typename Seen> void Pump(Seen seen) {
        buffer += socket.readAll();
        for (qsizetype end; (end = buffer.indexOf('\n')) >= 0;) {
            const QByteArray line = buffer.left(end);
            buffer.remove(0, end + 1);
            if (line == "ping")
                socket.write("pong\n");
            else
                seen(line);
        }
    }
    bool Connect(quint16 port, const QString& from) {
        socket.bind(QHostAddress(from));
        socket.connectToHost(QHostAddress::LocalHost, port);
        if (!socket.waitForConnected(gubra::test::WaitMs)) return false;
        socket.setSocketOption(QAbstractSocket::LowDelayOption, 1);
        return true;
    }
    // Blocking, for the set-up: the first line starting with `prefix`.
    QByteArray Until(const QByteArray& prefix) {
        QByteArray found;
        for (int i = 0; i < 2000 && found.isEmpty(); ++i) {
            Pump([&](const QByteArray& l) {
                if (found.isEmpty() && l.startsWith(prefix)) found = l;
            });
            if (found.isEmpty()) socket.waitForReadyRead(10);
        }
        return found;
    }
};

struct Table {
    std::unique_ptr<Client> side[2];
    std::unique_ptr<Client> watcher;
    long moves = 0; // made so far
    qint64 sentAt = -1;
};

using gubra::bench::PeakMegabytes;
using gubra::bench::ProcessTicks;

QString ServerOf(benchmark::State& state, int arg);

// range(1) 1: the tables kept in a --data folder (SQLite), 2: in a
// PostgreSQL of the benchmark's own (--db, fsync on); range(2) as ServerOf's;
// range(3) 1 or 2: 256 lobby connections (four from
// each of 64 addresses) asking for the list 4.5 times a second each, all
// within the rate, reading it (1) or never reading (2).
void BM_TablesUnderLoad(benchmark::State& state) {
    const int tables = int(state.range(0));
    const QString program = ServerOf(state, 2);
    if (program.isEmpty()) return state.SkipWithError("GUBRA_OLD_SERVER is not set");
    QTemporaryDir data;
    QStringList args{"--lobby"};
    if (state.range(1) == 1) args << "--data" << data.path();
    std::unique_ptr<gubra::test::TestPostgres> postgres;
    if (state.range(1) == 2) {
        postgres = std::make_unique<gubra::test::TestPostgres>(true);
        if (!postgres->Running()) return state.SkipWithError(qPrintable(postgres->error));
        if (!postgres->CreateDatabase("bench")) return state.SkipWithError("no database");
        args << "--db" << QString::fromStdString(postgres->Uri("bench"));
    }
    ServerProcess server;
    if (!server.Start(program, args)) return state.SkipWithError("gubra-server did not start");
    std::vector<Table> all(static_cast<std::size_t>(tables));
    int address = 0;
    for (int i = 0; i < tables; ++i) {
        Table& t = all[std::size_t(i)];
        for (auto& c : t.side) c = std::make_unique<Client>();
        if (!t.side[0]->Connect(server.port, AddressOf(address++)))
            return state.SkipWithError("cannot connect");
        // Public: a private table is no table to a watcher.
        t.side[0]->socket.write("hello gubra 2 a\nopen square 2 public\n");
        const QByteArray opened = t.side[0]->Until("opened ");
        if (opened.isEmpty()) return state.SkipWithError("no table opened");
        const QByteArray code = opened.mid(7);
        if (!t.side[1]->Connect(server.port, AddressOf(address++)))
            return state.SkipWithError("cannot connect");
        t.side[1]->socket.write("hello gubra 2 b\njoin " + code + '\n');
        if (t.side[1]->Until("ready").isEmpty()) return state.SkipWithError("no join");
        if (i % 10 == 0) {
            t.watcher = std::make_unique<Client>();
            if (!t.watcher->Connect(server.port, AddressOf(address++)))
                return state.SkipWithError("cannot connect");
            t.watcher->socket.write("hello gubra 2 w\nwatch " + code + '\n');
            if (t.watcher->Until("ready").isEmpty()) return state.SkipWithError("no watch");
        }
    }
    std::vector<std::unique_ptr<Client>> listers;
    if (state.range(3) > 0)
        for (int i = 0; i < 256; ++i) {
            listers.push_back(std::make_unique<Client>());
            Client& l = *listers.back();
            if (!l.Connect(server.port, QStringLiteral("127.2.0.%1").arg(i / 4 + 1)))
                return state.SkipWithError("cannot connect");
            l.socket.write("hello gubra 2 l\n");
            if (l.Until("lobby ").isEmpty()) return state.SkipWithError("no lobby");
            if (state.range(3) == 1)
                QObject::connect(&l.socket, &QTcpSocket::readyRead,
                                 [&l] { l.Pump([](const QByteArray&) {}); });
            else
                l.socket.setReadBufferSize(4096); // what it never reads stays in the kernel
        }
    long listsAsked = 0;
    auto askLists = [&](qint64 nanos) {
        // 256 × 4.5 a second, round the connections.
        const long due = long(double(nanos) * 1e-9 * 256 * 4.5);
        for (; !listers.empty() && listsAsked < due; ++listsAsked) {
            QTcpSocket& socket = listers[std::size_t(listsAsked % 256)]->socket;
            if (socket.state() == QAbstractSocket::ConnectedState) socket.write("list\n");
        }
    };
    std::vector<double> latencies;
    latencies.reserve(std::size_t(tables) * Rounds);
    QElapsedTimer clock;
    clock.start();
    const long long ticksBefore = ProcessTicks(server.process.processId());
    for (int i = 0; i < tables; ++i) {
        Table& t = all[std::size_t(i)];
        for (int s = 0; s < 2; ++s) {
            Client* c = t.side[s].get();
            QObject::connect(&c->socket, &QTcpSocket::readyRead, [&t, c, s, &clock, &latencies] {
                c->Pump([&](const QByteArray& line) {
                    // The other side's move arriving here.
                    if (line.startsWith("move ") && t.sentAt >= 0 && (t.moves - 1) % 2 != s) {
                        latencies.push_back(double(clock.nsecsElapsed() - t.sentAt) / 1e6);
                        t.sentAt = -1;
                    }
                });
            });
        }
        if (t.watcher)
            QObject::connect(&t.watcher->socket, &QTcpSocket::readyRead,
                             [w = t.watcher.get()] { w->Pump([](const QByteArray&) {}); });
    }
    // One move a second at each table, the tables spread over the second.
    for (auto _ : state) {
        for (int round = 0; round < Rounds; ++round) {
            for (int i = 0; i < tables; ++i) {
                const qint64 due = (qint64(round) * 1000 + qint64(i) * 1000 / tables) * 1'000'000;
                while (clock.nsecsElapsed() < due) {
                    QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
                    askLists(clock.nsecsElapsed());
                }
                Table& t = all[std::size_t(i)];
                if (t.sentAt >= 0) continue; // the last move has not arrived: skipped
                const int side = int(t.moves % 2);
                t.sentAt = clock.nsecsElapsed();
                t.side[side]->socket.write(QByteArray("move ") + EndlessMove(side, t.moves / 2) +
                                           '\n');
                t.side[side]->socket.flush();
                ++t.moves;
            }
        }
        for (int i = 0; i < 2000 && latencies.size() < std::size_t(tables) * Rounds; ++i)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    const double seconds = double(clock.elapsed()) / 1000;
    const long long ticks = ProcessTicks(server.process.processId()) - ticksBefore;
    std::sort(latencies.begin(), latencies.end());
    auto at = [&](double q) {
        return latencies.empty() ? 0.0
                                 : latencies[std::min(latencies.size() - 1,
                                                      std::size_t(q * double(latencies.size())))];
    };
    state.counters["median_ms"] = at(0.5);
    state.counters["p99_ms"] = at(0.99);
    state.counters["moves"] = double(latencies.size());
    state.counters["server_mb"] = PeakMegabytes(server.process.processId());
    state.counters["server_cores"] = double(ticks) / double(sysconf(_SC_CLK_TCK)) / seconds;
    state.counters["connections"] = double(address + int(listers.size()));
    if (!listers.empty()) {
        state.counters["lists_asked"] = double(listsAsked);
        state.counters["listers_left"] =
            double(std::count_if(listers.begin(), listers.end(), [](const auto& l) {
                return l->socket.state() == QAbstractSocket::ConnectedState;
            }));
    }
}
BENCHMARK(BM_TablesUnderLoad)
    ->Args({50, 0, 0, 0})
    ->Args({200, 0, 0, 0})
    ->Args({500, 0, 0, 0})
    ->Args({500, 1, 0, 0})
    ->Args({500, 2, 0, 0})
    // Side by side with GUBRA_OLD_SERVER, each store.
    ->Args({500, 0, 1, 0})
    ->Args({500, 1, 1, 0})
    ->Args({500, 2, 1, 0})
    ->Args({1000, 0, 0, 0})
    ->Args({1000, 1, 0, 0})
    ->Args({1000, 1, 1, 0})
    ->Args({1000, 0, 0, 1})
    ->Args({1000, 0, 1, 1})
    ->Args({1000, 0, 0, 2})
    ->Args({1000, 0, 1, 2})
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

// The server under test: range(arg) 0 is this build's; 1 the one named by
// GUBRA_OLD_SERVER, for a side-by-side run against an older build.
QString ServerOf(benchmark::State& state, int arg) {
    return state.range(arg) == 0 ? QStringLiteral(GUBRA_SERVER)
                                 : qEnvironmentVariable("GUBRA_OLD_SERVER");
}

// A move at one table, from its send to the other player's receipt, while
// eight locked-out addresses connect range(1) times a second (each
// connection refused `locked`), against the same with none: 2,000 moves,
// 10 ms apart (a storm of about 20 s), median and 99th percentile, and a
// newcomer's greeting answered after it.
void BM_MoveDuringALockedStorm(benchmark::State& state) {
    const QString program = ServerOf(state, 0);
    if (program.isEmpty()) return state.SkipWithError("GUBRA_OLD_SERVER is not set");
    ServerProcess server;
    if (!server.Start(program, {"--lobby"})) return state.SkipWithError("the server did not start");
    gubra::test::Peer a, b;
    if (!a.Connect(server.port, "127.0.0.1")) return state.SkipWithError("cannot connect");
    a.Say("hello gubra 2 a");
    a.Say("open square 2");
    const QString opened = a.Until("opened ");
    if (!opened.startsWith("opened ") || a.Until("ready") != "ready")
        return state.SkipWithError("no table");
    if (!b.Connect(server.port, "127.0.0.2")) return state.SkipWithError("cannot connect");
    b.Say("hello gubra 2 b");
    b.Say("join " + opened.mid(7).toUtf8());
    if (b.Until("ready") != "ready") return state.SkipWithError("no join");
    constexpr int Addresses = 8;
    for (int i = 0; i < Addresses; ++i)
        for (int k = 0; k < 3; ++k)
            gubra::test::LockedStorm::Ask(server.port, gubra::test::LockedStorm::Address(i),
                                          "hello gubra 1 AAAABBBBCCCC X\n");
    std::unique_ptr<gubra::test::LockedStorm> storm;
    const int rate = int(state.range(1));
    if (rate > 0)
        storm =
            std::make_unique<gubra::test::LockedStorm>(server.port, Addresses, 10'000'000, rate);
    std::vector<double> times;
    QElapsedTimer clock;
    clock.start();
    long n = 0;
    for (auto _ : state) {
        gubra::test::Peer& mover = n % 2 == 0 ? a : b;
        gubra::test::Peer& other = n % 2 == 0 ? b : a;
        const QString line =
            QString(n % 2 == 0 ? "move 1 " : "move 3 ") + gubra::test::NthEndlessMove(n);
        const qint64 sent = clock.nsecsElapsed();
        mover.Say(QByteArray("move ") + gubra::test::NthEndlessMove(n));
        if (other.Until(line) != line) return state.SkipWithError(("no " + line).toUtf8());
        const double seconds = double(clock.nsecsElapsed() - sent) * 1e-9;
        state.SetIterationTime(seconds);
        times.push_back(seconds * 1e3);
        ++n;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    const double spent = double(clock.nsecsElapsed()) * 1e-9;
    if (storm) storm->Stop();
    // After the storm: a newcomer's greeting answered.
    gubra::test::Peer late;
    QElapsedTimer after;
    after.start();
    if (late.Connect(server.port, "127.0.0.9")) {
        late.Say("hello gubra 2 late");
        late.Next();
    }
    std::sort(times.begin(), times.end());
    auto at = [&](double q) {
        return times.empty()
                   ? 0.0
                   : times[std::min(times.size() - 1, std::size_t(q * double(times.size())))];
    };
    state.counters["median_ms"] = at(0.5);
    state.counters["p99_ms"] = at(0.99);
    state.counters["max_ms"] = times.empty() ? 0.0 : times.back();
    state.counters["newcomer_ms"] = double(after.nsecsElapsed()) * 1e-6;
    if (storm) {
        state.counters["refused_per_s"] = double(storm->Refused()) / spent;
        state.counters["unanswered"] = double(storm->Made() - storm->Refused());
    }
}
BENCHMARK(BM_MoveDuringALockedStorm)
    ->ArgsProduct({{0, 1}, {0, 10'000}})
    ->Iterations(2000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    // Two sockets a table and more: as many files as the system allows.
    gubra::bench::RaiseFileLimit();
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
