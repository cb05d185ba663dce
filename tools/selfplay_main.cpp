// gubra-selfplay: plays a game without a window and prints its events.
#include "SelfPlay.h"

#include <csignal>
#include <iostream>

int main(int argc, char* argv[]) {
    // A reader that goes away is a failed write, reported like any other.
    std::signal(SIGPIPE, SIG_IGN);
    std::ios::sync_with_stdio(false);
    const std::vector<std::string> args(argv + 1, argv + argc);
    return gubra::RunSelfPlay(args, std::cin, std::cout, std::cerr);
}
