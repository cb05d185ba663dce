// The last move's line and the hint hold for the position they were made
// for: the next move, a take-back and a new game leave them behind.
#include "BoardMarks.h"
#include "RecordingView.h"

#include <gtest/gtest.h>

namespace gubra::test {
namespace {

class MarkingView : public RecordingView {
  public:
    const TurnFlow* flow = nullptr;
    BoardMarks lines;
    void MoveMade(int player, const MoveRecord& m) override {
        RecordingView::MoveMade(player, m);
        lines.Moved(*flow, player);
    }
};

// A person (1) against the computer (3) on the square.
class Lines : public ::testing::Test {
  protected:
    MarkingView view;
    TurnFlow flow{view};
    void SetUp() override {
        view.flow = &flow;
        flow.MMNactiStandardClick();
        flow.ChooseSettings(true, 2);
        flow.SetComputer(3, true);
        flow.MMNovaHraClick();
    }
    void Enter(const MoveRecord& m) {
        ASSERT_TRUE(flow.Entry.SelectCell(m.FromX, m.FromY));
        flow.Entry.HraClovek(m.ToX, m.ToY);
    }
};

TEST_F(Lines, FollowTheMovesAndGoWithATakeBackOrANewGame) {
    EXPECT_TRUE(view.lines.LastPath(flow).empty());
    Enter(flow.Game().RulesMove());
    // The computer answered: his is the last move's line.
    ASSERT_EQ(flow.Tahy.CurrentPlayer, 1);
    const MoveRecord reply = flow.History.back().move;
    std::vector<CellPos> path = view.lines.LastPath(flow);
    ASSERT_GE(path.size(), 2u);
    EXPECT_EQ(path.front(), (CellPos{reply.FromX, reply.FromY}));
    EXPECT_EQ(path.back(), (CellPos{reply.ToX, reply.ToY}));
    EXPECT_EQ(view.lines.LastPlayer(), 3);

    // A hint, gone when another piece is chosen.
    const MoveRecord hint = flow.Game().RulesMove();
    view.lines.ShowHint(flow, hint);
    ASSERT_FALSE(view.lines.Hint(flow).empty());
    view.lines.Selected({hint.FromX, hint.FromY});
    EXPECT_FALSE(view.lines.Hint(flow).empty());
    view.lines.Selected({hint.FromX == 1 ? 2 : 1, 1});
    EXPECT_TRUE(view.lines.Hint(flow).empty());

    // Taken back: no line, nor a hint found before.
    view.lines.ShowHint(flow, hint);
    flow.MMZpetTahClick();
    EXPECT_TRUE(view.lines.LastPath(flow).empty());
    EXPECT_TRUE(view.lines.Hint(flow).empty());

    // Another move to the same count of moves: its own line, not the old.
    const MoveRecord own{5, 1, 6, 1};
    ASSERT_TRUE(flow.Game().IsLegal(own));
    Enter(own);
    const MoveRecord second = flow.History.back().move;
    path = view.lines.LastPath(flow);
    ASSERT_GE(path.size(), 2u);
    EXPECT_EQ(path.back(), (CellPos{second.ToX, second.ToY}));

    flow.MMUkoncitHraClick(true);
    flow.MMNovaHraClick();
    EXPECT_TRUE(view.lines.LastPath(flow).empty());
}

} // namespace
} // namespace gubra::test
