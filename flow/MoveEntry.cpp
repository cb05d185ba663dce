/*
 * Turns mouse presses and keys into a selected piece and then a proposed move. Both inputs end in
 * the same pair of steps: SelectCell takes the cell if the player to move has a piece there,
 * otherwise HraClovek tries it as the target of the selected piece. Cells count from 1, so SelX 0
 * means that nothing is selected.
 */
#include "MoveEntry.h"

#include "TurnFlow.h"

namespace gubra {

void MoveEntry::PressCell(std::int32_t x, std::int32_t y) {
    if (!game_.InputAllowed()) return;
    if (CursorShown) {
        CursorShown = 0;
        view_.Paint();
    }
    // Even a press outside the grid sends the keyboard cursor back to (8, 8).
    CursorX = CursorY = 8;
    if (!game_.InGridInUse(x, y)) return;
    if (!SelectCell(x, y) && SelX > 0) HraClovek(x, y);
}

void MoveEntry::FormKeyDown(std::uint16_t key) {
    if (!game_.InputAllowed()) return;
    const UnitTahy& tahy = game_.Tahy;
    const KeyRole role = KeyRoleFor(tahy.CurrentPlayer, key);
    if (role == KeyRole::None) return;
    if (CursorShown) view_.Paint();
    CursorShown = 1;
    const auto& kind = tahy.CellKind;
    switch (role) {
    case KeyRole::Up:
        // The bound is tested before the lookup; a step onto a cell of kind None leaves the cursor
        // where it is.
        if (CursorY > 1 && kind[CursorX][CursorY - 1] != Field::None) --CursorY;
        break;
    case KeyRole::Down:
        if (CursorY < tahy.BoardHeight && kind[CursorX][CursorY + 1] != Field::None) ++CursorY;
        break;
    case KeyRole::Left:
        if (CursorX > 1 && kind[CursorX - 1][CursorY] != Field::None) --CursorX;
        break;
    case KeyRole::Right:
        if (CursorX < tahy.BoardWidth && kind[CursorX + 1][CursorY] != Field::None) ++CursorX;
        break;
    case KeyRole::Confirm:
        if (!SelectCell(CursorX, CursorY) && SelX > 0) HraClovek(CursorX, CursorY);
        break;
    case KeyRole::None:
        break;
    }
    view_.Paint();
}

bool MoveEntry::SelectCell(std::int32_t X, std::int32_t Y) {
    if (!game_.Game().HoldsPiece(X, Y)) return false;
    if (SelX == 0) {
        game_.WithdrawTakeBack();
        view_.DrawSelectionMark(X, Y);
        SelX = X;
        SelY = Y;
        view_.SetCursorShape(CursorShape::CrossHair);
    } else if (SelX == X && SelY == Y) {
        RestoreCellOnWindow(X, Y);
        SelX = SelY = 0;
        view_.SetCursorShape(CursorShape::PointingHand);
    } else {
        // The old mark must go while SelX and SelY still name its cell.
        RestoreCellOnWindow(SelX, SelY);
        view_.DrawSelectionMark(X, Y);
        SelX = X;
        SelY = Y;
    }
    return true;
}

void MoveEntry::RestoreCellOnWindow(std::int32_t x, std::int32_t y) {
    // On the square board the cell is drawn empty first, then with the piece.
    if (game_.Tag == BoardShape::Square) view_.DrawCell(x, y, Surface::Window, 0);
    view_.DrawCell(x, y, Surface::Window, game_.Tahy.CurrentPlayer);
}

void MoveEntry::Reset() {
    SelX = SelY = 0;
    CursorX = CursorY = 8;
    CursorShown = 0;
}

void MoveEntry::Deselect() {
    if (SelX != 0) RestoreCellOnWindow(SelX, SelY);
}

void MoveEntry::HraClovek(std::int32_t X, std::int32_t Y) {
    const MoveRecord move{SelX, SelY, X, Y};
    if (SelX == 0 || !game_.Game().IsLegal(move)) return;
    if (game_.MovesGoElsewhere()) {
        // Decided elsewhere: asked here first, then sent; the board waits.
        const bool go = game_.ConfirmPersonMove(move);
        // Restoring the cell needs the selection, so it comes before Reset; `move` is already a
        // copy and survives it.
        RestoreCellOnWindow(SelX, SelY);
        Reset();
        view_.SetCursorShape(CursorShape::PointingHand);
        if (go) game_.HandOver(move);
        return;
    }
    game_.PlayPersonMove(move, false);
}

} // namespace gubra
