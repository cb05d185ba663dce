// Several gubra-servers over one PostgreSQL of the benchmark's own (fsync
// on), through the real binaries on loopback, one run side by side:
//
// BM_Carried: range(0) servers (1 or 3), range(1) tables a server, two
// players a table, a move a second each for Rounds rounds. Every second
// table's joiner asks another server for it and follows `moved` (with one
// server: joins it directly), so that moves between players who came in
// through different servers are timed beside moves between players who
// came in through the same one. The players are spread over several load
// processes (this program again, with --load; see ClusterLoad.h), each on
// an epoll loop and a processor of its own. Reported: each kind's median
// and 99th percentile from a move's send to the other player's receipt, the
// moves that came back within the round, and the database's commits a
// second (pg_stat_database) over the moves.
//
// With range(2) 1 the servers are those named by GUBRA_OLD_SERVER, for the
// figures of a build before beside those of this one (BM_OldBeside).
//
// BM_Takeover: three servers, range(0) tables on the first, which is killed
// (SIGKILL) in mid-game; every player rejoins as a window does (greets his
// table with his token at the servers of the last `servers` line in turn,
// following `moved`). Reported: the time from the kill to both players of a
// table being seated again, median and max, with leases of range(1) s.
// A client refused or cut off tries again after 0.2 to 1 s, as a window
// backs off.
//
// Processors (see Cores): each server two of its own by `taskset -c`, the
// PostgreSQL the next three (it inherits them from this process), each
// load process one of the rest, so that none shares one.
#include "ClusterLoad.h"
#include "LinePeer.h"
#include "ProcessFigures.h"
#include "TestPostgres.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTcpSocket>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <netinet/in.h>
#include <sched.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <string_view>
#include <vector>

namespace {

using gubra::test::EndlessMove;
using gubra::test::FreeLoopbackPort;

constexpr int Rounds = 20;

QString AddressOf(int n) {
    return QString("127.3.%1.%2").arg(n / 250).arg(n % 250 + 1);
}

// The processors this process may use, shared out: with twelve or more,
// servers two each (server i the 2i-th and the next), the database three,
// the load one each of the rest; with fewer, one each and the rest to the
// load.
struct Cores {
    std::vector<int> all;
    int perServer = 1, database = 1;
    Cores() {
        cpu_set_t set;
        CPU_ZERO(&set);
        if (sched_getaffinity(0, sizeof set, &set) == 0)
            for (int c = 0; c < CPU_SETSIZE; ++c)
                if (CPU_ISSET(c, &set)) all.push_back(c);
        if (all.size() >= 12) perServer = 2, database = 3;
    }
    QString List(int from, int count) const {
        QStringList l;
        for (int i = from; i < from + count && i < int(all.size()); ++i)
            l << QString::number(all[std::size_t(i)]);
        return l.join(',');
    }
    QString Server(int i) const { return List(i * perServer, perServer); }
    int LoadFrom() const { return 3 * perServer + database; }
    QString Database() const { return List(3 * perServer, database); }
    std::vector<int> Load() const {
        std::vector<int> l(all.begin() + std::min<long>(LoadFrom(), long(all.size()) - 1),
                           all.end());
        return l;
    }
};

// As this process was started: each run pins it anew.
const Cores& MachineCores() {
    static const Cores cores;
    return cores;
}

void PinSelf(const QString& list) {
    cpu_set_t set;
    CPU_ZERO(&set);
    for (const QString& c : list.split(',')) CPU_SET(c.toInt(), &set);
    sched_setaffinity(0, sizeof set, &set);
}

QString ListOf(const std::vector<int>& cores) {
    QStringList l;
    for (int c : cores) l << QString::number(c);
    return l.join(',');
}

// A line client on this process's event loop.
struct Client {
    QTcpSocket socket;
    std::function<void(const QString&)> seen;
    QString from;
    void Connect(quint16 port) {
        socket.abort();
        socket.bind(QHostAddress(from));
        socket.connectToHost(QHostAddress::LocalHost, port);
        socket.setSocketOption(QAbstractSocket::LowDelayOption, 1);
    }
    void Say(const QByteArray& line) { socket.write(line + '\n'); }
    Client() {
        QObject::connect(&socket, &QTcpSocket::readyRead, [this] {
            while (socket.canReadLine()) {
                const QString l = QString::fromUtf8(socket.readLine()).chopped(1);
                if (seen) seen(l);
            }
        });
    }
};

struct Cluster {
    const Cores& cores = MachineCores();
    QString program = QStringLiteral(GUBRA_SERVER);
    std::unique_ptr<gubra::test::TestPostgres> postgres;
    std::vector<std::unique_ptr<gubra::test::ServerProcess>> servers;
    std::vector<quint16> ports;
    std::string uri;
    QString error;

