/*
 * Finds the role of a key by comparing its code with the player's row in PlayerKeys; code 0 and
 * seats outside 1 to 4 give None.
 */
#include "Keys.h"

namespace gubra {

KeyRole KeyRoleFor(int player, std::uint16_t key) {
    if (player < 1 || player > 4 || key == 0) return KeyRole::None;
    const KeySet& s = PlayerKeys[player];
    if (key == s.up) return KeyRole::Up;
    if (key == s.down) return KeyRole::Down;
    if (key == s.left) return KeyRole::Left;
    if (key == s.right) return KeyRole::Right;
    if (key == s.confirm) return KeyRole::Confirm;
    return KeyRole::None;
}

} // namespace gubra
