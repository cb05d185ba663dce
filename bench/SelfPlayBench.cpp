// Whole computer games of the five standard set-ups, through the turn flow,
// and opening saved games.
#include "BoardPicture.h"
#include "GameFile.h"
#include "GameJournal.h"
#include "LongGames.h"
#include "SelfPlay.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <sstream>

namespace {

void BM_SelfPlayGame(benchmark::State& state) {
    static const char* const boards[] = {"square", "square", "square", "star", "star"};
    static const char* const players[] = {"1", "2", "4", "1", "3"};
    const auto k = static_cast<std::size_t>(state.range(0));
    const std::vector<std::string> args{"--board", boards[k], "--players", players[k]};
    std::size_t lines = 0;
    for (auto _ : state) {
        std::istringstream in;
        std::ostringstream out, err;
        benchmark::DoNotOptimize(gubra::RunSelfPlay(args, in, out, err));
        const std::string text = out.str();
        lines = static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
    }
    state.SetLabel(std::string(boards[k]) + "/" + players[k] + " events=" + std::to_string(lines));
}
BENCHMARK(BM_SelfPlayGame)->DenseRange(0, 4)->Unit(benchmark::kMicrosecond);

using gubra::bench::LongGame;
using gubra::bench::QuietView;

// What "Otevřít hru…" does: read the file, try it on a game of its own,
// then play it on the window's game.
void BM_OpenSavedGame(benchmark::State& state) {
    const std::string text = LongGame(state.range(0));
    for (auto _ : state) {
        auto parsed = gubra::ParseGameFile(text);
        const auto& file = std::get<gubra::GameFile>(parsed);
        if (gubra::CheckGame(file)) state.SkipWithError("the game does not open");
        QuietView view;
        gubra::TurnFlow flow(view);
        flow.Computer().ThinkWith([&view] { return view.HoldComputerMove(); });
        flow.MMNactiStandardClick();
        benchmark::DoNotOptimize(gubra::ReplayGame(flow, file));
    }
    state.SetLabel(std::to_string(text.size()) + " bytes");
}
BENCHMARK(BM_OpenSavedGame)->Arg(1000)->Arg(130000)->Unit(benchmark::kMillisecond);

// One move of a solo game going round its square, with range(0) 1 the game
// kept as it is played (the window's autosave: GameJournal) in a file of
// the temporary folder, 0 without: the difference is what keeping costs.
void BM_MoveKept(benchmark::State& state) {
    QuietView view;
    gubra::TurnFlow flow(view);
    flow.Computer().ThinkWith([&view] { return view.HoldComputerMove(); });
    flow.MMNactiStandardClick();
    const auto parsed = gubra::ParseGameFile("board square\nplayers 1\n5 1 6 2\n");
    gubra::ReplayGame(flow, std::get<gubra::GameFile>(parsed));
    const std::string path =
        (std::filesystem::temp_directory_path() / "gubra-bench-autosave.gubra").string();
    std::optional<gubra::GameJournal> journal;
    if (state.range(0)) journal.emplace(path);
    const gubra::MoveRecord round[] = {{6, 2, 7, 2}, {7, 2, 7, 3}, {7, 3, 6, 3}, {6, 3, 6, 2}};
    std::size_t i = 0;
    for (auto _ : state) {
        if (flow.PlayRecordedMove(round[i++ % 4]) != gubra::MoveFault::None)
            state.SkipWithError("the move was refused");
        if (journal) journal->Update(flow, flow.Settings().names, flow.Settings().colours);
    }
    journal.reset();
    std::filesystem::remove(path);
    state.SetLabel(state.range(0) ? "kept" : "not kept");
}
// The move list's step to an earlier move: who stood where after move k of
// a 9,999-move game, the longest a game runs (range(0) = k), the board drawn as it stood then at
// cell size 48.
void BM_MoveListStep(benchmark::State& state) {
    QuietView view;
    gubra::TurnFlow flow(view);
    flow.Computer().ThinkWith([&view] { return view.HoldComputerMove(); });
    flow.MMNactiStandardClick();
    const auto parsed = gubra::ParseGameFile(LongGame(9999));
    gubra::ReplayGame(flow, std::get<gubra::GameFile>(parsed));
    const auto k = static_cast<std::size_t>(state.range(0));
    for (auto _ : state) {
        gubra::DrawnPosition position{1, 1, flow.Settings().colours, flow.OwnersAfter(k)};
        benchmark::DoNotOptimize(gubra::BoardPicture::DrawPosition(
            gubra::ScaleForCellSize(48), gubra::PieceLook::Standard, position));
    }
    state.SetLabel("after move " + std::to_string(k) + " of 9999, cell 48");
}
BENCHMARK(BM_MoveListStep)->Arg(1)->Arg(5000)->Arg(9998)->Unit(benchmark::kMillisecond);

// Fewer moves than a game may have.
BENCHMARK(BM_MoveKept)->Arg(0)->Arg(1)->Iterations(5000)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
