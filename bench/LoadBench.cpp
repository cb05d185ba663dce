// The server's transport under load, through the real gubra-server --lobby
// on loopback, its two loops side by side in one run: range(0) tables of
// two line clients (each from a loopback address of its own), a move a
// second at each table, on the server's epoll loop (mode 0), on Qt's loop
// (mode 1, GUBRA_SERVER_LOOP=qt), against a plain epoll relay written for
// this benchmark alone (mode 2: one read, one write a peer), the server
// named by GUBRA_OLD_SERVER (mode 3), or on the epoll loop with a
// WebSocket client (a browser's way, not a browser) opening every second
// table against a line client (mode 4). The clients run on an epoll loop of
// their own, so that ten thousand of them measure the server, not
// themselves. Reported: the time from a move's send to the other player's
// receipt (median, 99th percentile), the server's peak memory, its
// processor time over the moves, and with range(1) 1 its system calls per
// relayed move (counted by strace attached for the moves alone). The server
// is pinned to the processors of GUBRA_SERVER_CPUS (standard "0") and the
// clients to the others, so that they never share one. Rounds are counted,
// not timed.
#include <utility> // before Asio: Debian's 1.74 needs it with g++ 12

#include "LinePeer.h"
#include "ProcessFigures.h"

#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <sched.h>
#include <sys/epoll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <netinet/in.h>
#include <netinet/tcp.h>

#include <algorithm>
#include <chrono>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
using tcp = asio::ip::tcp;
using Steady = std::chrono::steady_clock;
using gubra::test::EndlessMove;

constexpr int Rounds = 20;
// Tables set up at once: within the server's 32 places for connections that
// have not greeted.
constexpr int SetUpAtOnce = 12;

std::string AddressOf(int n) {
    return "127.1." + std::to_string(n / 250) + "." + std::to_string(n % 250 + 1);
}

// A line client over TCP, or with `web` over a WebSocket (one line a
// message), as a browser's would speak.
class Client {
  public:
    Client(asio::io_context& io, bool web) : socket_(io), web_(web) {}
    std::function<void(std::string_view)> seen;
    std::function<void()> connected;
    bool broken = false;

    void Connect(const std::string& from, unsigned short port) {
        boost::system::error_code e;
        socket_.open(tcp::v4(), e);
        socket_.bind(tcp::endpoint(asio::ip::make_address(from), 0), e);
        if (e) {
            broken = true;
            return;
        }
        socket_.async_connect(tcp::endpoint(asio::ip::address_v4::loopback(), port),
                              [this, port](const boost::system::error_code& ec) {
                                  if (ec) {
                                      broken = true;
                                      return;
                                  }
                                  socket_.set_option(tcp::no_delay(true));
                                  if (web_) return Upgrade(port);
                                  Read();
                                  if (connected) connected();
                              });
    }
    // Lines, each with its '\n'.
    void Write(std::string text) {
        if (!web_) {
            out_.push_back(std::move(text));
            if (out_.size() == 1) WriteNext();
            return;
        }
        for (std::size_t start = 0, end; (end = text.find('\n', start)) != std::string::npos;
             start = end + 1)
            out_.push_back(text.substr(start, end - start));
        if (!writing_) WriteNext();
    }

