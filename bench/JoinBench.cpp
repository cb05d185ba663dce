// A joined window on loopback, through the real gubra-server: from the
// other player's send of a move until the window's board shows it (the
// move played and its cells drawn; animation off). The window's own moves
// go out between the timed ones. The median is reported as a counter.
#include "LinePeer.h"
#include "NetworkGame.h"
#include "ScriptedUi.h"
#include "TGubraForm.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QThread>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <sstream>

using gubra::test::EndlessMove;
using gubra::test::Peer;
using gubra::test::ServerProcess;

namespace {

// Runs the event loop until `done`, at most about 30 s; between turns it
// waits a millisecond at most, for the other player's socket or the clock.
template <class Done> bool Spin(Done done, Peer* peer = nullptr) {
    for (int i = 0; i < 30'000 && !done(); ++i) {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        if (done()) break;
        if (peer)
            peer->socket.waitForReadyRead(1);
        else
            QThread::msleep(1);
    }
    return done();
}

void BM_JoinedWindowShowsAMove(benchmark::State& state) {
    QTemporaryDir dir;
    ServerProcess server;
    if (!server.Start(GUBRA_SERVER,
                      {"--board", "square", "--players", "2", "--remote", "1", "--remote", "3"}))
        return state.SkipWithError("gubra-server did not start");
    gubra::test::ScriptedBoxes boxes;
    gubra::test::ScriptedPicker picker;
    gubra::GubraFormOptions options;
    options.computerDelayMs = 0;
    options.settingsFile = dir.filePath("gubra.ini");
    gubra::TGubraForm form(boxes, picker, options);
    form.show();
    form.JoinNetworkGame({"127.0.0.1", server.port, server.code, "EVA"});
    if (!Spin([&] { return form.NetworkGameShown(); }))
        return state.SkipWithError("the window did not join");
    Peer other;
    if (!other.Connect(server.port)) return state.SkipWithError("no connection");
    other.Say(("hello gubra 1 " + server.code + " ADAM").toUtf8());
    // The game starts once both seats are taken.
    if (other.Until("turn 1") != "turn 1") return state.SkipWithError("the game did not start");
    gubra::TurnFlow& flow = form.Flow();
    std::vector<double> times;
    long n = 0;
    for (auto _ : state) {
        std::istringstream mine(EndlessMove(0, n));
        int fx, fy, tx, ty;
        mine >> fx >> fy >> tx >> ty;
        if (!Spin([&] { return form.MayMove(); }, &other))
            return state.SkipWithError("the window's turn did not come");
        flow.SelectCell(fx, fy);
        flow.HraClovek(tx, ty);
        const std::size_t before = flow.History.size() + 1;
        bool turn = false;
        auto readTurn = [&] {
            while (!turn && other.socket.canReadLine())
                turn = other.socket.readLine().startsWith("turn 3");
            return turn;
        };
        if (!Spin(readTurn, &other)) return state.SkipWithError("no turn for the other");
        QElapsedTimer clock;
        clock.start();
        other.Say(QByteArray("move ") + EndlessMove(1, n));
        if (!Spin([&] { return flow.History.size() > before; }, &other))
            return state.SkipWithError("the other's move did not show");
        const double seconds = double(clock.nsecsElapsed()) / 1e9;
        state.SetIterationTime(seconds);
        times.push_back(seconds);
        ++n;
    }
    std::sort(times.begin(), times.end());
    if (!times.empty()) state.counters["median_ms"] = times[times.size() / 2] * 1000;
}
BENCHMARK(BM_JoinedWindowShowsAMove)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(200);

} // namespace

int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
