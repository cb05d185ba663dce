// The computers' last resort, on a game that stalled: game 5 of the square
// match between Mistr and Pokročilý at seed 7, saved when it reached the
// move limit. Each player had one piece left at home, in the other's camp,
// and both circled in the middle for almost a thousand moves.
#include "GameFile.h"
#include "StalledGame.h"
#include "TurnFlow.h"

#include <gtest/gtest.h>

namespace gubra::test {
namespace {

// Lets the computers move, answers every box, and stops them after a
// number of moves.
class CountingView : public PlayerView {
  public:
    explicit CountingView(int limit) : limit_(limit) {}
    MessageButton ShowMessage(const Message&) override { return MessageButton::OK; }
    bool HoldComputerMove() { return hold || replayed_ >= limit_; }
    void MoveMade(int player, const MoveRecord&) override {
        ++replayed_;
        ++moves[std::size_t(player)];
    }
    void Resigned(int player) override {
        resigned.push_back(player);
        movesToResign = moves[std::size_t(player)];
    }
    void PlaceTaken(int player, int place) override { places.push_back({player, place}); }
    void Reset() {
        replayed_ = 0;
        moves = {};
    }
    bool hold = false;
    std::array<int, 5> moves{};
    std::vector<int> resigned;
    int movesToResign = -1;
    std::vector<std::pair<int, int>> places;

  private:
    int limit_;
    int replayed_ = 0;
};

// The game as it was saved: Pokročilý (1) and Mistr (3) have both gone far
// beyond the last resort's count without progress, and each keeps the other
// from finishing. The first to move, player 1, gives up by reversing his
// last move; his pieces then fill the cells they hold, and Mistr finishes.
TEST(LastResort, TheStalledGameEndsTheBlockerResignsAndTheOtherFinishes) {
    const GameFile file = StalledGame();
    CountingView view(400);
    TurnFlow flow(view);
    flow.Computer().ThinkWith([&view] { return view.HoldComputerMove(); });
    flow.MMNactiStandardClick();
    // Replayed with the computers held back, to look at the stall first.
    view.hold = true;
    ASSERT_FALSE(ReplayGame(flow, file).has_value());
    const std::uint8_t p = flow.Tahy.CurrentPlayer;
    ASSERT_EQ(p, 1);
    EXPECT_GE(flow.ProgressOf(1).since, LastResortMoves);
    EXPECT_GE(flow.ProgressOf(3).since, LastResortMoves);
    EXPECT_TRUE(Engine::KeepsFromFinishing(flow.SearchPosition(), 1));
    EXPECT_TRUE(Engine::KeepsFromFinishing(flow.SearchPosition(), 3));
    view.Reset();
    view.hold = false;
    flow.HraPocitac();
    ASSERT_EQ(view.resigned, std::vector<int>{1});
    EXPECT_LE(view.movesToResign, LastResortMoves);
    ASSERT_EQ(view.places.size(), 1u);
    EXPECT_EQ(view.places[0], (std::pair<int, int>{3, 1}));
    EXPECT_FALSE(flow.GameRunning());
}

// From where the stall began, with the counts of the game as recorded: the
// computers no longer circle, and nobody needs the last resort.
TEST(LastResort, FromWhereTheyBeganToCircleBothFinish) {
    GameFile file = StalledGame();
    file.moves.resize(100);
    CountingView view(1000);
    TurnFlow flow(view);
    flow.Computer().ThinkWith([&view] { return view.HoldComputerMove(); });
    flow.MMNactiStandardClick();
    ASSERT_FALSE(ReplayGame(flow, file).has_value());
    EXPECT_TRUE(view.resigned.empty());
    ASSERT_EQ(view.places.size(), 2u);
    EXPECT_FALSE(flow.GameRunning());
}

} // namespace
} // namespace gubra::test
