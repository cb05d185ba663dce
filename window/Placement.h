// Where the game's later windows open: beside the main window, whole on
// its screen.
#pragma once

#include <QList>

class QWidget;

namespace gubra {

// Puts `window` (shown or not yet) beside `main` where the screen has room
// for it, on the right first, narrowed by up to a third where that makes
// room; where neither side has room, over the side of `main` that is
// farther from the screen's middle, so most of the board stays in view. It
// is made to fit the screen's area first.
void PlaceBeside(const QWidget& main, QWidget& window);
// The same, where the game's `others` (those shown) stand beside `main`
// already: `window` takes a place that covers none of them where the
// screen has one (on the right, under those there, then on the left), and
// otherwise is placed as above.
void PlaceBeside(const QWidget& main, QWidget& window, const QList<const QWidget*>& others);

} // namespace gubra