  private:
    void Upgrade(unsigned short port) {
        ws_.emplace(socket_);
        ws_->async_handshake("127.0.0.1:" + std::to_string(port), "/ws",
                             [this](const boost::system::error_code& e) {
                                 if (e) {
                                     broken = true;
                                     return;
                                 }
                                 ws_->text(true);
                                 ReadMessage();
                                 if (connected) connected();
                             });
    }
    void ReadMessage() {
        ws_->async_read(message_, [this](const boost::system::error_code& e, std::size_t) {
            if (e) {
                broken = true;
                return;
            }
            const std::string line = beast::buffers_to_string(message_.data());
            message_.consume(message_.size());
            if (line == "ping")
                Write("pong\n");
            else if (seen)
                seen(line);
            ReadMessage();
        });
    }
    void WriteNext() {
        if (web_) {
            if (out_.empty()) return;
            writing_ = true;
            ws_->async_write(asio::buffer(out_.front()),
                             [this](const boost::system::error_code& e, std::size_t) {
                                 writing_ = false;
                                 if (e) {
                                     broken = true;
                                     return;
                                 }
                                 out_.pop_front();
                                 WriteNext();
                             });
            return;
        }
        asio::async_write(socket_, asio::buffer(out_.front()),
                          [this](const boost::system::error_code& e, std::size_t) {
                              if (e) {
                                  broken = true;
                                  return;
                              }
                              out_.pop_front();
                              if (!out_.empty()) WriteNext();
                          });
    }
    void Read() {
        socket_.async_read_some(
            asio::buffer(buffer_), [this](const boost::system::error_code& e, std::size_t n) {
                if (e) {
                    broken = true;
                    return;
                }
                in_.append(buffer_, n);
                for (std::size_t end; (end = in_.find('\n')) != std::string::npos;) {
                    const std::string line = in_.substr(0, end);
                    in_.erase(0, end + 1);
                    if (line == "ping")
                        Write("pong\n");
                    else if (seen)
                        seen(line);
                }
                Read();
            });
    }
    tcp::socket socket_;
    bool web_ = false, writing_ = false;
    std::optional<beast::websocket::stream<tcp::socket&>> ws_;
    beast::flat_buffer message_;
    std::deque<std::string> out_;
    std::string in_;
    char buffer_[4096];
};

struct Table {
    std::unique_ptr<Client> side[2];
    std::string code;
    int ready = 0;
    long moves = 0;
    Steady::time_point sentAt{};
    bool waiting = false;
};

using gubra::bench::PeakMegabytes;
using gubra::bench::ProcessTicks;

QString ServerCpus() {
    const QString cpus = qEnvironmentVariable("GUBRA_SERVER_CPUS");
    return cpus.isEmpty() ? QStringLiteral("0") : cpus;
}

// The clients on every processor the server is not pinned to.
void PinClients() {
    cpu_set_t all;
    CPU_ZERO(&all);
    if (sched_getaffinity(0, sizeof all, &all) != 0) return;
    for (const QString& part : ServerCpus().split(',')) {
        const QStringList range = part.split('-');
        const int from = range.front().toInt(), to = range.back().toInt();
        for (int c = from; c <= to; ++c) CPU_CLR(c, &all);
    }
    if (CPU_COUNT(&all) > 0) sched_setaffinity(0, sizeof all, &all);
}

