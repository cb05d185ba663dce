#include "Placement.h"

#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace gubra {

void PlaceBeside(const QWidget& main, QWidget& window) {
    const QScreen* screen = main.screen();
    if (!screen) return;
    const QRect area = screen->availableGeometry(), frame = main.frameGeometry();
    // A window not shown yet has no frame: it will have the main window's.
    const QSize decoration = window.isVisible() ? window.frameGeometry().size() - window.size()
                                                : frame.size() - main.size();
    window.adjustSize();
    const QSize room = area.size() - decoration;
    if (window.width() > room.width() || window.height() > room.height())
        window.resize(window.size().boundedTo(room).expandedTo(window.minimumSizeHint()));
    const QSize outer = window.size() + decoration;
    int x;
    if (frame.right() + 1 + outer.width() <= area.right() + 1)
        x = frame.right() + 1;
    else if (frame.left() - outer.width() >= area.left())
        x = frame.left() - outer.width();
    else if (frame.center().x() >= area.center().x())
        x = area.right() + 1 - outer.width();
    else
        x = area.left();
    const int y = std::clamp(frame.top(), area.top(),
                             std::max(area.top(), area.bottom() + 1 - outer.height()));
    window.move(x, y);
}

} // namespace gubra
