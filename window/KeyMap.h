// Qt key events to the Windows virtual-key codes of the players' key sets.
#pragma once

#include <cstdint>

namespace gubra {

// `keypad` is true for keys of the numeric keypad. Keys without a code of
// interest give 0.
std::uint16_t VirtualKeyFromQt(int qtKey, bool keypad);

} // namespace gubra
