// A joined window on loopback, through the real gubra-server, and a window
// hosting on loopback: from the other player's send of a move until the
// window's board shows it (the move played and its cells drawn; animation
// off). The window's own moves go out between the timed ones. The median is
// reported as a counter.
#include "HostedGame.h"
#include "LinePeer.h"
#include "NetworkGame.h"
#include "NetworkRoom.h"
#include "ScriptedWindow.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QThread>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <sstream>

using gubra::test::EndlessMove;
using gubra::test::Peer;
using gubra::test::ServerProcess;

namespace {

// Runs the event loop until `done`, at most about 30,000 turns. Between
// turns it waits for the other player's socket (a host in another process
// answers there) at most a millisecond, or, with no such socket, for the
// next event of this process (the window's host is here; its timer ticks
// every second).
template <class Done> bool Spin(Done done, Peer* peer = nullptr) {
    QEventLoop loop;
    for (int i = 0; i < 30'000 && !done(); ++i) {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        if (done()) break;
        if (peer)
            peer->socket.waitForReadyRead(1);
        else
            loop.processEvents(QEventLoop::WaitForMoreEvents);
    }
    return done();
}

// The window at seat 1 and `other` at seat 3 move in turn; each of the
// other's moves is timed until the window's board shows it. `wait` is the
// other's socket to wait on, when the host is in another process.
void TimeTheOthersMoves(benchmark::State& state, gubra::TGubraForm& form, Peer& other, Peer* wait) {
    gubra::TurnFlow& flow = form.Flow();
    std::vector<double> times;
    long n = 0;
    for (auto _ : state) {
        std::istringstream mine(EndlessMove(0, n));
        int fx, fy, tx, ty;
        mine >> fx >> fy >> tx >> ty;
        if (!Spin([&] { return form.MayMove(); }, wait))
            return state.SkipWithError("the window's turn did not come");
        flow.Entry.SelectCell(fx, fy);
        flow.Entry.HraClovek(tx, ty);
        const std::size_t before = flow.History.size() + 1;
        bool turn = false;
        auto readTurn = [&] {
            while (!turn && other.socket.canReadLine())
                turn = other.socket.readLine().startsWith("turn 3");
            return turn;
        };
        if (!Spin(readTurn, wait)) return state.SkipWithError("no turn for the other");
        QElapsedTimer clock;
        clock.start();
        other.Say(QByteArray("move ") + EndlessMove(1, n));
        if (!Spin([&] { return flow.History.size() > before; }, wait))
            return state.SkipWithError("the other's move did not show");
        const double seconds = double(clock.nsecsElapsed()) / 1e9;
        state.SetIterationTime(seconds);
        times.push_back(seconds);
        ++n;
    }
    std::sort(times.begin(), times.end());
    if (!times.empty()) state.counters["median_ms"] = times[times.size() / 2] * 1000;
}

void BM_JoinedWindowShowsAMove(benchmark::State& state) {
    QTemporaryDir dir;
    ServerProcess server;
    if (!server.Start(GUBRA_SERVER,
                      {"--board", "square", "--players", "2", "--remote", "1", "--remote", "3"}))
        return state.SkipWithError("gubra-server did not start");
    gubra::test::ScriptedWindow window(dir.filePath("gubra.ini"));
    gubra::TGubraForm& form = *window.form;
    form.Room().JoinNetworkGame({"127.0.0.1", server.port, server.code, "EVA", {}});
    if (!Spin([&] { return form.Room().NetworkGameShown(); }))
        return state.SkipWithError("the window did not join");
    Peer other;
    if (!other.Connect(server.port)) return state.SkipWithError("no connection");
    other.Say(("hello gubra 1 " + server.code + " ADAM").toUtf8());
    // The game starts once both seats are taken.
    if (other.Until("turn 1") != "turn 1") return state.SkipWithError("the game did not start");
    TimeTheOthersMoves(state, form, other, &other);
}
BENCHMARK(BM_JoinedWindowShowsAMove)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(200);

void BM_HostingWindowShowsAMove(benchmark::State& state) {
    QTemporaryDir dir;
    gubra::test::ScriptedWindow window(dir.filePath("gubra.ini"));
    gubra::TGubraForm& form = *window.form;
    form.Flow().ChooseSettings(true, 2);
    gubra::HostRequest request;
    request.port = 0;
    request.listen = "127.0.0.1";
    request.remote[3] = true;
    request.code = "ABC123";
    form.Room().HostNetworkGame(request);
    if (!form.Room().HostingNow()) return state.SkipWithError("the window did not host");
    Peer other;
    if (!other.Connect(form.Room().Hosted()->Port())) return state.SkipWithError("no connection");
    other.Say("hello gubra 1 ABC123 ADAM");
    if (!Spin([&] { return form.MayMove(); })) return state.SkipWithError("the game did not start");
    TimeTheOthersMoves(state, form, other, nullptr);
}
BENCHMARK(BM_HostingWindowShowsAMove)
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