void BM_RelayedMoves(benchmark::State& state) {
    const int mode = int(state.range(0));
    const int tables = int(state.range(1));
    const bool countCalls = state.range(2) == 1;
    QString program = QStringLiteral(GUBRA_SERVER);
    QStringList args{"--lobby", "--tables", QString::number(tables + 10)};
    if (mode == 2) {
        program = QCoreApplication::applicationFilePath();
        args = QStringList{"--plain-relay"};
    } else if (mode == 3) {
        program = qEnvironmentVariable("GUBRA_OLD_SERVER");
        if (program.isEmpty()) return state.SkipWithError("GUBRA_OLD_SERVER is not set");
    }
    gubra::test::ServerProcess server;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (mode == 1) env.insert("GUBRA_SERVER_LOOP", "qt");
    server.process.setProcessEnvironment(env);
    args.prepend(program);
    args.prepend(ServerCpus());
    args.prepend("-c");
    if (!server.Start("taskset", args)) return state.SkipWithError("the server did not start");
    const qint64 pid = server.process.processId();
    PinClients();

    asio::io_context io;
    std::vector<Table> all(static_cast<std::size_t>(tables));
    std::vector<double> latencies;
    latencies.reserve(std::size_t(tables) * Rounds);
    int address = 0, readyTables = 0, started = 0;
    std::function<void()> startNext;
    // Each table: the opener greets and opens, the other greets and joins.
    auto setUp = [&](Table& t) {
        // Mode 4: the opener of every second table on a WebSocket.
        const bool web = mode == 4 && (&t - all.data()) % 2 == 0;
        t.side[0] = std::make_unique<Client>(io, web);
        t.side[1] = std::make_unique<Client>(io, false);
        Client& a = *t.side[0];
        Client& b = *t.side[1];
        a.seen = [&, tp = &t](std::string_view line) {
            if (line.substr(0, 7) == "opened ") {
                tp->code = std::string(line.substr(7));
                tp->side[1]->Connect(AddressOf(address++), server.port);
            } else if (line == "ready" && ++tp->ready == 2) {
                ++readyTables;
                startNext();
            }
        };
        b.connected = [&b, tp = &t] { b.Write("hello gubra 2 b\njoin " + tp->code + "\n"); };
        b.seen = [&, tp = &t](std::string_view line) {
            if (line == "ready" && ++tp->ready == 2) {
                ++readyTables;
                startNext();
            }
        };
        a.connected = [&a] { a.Write("hello gubra 2 a\nopen square 2\n"); };
        a.Connect(AddressOf(address++), server.port);
    };
    startNext = [&] {
        if (started < tables) setUp(all[std::size_t(started++)]);
    };
    for (int i = 0; i < SetUpAtOnce; ++i) startNext();
    const auto setUpBy = Steady::now() + std::chrono::seconds(120);
    while (readyTables < tables && Steady::now() < setUpBy)
        io.run_for(std::chrono::milliseconds(50));
    if (readyTables < tables) return state.SkipWithError("the tables were not all set up");

    // The moves: each arriving at the other side is timed.
    for (Table& t : all)
        for (int s = 0; s < 2; ++s)
            t.side[s]->seen = [&latencies, tp = &t, s](std::string_view line) {
                if (line.substr(0, 5) != "move " || !tp->waiting || (tp->moves - 1) % 2 == s)
                    return;
                latencies.push_back(
                    std::chrono::duration<double, std::milli>(Steady::now() - tp->sentAt).count());
                tp->waiting = false;
            };
    QProcess strace;
    QTemporaryDir straceDir;
    const QString straceFile = straceDir.filePath("calls.txt");
    if (countCalls) {
        strace.start("strace", {"-c", "-f", "-o", straceFile, "-p", QString::number(pid)});
        if (!strace.waitForStarted(5000)) return state.SkipWithError("strace did not start");
        strace.setReadChannel(QProcess::StandardError);
        // Attached once it has said so (bounded).
        for (int i = 0; i < 100 && !strace.readAllStandardError().contains("attached"); ++i)
            strace.waitForReadyRead(50);
    }
    const long long ticksBefore = ProcessTicks(pid);
    const auto begun = Steady::now();
    for (auto _ : state) {
        for (int round = 0; round < Rounds; ++round)
            for (int i = 0; i < tables; ++i) {
                const auto due = begun + std::chrono::milliseconds(round * 1000) +
                                 std::chrono::microseconds(std::int64_t(i) * 1'000'000 / tables);
                io.run_until(due);
                Table& t = all[std::size_t(i)];
                if (t.waiting) continue; // the last move has not arrived: skipped
                const int side = int(t.moves % 2);
                t.sentAt = Steady::now();
                t.waiting = true;
                t.side[side]->Write(std::string("move ") + EndlessMove(side, t.moves / 2) + "\n");
                ++t.moves;
            }
        const auto lastBy = Steady::now() + std::chrono::seconds(10);
        while (latencies.size() < std::size_t(tables) * Rounds && Steady::now() < lastBy)
            io.run_for(std::chrono::milliseconds(20));
    }
    const double seconds = std::chrono::duration<double>(Steady::now() - begun).count();
    const long long ticks = ProcessTicks(pid) - ticksBefore;
    if (countCalls) {
        strace.terminate();
        strace.waitForFinished(10000);
        QFile f(straceFile);
        long long calls = 0;
        const QByteArray table = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        // Which calls, for whoever reads the figures.
        std::fprintf(stderr, "%s", table.constData());
        for (const QByteArray& l : table.split('\n'))
            if (l.trimmed().endsWith("total")) {
                const QList<QByteArray> w = l.simplified().split(' ');
                calls = w.size() > 3 ? w[3].toLongLong() : 0;
            }
        state.counters["calls_per_move"] =
            double(calls) / double(std::max<std::size_t>(1, latencies.size()));
    }
    std::sort(latencies.begin(), latencies.end());
    auto at = [&](double q) {
        return latencies.empty() ? 0.0
                                 : latencies[std::min(latencies.size() - 1,
                                                      std::size_t(q * double(latencies.size())))];
    };
    state.counters["median_ms"] = at(0.5);
    state.counters["p99_ms"] = at(0.99);
    state.counters["moves"] = double(latencies.size());
    state.counters["server_mb"] = PeakMegabytes(pid);
    state.counters["server_cores"] = double(ticks) / double(sysconf(_SC_CLK_TCK)) / seconds;
    state.counters["cores_per_1000_tables"] =
        state.counters["server_cores"] * 1000.0 / double(tables);
}
// Modes: 0 the epoll loop, 1 Qt's loop, 2 the plain epoll relay, 3 the old
// server, 4 the epoll loop with WebSocket clients; the load at each size,
// then the system calls at a small one.
BENCHMARK(BM_RelayedMoves)
    ->ArgsProduct({{0, 1, 3, 4}, {500, 1000, 2000, 5000}, {0}})
    ->ArgsProduct({{0, 1, 2}, {200}, {0, 1}})
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

