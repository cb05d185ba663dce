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
// "OK" and "Storno" buttons. Returns the panel. `caption` is the Czech
// text, marked for translation in the context "Texts".
QFrame* BuildDialogFrame(QDialog* dialog, const char* caption, const QString& panelName,
                         std::array<QFrame*, 5>& bevels, QPushButton*& ok, QPushButton*& storno);
// The caption and the buttons in the language now chosen.
void TranslateDialogFrame(QDialog* dialog, const char* caption, QPushButton* ok,
                          QPushButton* storno);

// Centres the dialog on its parent window (or the screen without one).
void CentreOnParent(QDialog* dialog);

} // namespace gubra
