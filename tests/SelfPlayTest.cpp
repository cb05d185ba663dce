// gubra-selfplay: transcripts of whole games and the handling of bad input.
#include "SelfPlay.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace gubra::test {
namespace {

// Runs the self-play program in-process, through RunSelfPlay with string streams, and checks its
// exit status, its transcript and its error text. The SelfPlay helper packs one run into an
// Outcome; Lines and ReadFile cut up transcripts and load the kept ones. Expected statuses are 0
// for a game played or stopped, 1 for output that cannot be written and 2 for bad options or
// moves. Whole games are compared with files under GUBRA_GOLDEN_DIR, so these tests also rest on
// the computer playing the same game on every run.
struct Outcome {
    int status;
    std::string out, err;
};

// Each call has its own streams, so runs share no input or output. The input is what "--moves -"
// reads; left out, it is empty.
Outcome SelfPlay(std::vector<std::string> args, const std::string& input = "") {
    std::istringstream in(input);
    std::ostringstream out, err;
    const int status = RunSelfPlay(args, in, out, err);
    return {status, out.str(), err.str()};
}

// The final line break adds no empty last line, so back() is the last event. An empty text gives
// an empty vector, and a carriage return would stay in its line.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    return lines;
}

// A file that cannot be opened gives an empty string rather than an error, so a missing transcript
// shows up as a mismatch with the output.
std::string ReadFile(const std::string& path) {
    std::ifstream f(path);
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
}

// The computer's games of the five standard set-ups, kept as transcripts.
// Their opening moves were worked out by hand: on the square board with the
// camp of 19 the empty target camp's centre is (14, 14), and piece 7 on
// (3, 2) jumps over (4, 3) to (5, 4), the nearest landing of any piece
// (squared distance 181; piece 10's equal (4, 5) comes later); on the star
// the single player's first jump lands (6, 14) -> (7, 12) toward (7, 4).
class Transcripts : public ::testing::TestWithParam<std::pair<const char*, const char*>> {};

// Compares the text byte for byte, so a change in move choice, in event order or in line format
// fails here. Board and player count joined make the file name: square and 2 read square2.txt.
TEST_P(Transcripts, MatchTheKeptTranscript) {
    const auto [board, players] = GetParam();
    const Outcome r = SelfPlay({"--board", board, "--players", players});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string name = std::string(GUBRA_GOLDEN_DIR) + "/" + board + players + ".txt";
    EXPECT_EQ(r.out, ReadFile(name)) << name;
    EXPECT_EQ(Lines(r.out).back(), "over");
}

// A new pair here also needs its transcript in the golden directory.
INSTANTIATE_TEST_SUITE_P(Standard, Transcripts,
                         ::testing::Values(std::pair{"square", "1"}, std::pair{"square", "2"},
                                           std::pair{"square", "4"}, std::pair{"star", "1"},
                                           std::pair{"star", "3"}),
                         [](const auto& info) {
                             // GoogleTest accepts letters, digits and underscores in these names;
                             // "square" and "4" become square4, the stem of the transcript file.
                             return std::string(info.param.first) + info.param.second;
                         });

// Checks the reasoning independently of the kept file: were the transcripts made anew from a
// changed program, this line would still hold the old answer. An event reads player, from x, from
// y, to x, to y.
TEST(SelfPlay, FirstMovesWorkedOutByHand) {
    const auto square = Lines(SelfPlay({"--board", "square", "--players", "1"}).out);
    EXPECT_EQ(square.at(0), "move 1 3 2 5 4");
}

TEST(SelfPlay, ScriptedMovesThenComputers) {
    // The script mixes what the reader must put up with: a comment, an empty line, leading blanks
    // and a carriage return. Two moves are scripted and the limit is 3, so scripted moves count
    // toward it and the computer adds just one.
    const Outcome r =
        SelfPlay({"--board", "square", "--players", "2", "--moves", "-", "--max-moves", "3"},
                 "# opening\n\n  3 2 5 4\r\n14 15 12 13\n");
    EXPECT_EQ(r.status, 0) << r.err;
    const auto lines = Lines(r.out);
    // Three moves and the closing "stopped".
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], "move 1 3 2 5 4");
    // In a game of two on the square board the second seat is number 3, not 2.
    EXPECT_EQ(lines[1], "move 3 14 15 12 13");
    // Which move the computer picks is left open; rfind with position 0 is a test for a prefix.
    EXPECT_EQ(lines[2].rfind("move 1 ", 0), 0u);
    EXPECT_EQ(lines[3], "stopped");
}