    bool Start(int count, int leaseSeconds, int tables) {
        PinSelf(cores.Database());
        postgres = std::make_unique<gubra::test::TestPostgres>(true);
        PinSelf(ListOf(cores.Load()));
        if (!postgres->Running()) return Fail(postgres->error);
        if (!postgres->CreateDatabase("bench")) return Fail("no database");
        uri = postgres->Uri("bench");
        for (int i = 0; i < count; ++i) ports.push_back(FreeLoopbackPort());
        for (int i = 0; i < count; ++i)
            // A port that was free a moment ago may be taken on a busy
            // machine: another, up to twice more.
            for (int attempt = 0; !StartServer(i, leaseSeconds, tables); ++attempt)
                if (attempt == 2)
                    return false;
                else
                    ports[std::size_t(i)] = FreeLoopbackPort();
        return true;
    }
    bool StartServer(int i, int leaseSeconds, int tables) {
        auto s = std::make_unique<gubra::test::ServerProcess>();
        const QString port = QString::number(ports[std::size_t(i)]);
        const QStringList args{"-c",
                               cores.Server(i),
                               program,
                               "--lobby",
                               "--tables",
                               QString::number(tables + 10),
                               "--db",
                               QString::fromStdString(uri),
                               "--node",
                               QString("n%1").arg(i),
                               "--public",
                               "127.0.0.1:" + port,
                               "--lease-seconds",
                               QString::number(leaseSeconds),
                               "--port",
                               port};
        if (!s->Start("taskset", args)) {
            QFile notes(s->notesDir.filePath("notes.txt"));
            notes.open(QIODevice::ReadOnly);
            return Fail(QString("server %1 did not start: %2")
                            .arg(i)
                            .arg(QString::fromUtf8(notes.readAll().right(300)).simplified()));
        }
        servers.push_back(std::move(s));
        return true;
    }
    long long Commits() {
        QProcess p;
        p.start("psql", {"-h", "127.0.0.1", "-p", QString::number(postgres->Port()), "-U", "gubra",
                         "-d", "bench", "-Atc",
                         "SELECT xact_commit FROM pg_stat_database WHERE datname = 'bench'"});
        p.waitForFinished(30'000);
        return p.readAll().trimmed().toLongLong();
    }
    bool Fail(const QString& why) {
        error = why;
        return false;
    }
};

struct Table {
    Client side[2];
    QByteArray code;
    QString token[2];
    int ready = 0;
    bool through = false; // the joiner came through another server
    long moves = 0;
    QElapsedTimer sent;
    bool waiting = false;
    qint64 back = -1; // takeover: ms until both are seated again
};

double Percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, std::size_t(p * double(v.size())))];
}

