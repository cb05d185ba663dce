// gubra-match: its table and its bad options.
#include "Match.h"

#include <gtest/gtest.h>

#include <sstream>

namespace gubra::test {
namespace {

struct Outcome {
    int status;
    std::string out, err;
};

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
    const Outcome three = Match(withJobs);
    // Every figure but the decision times, which are measured.
    auto figures = [](const std::string& table) {
        std::istringstream in(table);
        std::string all;
        for (std::string line; std::getline(in, line);) all += line.substr(0, 80) + "\n";
        return all;
    };
    EXPECT_EQ(figures(three.out), figures(one.out));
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
        {with({"--levels", "2,4"}), "gubra-match: --levels takes levels 0 to 3"},
        {with({"--levels", "2,,3"}), "gubra-match: --levels takes levels 0 to 3"},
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
