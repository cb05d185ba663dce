// The players' five keys each, as Windows virtual-key codes: the one table
// that the turn flow reads and that the window's key mapping produces.
#pragma once

#include <cstdint>

namespace gubra {

namespace vk {
inline constexpr std::uint16_t Enter = 0x0D, Space = 0x20, End = 0x23, Left = 0x25, Up = 0x26,
                               Right = 0x27, Down = 0x28, Digit0 = 0x30, LetterA = 0x41,
                               Numpad0 = 0x60, Numpad2 = 0x62, Numpad4 = 0x64, Numpad6 = 0x66,
                               Numpad8 = 0x68;
} // namespace vk

// Roles of a player's five keys.
enum class KeyRole { None, Up, Down, Left, Right, Confirm };

struct KeySet {
    std::uint16_t up, down, left, right, confirm;
};

// Players 1..4; [0] has no keys.
inline constexpr KeySet PlayerKeys[5] = {
    {0, 0, 0, 0, 0},
    {vk::Up, vk::Down, vk::Left, vk::Right, vk::End},
    {vk::Numpad8, vk::Numpad2, vk::Numpad4, vk::Numpad6, vk::Numpad0},
    {'I', 'M', 'J', 'K', vk::Enter},
    {'W', 'Z', 'A', 'S', vk::Space},
};

// The role of a virtual-key code in player p's key set.
KeyRole KeyRoleFor(int player, std::uint16_t key);

} // namespace gubra