// Runs the loop until `done` or `ms` have passed.
void RunUntil(const std::function<bool()>& done, int ms) {
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

// Opens each table at server t % servers; its joiner comes through the
// next server for every second table (following `moved`).
bool SetUp(Cluster& c, std::vector<std::unique_ptr<Table>>& all, int servers) {
    int address = 0, ready = 0, started = 0;
    std::function<void()> next = [&] {
        if (started >= int(all.size())) return;
        const int n = started++;
        Table& t = *all[std::size_t(n)];
        const int home = n % servers;
        t.through = servers > 1 && n % 2 == 1;
        const int via = t.through ? (home + 1) % servers : home;
        Client& a = t.side[0];
        Client& b = t.side[1];
        a.from = AddressOf(address++);
        b.from = AddressOf(address++);
        a.seen = [&, tp = &t, via](const QString& l) {
            if (l.startsWith("opened ")) {
                tp->code = l.mid(7).toUtf8();
                tp->side[1].Connect(c.ports[std::size_t(via)]);
                tp->side[1].Say("hello gubra 2 b\njoin " + tp->code);
            } else if (l.startsWith("welcome ")) {
                tp->token[0] = l.section(' ', 2);
            } else if (l == "ready" && ++tp->ready == 2) {
                ++ready;
                next();
            }
        };
        b.seen = [&, tp = &t](const QString& l) {
            if (l.startsWith("moved ")) {
                tp->side[1].Connect(quint16(l.section(':', 1).toUInt()));
                tp->side[1].Say("hello gubra 2 b\njoin " + tp->code);
            } else if (l.startsWith("welcome ")) {
                tp->token[1] = l.section(' ', 2);
            } else if (l == "ready" && ++tp->ready == 2) {
                ++ready;
                next();
            }
        };
        a.Connect(c.ports[std::size_t(home)]);
        a.Say("hello gubra 2 a\nopen square 2 public");
    };
    for (int i = 0; i < 12; ++i) next();
    RunUntil([&] { return ready == int(all.size()); }, 180'000);
    return ready == int(all.size());
}

// A load process's next line, or empty once `ms` have passed.
QString LineOf(QProcess& p, int ms) {
    QElapsedTimer t;
    t.start();
    while (!p.canReadLine() && t.elapsed() < ms)
        p.waitForReadyRead(std::max<qint64>(1, ms - t.elapsed()));
    return p.canReadLine() ? QString::fromUtf8(p.readLine()).trimmed() : QString();
}

void BM_Carried(benchmark::State& state) {
    const int servers = int(state.range(0)), perServer = int(state.range(1));
    Cluster c;
    if (state.range(2)) {
        c.program = qEnvironmentVariable("GUBRA_OLD_SERVER");
        if (c.program.isEmpty()) return state.SkipWithError("GUBRA_OLD_SERVER names no server");
    }
    if (!c.Start(servers, 20, perServer)) return state.SkipWithError(qPrintable(c.error));
    const std::vector<int> load = c.cores.Load();
    const int total = servers * perServer, processes = int(load.size());
    QStringList ports;
    for (quint16 port : c.ports) ports << QString::number(port);
    std::vector<std::unique_ptr<QProcess>> loads;
    for (int w = 0; w < processes; ++w) {
        const int first = total * w / processes, count = total * (w + 1) / processes - first;
        auto p = std::make_unique<QProcess>();
        p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p->start("taskset", {"-c", QString::number(load[std::size_t(w)]),
                             QCoreApplication::applicationFilePath(), "--load", ports.join(','),
                             QString::number(first), QString::number(count), QString::number(total),
                             QString::number(Rounds)});
        loads.push_back(std::move(p));
    }
    int ready = 0;
    for (auto& p : loads) ready += LineOf(*p, 330'000).section(' ', 1).toInt();
    std::vector<double> same, across;
    const long long commitsBefore = c.Commits();
    std::vector<long long> ticks;
    for (auto& s : c.servers) ticks.push_back(gubra::bench::ProcessTicks(s->process.processId()));
    QElapsedTimer clock;
    for (auto _ : state) {
        clock.start();
        // Each one told at once: a QProcess writes only when waited on.
        for (auto& p : loads) {
            p->write("go\n");
            p->waitForBytesWritten(10'000);
        }
        for (auto& p : loads) {
            for (int kinds = 0; kinds < 2; ++kinds) {
                const QStringList l = LineOf(*p, (Rounds + 60) * 1000).split(' ');
                for (int i = 1; i < l.size(); ++i)
                    (l.front() == "same" ? same : across).push_back(l[i].toDouble());
            }
            LineOf(*p, 10'000);
        }
    }
    const double seconds = double(clock.elapsed()) / 1000;
    const long long commits = c.Commits() - commitsBefore;
    // The busiest server's processor time over the moves, in cores.
    double busiest = 0;
    for (std::size_t i = 0; i < c.servers.size(); ++i)
        busiest =
            std::max(busiest, double(gubra::bench::ProcessTicks(c.servers[i]->process.processId()) -
                                     ticks[i]) /
                                  double(sysconf(_SC_CLK_TCK)) / seconds);
    state.counters["server_cores"] = busiest;
    for (auto& p : loads) p->waitForFinished(10'000);
    state.counters["tables"] = double(total);
    state.counters["tables_ready"] = double(ready);
    state.counters["same_p50_ms"] = Percentile(same, 0.5);
    state.counters["same_p99_ms"] = Percentile(same, 0.99);
    state.counters["across_p50_ms"] = Percentile(across, 0.5);
    state.counters["across_p99_ms"] = Percentile(across, 0.99);
    state.counters["moves_back"] = double(same.size() + across.size());
    state.counters["commits_per_s"] = double(commits) / seconds;
}
BENCHMARK(BM_Carried)
    ->ArgsProduct({{1, 3}, {1000, 2000, 3000, 5000}, {0}})
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

// The old servers beside this build's at the sizes where the store shows.
BENCHMARK(BM_Carried)
    ->Name("BM_OldBeside")
    ->ArgsProduct({{3}, {3000, 5000}, {1, 0}})
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

void BM_Takeover(benchmark::State& state) {
    const int tables = int(state.range(0)), lease = int(state.range(1));
    Cluster c;
    if (!c.Start(3, lease, tables)) return state.SkipWithError(qPrintable(c.error));
    std::vector<std::unique_ptr<Table>> all;
    for (int i = 0; i < tables; ++i) all.push_back(std::make_unique<Table>());
    // All on the first server: every joiner directly there.
    if (!SetUp(c, all, 1)) return state.SkipWithError("the tables were not all set up");
    for (auto& tp : all) {
        Table& t = *tp;
        for (int n = 0; n < 3; ++n) {
            const int side = int(t.moves % 2);
            t.side[side].Say(QByteArray("move ") + EndlessMove(side, t.moves / 2));
            ++t.moves;
        }
    }
    RunUntil([] { return false; }, 500);
    QElapsedTimer since;
    int seated = 0;
    std::map<QString, int> refusals;
    std::mt19937 seeded(20270102);
    for (auto _ : state) {
        c.servers[0]->process.kill();
        c.servers[0]->process.waitForFinished(30'000);
        since.start();
        for (auto& tp : all)
            for (int s = 0; s < 2; ++s) {
                Table& t = *tp;
                auto at = std::make_shared<int>(1);
                auto greet = [&c, &t, s, at] {
                    t.side[s].Connect(c.ports[std::size_t(*at)]);
                    t.side[s].Say("hello gubra 1 " + t.code + (s ? " b " : " a ") +
                                  t.token[s].toUtf8());
                };
                t.side[s].seen = [&, tp = &t, s, at, greet](const QString& l) {
                    if (l.startsWith("moved ")) {
                        const quint16 port = quint16(l.section(':', 1).toUInt());
                        const auto it = std::find(c.ports.begin(), c.ports.end(), port);
                        // Sent to the killed one: the next live one, again.
                        *at = it == c.ports.begin() ? 1 + (*at % 2) : int(it - c.ports.begin());
                        QTimer::singleShot(50, &tp->side[s].socket, greet);
                    } else if (l.startsWith("refused ")) {
                        ++refusals[l];
                    } else if (l == "ready") {
                        if (++tp->ready == 4) {
                            tp->back = since.elapsed();
                            ++seated;
                        }
                    }
                };
                QTcpSocket* socket = &t.side[s].socket;
                QObject::connect(socket, &QTcpSocket::errorOccurred, [socket, greet, &seeded] {
                    // Refused or cut off: again after a while, as a window
                    // backs off; never once the socket is gone.
                    QTimer::singleShot(std::uniform_int_distribution<int>(200, 1000)(seeded),
                                       socket, greet);
                });
                greet();
            }
        RunUntil([&] { return seated == tables; }, (lease + 30) * 1000);
    }
    std::vector<double> backs;
    for (auto& tp : all)
        if (tp->back >= 0) backs.push_back(double(tp->back));
    state.counters["tables_back"] = double(backs.size());
    for (const auto& [line, count] : refusals)
        state.counters[QString(line).replace(' ', '_').toStdString()] = count;
    state.counters["back_median_ms"] = Percentile(backs, 0.5);
    state.counters["back_max_ms"] =
        backs.empty() ? 0 : *std::max_element(backs.begin(), backs.end());
}
BENCHMARK(BM_Takeover)
    ->ArgsProduct({{100, 1000}, {2, 20}})
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

} // namespace

int main(int argc, char** argv) {
    gubra::bench::RaiseFileLimit();
    MachineCores();
    // A load process: --load PORT,PORT… FIRST COUNT TOTAL ROUNDS.
    if (argc == 7 && std::string_view(argv[1]) == "--load") {
        gubra::bench::LoadPlan plan;
        for (const QString& port : QString(argv[2]).split(','))
            plan.ports.push_back(static_cast<unsigned short>(port.toUInt()));
        plan.first = std::atoi(argv[3]);
        plan.count = std::atoi(argv[4]);
        plan.total = std::atoi(argv[5]);
        plan.rounds = std::atoi(argv[6]);
        return gubra::bench::RunLoad(plan);
    }
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
