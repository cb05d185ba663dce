// The referee's verdicts: what each move of a table of short games causes,
// and a long game that ends by the last resort and a finish, decided again
// by a bare referee from its moves alone, as a joined window or a watcher
// would follow it.
#include "Referee.h"

#include "GameFile.h"
#include "RefereeEvents.h"
#include "StalledGame.h"
#include "TurnFlow.h"

#include <gtest/gtest.h>

namespace gubra::test {
namespace {

// Lets the computers play and answers every box.
class PlainView : public PlayerView {
  public:
    MessageButton ShowMessage(const Message&) override { return MessageButton::OK; }
    bool HoldComputerMove() { return hold; }
    void MoveMade(int player, const MoveRecord& m) override {
        events.push_back(MoveLine(player, m));
    }
    void PlaceTaken(int player, int place) override { events.push_back(PlaceLine(player, place)); }
    void Resigned(int player) override { events.push_back(ResignLine(player)); }
    void GameOver() override { events.push_back(OverLine()); }
    bool hold = false;
    std::vector<std::string> events;
};

struct Case {
    const char* name;
    bool square;
    int players;
    std::vector<MoveRecord> moves;
    // What the last move caused.
    std::vector<std::string> events;
};

void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

class Verdicts : public ::testing::TestWithParam<Case> {};

TEST_P(Verdicts, OfTheLastMove) {
    const Case& c = GetParam();
    Referee game;
    game.SetPlayerCount(c.players);
    game.Start(c.square);
    GameEvents last;
    for (const MoveRecord& m : c.moves) last = game.Apply(m);
    EXPECT_EQ(EventLines(last), c.events);
    if (!c.events.empty()) {
        EXPECT_EQ(game.Over(), c.events.back() == "over");
    }
}

// Player 1's pieces on the square at (4, 2) and (4, 1), player 3's at
// (13, 15) and (13, 16); on the star player 1 steps from (5, 13).
INSTANTIATE_TEST_SUITE_P(
    Moves, Verdicts,
    ::testing::Values(
        Case{"first", true, 2, {{4, 2, 5, 3}}, {"move 1 4 2 5 3", "turn 3"}},
        Case{"reply", true, 2, {{4, 2, 5, 3}, {13, 15, 12, 14}}, {"move 3 13 15 12 14", "turn 1"}},
        Case{"onwards",
             true,
             2,
             {{4, 2, 5, 3}, {13, 15, 12, 14}, {5, 3, 6, 4}},
             {"move 1 5 3 6 4", "turn 3"}},
        // Back where his last move came from: he resigns; the other plays on.
        Case{"reversal",
             true,
             2,
             {{4, 2, 5, 3}, {13, 15, 12, 14}, {5, 3, 4, 2}},
             {"move 1 5 3 4 2", "resign 1", "turn 3"}},
        // Reversing an older move of his own is a move like any other.
        Case{"older",
             true,
             2,
             {{4, 2, 5, 3}, {13, 15, 12, 14}, {5, 2, 6, 3}, {12, 14, 11, 13}, {5, 3, 4, 2}},
             {"move 1 5 3 4 2", "turn 3"}},
        Case{
            "alone", true, 1, {{4, 2, 5, 3}, {5, 3, 4, 2}}, {"move 1 5 3 4 2", "resign 1", "over"}},
        Case{"both",
             true,
             2,
             {{4, 2, 5, 3}, {13, 15, 12, 14}, {5, 3, 4, 2}, {12, 14, 13, 15}},
             {"move 3 12 14 13 15", "resign 3", "over"}},
        // Refused: nothing happens, the turn stays.
        Case{"illegal", true, 2, {{4, 2, 9, 9}}, {}},
        Case{"not his", true, 2, {{13, 15, 12, 14}}, {}},
        Case{"after the end", true, 1, {{4, 2, 5, 3}, {5, 3, 4, 2}, {4, 1, 5, 2}}, {}}),
    [](const auto& info) {
        std::string n = info.param.name;
        for (char& ch : n)
            if (ch == ' ') ch = '_';
        return n;
    });

TEST(RefereeGame, ARefusedMoveChangesNothing) {
    Referee game;
    game.SetPlayerCount(2);
    game.Start(true);
    const auto pieces = game.Board().Pieces;
    EXPECT_EQ(game.Check({4, 2, 9, 9}), MoveFault::Illegal);
    EXPECT_EQ(game.Check({13, 15, 12, 14}), MoveFault::NoPiece);
    EXPECT_EQ(game.Check({0, 2, 5, 3}), MoveFault::FromOutside);
    EXPECT_EQ(game.Check({4, 2, 17, 3}), MoveFault::ToOutside);
    EXPECT_EQ(game.Check({4, 2, 4, 2}), MoveFault::Illegal) << "only a computer stays put";
    EXPECT_TRUE(game.Apply({4, 2, 9, 9}).empty());
    EXPECT_TRUE(game.Board().Pieces == pieces);
    EXPECT_TRUE(game.History().empty());
    EXPECT_EQ(game.ToMove(), 1);
}

// The stalled game played on by its computers: the blocker gives up by his
// last resort, the other finishes and the game is over. A bare referee given
// the same moves decides the same, in the same order.
TEST(RefereeGame, TheLastResortAndTheFinishDecidedAgainFromTheMoves) {
    const GameFile file = StalledGame();
    PlainView view;
    TurnFlow flow(view);
    flow.Computer().ThinkWith([&view] { return view.HoldComputerMove(); });
    flow.MMNactiStandardClick();
    view.hold = true;
    ASSERT_FALSE(ReplayGame(flow, file).has_value());
    const std::size_t replayed = view.events.size();
    view.hold = false;
    flow.HraPocitac();
    ASSERT_FALSE(flow.GameRunning());

    Referee game;
    game.SetPlayerCount(flow.Tahy.PlayerCount);
    for (int p = 1; p <= 4; ++p) game.SetSeat(p, flow.Kind(p));
    game.Start(flow.Tahy.IsSquareBoard());
    std::vector<std::string> decided;
    for (const PlayedMove& m : flow.History) {
        ASSERT_EQ(game.ToMove(), m.player) << decided.size();
        for (const std::string& line : EventLines(game.Apply(m.move)))
            if (line.rfind("turn ", 0) != 0) decided.push_back(line);
    }
    EXPECT_EQ(decided, view.events);
    const std::vector<std::string> end(view.events.end() - 1, view.events.end());
    EXPECT_EQ(end, std::vector<std::string>{"over"});
    EXPECT_GT(view.events.size(), replayed);
    EXPECT_TRUE(game.Over());
    EXPECT_EQ(game.Places(), flow.Place);
}

} // namespace
} // namespace gubra::test
