// gubra-match: all-computer games between the computer's strengths.
#include "Match.h"

#include <iostream>

int main(int argc, char* argv[]) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    return gubra::RunMatch(args, std::cout, std::cerr);
}
