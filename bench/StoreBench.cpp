// The store's own cost: one batch of a move (the common case, a move at a
// table) committed by SQLite in a scratch folder and by a PostgreSQL of
// the benchmark's own (fsync on, the server's asynchronous commit), each
// timed from the call to its return.
#include "Archiving.h"
#include "Lobby.h"
#include "TableStore.h"
#include "TestPostgres.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <vector>

using namespace gubra::net;

namespace {

// range(0) 0: SQLite, 1: PostgreSQL; range(1) tables the moves go round.
void BM_StoreAMove(benchmark::State& state) {
    QTemporaryDir dir;
    std::unique_ptr<gubra::test::TestPostgres> postgres;
    std::unique_ptr<TableStore> store;
    std::string why;
    if (state.range(0) == 0) {
        store = SqliteStore(QFile::encodeName(dir.filePath("tables.db")).toStdString());
    } else {
        postgres = std::make_unique<gubra::test::TestPostgres>(true);
        if (!postgres->Running()) return state.SkipWithError(qPrintable(postgres->error));
        store = PostgresStore(postgres->Uri(), &why);
    }
    if (!store->Open(&why)) return state.SkipWithError(why.c_str());
    const int tables = int(state.range(1));
    StoreBatch first;
    for (int t = 0; t < tables; ++t) {
        TableWrite w;
        w.code = "T" + std::to_string(t);
        w.kind = TableWrite::Update;
        w.seats = "public 0\nopener 127.0.0.1\nremote 1 3\n";
        w.header = "# Gubra\nboard square\nplayers 2\n";
        first.tables.push_back(w);
    }
    if (!store->Write(first, &why)) return state.SkipWithError(why.c_str());
    std::vector<std::size_t> moves(std::size_t(tables), 0);
    std::vector<double> times;
    QElapsedTimer clock;
    long n = 0;
    for (auto _ : state) {
        const std::size_t t = std::size_t(n++ % tables);
        StoreBatch b;
        TableWrite w;
        w.code = "T" + std::to_string(t);
        w.from = moves[t]++;
        w.moves = {"5 1 6 1"};
        b.tables.push_back(std::move(w));
        clock.start();
        if (!store->Write(b, &why)) return state.SkipWithError(why.c_str());
        times.push_back(double(clock.nsecsElapsed()) / 1e6);
    }
    std::sort(times.begin(), times.end());
    state.counters["median_ms"] = times[times.size() / 2];
    state.counters["p99_ms"] = times[std::min(times.size() - 1, times.size() * 99 / 100)];
}
BENCHMARK(BM_StoreAMove)
    ->Args({0, 500})
    ->Args({1, 500})
    ->Iterations(5000)
    ->Unit(benchmark::kMillisecond);

// `top` and `games` with 100,000 archived games of two among 1,000
// players: range(0) as above; range(1) 0 the leaderboard of a variant,
// 1 a player's last 20 games, from the store; 2 and 3 the same as the
// lobby answers `top square/2` and `games NAME 20`, names and all.
void BM_ArchiveQueries(benchmark::State& state) {
    QTemporaryDir dir;
    std::unique_ptr<gubra::test::TestPostgres> postgres;
    std::unique_ptr<TableStore> store;
    std::string why;
    const QString file = dir.filePath("tables.db");
    if (state.range(0) == 0) {
        store = SqliteStore(QFile::encodeName(file).toStdString());
    } else {
        postgres = std::make_unique<gubra::test::TestPostgres>(true);
        if (!postgres->Running()) return state.SkipWithError(qPrintable(postgres->error));
        store = PostgresStore(postgres->Uri(), &why);
    }
    if (!store->Open(&why)) return state.SkipWithError(why.c_str());
    // Filled in bulk, not a game at a time: the fill is not what is timed.
    const QString series = "WITH RECURSIVE s(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM s "
                           "WHERE i < 100000) ";
    const QString fill[] = {
        series + "INSERT INTO archive (variant, rated, started, ended, game) "
                 "SELECT 'square/2', 1, i, i, 'x' FROM s",
        series + "INSERT INTO archive_players SELECT i, 1, 'p' || (i % 1000), 'p', 1, "
                 "1500, 350, 1510, 340 FROM s",
        series + "INSERT INTO archive_players SELECT i, 3, 'p' || ((i * 7 + 1) % 1000), 'p', 2, "
                 "1500, 350, 1490, 340 FROM s",
        "INSERT INTO ratings SELECT DISTINCT name_key, 'square/2', 1000 + length(name_key) * 100 "
        "+ seat, 100, 0.06, 200 FROM archive_players WHERE seat = 1",
        "INSERT INTO accounts SELECT DISTINCT name_key, name_key, 'x', 0 FROM archive_players",
        "ANALYZE",
    };
    {
        QSqlDatabase db =
            QSqlDatabase::addDatabase(state.range(0) == 0 ? "QSQLITE" : "QPSQL", "fill");
        if (state.range(0) == 0) {
            db.setDatabaseName(file);
        } else {
            db.setHostName("127.0.0.1");
            db.setPort(postgres->Port());
            db.setUserName("gubra");
            db.setDatabaseName("postgres");
        }
        if (!db.open()) return state.SkipWithError("cannot fill");
        for (const QString& sql : fill) {
            QSqlQuery q(db);
            if (!q.exec(sql)) return state.SkipWithError(qPrintable(q.lastError().text()));
        }
    }
    QSqlDatabase::removeDatabase("fill");
    // Through the lobby: its lines answered whole, names and all, on a
    // store asked at once.
    struct AtOnce : StoreAccess {
        TableStore* store = nullptr;
        void Ask(std::function<void(TableStore&)> job, std::function<void()> answer) override {
            job(*store);
            answer();
        }
        bool Hash(std::function<void()> job, std::function<void()> answer) override {
            job();
            answer();
            return true;
        }
        long long Now() const override { return 0; }
    } access;
    access.store = store.get();
    struct Link : HostLink {
        std::string last;
        void Send(ConnectionId, std::string_view line) override { last = line; }
        void Close(ConnectionId) override {}
    } link;
    Millis now = 0;
    Lobby lobby(LobbySetup{}, link, [&] { return now; });
    lobby.UseStore(&access);
    lobby.Opened(1, "127.0.0.1");
    lobby.Received(1, "hello gubra 3 bench\n");
    std::vector<double> times;
    QElapsedTimer clock;
    long n = 0;
    if (state.range(1) >= 2)
        for (auto _ : state) {
            // A second between lines: no allowance runs out.
            now += 1000;
            lobby.Unsent(1, 0);
            const std::string line = state.range(1) == 2
                                         ? std::string("top square/2\n")
                                         : "games p" + std::to_string(100 + n++ % 900) + " 20\n";
            clock.start();
            lobby.Received(1, line);
            times.push_back(double(clock.nsecsElapsed()) / 1e6);
            if (link.last.rfind(state.range(1) == 2 ? "ranked 1 " : "played ", 0) != 0)
                return state.SkipWithError(link.last.c_str());
        }
    else
        for (auto _ : state) {
            clock.start();
            const bool done =
                state.range(1) == 0
                    ? bool(store->Top("square/2", 20, &why))
                    : bool(store->GamesOf("p" + std::to_string(n++ % 1000), 20, &why));
            times.push_back(double(clock.nsecsElapsed()) / 1e6);
            if (!done) return state.SkipWithError(why.c_str());
        }
    std::sort(times.begin(), times.end());
    state.counters["median_ms"] = times[times.size() / 2];
    state.counters["p99_ms"] = times[std::min(times.size() - 1, times.size() * 99 / 100)];
}
BENCHMARK(BM_ArchiveQueries)
    ->Args({0, 0})
    ->Args({0, 1})
    ->Args({0, 2})
    ->Args({0, 3})
    ->Args({1, 0})
    ->Args({1, 1})
    ->Args({1, 2})
    ->Args({1, 3})
    ->Iterations(500)
    ->Unit(benchmark::kMillisecond);

// A store of either kind, for the benchmarks below.
struct BenchStore {
    QTemporaryDir dir;
    std::unique_ptr<gubra::test::TestPostgres> postgres;
    std::unique_ptr<TableStore> store;
    std::string why;
    bool Open(bool sqlite) {
        if (sqlite) {
            store = SqliteStore(QFile::encodeName(dir.filePath("tables.db")).toStdString());
        } else {
            postgres = std::make_unique<gubra::test::TestPostgres>(true);
            if (!postgres->Running()) {
                why = postgres->error.toStdString();
                return false;
            }
            store = PostgresStore(postgres->Uri(), &why);
        }
        return store && store->Open(&why);
    }
};

// Ending a rated game of four (range(0) as above): the four ratings read,
// changed by Plackett-Luce and written with the game of 300 moves in one
// transaction, 1,000 players taking turns.
void BM_EndRatedGameOfFour(benchmark::State& state) {
    BenchStore b;
    if (!b.Open(state.range(0) == 0)) return state.SkipWithError(b.why.c_str());
    std::string text = "# Gubra\nboard square\nplayers 4\n";
    for (int m = 0; m < 300; ++m) text += "5 1 6 1\n";
    std::vector<double> times;
    QElapsedTimer clock;
    long n = 0;
    for (auto _ : state) {
        ArchivedGame g;
        g.variant = "square/4";
        g.rated = true;
        g.started = n;
        g.ended = n + 600;
        g.game = text;
        for (int seat = 1; seat <= 4; ++seat) {
            ArchivedPlayer p;
            p.seat = seat;
            p.key = "p" + std::to_string((n * 4 + seat) % 1000);
            p.name = p.key;
            p.place = seat;
            g.players.push_back(p);
        }
        ++n;
        clock.start();
        const bool done = bool(RateAndArchive(*b.store, g, {{}, {}, {}, {}}, &b.why));
        times.push_back(double(clock.nsecsElapsed()) / 1e6);
        if (!done) return state.SkipWithError(b.why.c_str());
    }
    std::sort(times.begin(), times.end());
    state.counters["median_ms"] = times[times.size() / 2];
    state.counters["p99_ms"] = times[std::min(times.size() - 1, times.size() * 99 / 100)];
}
BENCHMARK(BM_EndRatedGameOfFour)->Arg(0)->Arg(1)->Iterations(2000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    // Qt SQL finds its drivers through the application.
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
