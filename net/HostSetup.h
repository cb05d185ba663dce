// How a table is set up: its board and players, who plays each seat, the
// host's names and colours, and the server's rules for the table.
#pragma once

#include "GameFile.h"
#include "Protocol.h"
#include "TurnFlow.h"

#include <array>
#include <optional>
#include <string>

namespace gubra::net {

struct HostSetup {
    bool square = true;
    int players = 2;
    // Seats played by whoever joins, and seats played at the host's own
    // computer (its window); every other seat by the computer.
    std::array<bool, 5> remote{};
    std::array<bool, 5> local{};
    std::array<Strength, 5> levels{StandardStrength, StandardStrength, StandardStrength,
                                   StandardStrength, StandardStrength};
    // The host's names and colours for the seats nobody joins; an empty
    // name or no colours keep the standard ones. A joined player's name is
    // the one he joined with.
    std::array<std::string, 5> names{};
    std::optional<std::array<Colour, 5>> colours;
    // The host's window thinks for the computer seats, off its own thread,
    // and hands each move in (PlayComputerMove(move)); otherwise the owner
    // lets the session think (PlayComputerMove()).
    bool computersByOwner = false;
    // Empty: a random one.
    std::string code;
    // A saved game to go on with, checked by the caller (CheckGame) with its
    // remote seats played by people in it.
    std::optional<GameFile> start;
    // How many may watch (a server's table); none at a direct host.
    int maxWatchers = 0;
    // A server's table gives a seat to its computer once its player has
    // gone for SeatGoneLimit or not moved within TurnLimit of his turn.
    bool standIns = false;
    // A clock for the seats played over the network: minutes a player and
    // seconds more a move (0 minutes: no clock); a player whose time runs
    // out is stood in for.
    int clockMinutes = 0, clockSeconds = 0;
    // A server's table offers a rematch once its game is finished.
    bool rematch = false;
};

} // namespace gubra::net
