// libFuzzer target for gubra-selfplay's option parsing and move-file reader.
// The input's first line is taken as the options, the rest as the moves file
// read from standard input. Any input must end in exit status 0, or 2 with a
// message; anything else (or a crash, a hang, a leak) is a finding.
#include "SelfPlay.h"

#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    const std::size_t newline = input.find('\n');
    std::istringstream options(input.substr(0, newline));
    std::vector<std::string> args;
    for (std::string token; options >> token;) {
        // Files are named by the person who runs the tool; the fuzzer only
        // feeds standard input.
        if (token == "--moves" || token == "--png") {
            options >> token;
            continue;
        }
        args.push_back(token);
    }
    args.push_back("--moves");
    args.push_back("-");
    std::istringstream moves(newline == std::string::npos ? std::string()
                                                          : input.substr(newline + 1));
    std::ostringstream out, err;
    // A searching computer thinks for a while on every move, and its seats
    // may come from --level or from a header's "computer P L" alike: one of
    // its moves is enough to cover the way from the input to the search.
    gubra::SelfPlayBounds bounds;
    bounds.searchedMoves = 1;
    const int status = gubra::RunSelfPlay(args, moves, out, err, bounds);
    if (status != 0 && status != 2) std::abort();
    if (status == 2 && err.str().empty()) std::abort();
    if (status == 0 && !err.str().empty()) std::abort();
    return 0;
}
