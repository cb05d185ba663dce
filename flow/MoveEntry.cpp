// A human's move: select one of his pieces, then name the target cell, with
// the mouse or with his own five keys. Input that does not fit is ignored.
#include "TurnFlow.h"

namespace gubra {

void TurnFlow::PressCell(std::int32_t x, std::int32_t y) {
    if (!InputAllowed()) return;
    if (CursorShown) {
        CursorShown = 0;
        view_.Paint();
    }
    CursorX = CursorY = 8;
    if (!InGridInUse(x, y)) return;
    if (!SelectCell(x, y) && SelX > 0) HraClovek(x, y);
}

void TurnFlow::FormKeyDown(std::uint16_t key) {
    if (!InputAllowed()) return;
    const KeyRole role = KeyRoleFor(Tahy.CurrentPlayer, key);
    if (role == KeyRole::None) return;
    if (CursorShown) view_.Paint();
    CursorShown = 1;
    const auto& kind = Tahy.CellKind;
    switch (role) {
    case KeyRole::Up:
        if (CursorY > 1 && kind[CursorX][CursorY - 1] != 0) --CursorY;
        break;
    case KeyRole::Down:
        if (CursorY < Tahy.BoardHeight && kind[CursorX][CursorY + 1] != 0) ++CursorY;
        break;
    case KeyRole::Left:
        if (CursorX > 1 && kind[CursorX - 1][CursorY] != 0) --CursorX;
        break;
    case KeyRole::Right:
        if (CursorX < Tahy.BoardWidth && kind[CursorX + 1][CursorY] != 0) ++CursorX;
        break;
    case KeyRole::Confirm:
        if (!SelectCell(CursorX, CursorY) && SelX > 0) HraClovek(CursorX, CursorY);
        break;
    case KeyRole::None:
        break;
    }
    view_.Paint();
}

bool TurnFlow::SelectCell(std::int32_t X, std::int32_t Y) {
    if (!HoldsPiece(X, Y)) return false;
    // Another piece than the one the hint moves: the player goes his own way.
    if (!HintPath.empty() && !(HintPath.front() == CellPos{X, Y})) HintPath.clear();
    if (SelX == 0) {
        WithdrawTakeBack();
        view_.DrawSelectionMark(X, Y);
        SelX = X;
        SelY = Y;
        view_.SetCursorShape(CursorShape::CrossHair);
    } else if (SelX == X && SelY == Y) {
        RestoreCellOnWindow(X, Y);
        SelX = SelY = 0;
        view_.SetCursorShape(CursorShape::PointingHand);
    } else {
        RestoreCellOnWindow(SelX, SelY);
        view_.DrawSelectionMark(X, Y);
        SelX = X;
        SelY = Y;
    }
    return true;
}

bool TurnFlow::HoldsPiece(std::int32_t x, std::int32_t y) const {
    const std::uint8_t p = Tahy.CurrentPlayer;
    for (int i = 1; i <= Tahy.PieceCount; ++i)
        if (Tahy.Pieces[p][i] == CellPos{x, y}) return true;
    return false;
}

void TurnFlow::RestoreCellOnWindow(std::int32_t x, std::int32_t y) {
    if (Tag == 1) view_.DrawCell(x, y, Surface::Window, 0);
    view_.DrawCell(x, y, Surface::Window, Tahy.CurrentPlayer);
}

void TurnFlow::HraClovek(std::int32_t X, std::int32_t Y) {
    if (!Tahy.IsUsableCell(X, Y)) return;
    if (!Tahy.IsLegalMove(SelX, SelY, X, Y)) return;
    const MoveRecord move{SelX, SelY, X, Y};
    if (!replaying_ && view_.TakesPersonMoves()) {
        // Decided elsewhere: asked here first, then sent; the board waits.
        const std::uint8_t p = Tahy.CurrentPlayer;
        const bool go =
            !ReversesLast(p, move) ||
            view_.ShowMessage(Message(Say::ConfirmResign, p, PlayerName(p))) == MessageButton::OK;
        RestoreCellOnWindow(SelX, SelY);
        SelX = SelY = 0;
        CursorX = CursorY = 8;
        CursorShown = 0;
        view_.SetCursorShape(CursorShape::PointingHand);
        if (!go) return;
        handedOver_ = true;
        view_.HandOverMove(p, move);
        return;
    }
    PlayPersonMove(move, false);
}

void TurnFlow::PlayPersonMove(const MoveRecord& move, bool decided) {
    // A new move: the rounds taken back are gone.
    undone_.clear();
    Menu.Enable(MenuItem::MMVpredTah, false);
    PlayMove(move);
    SelX = SelY = 0;
    CursorX = CursorY = 8;
    CursorShown = 0;
    OfferTakeBack();
    NextTurn(decided);
    HraPocitac();
}

} // namespace gubra
