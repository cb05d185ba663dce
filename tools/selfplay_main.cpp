// gubra-selfplay: plays a game without a window and prints its events.
#include "SelfPlay.h"

#include <iostream>

int main(int argc, char* argv[]) {
    std::ios::sync_with_stdio(false);
    const std::vector<std::string> args(argv + 1, argv + argc);
    return gubra::RunSelfPlay(args, std::cin, std::cout, std::cerr);
}
