// A connection at a table's gateway, and what the table knows of it.
#pragma once

#include "Gateway.h"

#include <map>
#include <string>

namespace gubra::net {

struct TableConnection : Door {
    int seat = 0;
    int turnsAsked = 0;
    // Version 2: greeted with a name, not yet joined (a direct host's
    // lobby, where only `join` applies); chat lines go to it.
    std::string lobbyName;
    bool chat = false;
    // A watcher's number, 0 for a player.
    int watcher = 0;
    // Greeted with PeopleVersion: the rematch's lines go to it.
    bool people = false;
    // The seat's token as this connection was told it, held only while
    // it is here (a rematch's welcome repeats it); kept: the hash only.
    std::string token;
};

using TableGate = Gateway<TableConnection>;

} // namespace gubra::net
