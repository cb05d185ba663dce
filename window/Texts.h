// The game's words in the chosen language: the turn flow's messages and
// title and the faults of saved games, each a whole sentence with numbered
// placeholders. The texts in the code are Czech; other languages come from
// the translations.
#pragma once

#include "FileFault.h"
#include "PlayerView.h"

#include <QString>

namespace gubra {

QString MessageText(const Message& message);
// The window's title, naming the player to move (player 0: nobody).
QString TitleText(int player, const QString& name);
// Why a saved game cannot be opened, without the line it stands on.
QString FaultText(const FileFault& fault);
// "Hru ze souboru „X“ nelze otevřít: …" with the line, where there is one.
QString OpenRefusalText(const QString& fileName, const FileFault& fault);
QString OpenRefusalText(const QString& fileName, const QString& why);
// The name of a box's kind, shown as its caption.
QString BoxCaption(MessageKind kind);

} // namespace gubra
