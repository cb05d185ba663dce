/*
 * Turns a fault record into the English sentence the tools print. The reason picks the sentence,
 * and the record's other fields fill in the key, seat, cells or player count it mentions. Whoever
 * builds the record must set the fields its reason uses, since nothing here checks them.
 */
#include "FileFault.h"

#include "Strength.h"

namespace gubra {

std::string CellText(long long x, long long y) {
    // Appended piece by piece: g++ 12 at -O3 warns about "(" + std::string
    // with a memcpy overlap it imagines.
    std::string text = "(";
    text += std::to_string(x);
    text += ", ";
    text += std::to_string(y);
    text += ')';
    return text;
}

std::string FileFault::English() const {
    // These pieces are built before the reason is known; fields left unset give harmless text such
    // as (0, 0), which the other sentences ignore.
    const std::string quoted = "'" + text + "'";
    const std::string from = CellText(move.FromX, move.FromY), to = CellText(move.ToX, move.ToY);
    const std::string p = std::to_string(seat);
    switch (reason) {
    case FaultReason::KeyTwice:
        return "key " + quoted + " is given twice";
    case FaultReason::BadSeat:
        return "the seat must be a number from 1 to 4";
    case FaultReason::BadBoard:
        return "board takes square or star";
    case FaultReason::BadPlayers:
        return "players takes 1, 2, 3 or 4";
    case FaultReason::BadStrength:
        // The list comes from the strength table, so this sentence follows changes there.
        return "the strength must be " + OfferedStrengthList();
    case FaultReason::NameMissing:
        return "the name is missing";
    case FaultReason::BadColour:
        return "the colour must be RRGGBB";
    case FaultReason::UnknownKey:
        return "unknown key " + quoted;
    case FaultReason::NotUtf8:
        return "the text is not UTF-8";
    case FaultReason::LineTooLong:
        // The 200 here and the 1 MB below are plain text: changing MaxGameFileLine or
        // MaxGameFileBytes means changing these sentences too.
        return "the line is longer than 200 characters";
    case FaultReason::MoveFields:
        return "expected four numbers: fromX fromY toX toY";
    case FaultReason::FileTooLarge:
        return "the file is larger than 1 MB";
    case FaultReason::SettingsAfterMoves:
        return "the settings belong before the moves";
    case FaultReason::NotANumber:
        return quoted + " is not a whole number";
    case FaultReason::TooLarge:
        return quoted + " is too large";
    case FaultReason::TooSmall:
        return quoted + " is too small";
    case FaultReason::SetUpNotPlayed:
        // std::string starts the sum because two character pointers cannot be added. With square
        // set and players 3 it reads "the square board is not played by 3 players".
        return std::string("the ") + (square ? "square" : "star") + " board is not played by " +
               std::to_string(players) + " players";
    case FaultReason::SeatNotPlaying:
        return "seat " + p + " does not play in a game of " + std::to_string(players) + " players";
    case FaultReason::BoardLineMissing:
        return "the board line is missing";
    case FaultReason::PlayersLineMissing:
        return "the players line is missing";
    case FaultReason::GameOver:
        return "the game is already over";
    case FaultReason::FromOutside:
        return from + " lies outside the board";
    case FaultReason::ToOutside:
        return to + " lies outside the board";
    case FaultReason::NoPiece:
        return from + " holds no piece of player " + p;
    case FaultReason::IllegalMove:
        return "moving " + from + " to " + to + " is not a legal move for player " + p;
    }
    // The switch has no default, so a compiler can warn about a reason without a sentence; only a
    // value outside the enum gets here.
    return {};
}

} // namespace gubra
