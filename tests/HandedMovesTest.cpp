// A person's moves decided elsewhere: handed to the view before they are
// played, asked about first when they resign, played when they come back;
// the other seats' moves come from outside; take-back switched off.
#include "MenuState.h"
#include "RecordingView.h"
#include "TurnFlow.h"

#include <gtest/gtest.h>

namespace gubra::test {
namespace {

using MI = MenuItem;

class HandingView : public RecordingView {
  public:
    std::vector<std::string> handed;
    void HandOverMove(int player, const MoveRecord& m) {
        handed.push_back(std::to_string(player) + " " + std::to_string(m.FromX) + " " +
                         std::to_string(m.FromY) + " " + std::to_string(m.ToX) + " " +
                         std::to_string(m.ToY));
    }
    // The other seats wait for their moves from outside.
    bool HoldComputerMove() { return true; }
};

// Two players: seat 1 a person here, seat 3 played elsewhere.
class Handed : public ::testing::Test {
  protected:
    HandingView view;
    TurnFlow flow{view};
    void SetUp() override {
        flow.Computer().ThinkWith([this] { return view.HoldComputerMove(); });
        flow.People().DecideElsewhere(
            [] { return true; }, [this](int p, const MoveRecord& m) { view.HandOverMove(p, m); });
        flow.MMNactiStandardClick();
        flow.ChooseSettings(true, 2);
        flow.SetComputer(3, true);
        flow.SetTakeBack(false);
        flow.MMNovaHraClick();
    }
    void Click(int fx, int fy, int tx, int ty) {
        ASSERT_TRUE(flow.InputAllowed());
        ASSERT_TRUE(flow.Entry.SelectCell(fx, fy));
        flow.Entry.HraClovek(tx, ty);
    }
};

TEST_F(Handed, MoveGoesAwayAndIsPlayedWhenItComesBack) {
    Click(5, 1, 6, 1);
    EXPECT_EQ(view.handed, std::vector<std::string>{"1 5 1 6 1"});
    // Nothing moved, the selection is gone, and no second move goes out.
    EXPECT_EQ(flow.Tahy.Occupied[5][1], 1);
    EXPECT_EQ(flow.Tahy.Occupied[6][1], 0);
    EXPECT_TRUE(view.events.empty());
    EXPECT_EQ(flow.Entry.SelX, 0);
    EXPECT_FALSE(flow.InputAllowed());
    flow.Entry.FormKeyDown(0); // ignored while the move is away
    EXPECT_EQ(flow.PlayConfirmedMove({5, 1, 6, 1}), MoveFault::None);
    EXPECT_EQ(view.events, std::vector<std::string>{"move 1 5 1 6 1"});
    EXPECT_EQ(view.handed.size(), 1u);
    EXPECT_EQ(flow.Tahy.CurrentPlayer, 3);
    // The other seat's move arrives from outside; the person's turn again,
    // and no take-back offered though he is the only person.
    EXPECT_EQ(flow.PlayRecordedMove({12, 16, 11, 16}), MoveFault::None);
    EXPECT_EQ(flow.Tahy.CurrentPlayer, 1);
    EXPECT_TRUE(flow.InputAllowed());
    EXPECT_FALSE(MenuState::Of(flow).Enabled(MI::MMZpetTah));
    EXPECT_FALSE(MenuState::Of(flow).Enabled(MI::MMVpredTah));
    EXPECT_TRUE(view.messages.empty());
}

TEST_F(Handed, RefusedMoveGivesTheTurnBack) {
    Click(5, 1, 6, 1);
    ASSERT_FALSE(flow.InputAllowed());
    flow.HandedOverMoveRefused();
    EXPECT_TRUE(flow.InputAllowed());
    Click(4, 2, 5, 3);
    EXPECT_EQ(view.handed.back(), "1 4 2 5 3");
}

TEST_F(Handed, ReversingMoveIsAskedOnceBeforeItGoes) {
    Click(5, 1, 6, 1);
    flow.PlayConfirmedMove({5, 1, 6, 1});
    flow.PlayRecordedMove({12, 16, 11, 16});
    // Storno: nothing goes and nothing moves.
    view.answers = {MessageButton::Storno};
    Click(6, 1, 5, 1);
    EXPECT_EQ(view.messages, std::vector<std::string>{"confirm: resigns? 1 HRÁČ1"});
    EXPECT_EQ(view.handed.size(), 1u);
    EXPECT_EQ(flow.Tahy.Occupied[6][1], 1);
    EXPECT_TRUE(flow.InputAllowed());
    // OK: it goes, and comes back a resignation without a second question.
    Click(6, 1, 5, 1);
    EXPECT_EQ(view.messages.size(), 2u);
    EXPECT_EQ(view.handed.back(), "1 6 1 5 1");
    EXPECT_EQ(flow.PlayConfirmedMove({6, 1, 5, 1}), MoveFault::None);
    EXPECT_EQ(view.messages.size(), 2u);
    EXPECT_EQ(flow.Place[1], -1);
    EXPECT_EQ(view.events.back(), "resign 1");
}

} // namespace
} // namespace gubra::test
