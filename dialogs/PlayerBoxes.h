// Helpers shared by the colours and names dialogs: their fixed frame, the
// four player boxes' frames and which boxes a Tag shows.
#pragma once

#include <QDialog>
#include <QFrame>
#include <QPushButton>

#include <array>

namespace gubra {

// The boxes shown for a Tag of 1..4 players; other values change nothing.
// For two players the boxes of players 1 and 3 are shown.
bool BoxShown(int tag, int box, bool current);

// Sets up the common parts: caption, fixed 200 x 232 client area, no
// title-bar buttons, stays on top, the panel, four sunken frames and the
// "OK" and "Storno" buttons. Returns the panel.
QFrame* BuildDialogFrame(QDialog* dialog, const QString& caption, const QString& panelName,
                         std::array<QFrame*, 5>& bevels, QPushButton*& ok, QPushButton*& storno);

// Centres the dialog on its parent window (or the screen without one).
void CentreOnParent(QDialog* dialog);

} // namespace gubra
