// "Založit stůl…": how a table opened at a server is laid out (board,
// players, the seats the server's computer plays and how strongly, listed
// or private), and the words the server's `open` takes for it.
#pragma once

#include "Strength.h"

#include <QString>

#include <array>
#include <optional>

class QWidget;

namespace gubra {

struct TableRequest {
    bool square = true;
    int players = 2;
    // The seats the server's computer plays, and at which strength.
    std::array<bool, 5> computer{};
    std::array<Strength, 5> levels{SettingsStrength, SettingsStrength, SettingsStrength,
                                   SettingsStrength, SettingsStrength};
    // Listed for everybody at the server; otherwise only its code finds it.
    bool listed = false;
    // A clock: minutes a player and seconds more a move; 0 minutes, none.
    int clockMinutes = 0, clockSeconds = 0;
    // Rated: its players' ratings change when the game ends.
    bool rated = false;
};

// "BOARD PLAYERS [public] [clock M S] [computer P L]… [rated]".
QString OpenWords(const TableRequest& table);

// The dialog, filled with `proposed`; nothing when the player cancels. At
// least one seat stays a person's: the opener's.
std::optional<TableRequest> AskTable(QWidget* parent, const TableRequest& proposed);

} // namespace gubra
