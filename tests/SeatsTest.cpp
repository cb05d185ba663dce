// The game asks the seat whose turn it is: a person here enters his move,
// the computer thinks (now, or later through its thinker), a player
// elsewhere sends his, and the turn order is the same whoever sits where.
#include "RecordingView.h"
#include "Transcript.h"
#include "TurnFlow.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <string>
#include <vector>

namespace gubra::test {
namespace {

// Four on the square: 1 a person here, 2 and 4 the computer, 3 elsewhere.
class Seats : public ::testing::Test {
  protected:
    RecordingView view;
    TurnFlow flow{view};
    std::vector<int> asked; // the computer seats asked, in order
    std::vector<int> later; // the seats whose thinker keeps the turn
    std::vector<std::string> handed;
    bool away = false;

    void SetUp() override {
        flow.Computer().ThinkWith([this] {
            const int p = flow.Tahy.CurrentPlayer;
            asked.push_back(p);
            return std::find(later.begin(), later.end(), p) != later.end();
        });
        flow.People().DecideElsewhere(
            [this] { return away; },
            [this](int p, const MoveRecord& m) { handed.push_back(MoveLine(p, m)); });
        flow.MMNactiStandardClick();
        flow.ChooseSettings(true, 4);
        for (int p : {2, 3, 4}) flow.SetComputer(p, true);
        flow.SetElsewhere(3);
        flow.SetTakeBack(false);
    }
    // The move the rules' computer would make for the player to move.
    MoveRecord AnyMove() const { return flow.Game().RulesMove(); }
    void Enter(const MoveRecord& m) {
        ASSERT_TRUE(flow.Entry.SelectCell(m.FromX, m.FromY));
        flow.Entry.HraClovek(m.ToX, m.ToY);
    }
};

TEST_F(Seats, EachKindIsAskedInTurnAndBringsItsMoveItsOwnWay) {
    later = {2};
    flow.MMNovaHraClick();
    EXPECT_EQ(flow.SeatOf(1).Kind(), SeatKind::Person);
    EXPECT_EQ(flow.SeatOf(2).Kind(), SeatKind::Computer);
    EXPECT_EQ(flow.SeatOf(3).Kind(), SeatKind::Elsewhere);
    // The person's turn: nobody thinks, his entry brings the move.
    EXPECT_TRUE(asked.empty());
    ASSERT_TRUE(flow.InputAllowed());
    const MoveRecord first = AnyMove();
    Enter(first);

    // Seat 2's thinker keeps the turn: nothing is played until it answers.
    EXPECT_EQ(asked, std::vector<int>{2});
    EXPECT_EQ(view.events.size(), 1u);
    EXPECT_EQ(flow.Tahy.CurrentPlayer, 2);
    const MoveRecord second = AnyMove();
    flow.ContinueComputerTurns(flow.GameNumber(), second);

    // Seat 3 is elsewhere: nobody here is asked, the network's move plays.
    EXPECT_EQ(asked, std::vector<int>{2});
    EXPECT_EQ(flow.Tahy.CurrentPlayer, 3);
    EXPECT_FALSE(flow.InputAllowed());
    const MoveRecord third = AnyMove();
    ASSERT_EQ(flow.PlayRecordedMove(third), MoveFault::None);

    // Seat 4 thinks on the spot, and the turn comes back to the person.
    EXPECT_EQ(asked, (std::vector<int>{2, 4}));
    ASSERT_EQ(view.events.size(), 4u);
    EXPECT_EQ(view.events[0], MoveLine(1, first));
    EXPECT_EQ(view.events[1], MoveLine(2, second));
    EXPECT_EQ(view.events[2], MoveLine(3, third));
    EXPECT_EQ(flow.Tahy.CurrentPlayer, 1);
    EXPECT_TRUE(flow.InputAllowed());
    EXPECT_TRUE(handed.empty());
    EXPECT_TRUE(view.messages.empty());
}

TEST_F(Seats, ALateAnswerFindsItsTurnGoneAndChangesNothing) {
    later = {2};
    flow.MMNovaHraClick();
    const std::uint64_t game = flow.GameNumber();
    Enter(AnyMove());
    const MoveRecord answer = AnyMove();
    flow.ContinueComputerTurns(game, answer);
    ASSERT_EQ(flow.PlayRecordedMove(AnyMove()), MoveFault::None);
    ASSERT_EQ(flow.Tahy.CurrentPlayer, 1);
    const std::size_t made = view.events.size();
    // The same answer again, at the person's turn, and one for a game
    // that has been ended and started anew.
    flow.ContinueComputerTurns(game, answer);
    EXPECT_EQ(view.events.size(), made);
    EXPECT_TRUE(flow.InputAllowed());
    flow.MMUkoncitHraClick(true);
    flow.MMNovaHraClick();
    const std::size_t started = view.events.size();
    flow.ContinueComputerTurns(game, answer);
    EXPECT_EQ(view.events.size(), started);
    EXPECT_EQ(flow.Tahy.CurrentPlayer, 1);
}

TEST_F(Seats, APersonsMoveGoesToBeDecidedOnlyWhileTheGameIsDecidedElsewhere) {
    later = {2, 4};
    away = true;
    flow.MMNovaHraClick();
    const MoveRecord first = AnyMove();
    Enter(first);
    // Away: handed over, the board waits, and no computer is asked.
    EXPECT_EQ(handed, std::vector<std::string>{MoveLine(1, first)});
    EXPECT_TRUE(view.events.empty());
    EXPECT_TRUE(asked.empty());
    EXPECT_FALSE(flow.InputAllowed());
    ASSERT_EQ(flow.PlayConfirmedMove(first), MoveFault::None);
    EXPECT_EQ(view.events, std::vector<std::string>{MoveLine(1, first)});
    EXPECT_EQ(asked, std::vector<int>{2});

    // The game is decided here again: the next move is played at once.
    away = false;
    flow.ContinueComputerTurns(flow.GameNumber(), AnyMove());
    ASSERT_EQ(flow.PlayRecordedMove(AnyMove()), MoveFault::None);
    flow.ContinueComputerTurns(flow.GameNumber(), AnyMove());
    ASSERT_TRUE(flow.InputAllowed());
    const MoveRecord again = AnyMove();
    Enter(again);
    EXPECT_EQ(handed.size(), 1u);
    ASSERT_EQ(view.events.size(), 5u);
    EXPECT_EQ(view.events[4], MoveLine(1, again));
}

} // namespace
} // namespace gubra::test
