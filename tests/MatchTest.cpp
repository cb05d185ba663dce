// gubra-match: its table and its bad options.
#include "Match.h"

#include "GameFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace gubra::test {
namespace {

// What one run left behind. `Match` fills it by position, so the order status, out, err has to
// stay as it is.
struct Outcome {
    int status;
    std::string out, err;
};

// Runs the command in this process with string streams in place of the console, so tests can check
// the table, the errors and the exit status separately. The arguments start at the first option,
// with no program name before it.
Outcome Match(const std::vector<std::string>& args) {
    std::ostringstream out, err;
    const int status = RunMatch(args, out, err);
    return {status, out.str(), err.str()};
}

TEST(Match, ATableRowPerStrengthTheSameOnAnyNumberOfThreads) {
    const std::vector<std::string> args{"--board", "star",    "--players", "3",      "--levels",
                                        "2,1,0",   "--games", "3",         "--seed", "5"};
    const Outcome one = Match(args);
    ASSERT_EQ(one.status, 0) << one.err;
    EXPECT_NE(one.out.find("\n0 "), std::string::npos) << one.out;
    EXPECT_NE(one.out.find("\n1 Začátečník"), std::string::npos);
    EXPECT_NE(one.out.find("\n2 Pokročilý"), std::string::npos);
    auto withJobs = args;
    withJobs.insert(withJobs.end(), {"--jobs", "3"});
    // The seed is the same in both runs, so only the number of threads differs.
    const Outcome three = Match(withJobs);
    // Every figure but the decision times, which are measured.
    auto figures = [](const std::string& table) {
        std::istringstream in(table);
        std::string all;
        // The 107 is counted in bytes, and the accented names take more bytes than letters in
        // UTF-8. Shorter lines, such as empty ones, are kept whole, since `substr` from 0 only
        // cuts what is there.
        for (std::string line; std::getline(in, line);) all += line.substr(0, 107) + "\n";
        return all;
    };
    EXPECT_EQ(figures(three.out), figures(one.out));
}

// A game stopped at the move limit still has a leader: whoever is nearer
// home. Exactly one seat per game is ahead.
TEST(Match, EveryStoppedGameStillHasOneLeader) {
    // Twelve moves are too few for anybody to get home, so all four games stop at the limit.
    const Outcome r = Match({"--board", "square", "--players", "2", "--levels", "2,0", "--games",
                             "4", "--max-moves", "12"});
    ASSERT_EQ(r.status, 0) << r.err;
    std::istringstream in(r.out);
    long long aheadSum = 0, stoppedSum = 0;
    for (std::string line; std::getline(in, line);) {
        // Only the rows of the table begin with a digit, the level; headings and notes are passed
        // over. The cast matters because `isdigit` is undefined for a negative `char`, which a
        // UTF-8 byte can be.
        if (line.empty() || !std::isdigit(static_cast<unsigned char>(line[0]))) continue;
        std::istringstream figures(line.substr(17)); // past the name, padded to 16 bytes
        long long games = 0, first = 0, ahead = 0, finished = 0, resigned = 0, lastResort = 0,
                  stopped = 0;
        double place = 0;
        figures >> games >> first >> ahead >> place >> finished >> resigned >> lastResort >>
            stopped;
        // Being ahead in a stopped game does not count as a first place.
        EXPECT_EQ(first, 0) << line;
        aheadSum += ahead;
        stoppedSum += stopped;
    }
    // A stopped game is counted in the row of each of its two players, so 4 games give 8, while
    // one leader per game gives 4.
    EXPECT_EQ(stoppedSum, 8) << r.out;
    EXPECT_EQ(aheadSum, 4) << r.out;
    // Named, to be looked into.
    EXPECT_NE(r.out.find("\nstopped at the move limit: game 0, 1, 2, 3\n"), std::string::npos)
        << r.out;
}

// Against the yardstick, which stops moving its last pieces once the others
// arrive, Pokročilý takes first place in every game where he has the pieces
// to wall in the yardstick's pieces left in his camp; the games where he
// lacks them are listed.
TEST(Match, PokrocilyFinishesWhereverTheWallsSuffice) {
    const Outcome r = Match({"--board", "square", "--players", "2", "--levels", "2,0", "--games",
                             "6", "--max-moves", "600", "--jobs", "2"});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string row = "\n2 Pokročilý ";
    // The newline at the front of `row` ties the match to the start of a line, so the name
    // elsewhere in the output is not taken for the row.
    const std::size_t at = r.out.find(row);
    ASSERT_NE(at, std::string::npos) << r.out;
    std::istringstream figures(r.out.substr(at + row.size()));
    long long games = 0, first = 0;
    figures >> games >> first;
    const std::string walls = "\nof these, others' pieces in a camp need more walls than it has "
                              "pieces: game ";
    const std::size_t w = r.out.find(walls);
    // At least one of the six games has to be listed here; without the line there is nothing to
    // count below.
    ASSERT_NE(w, std::string::npos) << r.out;
    const std::string list = r.out.substr(w + walls.size());
    // One more than the commas: "0, 3" has one comma and means two games. The count runs to the
    // end of the output, so no other text with commas may follow the list.
    const long long shut = 1 + std::count(list.begin(), list.end(), ',');
    // Each game is either won or listed, never both: with 6 games and 2 listed, first has to be 4.
    EXPECT_EQ(first + shut, games) << r.out;
    EXPECT_GT(first, 0) << r.out;
}

// Every stopped game is saved as a game the window opens and plays on; a
// folder that cannot be written is a clear error.
TEST(Match, StoppedGamesAreSavedAsGamesThatOpen) {
    namespace fs = std::filesystem;
    // Taking the address of `dir` inside its own initializer is allowed, as its value is not read;
    // it only helps to make the name differ between runs.
    const fs::path dir =
        fs::temp_directory_path() /
        ("gubra-match-test-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
         "-" + std::to_string(reinterpret_cast<std::uintptr_t>(&dir)));
    fs::remove_all(dir);
    const std::vector<std::string> args{"--board",         "square",
                                        "--players",       "2",
                                        "--levels",        "2,2",
                                        "--games",         "2",
                                        "--max-moves",     "30",
                                        "--seed",          "4",
                                        "--write-stopped", (dir / "stalls").string()};
    // Neither `dir` nor `stalls` exists at this point, so the run has to create both.
    const Outcome r = Match(args);
    ASSERT_EQ(r.status, 0) << r.err;
    for (const char* name : {"square-2-seed4-game0.gubra", "square-2-seed4-game1.gubra"}) {
        std::ifstream in(dir / "stalls" / name, std::ios::binary);
        ASSERT_TRUE(in) << name;
        std::ostringstream text;
        text << in.rdbuf();
        const auto file = ParseGameFile(text.str());
        ASSERT_TRUE(std::holds_alternative<GameFile>(file)) << name;
        // Thirty is the `--max-moves` given above: the saved game holds each move up to the stop.
        EXPECT_EQ(std::get<GameFile>(file).moves.size(), 30u) << name;
        EXPECT_FALSE(CheckGame(std::get<GameFile>(file)).has_value()) << name;
    }
    // A file where the folder should be.
    std::ofstream(dir / "plain") << "x";
    auto blocked = args;
    // Replaces the value of `--write-stopped`, which therefore has to stay the last argument.
    blocked.back() = (dir / "plain").string();
    const Outcome bad = Match(blocked);
    // Status 1 is for a run that failed on the way; bad options give 2, as the next test checks.
    EXPECT_EQ(bad.status, 1);
    EXPECT_EQ(bad.err.rfind("gubra-match: cannot write the stopped game 0 to '", 0), 0u) << bad.err;
    fs::remove_all(dir);
}

// The tree-searching Mistr, the Mistr from before it and Pokročilý at one
// star table: every game ends by itself, and the tree search's speed has a
// line of its own below the table.
TEST(Match, TheTreeSearchPlaysStarGamesToTheEnd) {
    const Outcome r = Match({"--board", "star", "--players", "3", "--levels", "3,4,2", "--games",
                             "3", "--seed", "41"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("\n3 Mistr "), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\n4 (starý Mistr) "), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("stopped at the move limit"), std::string::npos) << r.out;
    const std::size_t tree = r.out.find("\ntree search: ");
    ASSERT_NE(tree, std::string::npos) << r.out;
    EXPECT_GT(tree, r.out.find("\n2 Pokročilý")) << "below the table";
}

TEST(Match, BadOptionsAreClearErrors) {
    struct Case {
        std::vector<std::string> args;
        std::string error;
    };
    const std::vector<std::string> base{"--board", "square", "--players", "2", "--games", "1"};
    auto with = [&](std::vector<std::string> more) {
        auto a = base;
        a.insert(a.end(), more.begin(), more.end());
        return a;
    };
    const Case cases[] = {
        {base, "gubra-match: --levels is required"},
        {with({"--levels", "2"}), "gubra-match: --levels needs one level for each of the 2"},
        {with({"--levels", "2,5"}), "gubra-match: --levels takes levels 0 to 4"},
        {with({"--levels", "2,,3"}), "gubra-match: --levels takes levels 0 to 4"},
        {with({"--levels", "2,3", "--jobs", "0"}), "gubra-match: --jobs takes 1 to 256"},
        {with({"--levels", "2,3", "--seed", "x"}), "gubra-match: 'x' is not a whole number"},
        {with({"--levels", "2,3", "--games", "2"}), "gubra-match: option '--games' is given twice"},
        {{"--board", "star", "--players", "2", "--levels", "1,1", "--games", "1"},
         "gubra-match: the star board is not played by 2 players"},
        {with({"--levels", "2,3", "--fast"}), "gubra-match: unknown option '--fast'"},
    };
    for (const Case& c : cases) {
        const Outcome r = Match(c.args);
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.err.rfind(c.error, 0), 0u) << r.err;
    }
}

} // namespace
} // namespace gubra::test
