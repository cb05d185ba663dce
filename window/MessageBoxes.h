// Modal message boxes of the three kinds, behind an interface so tests
// answer them without a screen.
#pragma once

#include "PlayerView.h"

#include <string>

class QWidget;

namespace gubra {

class MessageBoxes {
  public:
    virtual ~MessageBoxes() = default;
    virtual MessageButton Show(MessageKind kind, const std::string& text, QWidget* parent) = 0;
};

// QMessageBox: fixed caption and icon per kind, "OK" (Enter) and "Storno"
// (Esc, or closing the box) buttons, centred on the screen of the window.
class QtMessageBoxes : public MessageBoxes {
  public:
    MessageButton Show(MessageKind kind, const std::string& text, QWidget* parent) override;
};

} // namespace gubra
