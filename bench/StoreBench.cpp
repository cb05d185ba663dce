// The store's own cost: one batch of a move (the common case, a move at a
// table) committed by SQLite in a scratch folder and by a PostgreSQL of
// the benchmark's own (fsync on, the server's asynchronous commit), each
// timed from the call to its return.
#include "TableStore.h"
#include "TestPostgres.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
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

} // namespace

int main(int argc, char** argv) {
    // Qt SQL finds its drivers through the application.
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