// A whole computer game, written as a saved game (the header alone names
// the set-up), plays back to the very same transcript: resignations, places
// and the end included.
TEST(SelfPlay, ASavedGameReplaysItsTranscript) {
    // One set-up per board, each with its largest number of players from the standard set-ups.
    for (const auto& [board, players] : {std::pair{"square", "4"}, std::pair{"star", "3"}}) {
        const std::string golden =
            ReadFile(std::string(GUBRA_GOLDEN_DIR) + "/" + board + players + ".txt");
        std::string saved = std::string("# Gubra\nboard ") + board + "\nplayers " + players + "\n";
        // Every seat in play gets a computer of strength 1. Seat 4 is left out on the star, where
        // the game has three players.
        for (const char* seat : {"1", "2", "3", "4"})
            if (std::string(players) == "4" || std::string(seat) != "4")
                saved += std::string("computer ") + seat + " 1\n";
        // Keeps the moves alone; places, resignations and the end must come out of the replay
        // itself. Seven characters go, "move ", a one-digit player and a blank, so "move 1 3 2 5
        // 4" becomes "3 2 5 4".
        for (const std::string& line : Lines(golden))
            if (line.rfind("move ", 0) == 0) saved += line.substr(7) + "\n";
        // No board or player option is given, so the run depends on the header for both.
        const Outcome r = SelfPlay({"--moves", "-"}, saved);
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out, golden) << board << players;
    }
}