// The plain relay: the least a server could do for the same clients. It
// answers a greeting and an `open` or `join` as the server would, and sends
// a table's move to both its players in one write each; epoll, level
// triggered, one read per readiness.
int PlainRelay() {
    const int listener = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
    int on = 1;
    setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in at{};
    at.sin_family = AF_INET;
    at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (bind(listener, reinterpret_cast<sockaddr*>(&at), sizeof at) != 0 ||
        listen(listener, 1024) != 0)
        return 1;
    socklen_t size = sizeof at;
    getsockname(listener, reinterpret_cast<sockaddr*>(&at), &size);
    // As the server prints its own (ServerProcess reads both lines).
    std::printf("listening %d\ncode RELAY\n", ntohs(at.sin_port));
    std::fflush(stdout);
    const int poller = epoll_create1(0);
    epoll_event event{};
    event.events = EPOLLIN;
    event.data.fd = listener;
    epoll_ctl(poller, EPOLL_CTL_ADD, listener, &event);
    struct Peer {
        std::string in;
        int other = -1;
        int seat = 1;
    };
    std::map<int, Peer> peers;
    std::map<std::string, int> openers;
    int tablesMade = 0;
    auto say = [](int fd, const std::string& text) {
        [[maybe_unused]] auto n = send(fd, text.data(), text.size(), MSG_NOSIGNAL);
    };
    epoll_event ready[128];
    for (;;) {
        const int n = epoll_wait(poller, ready, 128, -1);
        for (int i = 0; i < n; ++i) {
            const int fd = ready[i].data.fd;
            if (fd == listener) {
                const int c = accept4(listener, nullptr, nullptr, SOCK_NONBLOCK);
                if (c < 0) continue;
                setsockopt(c, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
                event.data.fd = c;
                epoll_ctl(poller, EPOLL_CTL_ADD, c, &event);
                peers[c];
                continue;
            }
            char buffer[4096];
            const ssize_t got = recv(fd, buffer, sizeof buffer, 0);
            if (got <= 0) {
                close(fd);
                peers.erase(fd);
                continue;
            }
            Peer& p = peers[fd];
            p.in.append(buffer, std::size_t(got));
            std::string toMe, toOther;
            for (std::size_t end; (end = p.in.find('\n')) != std::string::npos;) {
                const std::string line = p.in.substr(0, end);
                p.in.erase(0, end + 1);
                if (line.rfind("open", 0) == 0) {
                    const std::string code = "T" + std::to_string(++tablesMade);
                    openers[code] = fd;
                    toMe += "opened " + code + "\nready\n";
                } else if (line.rfind("join ", 0) == 0 && openers.count(line.substr(5))) {
                    const int opener = openers[line.substr(5)];
                    p.other = opener;
                    p.seat = 3;
                    peers[opener].other = fd;
                    toMe += "ready\n";
                } else if (line.rfind("move ", 0) == 0) {
                    const std::string told = "move " + std::to_string(p.seat) + line.substr(4) +
                                             "\nturn " + std::to_string(4 - p.seat) + "\n";
                    toMe += told;
                    toOther += told;
                }
            }
            if (!toMe.empty()) say(fd, toMe);
            if (!toOther.empty() && p.other >= 0) say(p.other, toOther);
        }
    }
}

} // namespace

int main(int argc, char** argv) {
    if (argc >= 2 && std::string(argv[1]) == "--plain-relay") return PlainRelay();
    // Two sockets a table: as many files as the system allows.
    gubra::bench::RaiseFileLimit();
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
