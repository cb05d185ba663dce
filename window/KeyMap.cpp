/*
 * Maps digits and letters by their distance from the first of their run, as both numberings rise
 * in step, and the remaining keys one by one.
 */
#include "KeyMap.h"

#include "Keys.h"

#include <QtCore/qnamespace.h>

namespace gubra {

std::uint16_t VirtualKeyFromQt(int qtKey, bool keypad) {
    // Key_7 gives Numpad0 + 7 on the keypad and Digit0 + 7 elsewhere.
    if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9)
        return static_cast<std::uint16_t>((keypad ? vk::Numpad0 : vk::Digit0) +
                                          (qtKey - Qt::Key_0));
    if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z)
        return static_cast<std::uint16_t>(vk::LetterA + (qtKey - Qt::Key_A));
    switch (qtKey) {
    case Qt::Key_Left:
        return vk::Left;
    case Qt::Key_Up:
        return vk::Up;
    case Qt::Key_Right:
        return vk::Right;
    case Qt::Key_Down:
        return vk::Down;
    case Qt::Key_End:
        return vk::End;
    case Qt::Key_Space:
        return vk::Space;
    // Qt tells the keypad's Enter from Return; here both share one code.
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return vk::Enter;
    default:
        return 0;
    }
}

} // namespace gubra
