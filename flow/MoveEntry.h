// A person's move as he enters it: the piece he selected and the keyboard
// cursor, moved by a press on a cell or by his own five keys. It proposes
// the move to the game (TurnFlow), which checks and plays it or hands it
// over; the game itself changes nowhere else. Input that does not fit is
// ignored.
#pragma once

#include "PlayerView.h"

#include <cstdint>

namespace gubra {

class TurnFlow;

class MoveEntry {
  public:
    MoveEntry(TurnFlow& game, PlayerView& view) : game_(game), view_(view) {}
    MoveEntry(const MoveEntry&) = delete;
    MoveEntry& operator=(const MoveEntry&) = delete;

    // The selected piece (0, 0 for none) and the keyboard cursor.
    std::int32_t SelX = 0, SelY = 0;
    std::int32_t CursorX = 8, CursorY = 8;
    std::uint8_t CursorShown = 0;

    // A press of the mouse on cell (x, y), which the window found under the
    // pointer; a cell outside the board is ignored.
    void PressCell(std::int32_t x, std::int32_t y);
    void FormKeyDown(std::uint16_t key);
    // True when (X, Y) holds a piece of the player to move, now selected,
    // or deselected when it was.
    bool SelectCell(std::int32_t X, std::int32_t Y);
    // The selected piece to (X, Y), where the rules allow it.
    void HraClovek(std::int32_t X, std::int32_t Y);

    // Forgets the selection and the cursor, drawing nothing: a new game,
    // a move made.
    void Reset();
    // A selected piece's mark goes from the window.
    void Deselect();

  private:
    void RestoreCellOnWindow(std::int32_t x, std::int32_t y);

    TurnFlow& game_;
    PlayerView& view_;
};

} // namespace gubra
