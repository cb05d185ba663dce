// Saved games and take-back: a game saved and opened again, or taken back
// and played forward, is the game as it was played.
#include "GameFile.h"
#include "BoardFixtures.h"
#include "GameJournal.h"
#include "MenuState.h"
#include "RecordingView.h"
#include "TurnFlow.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>

#include <sys/stat.h>

namespace gubra::test {
namespace {

using MI = MenuItem;

// Holds the computers back while `hold` says so.
class HoldingView : public RecordingView {
  public:
    long long holdAfter = -1; // moves made before the computers wait; -1 never
    long long made = 0;
    bool HoldComputerMove() { return holdAfter >= 0 && made >= holdAfter; }
    void MoveMade(int player, const MoveRecord& m) override {
        ++made;
        RecordingView::MoveMade(player, m);
    }
};

// Everything a saved game must bring back.
void ExpectSameGame(const TurnFlow& a, const TurnFlow& b, const std::string& where) {
    SCOPED_TRACE(where);
    EXPECT_EQ(a.Tag, b.Tag);
    EXPECT_EQ(a.Tahy.PlayerCount, b.Tahy.PlayerCount);
    EXPECT_TRUE(a.Tahy.Pieces == b.Tahy.Pieces);
    EXPECT_TRUE(a.Tahy.Occupied == b.Tahy.Occupied);
    for (int p = 1; p <= 4; ++p) {
        EXPECT_EQ(a.Tahy.LastMoves[p].LastMove, b.Tahy.LastMoves[p].LastMove) << "player " << p;
        EXPECT_EQ(a.Tahy.LastMoves[p].PrevMove, b.Tahy.LastMoves[p].PrevMove) << "player " << p;
        EXPECT_EQ(a.Tahy.Resigned[p], b.Tahy.Resigned[p]);
        EXPECT_EQ(a.Place[p], b.Place[p]);
        EXPECT_EQ(a.IsComputer[p], b.IsComputer[p]);
    }
    EXPECT_EQ(a.FinishedCount, b.FinishedCount);
    EXPECT_EQ(a.ResignCount, b.ResignCount);
    EXPECT_EQ(a.Tahy.CurrentPlayer, b.Tahy.CurrentPlayer);
    EXPECT_EQ(a.History.size(), b.History.size());
    for (MI item : {MI::MMZpetTah, MI::MMVpredTah, MI::MMUlozitHru, MI::MMOtevritHru, MI::MMNovaHra,
                    MI::MMUkoncitHra})
        EXPECT_EQ(MenuState::Of(a).Enabled(item), MenuState::Of(b).Enabled(item))
            << MenuItemName(item);
}

GameFile Parsed(const std::string& text) {
    auto parsed = ParseGameFile(text);
    if (const auto* fault = std::get_if<FileFault>(&parsed)) {
        ADD_FAILURE() << "line " << fault->line << ": " << fault->English();
        return {};
    }
    return std::get<GameFile>(parsed);
}

const std::array<std::string, 5> Names{"", "PETR", "JANA", "ŠTĚPÁ", "OLGA"};
const std::array<Colour, 5> Colours{0, Rgb(1, 2, 3), Rgb(0, 0, 128), Rgb(255, 0, 0),
                                    Rgb(0xAB, 0xCD, 0xEF)};

// Opens `text` in a fresh flow whose computers wait after the replay.
void Open(TurnFlow& flow, HoldingView& view, const std::string& text) {
    view.holdAfter = 0;
    flow.MMNactiStandardClick();
    const GameFile file = Parsed(text);
    ASSERT_FALSE(CheckHeader(file.header, *file.header.square, *file.header.players));
    const auto fault = ReplayGame(flow, file);
    ASSERT_FALSE(fault) << fault->English();
}

class SavedGame : public ::testing::TestWithParam<SetUpParam> {};

// Computers only, of both quick strengths, so that games hold finishes and
// the Začátečník's resignations; saved at several moments, opened, and
// played on: the same game to its end.
TEST_P(SavedGame, OpensAsItWasAndPlaysOnTheSame) {
    const auto [square, players] = GetParam();
    bool savedWithSomeoneOut = false;
    for (long long at : {0LL, 3LL, 25LL, 35LL, 60LL, 90LL, 200LL}) {
        HoldingView va;
        TurnFlow a(va);
        a.Computer().ThinkWith([&va] { return va.HoldComputerMove(); });
        a.MMNactiStandardClick();
        a.ChooseSettings(square, players);
        bool strong = true;
        for (int p : Seats(players)) {
            a.SetComputer(p, true);
            a.Level[std::size_t(p)] = strong ? Strength::Pokrocily : Strength::Zacatecnik;
            strong = !strong;
        }
        va.holdAfter = at;
        a.MMNovaHraClick();
        if (!a.GameRunning()) continue; // over before this moment
        savedWithSomeoneOut |= a.OutCount() != 0 || a.ResignCount != 0;
        const std::string text = WriteGameFile(a, Names, Colours);
        HoldingView vb;
        TurnFlow b(vb);
        b.Computer().ThinkWith([&vb] { return vb.HoldComputerMove(); });
        Open(b, vb, text);
        EXPECT_TRUE(vb.messages.empty()) << "no box while a game is opened";
        ExpectSameGame(a, b, "saved after " + std::to_string(at) + " moves");
        const std::size_t savedEvents = va.events.size();
        va.holdAfter = vb.holdAfter = -1;
        vb.events.clear();
        a.ContinueComputerTurns(a.GameNumber());
        b.ContinueComputerTurns(b.GameNumber());
        EXPECT_EQ(std::vector<std::string>(va.events.begin() + long(savedEvents), va.events.end()),
                  vb.events);
    }
    if (players > 1) {
        EXPECT_TRUE(savedWithSomeoneOut) << "no saved game held a place or resignation";
    }
}

INSTANTIATE_TEST_SUITE_P(Boards, SavedGame, ::testing::ValuesIn(EverySetUp), SetUpName);

// A square game of two: a person at seat 1, the computer at `level` at 3.
void StartAgainstTheComputer(TurnFlow& f, Strength level) {
    f.MMNactiStandardClick();
    f.ChooseSettings(true, 2);
    f.SetComputer(3, true);
    f.Level[3] = level;
    f.MMNovaHraClick();
}

TEST(SavedGameText, HeaderNamesTheSettingsAndEveryMoveFollows) {
    HoldingView v;
    TurnFlow f(v);
    f.Computer().ThinkWith([&v] { return v.HoldComputerMove(); });
    StartAgainstTheComputer(f, Strength::Mistr);
    ASSERT_TRUE(f.Entry.SelectCell(4, 2));
    f.Entry.HraClovek(5, 3);
    const std::string text = WriteGameFile(f, Names, Colours);
    const std::string head = "# Gubra\nboard square\nplayers 2\nname 1 PETR\ncolour 1 010203\n"
                             "computer 3 3\nname 3 ŠTĚPÁ\ncolour 3 FF0000\n4 2 5 3\n";
    EXPECT_EQ(text.substr(0, head.size()), head);
    const GameFile file = Parsed(text);
    EXPECT_EQ(file.header.names[3], "ŠTĚPÁ");
    EXPECT_EQ(file.header.colours[1], Rgb(1, 2, 3));
    EXPECT_EQ(file.header.computer[3], Strength::Mistr);
    EXPECT_EQ(file.moves.size(), f.History.size());
    // Blank names are left out, spaces round a name dropped: the file reads.
    const std::array<std::string, 5> names{"", "   ", "", " A B ", ""};
    const GameFile blank = Parsed(WriteGameFile(f, names, Colours));
    EXPECT_FALSE(blank.header.names[1]);
    EXPECT_EQ(blank.header.names[3], "A B");
    // The record handed on within the program (to the host's own window) is
    // the saved game as it reads back, field by field and move by move.
    const GameFile record = GameRecord(f, names, Colours);
    EXPECT_EQ(record.header.square, blank.header.square);
    EXPECT_EQ(record.header.players, blank.header.players);
    EXPECT_EQ(record.header.computer, blank.header.computer);
    EXPECT_EQ(record.header.names, blank.header.names);
    EXPECT_EQ(record.header.colours, blank.header.colours);
    ASSERT_EQ(record.moves.size(), blank.moves.size());
    for (std::size_t i = 0; i < blank.moves.size(); ++i)
        EXPECT_EQ(record.moves[i].move, blank.moves[i].move) << i;
}

// A network game's seats: the host's computer is saved as a computer, a
// person at another computer as a person, and nobody here moves for him,
// through a change of the look and until his seat is given to the computer.
TEST(SavedGameText, SeatsPlayedElsewhereAreSavedAsPeople) {
    HoldingView v;
    TurnFlow f(v);
    f.Computer().ThinkWith([&v] { return v.HoldComputerMove(); });
    v.holdAfter = 0;
    f.MMNactiStandardClick();
    const GameFile game = Parsed("board square\nplayers 4\ncomputer 2 3\n");
    ASSERT_FALSE(ReplayGame(f, game, {false, false, false, true, true}));
    EXPECT_EQ(f.Kind(1), SeatKind::Person);
    EXPECT_EQ(f.Kind(2), SeatKind::Computer);
    EXPECT_EQ(f.Kind(3), SeatKind::Elsewhere);
    ChooseFromMenu(f, MI::MMMozneTahy);
    EXPECT_EQ(f.Kind(4), SeatKind::Elsewhere);
    EXPECT_EQ(f.IsComputer[4], 1);
    const GameFile saved = Parsed(WriteGameFile(f, Names, Colours));
    EXPECT_EQ(saved.header.computer[2], Strength::Mistr);
    for (int p : {1, 3, 4}) EXPECT_FALSE(saved.header.computer[std::size_t(p)]) << p;
    f.SetComputer(4, true);
    EXPECT_EQ(f.Kind(4), SeatKind::Computer);
    EXPECT_TRUE(Parsed(WriteGameFile(f, Names, Colours)).header.computer[4]);
    // Settings of their own, as after the network game: no seat is elsewhere.
    f.MMUkoncitHraClick();
    f.MMNactiStandardClick();
    EXPECT_EQ(f.Kind(3), SeatKind::Person);
    // A watcher: every seat elsewhere; no input, and the moves come decided.
    ASSERT_FALSE(
        ReplayGame(f, Parsed("board square\nplayers 2\n"), {false, true, true, true, true}));
    EXPECT_FALSE(f.InputAllowed());
    f.Entry.PressCell(5, 1);
    EXPECT_EQ(f.Entry.SelX, 0);
    EXPECT_EQ(f.PlayRecordedMove({5, 1, 6, 1}), MoveFault::None);
    EXPECT_EQ(f.PlayRecordedMove({12, 16, 11, 16}), MoveFault::None);
    EXPECT_FALSE(f.InputAllowed());
}

std::string FileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The journal's file is the saved game after every update, whether it
// appended a move, rewrote a changed header or cut a take-back; and an
// appended move does not rewrite what was there before.
TEST(GameJournal, TheFileIsAlwaysTheSavedGame) {
    const std::string path = ::testing::TempDir() + "gubra-journal-test.gubra";
    std::remove(path.c_str());
    HoldingView v;
    TurnFlow f(v);
    f.Computer().ThinkWith([&v] { return v.HoldComputerMove(); });
    StartAgainstTheComputer(f, Strength::Pokrocily);
    GameJournal journal(path);
    std::array<std::string, 5> names = Names;
    ASSERT_TRUE(journal.Update(f, names, Colours));
    EXPECT_EQ(FileText(path), WriteGameFile(f, names, Colours));
    for (int round = 0; round < 5; ++round) {
        const MoveRecord m = f.ChooseComputerMove();
        ASSERT_TRUE(f.Entry.SelectCell(m.FromX, m.FromY));
        f.Entry.HraClovek(m.ToX, m.ToY);
        struct stat before {};
        ASSERT_EQ(::stat(path.c_str(), &before), 0);
        ASSERT_TRUE(journal.Update(f, names, Colours));
        struct stat after {};
        ASSERT_EQ(::stat(path.c_str(), &after), 0);
        EXPECT_EQ(before.st_ino, after.st_ino) << "appended, not rewritten";
        EXPECT_EQ(FileText(path), WriteGameFile(f, names, Colours)) << round;
    }
    names[1] = "JANA";
    ASSERT_TRUE(journal.Update(f, names, Colours));
    EXPECT_EQ(FileText(path), WriteGameFile(f, names, Colours));
    f.MMZpetTahClick();
    ASSERT_TRUE(journal.Update(f, names, Colours));
    EXPECT_EQ(FileText(path), WriteGameFile(f, names, Colours));
    EXPECT_EQ(Parsed(FileText(path)).moves.size(), f.History.size());
    // Taken back and played otherwise between two updates.
    f.MMZpetTahClick();
    for (int i = 0; i < 2; ++i) {
        const MoveRecord m = f.ChooseComputerMove();
        ASSERT_TRUE(f.Entry.SelectCell(m.FromX, m.FromY));
        f.Entry.HraClovek(m.ToX, m.ToY);
    }
    ASSERT_TRUE(journal.Update(f, names, Colours));
    EXPECT_EQ(FileText(path), WriteGameFile(f, names, Colours));
    std::remove(path.c_str());
    // A folder that is not there: refused, and tried again whole later.
    GameJournal nowhere(::testing::TempDir() + "no-such-folder/x.gubra");
    EXPECT_FALSE(nowhere.Update(f, names, Colours));
}

// A human with computers: rounds taken back and played forward again match
// a game that was played only up to there, move memory and offers included.
class TakeBack : public ::testing::TestWithParam<SetUpParam> {};

TEST_P(TakeBack, ManyRoundsBackAndForwardMatchTheShortenedGame) {
    const auto [square, players] = GetParam();
    HoldingView v;
    TurnFlow f(v);
    f.Computer().ThinkWith([&v] { return v.HoldComputerMove(); });
    f.MMNactiStandardClick();
    f.ChooseSettings(square, players);
    for (int p : Seats(players)) {
        f.SetComputer(p, p != 1);
        f.Level[std::size_t(p)] = Strength::Pokrocily;
    }
    f.MMNovaHraClick();
    constexpr int Rounds = 6;
    for (int round = 0; round < Rounds; ++round) {
        ASSERT_TRUE(f.HumanToMove());
        const MoveRecord m = f.ChooseComputerMove();
        ASSERT_TRUE(f.Entry.SelectCell(m.FromX, m.FromY));
        f.Entry.HraClovek(m.ToX, m.ToY);
    }
    const std::vector<PlayedMove> played = f.History;
    const std::string full = WriteGameFile(f, Names, Colours);
    std::vector<std::size_t> lengths{played.size()};
    for (int back = 1; back <= Rounds; ++back) {
        ASSERT_TRUE(MenuState::Of(f).Enabled(MI::MMZpetTah)) << back;
        f.MMZpetTahClick();
        lengths.push_back(f.History.size());
        // The same game, played only as far as this.
        HoldingView vr;
        TurnFlow r(vr);
        r.Computer().ThinkWith([&vr] { return vr.HoldComputerMove(); });
        std::string shortened = WriteGameFile(f, Names, Colours);
        Open(r, vr, shortened);
        EXPECT_TRUE(f.Tahy.Pieces == r.Tahy.Pieces) << back;
        for (int p = 1; p <= 4; ++p) {
            EXPECT_EQ(f.Tahy.LastMoves[p].LastMove, r.Tahy.LastMoves[p].LastMove) << back;
            EXPECT_EQ(f.Tahy.LastMoves[p].PrevMove, r.Tahy.LastMoves[p].PrevMove) << back;
        }
        EXPECT_EQ(f.Tahy.CurrentPlayer, 1);
        EXPECT_TRUE(MenuState::Of(f).Enabled(MI::MMVpredTah));
    }
    EXPECT_FALSE(MenuState::Of(f).Enabled(MI::MMZpetTah)) << "back at the start";
    for (int forward = Rounds - 1; forward >= 0; --forward) {
        ASSERT_TRUE(MenuState::Of(f).Enabled(MI::MMVpredTah));
        f.MMVpredTahClick();
        EXPECT_EQ(f.History.size(), lengths[std::size_t(forward)]);
        EXPECT_TRUE(MenuState::Of(f).Enabled(MI::MMZpetTah));
    }
    EXPECT_FALSE(MenuState::Of(f).Enabled(MI::MMVpredTah));
    EXPECT_EQ(WriteGameFile(f, Names, Colours), full);
    // A new move ends the way forward.
    f.MMZpetTahClick();
    const MoveRecord m = f.ChooseComputerMove();
    ASSERT_TRUE(f.Entry.SelectCell(m.FromX, m.FromY));
    EXPECT_FALSE(MenuState::Of(f).Enabled(MI::MMVpredTah)) << "a selection withdraws it";
    f.Entry.HraClovek(m.ToX, m.ToY);
    EXPECT_FALSE(MenuState::Of(f).Enabled(MI::MMVpredTah));
}

INSTANTIATE_TEST_SUITE_P(Boards, TakeBack,
                         ::testing::Values(SetUpParam{true, 1}, SetUpParam{true, 2},
                                           SetUpParam{true, 4}, SetUpParam{false, 3}),
                         SetUpName);

// Finishes and resignations stay final: the walk back stops at them.
TEST(TakeBackLimit, StopsAtTheLatestResignation) {
    HoldingView v;
    TurnFlow f(v);
    f.Computer().ThinkWith([&v] { return v.HoldComputerMove(); });
    f.MMNactiStandardClick();
    // Player 2, a Začátečník, gives up soon; the others never do.
    for (int p = 2; p <= 4; ++p) f.SetComputer(p, true);
    for (int p : {1, 3, 4}) f.Level[std::size_t(p)] = Strength::Pokrocily;
    f.Level[2] = Strength::Zacatecnik;
    f.MMNovaHraClick();
    auto humanMove = [&] {
        const MoveRecord m = f.ChooseComputerMove();
        ASSERT_TRUE(f.Entry.SelectCell(m.FromX, m.FromY));
        f.Entry.HraClovek(m.ToX, m.ToY);
    };
    for (int round = 0; round < 200 && f.ResignCount == 0 && f.GameRunning(); ++round) humanMove();
    ASSERT_NE(f.ResignCount, 0) << "nobody resigned";
    ASSERT_TRUE(f.HumanToMove());
    EXPECT_FALSE(MenuState::Of(f).Enabled(MI::MMZpetTah)) << "withdrawn by the resignation";
    const int resigned = 2;
    humanMove();
    humanMove();
    int taken = 0;
    while (MenuState::Of(f).Enabled(MI::MMZpetTah) && taken < 10) {
        f.MMZpetTahClick();
        ++taken;
    }
    EXPECT_EQ(taken, 2) << "the rounds after the resignation, and no more";
    EXPECT_LT(f.Place[resigned], 0);
    EXPECT_TRUE(f.Tahy.Resigned[resigned]);
}

// A declined resignation leaves no move on record, and after a take-back
// the reversing move still asks: the memory came back with it.
TEST(TakeBackLimit, MemoryComesBackWithTheMove) {
    HoldingView v;
    TurnFlow f(v);
    f.Computer().ThinkWith([&v] { return v.HoldComputerMove(); });
    f.MMNactiStandardClick();
    f.ChooseSettings(true, 2);
    f.SetComputer(3, true);
    f.MMNovaHraClick();
    // Player 1 moves out and back: a resignation he declines first.
    ASSERT_TRUE(f.Entry.SelectCell(4, 2));
    f.Entry.HraClovek(5, 3);
    ASSERT_TRUE(f.Entry.SelectCell(5, 3));
    v.answers = {MessageButton::Storno};
    f.Entry.HraClovek(4, 2);
    EXPECT_EQ(f.Tahy.CurrentPlayer, 1) << "declined: his move again";
    EXPECT_EQ(f.History.size(), 2u) << "the declined move is not on record";
    // Now a move, a take-back, and his reversing move is a question again.
    ASSERT_TRUE(f.Entry.SelectCell(4, 1));
    f.Entry.HraClovek(4, 2);
    ASSERT_EQ(f.History.size(), 4u);
    f.MMZpetTahClick();
    ASSERT_TRUE(f.Entry.SelectCell(5, 3));
    v.messages.clear();
    v.answers = {MessageButton::Storno};
    f.Entry.HraClovek(4, 2);
    ASSERT_EQ(v.messages.size(), 1u);
    EXPECT_EQ(v.messages[0], "confirm: resigns? 1 HRÁČ1");
}

struct DamagedFile {
    const char* name;
    std::string text;
    long long line;
    const char* reason; // part of the English reason
};

TEST(DamagedFiles, AreRefusedWithTheLineAndTheReason) {
    const std::string ok = "board square\nplayers 2\n";
    const DamagedFile cases[] = {
        {"unknown key", ok + "speed 3\n", 3, "unknown key 'speed'"},
        {"bad number", "board square\nplayers two\n", 2, "players takes 1, 2, 3 or 4"},
        {"players out of range", "players 5\n", 1, "players takes"},
        {"board value", "board round\n", 1, "board takes square or star"},
        {"seat out of range", ok + "computer 5 2\n", 3, "seat must be a number from 1 to 4"},
        {"strength out of range", ok + "computer 3 4\n", 3, "strength must be 1, 2 or 3"},
        {"strength zero", ok + "computer 3 0\n", 3, "strength must be 1, 2 or 3"},
        {"colour", ok + "colour 1 12345G\n", 3, "colour must be RRGGBB"},
        {"name missing", ok + "name 1\n", 3, "name is missing"},
        {"twice", ok + "board star\n", 3, "given twice"},
        {"settings after moves", ok + "4 2 5 3\nplayers 2\n", 4, "before the moves"},
        {"three numbers", ok + "4 2 5\n", 3, "expected four numbers"},
        {"not a number", ok + "4 2 5 x3\n", 3, "'x3' is not a whole number"},
        {"huge number", ok + "4 2 5 99999999999\n", 3, "too large"},
        {"long line", ok + "# " + std::string(199, 'a') + "\n", 3, "longer than 200"},
        {"not UTF-8", ok + "# ok\nname 1 P\xC4\n", 4, "not UTF-8"},
        {"overlong UTF-8", ok + "name 1 \xC0\xAF\n", 3, "not UTF-8"},
        {"too large", std::string(MaxGameFileBytes + 1, '#'), 0, "larger than 1 MB"},
        {"star with two", "board star\nplayers 2\n", 2, "star board is not played by 2"},
        {"seat not in game", ok + "computer 2 1\n", 3, "seat 2 does not play"},
        {"illegal move", ok + "4 2 7 2\n", 3, "moving (4, 2) to (7, 2) is not a legal move"},
        {"no piece", ok + "8 8 9 9\n", 3, "(8, 8) holds no piece of player 1"},
        {"outside", ok + "4 2 17 2\n", 3, "(17, 2) lies outside the board"},
        {"empty move of a human", ok + "4 2 4 2\n", 3, "not a legal move"},
    };
    for (const DamagedFile& c : cases) {
        SCOPED_TRACE(c.name);
        auto parsed = ParseGameFile(c.text);
        std::optional<FileFault> fault;
        if (const auto* f = std::get_if<FileFault>(&parsed)) {
            fault = *f;
        } else {
            const GameFile& file = std::get<GameFile>(parsed);
            fault = CheckHeader(file.header, file.header.square.value_or(true),
                                file.header.players.value_or(4));
            if (!fault) {
                HoldingView v;
                TurnFlow flow(v);
                flow.Computer().ThinkWith([&v] { return v.HoldComputerMove(); });
                flow.MMNactiStandardClick();
                fault = ReplayGame(flow, file);
                EXPECT_TRUE(v.messages.empty());
            }
        }
        ASSERT_TRUE(fault);
        EXPECT_EQ(fault->line, c.line);
        EXPECT_NE(fault->English().find(c.reason), std::string::npos) << fault->English();
    }
}

TEST(DamagedFiles, TheFormsEditorsWriteAreRead) {
    // A byte order mark, Windows line ends, comments, blank lines, spaces.
    const GameFile f = Parsed("\xEF\xBB\xBF# Gubra\r\nboard square\r\n\r\n  players   2  \r\n"
                              "name 1 ŽOFKA\r\n\t4 2  5 3\r\n# end");
    EXPECT_EQ(f.header.square, true);
    EXPECT_EQ(f.header.players, 2);
    EXPECT_EQ(f.header.names[1], "ŽOFKA");
    ASSERT_EQ(f.moves.size(), 1u);
    EXPECT_EQ(f.moves[0].line, 6);
    EXPECT_EQ(f.moves[0].move, (MoveRecord{4, 2, 5, 3}));
}

// A computer without a move on record stays put, as the game played it;
// a computer that could move may not.
TEST(DamagedFiles, AComputersEmptyMoveOnlyWithoutAMove) {
    const std::string text = "board square\nplayers 2\ncomputer 1 1\n4 2 4 2\n";
    const GameFile file = Parsed(text);
    HoldingView v;
    TurnFlow flow(v);
    flow.Computer().ThinkWith([&v] { return v.HoldComputerMove(); });
    flow.MMNactiStandardClick();
    const auto fault = ReplayGame(flow, file);
    ASSERT_TRUE(fault);
    EXPECT_EQ(fault->line, 4);
    EXPECT_NE(fault->English().find("not a legal move"), std::string::npos);
}

} // namespace
} // namespace gubra::test
