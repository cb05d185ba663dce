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
    // Its own size: the one it was given, else its layout's; kept, so that
    // placing it again starts from it, not from where it was narrowed.
    const char* const own = "gubraOwnSize";
    if (!window.property(own).isValid()) {
        if (!window.testAttribute(Qt::WA_Resized)) window.adjustSize();
        window.setProperty(own, window.size());
    }
    window.resize(window.property(own).toSize());
    const QSize room = area.size() - decoration;
    if (window.width() > room.width() || window.height() > room.height())
        window.resize(window.size().boundedTo(room).expandedTo(window.minimumSizeHint()));
    // Rather a little narrower beside the board than over it.
    const int right = area.right() - frame.right() - decoration.width();
    const int left = frame.left() - area.left() - decoration.width();
    const int narrowest = std::max(window.minimumSizeHint().width(), window.width() * 2 / 3);
    const int side = std::max(left, right);
    if (window.width() > side && side >= narrowest) window.resize(side, window.height());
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
