// The computer service against the search called directly: the same moves
// and the same nodes for a table of positions and strengths, the last
// resort inside it, searches stopped before and while they run, and many
// asked at once kept to the pool's threads.
#include "ComputerService.h"
#include "GameFile.h"
#include "Gate.h"
#include "StalledGame.h"
#include "TurnFlow.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace gubra::test {
namespace {

class HeldView : public PlayerView {
  public:
    MessageButton ShowMessage(const Message&) override { return MessageButton::OK; }
    bool HoldComputerMove() { return true; }
};

// The move as the turn flow chose it before the service: the last resort
// first, then the search on the flow's own thread.
ComputerAnswer Direct(const TurnFlow& flow, bool mayResign = true) {
    const std::uint8_t p = flow.Tahy.CurrentPlayer;
    if (mayResign)
        if (const auto resign = flow.LastResortMove()) return {*resign, 0, true};
    Engine engine;
    const EngineResult r =
        engine.Choose(flow.SearchPosition(), flow.Level[p], flow.LastSearchMove(p), nullptr,
                      flow.ProgressOf(p).since, mayResign);
    return {r.move, r.nodes, false};
}

// Positions of the stalled game: its start, its middle, where the
// computers began to circle, and its end, where the last resort applies.
struct Position {
    std::size_t moves;
    Strength strength;
};

void PrintTo(const Position& p, std::ostream* os) {
    *os << p.moves << " moves, level " << int(p.strength);
}

class ServiceMoves : public ::testing::TestWithParam<Position> {};

TEST_P(ServiceMoves, AreTheDirectSearchsMovesAndNodes) {
    GameFile file = StalledGame();
    if (GetParam().moves < file.moves.size()) file.moves.resize(GetParam().moves);
    HeldView view;
    TurnFlow flow(view);
    flow.Computer().ThinkWith([&view] { return view.HoldComputerMove(); });
    flow.MMNactiStandardClick();
    ASSERT_FALSE(ReplayGame(flow, file).has_value());
    ASSERT_TRUE(flow.GameRunning());
    flow.Level[flow.Tahy.CurrentPlayer] = GetParam().strength;
    ComputerService service(2);
    for (const bool mayResign : {true, false}) {
        const ComputerAnswer want = Direct(flow, mayResign);
        const ComputerAnswer got = service.Choose(AskFor(flow, mayResign));
        EXPECT_EQ(got.move, want.move) << "mayResign " << mayResign;
        EXPECT_EQ(got.nodes, want.nodes) << "mayResign " << mayResign;
        EXPECT_EQ(got.resigned, want.resigned) << "mayResign " << mayResign;
    }
    // The flow's own choice goes the same way.
    EXPECT_EQ(ToSearchMove(flow.ChooseComputerMove()), Direct(flow).move);
}

INSTANTIATE_TEST_SUITE_P(
    Stalled, ServiceMoves,
    ::testing::Values(Position{0, Strength::Pokrocily}, Position{0, Strength::Mistr},
                      Position{41, Strength::Pokrocily}, Position{100, Strength::Mistr},
                      Position{100000, Strength::Pokrocily}, Position{100000, Strength::Mistr}),
    [](const ::testing::TestParamInfo<Position>& info) {
        return "After" + std::to_string(info.param.moves) + "Level" +
               std::to_string(int(info.param.strength));
    });

TEST(ComputerService, TheStalledEndIsTheLastResort) {
    HeldView view;
    TurnFlow flow(view);
    flow.Computer().ThinkWith([&view] { return view.HoldComputerMove(); });
    flow.MMNactiStandardClick();
    ASSERT_FALSE(ReplayGame(flow, StalledGame()).has_value());
    ComputerService service(1);
    const ComputerAnswer a = service.Choose(AskFor(flow));
    EXPECT_TRUE(a.resigned);
    EXPECT_EQ(a.nodes, 0u);
    ASSERT_TRUE(flow.LastResortMove().has_value());
    EXPECT_EQ(a.move, *flow.LastResortMove());
    // A hint never gives up.
    EXPECT_FALSE(service.Choose(AskFor(flow, false)).resigned);
}

using gubra::test::Gate;

// A position of the stalled game's first moves: a search of some length.
ComputerAsk GameAsk(Strength strength, std::size_t moves = 100) {
    GameFile file = StalledGame();
    file.moves.resize(moves);
    HeldView view;
    TurnFlow flow(view);
    flow.Computer().ThinkWith([&view] { return view.HoldComputerMove(); });
    flow.MMNactiStandardClick();
    EXPECT_FALSE(ReplayGame(flow, file).has_value());
    flow.Level[flow.Tahy.CurrentPlayer] = strength;
    return AskFor(flow);
}

TEST(ComputerService, StoppedBeforeOrWhileItRunsNeverAnswers) {
    ComputerService service(1);
    Gate gate;
    std::atomic<int> late{0}, answered{0};
    // The only thread is held in the first answer: the second is queued
    // and stopped there.
    service.Go(GameAsk(Strength::Pokrocily), [&](const ComputerAnswer&) { gate.Wait(); });
    ASSERT_TRUE(gate.Reached(std::chrono::seconds(60)));
    const auto queued =
        service.Go(GameAsk(Strength::Mistr), [&](const ComputerAnswer&) { ++late; });
    EXPECT_EQ(service.Waiting(), 1u);
    service.Stop(queued);
    EXPECT_EQ(service.Waiting(), 0u);
    gate.Open();
    // A search stopped once it runs: after Stop returns, its answer has come
    // or never will.
    const auto running =
        service.Go(GameAsk(Strength::Mistr), [&](const ComputerAnswer&) { ++answered; });
    for (int i = 0; i < 10000 && service.Running() == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    service.Stop(running);
    const int after = answered;
    // The thread goes on with the next search, and nothing of the stopped
    // ones comes later.
    const ComputerAnswer next = service.Choose(GameAsk(Strength::Pokrocily));
    EXPECT_NE(next.move.from, NoCell);
    EXPECT_EQ(late, 0);
    EXPECT_EQ(answered, after);
    service.Stop(running); // answered or unknown: ignored
    service.Stop(12345);
}

TEST(ComputerService, ManyAtOnceRunOnThePoolsThreadsAndAllAnswer) {
    ComputerService service(2);
    const ComputerAsk ask = GameAsk(Strength::Pokrocily);
    Engine engine;
    const ComputerAnswer want = Think(engine, ask);
    std::mutex m;
    std::condition_variable cv;
    int done = 0;
    std::size_t mostRunning = 0;
    bool same = true;
    constexpr int Asked = 12;
    for (int i = 0; i < Asked; ++i)
        service.Go(ask, [&](const ComputerAnswer& a) {
            const std::size_t running = service.Running();
            std::lock_guard lock(m);
            mostRunning = std::max(mostRunning, running);
            same = same && a.move == want.move && a.nodes == want.nodes;
            ++done;
            cv.notify_all();
        });
    std::unique_lock lock(m);
    ASSERT_TRUE(cv.wait_for(lock, std::chrono::seconds(120), [&] { return done == Asked; }));
    EXPECT_TRUE(same);
    EXPECT_GE(mostRunning, 1u);
    EXPECT_LE(mostRunning, 2u);
}

TEST(ComputerService, GoneWithSearchesUnderWayAnswersNothing) {
    std::atomic<int> answered{0};
    {
        ComputerService service(2);
        for (int i = 0; i < 6; ++i)
            service.Go(GameAsk(Strength::Mistr), [&](const ComputerAnswer&) { ++answered; });
    }
    const int atEnd = answered;
    EXPECT_LE(atEnd, 6);
    EXPECT_EQ(answered, atEnd);
}

} // namespace
} // namespace gubra::test
