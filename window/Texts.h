// The game's words in the chosen language: the turn flow's messages and
// title and the faults of saved games, each a whole sentence with numbered
// placeholders. The texts in the code are Czech; other languages come from
// the translations.
#pragma once

#include "FileFault.h"
#include "PlayerView.h"

#include <QString>

#include <utility>
#include <vector>

namespace gubra {

QString MessageText(const Message& message);
// A place as the language writes it: "1." in Czech, "1st" in English.
QString OrdinalText(int place);
// The status line's words: the player to move (thinking or not), the move's
// number, the places so far ("1. EVA, 2. PETR"), and without a game how to
// start one.
QString StatusPlayerText(const QString& name, bool thinking);
QString StatusMoveText(int number);
QString StatusPlacesText(const std::vector<std::pair<int, QString>>& places);
QString StatusIdleText();
// While a place or a resignation is told in a box.
QString StatusBoxText(bool over);
// The window's title, naming the player to move (player 0: nobody).
QString TitleText(int player, const QString& name);
// Going through the move list: the board shows the position after move
// `move` of the game's `of`, in the status line and, after the program's
// name, in the title.
QString ViewingText(int move, int of);
QString ViewingTitleText(int move, int of);
// Why a saved game cannot be opened, without the line it stands on.
QString FaultText(const FileFault& fault);
// "Hru ze souboru „X“ nelze otevřít: …" with the line, where there is one.
QString OpenRefusalText(const QString& fileName, const FileFault& fault);
QString OpenRefusalText(const QString& fileName, const QString& why);
// The name of a box's kind, shown as its caption.
QString BoxCaption(MessageKind kind);

} // namespace gubra
