// What a player sees and answers, as the turn flow needs it: message boxes,
// menu states, the mouse cursor and the board picture. The main window
// implements it on screen; the headless tools and the tests implement it in
// memory, so all of them run the very same turn flow.
#pragma once

#include "UnitTahy.h"

#include <cstdint>
#include <string>

namespace gubra {

enum class MessageKind { Confirmation, Information, Plain };
enum class MessageButton { OK, Storno };
enum class CursorShape { Arrow, PointingHand, CrossHair };
enum class Surface { BoardImage, Window };

enum class MenuItem {
    MMHra,
    MMNovaHra,
    MMUkoncitHra,
    MMZpetTah,
    MMVpredTah,
    MMUlozitHru,
    MMOtevritHru,
    MMKonec,
    MMNastaveni,
    MMDeskaCtverec,
    MMDeskaHvezda,
    MMHraci4,
    MMHraci3,
    MMHraci2,
    MMHraci1,
    MMPocitac1,
    MMPocitac2,
    MMPocitac3,
    MMPocitac4,
    MMSila,
    MMSilaZacatecnik,
    MMSilaPokrocily,
    MMSilaMistr,
    MMBarvy,
    MMJmena,
    MMZobrazeni,
    MMMozneTahy,
    MMPosledniTah,
    MMAnimace,
    MMMoznosti,
    MMNactiStandard,
    MMUlozitNastaveni,
    MMUkladatNastaveni,
    MMNapoveda,
    MMHelp,
    MMAbout,
    Count
};

// Colours as 0x00BBGGRR, red in the low byte.
using Colour = std::uint32_t;
constexpr Colour Rgb(int r, int g, int b) {
    return static_cast<Colour>(r) | static_cast<Colour>(g) << 8 | static_cast<Colour>(b) << 16;
}

class PlayerView {
  public:
    virtual ~PlayerView() = default;

    // A modal box; the text may hold "\r" for a line break.
    virtual MessageButton ShowMessage(MessageKind kind, const std::string& text) = 0;
    // A menu item's enabled or checked state changed.
    virtual void MenuChanged(MenuItem /*item*/) {}
    virtual void SetCursorShape(CursorShape /*shape*/) {}
    // Opens the help.
    virtual void ShowHelp() {}
    // The window's title: whose turn it is during a game.
    virtual void ShowTitle(const std::string& /*title*/) {}

    // Board picture. DrawCell draws one cell, empty (player 0) or with a piece.
    virtual void DrawCell(int /*x*/, int /*y*/, Surface /*surface*/, int /*player*/) {}
    virtual void DrawSelectionMark(int /*x*/, int /*y*/) {}
    // Brings the whole window up to date (board or preview, and the marks).
    virtual void Paint() {}
    // Draws the board image while a set-up lays out the board; may be null.
    virtual SetUpObserver* BoardPainter() { return nullptr; }

    // The players' colours and names, kept by the colours dialog.
    virtual void SetStandardColours(const std::array<Colour, 5>& /*colours*/) {}
    virtual void RecolourPieces() {}
    virtual void SetPlayerNames(const std::array<std::string, 5>& names) = 0;
    virtual std::string PlayerName(int player) = 0;

    // Asked before each computer move. True stops the computer turns here;
    // whoever said so resumes them later with TurnFlow::ContinueComputerTurns.
    virtual bool HoldComputerMove() { return false; }

    // Game events, for records and transcripts.
    virtual void MoveMade(int /*player*/, const MoveRecord& /*move*/) {}
    virtual void PlaceTaken(int /*player*/, int /*place*/) {}
    virtual void Resigned(int /*player*/) {}
    virtual void GameOver() {}
};

} // namespace gubra
