// Settings, new and ended games, turn order, places, resignations and
// take-back, run through the turn flow with a recording view.
#include "TurnFlow.h"
#include "BoardFixtures.h"
#include "MenuState.h"
#include "RecordingView.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace gubra::test {
namespace {

using MI = MenuItem;

class Flow : public ::testing::Test {
  protected:
    RecordingView view;
    TurnFlow flow{view};
    void SetUp() override { flow.MMNactiStandardClick(); }

    // Chooses board and players as the settings menu would.
    void Settings(bool square, int players) { flow.ChooseSettings(square, players); }
    // The current (human) player moves his piece from one cell to another.
    void Human(int fx, int fy, int tx, int ty) {
        ASSERT_TRUE(flow.InputAllowed());
        ASSERT_TRUE(flow.Entry.SelectCell(fx, fy)) << fx << "," << fy;
        const auto before = view.events.size();
        flow.Entry.HraClovek(tx, ty);
        ASSERT_GT(view.events.size(), before) << "move refused: " << tx << "," << ty;
    }
};

// The first step of the player to move that the rules allow and that does
// not take back his last move.
MoveRecord AnyStep(const TurnFlow& f) {
    const UnitTahy& t = f.Tahy;
    const int p = t.CurrentPlayer;
    for (int i = 1; i <= t.PieceCount; ++i)
        for (std::uint8_t d = 1; d <= t.DirectionCount; ++d) {
            const CellPos a = t.Pieces[std::size_t(p)][std::size_t(i)];
            std::int32_t nx = 0, ny = 0;
            if (t.StepTarget(d, a.x, a.y, nx, ny) && f.Game().IsLegal({a.x, a.y, nx, ny}) &&
                !f.Game().ReversesLast(p, {a.x, a.y, nx, ny}))
                return {a.x, a.y, nx, ny};
        }
    ADD_FAILURE() << "player " << p << " has no step";
    return {};
}

// The player to move takes his last move back: he resigns.
MoveRecord BackAgain(const TurnFlow& f) {
    const MoveRecord last = *f.Tahy.LastMoves[f.Tahy.CurrentPlayer].LastMove;
    return {last.ToX, last.ToY, last.FromX, last.FromY};
}

TEST_F(Flow, StandardSettingsAfterStartUp) {
    EXPECT_TRUE(MenuState::Of(flow).Checked(MI::MMDeskaCtverec));
    EXPECT_FALSE(MenuState::Of(flow).Checked(MI::MMDeskaHvezda));
    EXPECT_TRUE(MenuState::Of(flow).Checked(MI::MMHraci4));
    EXPECT_FALSE(MenuState::Of(flow).Checked(MI::MMHraci3));
    EXPECT_FALSE(MenuState::Of(flow).Enabled(MI::MMHraci3));
    EXPECT_TRUE(MenuState::Of(flow).Enabled(MI::MMHraci2));
    EXPECT_TRUE(MenuState::Of(flow).Enabled(MI::MMHraci1));
    EXPECT_TRUE(MenuState::Of(flow).Enabled(MI::MMNovaHra));
    EXPECT_FALSE(MenuState::Of(flow).Enabled(MI::MMUkoncitHra));
    EXPECT_FALSE(MenuState::Of(flow).Enabled(MI::MMZpetTah));
    EXPECT_EQ(flow.Tahy.PlayerCount, 4);
    EXPECT_EQ(flow.PlayerName(1), "HRÁČ1");
    EXPECT_EQ(flow.PlayerName(4), "HRÁČ4");
    EXPECT_EQ(flow.Tag, BoardShape::None);
}

TEST_F(Flow, BoardChoiceKeepsThePlayerCountValid) {
    struct Step {
        MI click;
        int players;
        bool enabled2, enabled3, enabled4;
    };
    const Step steps[] = {
        {MI::MMDeskaHvezda, 3, false, true, false}, // four players become three
        {MI::MMDeskaCtverec, 4, true, false, true}, // and back to four
        {MI::MMHraci2, 2, true, false, true},
        {MI::MMDeskaHvezda, 3, false, true, false}, // two become three
        {MI::MMHraci1, 1, false, true, false},
        {MI::MMDeskaCtverec, 1, true, false, true}, // one player survives
        {MI::MMDeskaHvezda, 1, false, true, false},
    };
    for (const Step& s : steps) {
        if (s.click == MI::MMDeskaHvezda || s.click == MI::MMDeskaCtverec)
            ChooseFromMenu(flow, s.click);
        else
            ChooseFromMenu(flow, s.click);
        EXPECT_EQ(flow.Tahy.PlayerCount, s.players) << MenuItemName(s.click);
        EXPECT_EQ(MenuState::Of(flow).Enabled(MI::MMHraci2), s.enabled2);
        EXPECT_EQ(MenuState::Of(flow).Enabled(MI::MMHraci3), s.enabled3);
        EXPECT_EQ(MenuState::Of(flow).Enabled(MI::MMHraci4), s.enabled4);
        EXPECT_TRUE(MenuState::Of(flow).Enabled(MI::MMHraci1));
        // "Počítač hraje za" offers exactly the seats that take part.
        const MI seats[] = {MI::MMPocitac1, MI::MMPocitac2, MI::MMPocitac3, MI::MMPocitac4};
        for (int p = 1; p <= 4; ++p)
            EXPECT_EQ(MenuState::Of(flow).Enabled(seats[p - 1]),
                      p == 1 || (p == 3 && s.players >= 2) || (p == 2 && s.players >= 3) ||
                          (p == 4 && s.players == 4))
                << MenuItemName(s.click) << " seat " << p;
    }
    flow.MMNactiStandardClick();
    EXPECT_TRUE(MenuState::Of(flow).Enabled(MI::MMPocitac4));
}

// The standard settings' strength is Pokročilý, which finishes its games.
TEST_F(Flow, OneStrengthForEveryComputerSeat) {
    EXPECT_EQ(flow.ChosenStrength(), Strength::Pokrocily);
    for (int p = 1; p <= 4; ++p) EXPECT_EQ(flow.Level[p], Strength::Pokrocily);
    flow.MMSilaClick(Strength::Mistr);
    EXPECT_EQ(flow.ChosenStrength(), Strength::Mistr);
    for (int p = 1; p <= 4; ++p) EXPECT_EQ(flow.Level[p], Strength::Mistr);
    flow.MMNovaHraClick();
    flow.MMSilaClick(Strength::Zacatecnik); // refused during a game
    EXPECT_EQ(flow.Level[1], Strength::Mistr);
    flow.MMUkoncitHraClick();
    flow.MMSilaClick(Strength::NoReverse); // a yardstick is never chosen
    EXPECT_EQ(flow.ChosenStrength(), Strength::Pokrocily);
    flow.MMSilaClick(Strength::Zacatecnik);
    EXPECT_EQ(flow.Level[2], Strength::Zacatecnik);
    flow.MMNactiStandardClick();
    EXPECT_EQ(flow.ChosenStrength(), Strength::Pokrocily);
    EXPECT_EQ(flow.Level[4], Strength::Pokrocily);
}

// Before a player's first move there is no previous move at all, not a
// made-up one: nothing can reverse it, and the search is told there is none.
TEST_F(Flow, NoPreviousMoveIsNone) {
    flow.MMNovaHraClick();
    for (int p = 1; p <= 4; ++p) {
        EXPECT_FALSE(flow.Tahy.LastMoves[p].LastMove);
        EXPECT_FALSE(flow.Tahy.LastMoves[p].PrevMove);
        EXPECT_EQ(flow.LastSearchMove(std::uint8_t(p)), (SearchMove{NoCell, NoCell}));
    }
    Human(4, 2, 5, 3);
    EXPECT_EQ(flow.Tahy.LastMoves[1].LastMove, (MoveRecord{4, 2, 5, 3}));
    EXPECT_FALSE(flow.Tahy.LastMoves[1].PrevMove);
}

// The results go by place: those who resigned (the first to resign last),
// then anybody still playing; moves are counted from the game's record. (The
// finishers' places come first: FinishTest.)
TEST_F(Flow, ResultsByPlace) {
    Settings(false, 3);
    flow.MMNovaHraClick();
    const auto play = [&](const MoveRecord& m) {
        ASSERT_EQ(flow.PlayRecordedMove(m), MoveFault::None);
    };
    // Everybody steps twice; then 1 steps back and resigns, 2 steps on, and
    // 3 steps back and resigns.
    for (int k = 0; k < 6; ++k) play(AnyStep(flow));
    play(BackAgain(flow));
    play(AnyStep(flow));
    play(BackAgain(flow));
    ASSERT_TRUE(flow.GameRunning());
    struct Row {
        int player, place, moves;
        bool resigned;
    };
    const Row rows[] = {{3, 2, 3, true}, {1, 3, 3, true}, {2, 0, 3, false}};
    const auto r = flow.Results();
    ASSERT_EQ(r.size(), std::size(rows));
    for (std::size_t i = 0; i < r.size(); ++i) {
        EXPECT_EQ(r[i].player, rows[i].player) << i;
        EXPECT_EQ(r[i].place, rows[i].place) << i;
        EXPECT_EQ(r[i].moves, rows[i].moves) << i;
        EXPECT_EQ(r[i].resigned, rows[i].resigned) << i;
    }
}

TEST_F(Flow, NewAndEndedGame) {
    flow.MMNovaHraClick();
    EXPECT_EQ(flow.Tag, BoardShape::Square);
    EXPECT_FALSE(MenuState::Of(flow).Enabled(MI::MMNastaveni));
    EXPECT_FALSE(MenuState::Of(flow).Enabled(MI::MMNovaHra));
    EXPECT_TRUE(MenuState::Of(flow).Enabled(MI::MMUkoncitHra));
    EXPECT_EQ(view.cursor, CursorShape::PointingHand);
    EXPECT_EQ(view.paints, 1);

    view.answers = {MessageButton::Storno};
    flow.MMUkoncitHraClick();
    EXPECT_EQ(view.messages.back(), "confirm: end game?");
    EXPECT_EQ(flow.Tag, BoardShape::Square);

    flow.MMUkoncitHraClick();
    EXPECT_EQ(flow.Tag, BoardShape::None);
    EXPECT_TRUE(MenuState::Of(flow).Enabled(MI::MMNastaveni));
    EXPECT_TRUE(MenuState::Of(flow).Enabled(MI::MMNovaHra));
    EXPECT_FALSE(MenuState::Of(flow).Enabled(MI::MMUkoncitHra));
    EXPECT_EQ(view.cursor, CursorShape::Arrow);
    EXPECT_EQ(view.paints, 2);
}

// The title names whose turn it is, through moves, computers, take-back and
// the end of the game.
TEST_F(Flow, TitleNamesThePlayerToMove) {
    flow.SetNames({"", "ALFA", "BETA", "GAMA", "DELTA"});
    view.titles.clear();
    for (int p = 2; p <= 4; ++p) flow.SetComputer(p, true);
    flow.MMNovaHraClick();
    const std::string turn;
    ASSERT_EQ(view.titles, std::vector<std::string>{turn + "ALFA"});
    Human(4, 2, 5, 3); // the three computers answer at once here
    EXPECT_EQ(view.titles, (std::vector<std::string>{turn + "ALFA", turn + "BETA", turn + "GAMA",
                                                     turn + "DELTA", turn + "ALFA"}));
    view.titles.clear();
    flow.MMZpetTahClick();
    // Back through each computer to the human: the title follows.
    EXPECT_EQ(view.titles, (std::vector<std::string>{turn + "DELTA", turn + "GAMA", turn + "BETA",
                                                     turn + "ALFA"}));
    view.titles.clear();
    flow.MMUkoncitHraClick();
    EXPECT_EQ(view.titles, std::vector<std::string>{"-"});
    EXPECT_EQ(flow.TitlePlayer(), 0);
}

TEST_F(Flow, ViewItemsToggleAndPossibleMovesFollowTheSelection) {
    ChooseFromMenu(flow, MI::MMMozneTahy);
    ChooseFromMenu(flow, MI::MMAnimace);
    ChooseFromMenu(flow, MI::MMAnimace);
    EXPECT_TRUE(MenuState::Of(flow).Checked(MI::MMMozneTahy));
    EXPECT_FALSE(MenuState::Of(flow).Checked(MI::MMAnimace));
    ChooseFromMenu(flow, MI::MMNovaHra); // not one of them: nothing
    EXPECT_TRUE(flow.PossibleMoves().empty()) << "no game";
    flow.MMNovaHraClick();
    EXPECT_TRUE(flow.PossibleMoves().empty()) << "nothing selected";
    ASSERT_TRUE(flow.Entry.SelectCell(4, 2));
    std::vector<CellPos> legal;
    for (int x = 1; x <= 16; ++x)
        for (int y = 1; y <= 16; ++y)
            if (flow.Game().IsLegal({4, 2, x, y})) legal.push_back({x, y});
    std::vector<CellPos> marks = flow.PossibleMoves();
    auto order = [](CellPos a, CellPos b) { return a.x != b.x ? a.x < b.x : a.y < b.y; };
    std::sort(marks.begin(), marks.end(), order);
    EXPECT_EQ(marks, legal);
    flow.MMUkoncitHraClick();
    flow.MMNactiStandardClick();
    EXPECT_FALSE(MenuState::Of(flow).Checked(MI::MMMozneTahy)) << "the standard look";
}

class RecordingListener : public GameListener {
  public:
    std::vector<std::string> heard;
    void GameStarted() override { heard.push_back("started"); }
    void MoveMade(int p, const MoveRecord& m) override {
        heard.push_back("move " + std::to_string(p) + " " + std::to_string(m.ToX) + "," +
                        std::to_string(m.ToY));
    }
    void MovesTakenBack(std::size_t kept) override {
        heard.push_back("kept " + std::to_string(kept));
    }
    void PlaceTaken(int p, int place) override {
        heard.push_back("place " + std::to_string(p) + " " + std::to_string(place));
    }
    void Resigned(int p) override { heard.push_back("resign " + std::to_string(p)); }
    void GameEnded() override { heard.push_back("ended"); }
};

// A listener beside the view hears every change of the game once it has
// happened, take-backs included; one that stopped hears nothing more.
TEST_F(Flow, ListenersFollowTheGame) {
    RecordingListener ear, gone;
    flow.Listen(ear);
    flow.Listen(ear); // once is enough
    flow.Listen(gone);
    Settings(true, 2);
    flow.MMSilaClick(Strength::Zacatecnik);
    flow.SetComputer(3, true);
    flow.MMNovaHraClick();
    flow.StopListening(gone);
    Human(5, 1, 6, 1);
    ASSERT_EQ(flow.History.size(), 2u);
    const std::string computer = ear.heard.back();
    flow.MMZpetTahClick();
    Human(4, 2, 5, 3);
    view.answers = {MessageButton::OK};
    flow.MMUkoncitHraClick();
    const std::string second = ear.heard[ear.heard.size() - 2];
    const std::vector<std::string> expected{"started", "move 1 6,1", computer, "kept 1",
                                            "kept 0",  "move 1 5,3", second,   "ended"};
    EXPECT_EQ(ear.heard, expected);
    EXPECT_EQ(gone.heard, std::vector<std::string>{"started"});
    // Places and resignations, told as the view is told them.
    flow.MMNactiStandardClick();
    Settings(true, 2);
    flow.MMNovaHraClick();
    ear.heard.clear();
    Human(5, 1, 6, 1);
    Human(12, 16, 11, 16);
    ASSERT_EQ(flow.PlayRecordedMove({6, 1, 5, 1}), MoveFault::None);
    EXPECT_EQ(ear.heard.back(), "resign 1");
    flow.StopListening(ear);
}

// The position after any move of the game, for going through it again.
TEST_F(Flow, OwnersAfterAnyMove) {
    Settings(true, 2);
    flow.MMNovaHraClick();
    std::vector<Grid<std::uint8_t>> seen{PieceOwners(flow.Tahy)};
    for (const MoveRecord& m :
         {MoveRecord{5, 1, 6, 1}, MoveRecord{12, 16, 11, 16}, MoveRecord{4, 2, 5, 3}}) {
        ASSERT_EQ(flow.PlayRecordedMove(m), MoveFault::None);
        seen.push_back(PieceOwners(flow.Tahy));
    }
    for (std::size_t k = 0; k < seen.size(); ++k) EXPECT_TRUE(flow.OwnersAfter(k) == seen[k]) << k;
    EXPECT_TRUE(flow.OwnersAfter(99) == seen.back());
    EXPECT_EQ(flow.OwnersAfter(0)[5][1], 1);
    EXPECT_EQ(flow.OwnersAfter(0)[6][1], 0);
}

// A saved game's, a host's or the network's move is applied to the game, not
// typed in as the person's input: his own selection gives way, no mark or
// cross-hair of a selection shows, and a move that reverses his last one
// resigns without a question, as it was answered where it was decided.
TEST_F(Flow, DecidedMovesAreAppliedNotEntered) {
    Settings(true, 2);
    flow.MMNovaHraClick();
    ASSERT_TRUE(flow.Entry.SelectCell(4, 2));
    const int marks = view.selectionMarks;
    ASSERT_EQ(flow.PlayRecordedMove({5, 1, 6, 1}), MoveFault::None);
    EXPECT_EQ(view.selectionMarks, marks);
    EXPECT_EQ(flow.Entry.SelX, 0);
    EXPECT_EQ(view.events, std::vector<std::string>{"move 1 5 1 6 1"});
    EXPECT_EQ(flow.Tahy.CurrentPlayer, 3);
    EXPECT_EQ(view.cursor, CursorShape::PointingHand);
    ASSERT_EQ(flow.PlayRecordedMove({12, 16, 11, 16}), MoveFault::None);
    view.answers = {MessageButton::Storno};
    ASSERT_EQ(flow.PlayRecordedMove({6, 1, 5, 1}), MoveFault::None);
    EXPECT_TRUE(view.messages.empty());
    EXPECT_EQ(flow.Place[1], -1);
    EXPECT_EQ(view.events.back(), "resign 1");
    EXPECT_EQ(view.selectionMarks, marks);
    EXPECT_EQ(view.answers.size(), 1u);
    // Typed in by the person himself, the same reversal is asked about.
    view.answers.clear();
    flow.MMUkoncitHraClick();
    flow.MMNovaHraClick();
    view.messages.clear();
    Human(5, 1, 6, 1);
    Human(12, 16, 11, 16);
    view.answers = {MessageButton::Storno};
    ASSERT_TRUE(flow.Entry.SelectCell(6, 1));
    flow.Entry.HraClovek(5, 1);
    EXPECT_EQ(view.messages, std::vector<std::string>{"confirm: resigns? 1 HRÁČ1"});
    EXPECT_EQ(flow.Place[1], 0);
}

TEST_F(Flow, QuitQuestionAndPlainBoxes) {
    view.answers = {MessageButton::Storno, MessageButton::OK};
    EXPECT_FALSE(flow.FormCloseQuery());
    EXPECT_TRUE(flow.FormCloseQuery());
    EXPECT_EQ(view.messages[0], "confirm: quit?");
    const auto boxes = view.messages.size();
    flow.MMHelpClick();
    EXPECT_EQ(view.helps, 1);
    EXPECT_EQ(view.messages.size(), boxes) << "help is a window, not a box";
}

TEST_F(Flow, TurnOrderSkipsPlayersWhoAreOut) {
    struct Case {
        bool square;
        int players;
        std::vector<int> out;
        std::vector<int> order; // players to move after each pass, from player 1
    };
    const Case cases[] = {
        {true, 1, {}, {1, 1, 1}},       {true, 2, {}, {3, 1, 3, 1}},  {false, 3, {}, {2, 3, 1, 2}},
        {true, 4, {}, {2, 3, 4, 1, 2}}, {true, 4, {2}, {3, 4, 1, 3}}, {false, 3, {1, 3}, {2, 2, 2}},
    };
    for (const Case& c : cases) {
        RecordingView v;
        TurnFlow f(v);
        f.MMNactiStandardClick();
        f.ChooseSettings(c.square, c.players);
        f.MMNovaHraClick();
        // Three rounds: everybody steps, then those who go out step back.
        // They step twice first, so that their home camp, another's target,
        // is not full again.
        for (int round = 0; round < 3; ++round)
            for (int p : Seats(c.players)) {
                ASSERT_EQ(f.Tahy.CurrentPlayer, p);
                const bool out = std::find(c.out.begin(), c.out.end(), p) != c.out.end();
                ASSERT_EQ(f.PlayRecordedMove(round == 2 && out ? BackAgain(f) : AnyStep(f)),
                          MoveFault::None);
            }
        for (int p : c.out) ASSERT_LT(f.Place[std::size_t(p)], 0) << p;
        std::vector<int> seen;
        for (std::size_t k = 0; k < c.order.size(); ++k) {
            ASSERT_EQ(f.PlayRecordedMove(AnyStep(f)), MoveFault::None);
            seen.push_back(f.Tahy.CurrentPlayer);
        }
        EXPECT_EQ(seen, c.order) << c.players << " players";
    }
}

TEST_F(Flow, ComputerWithoutMovesResignsOnItsSecondEmptyMove) {
    Settings(true, 1);
    // The specified computer, whose empty move this is.
    flow.MMSilaClick(Strength::Zacatecnik);
    flow.MMNovaHraClick();
    // Fill the board but for (16, 16), which no piece of player 1 can reach.
    UnitTahy t;
    NewGame(t, true, 1);
    for (int x = 1; x <= 16; ++x)
        for (int y = 1; y <= 16; ++y) t.Occupied[x][y] = 1;
    t.Occupied[16][16] = 0;
    t.Pieces[1][1] = {8, 8};
    flow.SetPosition(t);
    flow.SetComputer(1, true);
    flow.HraPocitac();
    const std::vector<std::string> expected{"move 1 8 8 8 8", "move 1 8 8 8 8", "resign 1", "over"};
    EXPECT_EQ(view.events, expected);
    EXPECT_EQ(view.messages, std::vector<std::string>{"info: resigned 1 HRÁČ1"});
    EXPECT_EQ(flow.Tag, BoardShape::None);
    EXPECT_EQ(flow.Place[1], -1);
}

TEST_F(Flow, HumanDecliningToResignGetsTheMoveBackAndTheTurn) {
    Settings(true, 2);
    flow.MMNovaHraClick();
    Human(5, 1, 6, 1);
    Human(12, 16, 11, 16);
    view.answers = {MessageButton::Storno};
    Human(6, 1, 5, 1);
    EXPECT_EQ(view.messages.back(), "confirm: resigns? 1 HRÁČ1");
    EXPECT_EQ(flow.Tahy.CurrentPlayer, 1);
    EXPECT_EQ(flow.Tahy.Occupied[6][1], 1);
    EXPECT_EQ(flow.Tahy.Occupied[5][1], 0);
    EXPECT_EQ(flow.Place[1], 0);
    EXPECT_FALSE(MenuState::Of(flow).Enabled(MI::MMZpetTah));
    // Answering OK the next time makes it a resignation.
    Human(6, 1, 5, 1);
    EXPECT_EQ(flow.Place[1], -1);
    EXPECT_EQ(flow.Tahy.CurrentPlayer, 3);
}

TEST_F(Flow, PlacesCountFinishersOnly) {
    Settings(true, 2);
    flow.MMNovaHraClick();
    Human(5, 1, 6, 1);
    Human(12, 16, 11, 16);
    Human(6, 1, 5, 1); // reverses: player 1 resigns (OK)
    ASSERT_EQ(flow.Place[1], -1);
    // Player 3 plays on alone; put all but one of his pieces home by hand.
    UnitTahy t;
    NewGame(t, true, 2);
    t.Occupied = flow.Tahy.Occupied;
    t.Pieces = flow.Tahy.Pieces;
    for (int i = 1; i <= 19; ++i) t.Occupied[t.Pieces[3][i].x][t.Pieces[3][i].y] = 0;
    for (int i = 1; i <= 19; ++i) {
        t.Pieces[3][i] = t.Camps[1][i];
        t.Occupied[t.Camps[1][i].x][t.Camps[1][i].y] = 1;
    }
    // Player 1's pieces still stand in camp 1: clear them off the board.
    for (int i = 1; i <= 19; ++i) t.Pieces[1][i] = {8 + i % 4, 8 + i / 4};
    for (int i = 1; i <= 19; ++i) t.Occupied[t.Pieces[1][i].x][t.Pieces[1][i].y] = 1;
    t.Pieces[3][19] = {2, 6};
    t.Occupied[1][5] = 0;
    t.Occupied[2][6] = 1;
    flow.SetPosition(t);
    view.messages.clear();
    Human(2, 6, 1, 5);
    EXPECT_EQ(view.messages, std::vector<std::string>{"info: place, game over 3 HRÁČ3 1"});
    EXPECT_EQ(flow.Place[3], 1);
    EXPECT_EQ(flow.Tag, BoardShape::None);
    EXPECT_EQ(view.events.back(), "over");
}

TEST_F(Flow, OnePlayerFinishing) {
    Settings(false, 1);
    flow.MMNovaHraClick();
    // Every piece in the top point but piece 13, which waits on (7, 6) below
    // the empty target cell (7, 5).
    UnitTahy t;
    NewGame(t, false, 1);
    ClearBoard(t);
    for (int i = 1; i <= 15; ++i) {
        const CellPos c = i == 13 ? CellPos{7, 6} : t.Camps[4][i];
        Put(t, 1, i, c.x, c.y);
    }
    flow.SetPosition(t);
    view.messages.clear();
    Human(7, 6, 7, 5);
    EXPECT_EQ(view.messages, std::vector<std::string>{"info: place, game over 1 HRÁČ1 1"});
    EXPECT_EQ(flow.Tag, BoardShape::None);
    EXPECT_EQ(flow.Place[1], 1);
}

// Seat 3's computer waits for the test to make its moves, where asked to.
class HoldsThree : public RecordingView {
  public:
    bool HoldComputerMove() { return flow && flow->Tahy.CurrentPlayer == 3; }
    const TurnFlow* flow = nullptr;
};

TEST_F(Flow, TakeBackAgainstThreeComputers) {
    for (bool playerThreeOut : {false, true}) {
        HoldsThree v;
        TurnFlow f(v);
        f.Computer().ThinkWith([&v] { return v.HoldComputerMove(); });
        if (playerThreeOut) v.flow = &f;
        f.MMNactiStandardClick();
        for (int p = 2; p <= 4; ++p) f.SetComputer(p, true);
        f.MMNovaHraClick();
        ASSERT_EQ(f.Tahy.CurrentPlayer, 1);
        const auto human = [&](int fx, int fy, int tx, int ty) {
            ASSERT_TRUE(f.Entry.SelectCell(fx, fy));
            f.Entry.HraClovek(tx, ty);
        };
        const auto three = [&](const MoveRecord& m) {
            if (playerThreeOut) {
                ASSERT_EQ(f.PlayRecordedMove(m), MoveFault::None);
            }
        };
        // One round first. A player 3 who goes out steps twice and back,
        // so that a piece of his is off home (a home camp full again would
        // finish player 1, whose target it is).
        human(4, 2, 5, 3);
        three(AnyStep(f));
        if (playerThreeOut) {
            human(3, 1, 4, 2);
            three(AnyStep(f));
            human(2, 1, 3, 1);
            three(BackAgain(f));
            ASSERT_LT(f.Place[3], 0);
        }
        const auto before = f.Tahy.Pieces;
        const auto occupiedBefore = f.Tahy.Occupied;
        human(4, 1, 5, 2);
        ASSERT_TRUE(MenuState::Of(f).Enabled(MI::MMZpetTah));
        v.boardDraws.clear();
        f.MMZpetTahClick();
        // Each take-back draws the left cell empty and the piece back: the
        // owners, in order.
        std::vector<int> owners;
        for (std::size_t k = 1; k < v.boardDraws.size(); k += 2)
            owners.push_back(v.boardDraws[k].back() - '0');
        const std::vector<int> expected =
            playerThreeOut ? std::vector<int>{4, 2, 1} : std::vector<int>{4, 3, 2, 1};
        EXPECT_EQ(owners, expected);
        EXPECT_TRUE(f.Tahy.Pieces == before);
        EXPECT_TRUE(f.Tahy.Occupied == occupiedBefore);
        EXPECT_EQ(f.Tahy.CurrentPlayer, 1);
        if (playerThreeOut) {
            // The moves before his resignation stay.
            EXPECT_FALSE(MenuState::Of(f).Enabled(MI::MMZpetTah));
            continue;
        }
        // The first round can be taken back too; the memory is as it was
        // before the move taken back.
        EXPECT_TRUE(MenuState::Of(f).Enabled(MI::MMZpetTah));
        EXPECT_EQ(f.Tahy.LastMoves[1].LastMove, (MoveRecord{4, 2, 5, 3}));
        EXPECT_FALSE(f.Tahy.LastMoves[1].PrevMove) << "no move before the first";
    }
}

TEST_F(Flow, TakeBackIsOfferedOnlyToALoneHuman) {
    struct Case {
        int players;
        std::vector<int> computers;
        bool offered;
    };
    const Case cases[] = {{1, {}, true},  {2, {}, false},     {2, {3}, true},
                          {4, {}, false}, {4, {2, 3}, false}, {4, {2, 3, 4}, true}};
    for (const Case& c : cases) {
        RecordingView v;
        TurnFlow f(v);
        f.MMNactiStandardClick();
        f.ChooseSettings(true, c.players);
        for (int p : c.computers) f.SetComputer(p, true);
        f.MMNovaHraClick();
        ASSERT_TRUE(f.Entry.SelectCell(4, 2));
        f.Entry.HraClovek(5, 3);
        EXPECT_EQ(MenuState::Of(f).Enabled(MI::MMZpetTah), c.offered) << c.players << " players";
        if (c.offered && f.Tahy.CurrentPlayer == 1) {
            // Selecting a piece withdraws the offer for the rest of the turn.
            ASSERT_TRUE(f.Entry.SelectCell(4, 1));
            ASSERT_TRUE(f.Entry.SelectCell(4, 1));
            EXPECT_FALSE(MenuState::Of(f).Enabled(MI::MMZpetTah));
        }
    }
}

} // namespace
} // namespace gubra::test
