// What is wrong with a saved game, a move file or a tool's option: where
// (the line, 0 for the file as a whole), why (a reason) and the values the
// reason names. The game phrases it in the player's language; the tools
// phrase it in English, here.
#pragma once

#include "UnitTahy.h"

#include <cstdint>
#include <string>

namespace gubra {

enum class FaultReason : std::uint8_t {
    KeyTwice,    // `text`: the key
    BadSeat,     // a seat that is no number from 1 to 4
    BadBoard,    // neither square nor star
    BadPlayers,  // no count from 1 to 4
    BadStrength, // no strength of the table's
    NameMissing,
    BadColour,  // not RRGGBB
    UnknownKey, // `text`: the key
    NotUtf8,
    LineTooLong,        // over MaxGameFileLine characters
    MoveFields,         // not four numbers
    FileTooLarge,       // over 1 MB
    SettingsAfterMoves, // a header line after the first move
    NotANumber,         // `text`: the field as written
    TooLarge,           // `text`
    TooSmall,           // `text`
    SetUpNotPlayed,     // `square`, `players`: a board and count the game does not play
    SeatNotPlaying,     // `seat`, `players`: a seat that takes no part
    BoardLineMissing,
    PlayersLineMissing,
    GameOver,    // a move after the end
    FromOutside, // `move`: its start lies outside the board
    ToOutside,   // `move`: its end lies outside the board
    NoPiece,     // `move`, `seat`: no piece of that player on its start
    IllegalMove, // `move`, `seat`
};

struct FileFault {
    long long line = 0;
    FaultReason reason = FaultReason::NotUtf8;
    std::string text;
    bool square = false;
    int players = 0;
    int seat = 0;
    MoveRecord move{};

    // The reason in English, as the tools write it.
    std::string English() const;
};

// A cell as the messages write it: "(x, y)".
std::string CellText(long long x, long long y);

} // namespace gubra
