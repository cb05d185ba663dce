// What a player gives to join a network game, and the dialog that asks for
// it ("Připojit se k síťové hře…").
#pragma once

#include "Protocol.h"

#include <QString>

#include <optional>

class QWidget;

namespace gubra {

struct JoinRequest {
    QString host;
    quint16 port = net::StandardPort;
    QString code;
    QString name;
};

// The dialog, filled with `proposed`; nothing when the player cancels.
std::optional<JoinRequest> AskJoin(QWidget* parent, const JoinRequest& proposed);

} // namespace gubra
