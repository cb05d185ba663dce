// gubra-server: hosts a network game without a window.
#include "Server.h"

#include <QCoreApplication>

#include <csignal>
#include <iostream>

int main(int argc, char* argv[]) {
    // A reader of the transcript that goes away must not end the game.
    std::signal(SIGPIPE, SIG_IGN);
    QCoreApplication app(argc, argv);
    const std::vector<std::string> args(argv + 1, argv + argc);
    return gubra::RunServer(args, std::cout, std::cerr);
}
