// The colour picker behind the colours dialog, injectable so tests answer it.
#pragma once

#include "PlayerView.h"

#include <optional>

class QWidget;

namespace gubra {

class ColourPicker {
  public:
    virtual ~ColourPicker() = default;
    // The chosen colour, or nothing when the user cancels; the picker opens
    // on `current`, the colour of the box clicked.
    virtual std::optional<Colour> Pick(QWidget* parent, Colour current) = 0;
};

class SystemColourPicker : public ColourPicker {
  public:
    std::optional<Colour> Pick(QWidget* parent, Colour current) override;
};

} // namespace gubra
