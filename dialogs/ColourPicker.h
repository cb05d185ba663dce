// The colour picker behind the colours dialog, injectable so tests answer it.
#pragma once

#include "PlayerView.h"

#include <optional>

class QWidget;

namespace gubra {

class ColourPicker {
  public:
    virtual ~ColourPicker() = default;
    // The chosen colour, or nothing when the user cancels.
    virtual std::optional<Colour> Pick(QWidget* parent) = 0;
};

// The system picker. It opens with the colour it returned last, black the
// first time, not with the colour of the box clicked.
class SystemColourPicker : public ColourPicker {
  public:
    std::optional<Colour> Pick(QWidget* parent) override;

  private:
    Colour last_ = 0;
};

} // namespace gubra
