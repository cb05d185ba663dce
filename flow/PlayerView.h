// What a player sees and answers, as the turn flow needs it: message boxes,
// the mouse cursor and the board picture. The main window
// implements it on screen; the headless tools and the tests implement it in
// memory, so all of them run the very same turn flow.
#pragma once

#include "UnitTahy.h"

#include <cstdint>
#include <string>
#include <utility>

namespace gubra {

enum class MessageKind { Confirmation, Information, Plain };
enum class MessageButton { OK, Storno };
enum class CursorShape { Arrow, PointingHand, CrossHair };
enum class Surface { BoardImage, Window };

// What the flow tells or asks a player; the view phrases it in the player's
// language, one whole sentence for each.
enum class Say : std::uint8_t {
    ConfirmEndGame,     // really end the game?
    ConfirmQuit,        // really quit?
    ConfirmResign,      // does `name` resign? (his move reversed his last one)
    ComputerResigned,   // `name`, a computer, resigned
    PlaceTaken,         // `name` took `place`
    PlaceTakenGameOver, // `name` took `place`, and the game is over
    About,              // what the game is
};

struct Message {
    explicit Message(Say w, int p = 0, std::string n = {}, int pl = 0)
        : what(w), player(p), name(std::move(n)), place(pl) {}
    Say what;
    int player;
    std::string name;
    int place;
};

// The kind of box each message is shown in.
constexpr MessageKind KindOf(Say what) {
    switch (what) {
    case Say::ConfirmEndGame:
    case Say::ConfirmQuit:
    case Say::ConfirmResign:
        return MessageKind::Confirmation;
    case Say::ComputerResigned:
    case Say::PlaceTaken:
    case Say::PlaceTakenGameOver:
        return MessageKind::Information;
    case Say::About:
        break;
    }
    return MessageKind::Plain;
}

// Colours as 0x00BBGGRR, red in the low byte.
using Colour = std::uint32_t;
constexpr Colour Rgb(int r, int g, int b) {
    return static_cast<Colour>(r) | static_cast<Colour>(g) << 8 | static_cast<Colour>(b) << 16;
}

class PlayerView {
  public:
    virtual ~PlayerView() = default;

    // A modal box of the message's kind.
    virtual MessageButton ShowMessage(const Message& message) = 0;
    // What the game offers may have changed: a game begun or ended, a
    // take-back or a hint offered or withdrawn, a setting chosen.
    virtual void StateChanged() {}
    virtual void SetCursorShape(CursorShape /*shape*/) {}
    // Opens the help.
    virtual void ShowHelp() {}
    // The window's title: whose turn it is during a game (player 0 and no
    // name when nobody's).
    virtual void ShowTitle(int /*player*/, const std::string& /*name*/) {}

    // Board picture. DrawCell draws one cell, empty (player 0) or with a piece.
    virtual void DrawCell(int /*x*/, int /*y*/, Surface /*surface*/, int /*player*/) {}
    virtual void DrawSelectionMark(int /*x*/, int /*y*/) {}
    // Brings the whole window up to date (board or preview, and the marks).
    virtual void Paint() {}
    // Draws the board image while a set-up lays out the board; may be null.
    virtual SetUpObserver* BoardPainter() { return nullptr; }

    // The players' colours changed: the pieces are drawn anew.
    virtual void RecolourPieces() {}
    // Some setting changed (names, colours, language): whatever shows them
    // is brought up to date.
    virtual void SettingsChanged() {}

    // Game events, for records and transcripts.
    virtual void MoveMade(int /*player*/, const MoveRecord& /*move*/) {}
    virtual void PlaceTaken(int /*player*/, int /*place*/) {}
    virtual void Resigned(int /*player*/) {}
    virtual void GameOver() {}
};

} // namespace gubra
