// The move list on the longest game a game runs (9,999 moves): filling it
// as the game is opened, and opening it ("Seznam tahů" switched on), which
// shows the rows kept all along and scrolls to the last. Offscreen.
#include "GameFile.h"
#include "LongGames.h"
#include "MovesPanel.h"

#include <QApplication>
#include <QListWidget>

#include <benchmark/benchmark.h>

#include <string>

namespace {

using gubra::bench::LongGame;
using gubra::bench::QuietView;

struct ListedGame {
    QuietView view;
    gubra::TurnFlow flow{view};
    gubra::GameFile file;
    gubra::MovesPanel panel{flow, [](int) { return QColor(Qt::green); }, nullptr};
    ListedGame() {
        flow.Computer().ThinkWith([this] { return view.HoldComputerMove(); });
        flow.MMNactiStandardClick();
        file = std::get<gubra::GameFile>(gubra::ParseGameFile(LongGame(9999)));
        panel.setFloating(true);
        panel.resize(260, 512);
        flow.Listen(panel);
    }
    ~ListedGame() { flow.StopListening(panel); }
};

// The game replayed with the list listening: what the list adds to
// opening a saved game is this less BM_OpenSavedGame's replay.
void BM_MoveListFill(benchmark::State& state) {
    ListedGame g;
    for (auto _ : state) {
        if (gubra::ReplayGame(g.flow, g.file)) state.SkipWithError("the game does not open");
        state.PauseTiming();
        g.flow.MMUkoncitHraClick(true);
        state.ResumeTiming();
    }
    state.SetLabel(std::to_string(g.panel.Rows()->count()) + " rows");
}
BENCHMARK(BM_MoveListFill)->Unit(benchmark::kMillisecond);

// Shown, laid out and drawn once, then hidden again.
void BM_MoveListOpen(benchmark::State& state) {
    ListedGame g;
    gubra::ReplayGame(g.flow, g.file);
    for (auto _ : state) {
        g.panel.show();
        benchmark::DoNotOptimize(g.panel.grab());
        g.panel.hide();
        QCoreApplication::processEvents();
    }
    state.SetLabel(std::to_string(g.panel.Rows()->count()) + " rows");
}
BENCHMARK(BM_MoveListOpen)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