// The limit is tested before the first move: zero is a valid value and not a sign for "no limit".
TEST(SelfPlay, MoveLimitZeroStopsAtOnce) {
    const Outcome r = SelfPlay({"--board", "star", "--players", "3", "--max-moves", "0"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "stopped\n");
}

// Input faults name the line they stand on, while option faults, and settings missing altogether,
// start with the program's name. Moves before the fault have been played and stay in the output.
TEST(SelfPlay, BadInputIsReportedWithItsLine) {
    struct Case {
        std::vector<std::string> args;
        std::string input;
        std::string out;   // events printed before the error
        std::string error; // start of the message
    };
    // The usual arguments of the move cases: player 1 moves first, then player 3, with the moves
    // taken from the input.
    const std::vector<std::string> square2{"--board", "square", "--players", "2", "--moves", "-"};
    const Case cases[] = {
        {square2, "3 2 5\n", "", "line 1: expected four numbers"},
        {square2, "3 2 5 4 7\n", "", "line 1: expected four numbers"},
        {square2, "3 two 5 4\n", "", "line 1: 'two' is not a whole number"},
        {square2, "3 2 5 99999999999999999999\n", "",
         "line 1: '99999999999999999999' is too large"},
        {square2, "3 2 5 -99999999999999999999\n", "", "line 1: '-99999999999999999999' is too"},
        {square2, "3 2 5 +-4\n", "", "line 1: '+-4' is not a whole number"},
        {square2, "3 2 5 ++4\n", "", "line 1: '++4' is not a whole number"},
        {square2, "3 2 5 4x\n", "", "line 1: '4x' is not a whole number"},
        {{"--board", "star", "--players", "1", "--max-moves", "99999999999999999999"},
         "",
         "",
         "gubra-selfplay: --max-moves: '99999999999999999999' is too large"},
        {{"--board", "star", "--players", "1", "--board", "square"},
         "",
         "",
         "gubra-selfplay: option '--board' is given twice"},
        {{"--board", "star", "--players", "1", "--cell", "32"},
         "",
         "",
         "gubra-selfplay: --cell goes with --png"},
        {{"--board", "star", "--players", "1", "--moves", "/"},
         "",
         "",
         "gubra-selfplay: the moves file '/' is a directory"},
        {square2, "\n3 2 17 4\n", "", "line 2: (17, 4) lies outside the board"},
        {square2, "0 2 1 1\n", "", "line 1: (0, 2) lies outside the board"},
        {square2, "8 8 9 9\n", "", "line 1: (8, 8) holds no piece of player 1"},
        {square2, "3 2 5 4\n3 2 4 3\n", "move 1 3 2 5 4\n",
         "line 2: (3, 2) holds no piece of player 3"},
        {square2, "3 2 7 4\n", "", "line 1: moving (3, 2) to (7, 4) is not a legal move"},
        {square2, "5 1 7 1\n", "", "line 1: moving (5, 1) to (7, 1) is not a legal move"},
        {{"--board", "star", "--players", "1", "--moves", "-"},
         "7 13 13 13\n",
         "",
         "line 1: moving (7, 13) to (13, 13) is not a legal move"},
        // A saved game's header: it may stand in for the options, never
        // contradict them.
        {{"--board", "star", "--moves", "-"}, "board square\n", "", "line 1: the board differs"},
        {square2, "players 4\n", "", "line 1: the player count differs"},
        {{"--moves", "-"}, "players 2\n", "", "gubra-selfplay: --board is required"},
        {{"--moves", "-"}, "board star\nplayers 2\n", "", "line 2: the star board is not"},
        {{"--moves", "-", "--level", "3=2"},
         "board square\nplayers 2\ncomputer 3 3\n",
         "",
         "line 3: the strength differs"},
        {{"--moves", "-"}, "board square\nplayers 2\nspeed 1\n", "", "line 3: unknown key"},
        {{"--moves", "-"},
         "board square\nplayers 2\n3 2 5 4\nboard star\n",
         "",
         "line 4: the settings belong before the moves"},
        {{"--board", "square", "--players", "3"}, "", "", "gubra-selfplay: the square board"},
        {{"--board", "star", "--players", "2"}, "", "", "gubra-selfplay: the star board"},
        {{"--board", "round", "--players", "2"}, "", "", "gubra-selfplay: --board takes"},
        {{"--board", "star"}, "", "", "gubra-selfplay: --players is required"},
        {{"--players", "1"}, "", "", "gubra-selfplay: --board is required"},
        {{"--board", "star", "--players", "1", "--fast"},
         "",
         "",
         "gubra-selfplay: unknown option '--fast'"},
        {{"--board", "star", "--players"}, "", "", "gubra-selfplay: option '--players' needs"},
        {{"--board", "star", "--players", "1", "--max-moves", "-1"},
         "",
         "",
         "gubra-selfplay: --max-moves takes"},
        {{"--board", "star", "--players", "1", "--moves", "/nonexistent/moves"},
         "",
         "",
         "gubra-selfplay: cannot read the moves file"},
    };
    for (const Case& c : cases) {
        const Outcome r = SelfPlay(c.args, c.input);
        EXPECT_EQ(r.status, 2) << c.input;
        // The whole output must match, so an event printed for the refused move would fail the
        // case.
        EXPECT_EQ(r.out, c.out) << c.input;
        // The expected text need only begin the message; its ending may be reworded without
        // touching the table.
        EXPECT_EQ(r.err.rfind(c.error, 0), 0u) << r.err;
        // Asks for at least one line break in the message, not for exactly one.
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n') >= 1, true);
    }
}

// A failed write gives status 1, apart from the 2 of bad input, so that a calling script can tell
// the two.
TEST(SelfPlay, AFailedWriteIsAnError) {
    // The transcript to a full stream, the picture to a file that cannot be made.
    std::istringstream in;
    std::ostringstream out, err;
    // With badbit set every write to the stream fails, which stands in for a full disk or a closed
    // pipe.
    out.setstate(std::ios::badbit);
    EXPECT_EQ(RunSelfPlay({"--board", "star", "--players", "1"}, in, out, err), 1);
    EXPECT_EQ(err.str(), "gubra-selfplay: cannot write the transcript\n");
    // A limit of 0 leaves no game to play, so the picture is the only thing that can fail.
    const Outcome r = SelfPlay({"--board", "star", "--players", "1", "--max-moves", "0", "--png",
                                "/nonexistent/dir/board.png"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "gubra-selfplay: cannot write the picture '/nonexistent/dir/board.png'\n");
    // A full device is reported, and never replaced by a file.
    if (std::filesystem::is_character_file("/dev/full")) {
        // Opening this device works and writing to it fails, so the fault comes later than with
        // the missing directory above. Systems without the device skip the check.
        const Outcome full = SelfPlay(
            {"--board", "star", "--players", "1", "--max-moves", "0", "--png", "/dev/full"});
        EXPECT_EQ(full.status, 1);
        EXPECT_TRUE(std::filesystem::is_character_file("/dev/full"));
    }
}

TEST(SelfPlay, HumanSeatsAreAskedForTheirMoves) {
    // Only seat 1 is human, so the input holds his moves alone; seat 3 plays by itself at strength
    // 3.
    const Outcome r = SelfPlay(
        {"--board", "square", "--players", "2", "--moves", "-", "--human", "1", "--level", "3=3"},
        "3 2 5 4\n");
    ASSERT_EQ(r.status, 0) << r.err;
    const auto lines = Lines(r.out);
    // The turn is announced before each read. After the computer's reply player 1 is asked again,
    // the input is at its end, and the run stops with status 0: running out of human moves is no
    // error. Without a human seat the computer would have played on.
    ASSERT_EQ(lines.size(), 5u) << r.out;
    EXPECT_EQ(lines[0], "turn 1");
    EXPECT_EQ(lines[1], "move 1 3 2 5 4");
    EXPECT_EQ(lines[2].rfind("move 3 ", 0), 0u);
    EXPECT_EQ(lines[3], "turn 1");
    EXPECT_EQ(lines[4], "stopped");
    // A bad move of the human is reported with its line, as any other.
    const Outcome bad =
        SelfPlay({"--board", "square", "--players", "2", "--moves", "-", "--human", "3"},
                 "# P3 answers\n3 2 5 4\n");
    EXPECT_EQ(bad.status, 2);
    EXPECT_EQ(bad.err, "line 2: (3, 2) holds no piece of player 3\n");
}

// The argument reads seat=strength. No move is fixed here, just that a lone player gets home and
// takes first place instead of wandering on or resigning.
TEST(SelfPlay, StrongerLevelsFinishASoloCrossing) {
    for (const char* level : {"1=2", "1=3"}) {
        const Outcome r = SelfPlay({"--board", "star", "--players", "1", "--level", level});
        ASSERT_EQ(r.status, 0) << r.err;
        const auto lines = Lines(r.out);
        // Must stop the test if it fails, since the next check counts back two lines from the end.
        ASSERT_GE(lines.size(), 3u);
        EXPECT_EQ(lines[lines.size() - 2], "place 1 1") << level;
        EXPECT_EQ(lines.back(), "over");
        // The same game every time.
        EXPECT_EQ(SelfPlay({"--board", "star", "--players", "1", "--level", level}).out, r.out);
    }
}

TEST(SelfPlay, BadLevelsAndHumans) {
    struct Case {
        std::vector<std::string> args;
        std::string error;
    };
    // A strength above 3, a missing "=", and a seat that is no number share one message. Seat 2 is
    // well formed but absent, as two players on the square board sit at 1 and 3. A human needs
    // somewhere to read moves from, hence the tie to --moves.
    const Case cases[] = {
        {{"--board", "star", "--players", "1", "--level", "1=4"}, "gubra-selfplay: --level takes"},
        {{"--board", "star", "--players", "1", "--level", "1"}, "gubra-selfplay: --level takes"},
        {{"--board", "star", "--players", "1", "--level", "x=2"}, "gubra-selfplay: --level takes"},
        {{"--board", "square", "--players", "2", "--level", "2=2"},
         "gubra-selfplay: seat 2 does not play in a game of 2 players"},
        {{"--board", "star", "--players", "1", "--human", "1"},
         "gubra-selfplay: --human needs --moves"},
        {{"--board", "star", "--players", "3", "--human", "5", "--moves", "-"},
         "gubra-selfplay: --human takes"},
    };
    // All cases run without input, so they must be refused on the options alone.
    for (const Case& c : cases) {
        const Outcome r = SelfPlay(c.args);
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.err.rfind(c.error, 0), 0u) << r.err;
    }
}

TEST(SelfPlay, MovesAfterTheEndAreRefused) {
    // Player 1 alone resigns by stepping back: the game is over at line 2.
    const Outcome r = SelfPlay({"--board", "star", "--players", "1", "--moves", "-"},
                               "7 13 7 12\n7 12 7 13\n7 13 7 12\n");
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "move 1 7 13 7 12\nmove 1 7 12 7 13\nresign 1\nover\n");
    EXPECT_EQ(r.err, "line 3: the game is already over\n");
}

} // namespace
} // namespace gubra::test
