// What a host asks for: where to listen, which seats are played over the
// network, and the join code.
#pragma once

#include "Protocol.h"

#include <QString>

#include <array>

namespace gubra {

struct HostRequest {
    quint16 port = net::StandardPort;
    // Empty: every address of this computer.
    QString listen;
    std::array<bool, 5> remote{};
    QString code;
};

// The address that keeps a game to this computer alone.
inline const char* const ThisComputerOnly = "127.0.0.1";

} // namespace gubra
