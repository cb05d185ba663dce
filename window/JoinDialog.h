// What a player gives to join a network game, and the dialog that asks for
// it ("Připojit se k síťové hře…").
#pragma once

#include "Protocol.h"

#include <QString>

#include <optional>

class QWidget;

namespace gubra {

struct JoinRequest {
    // `tls:HOST` for a server that speaks TLS.
    QString host;
    quint16 port = net::StandardPort;
    QString code;
    QString name;
    // The SHA-256 of the TLS server's certificate in hex: that one alone is
    // trusted. Empty: the system's authorities decide.
    QString pin;
    // At a server: take a seat at table `code` (also a direct host's game),
    // watch it, or open a table (`open`: "BOARD PLAYERS [public]
    // [computer P L]…") and sit at it.
    enum class At { Seat, Watch, Open } at = At::Seat;
    QString open{};
    // At a server: the session of the account he plays under (empty: a
    // guest), logged in to before the table is joined or opened.
    QString session{};
};

// The dialog, filled with `proposed`; nothing when the player cancels.
std::optional<JoinRequest> AskJoin(QWidget* parent, const JoinRequest& proposed);

} // namespace gubra
