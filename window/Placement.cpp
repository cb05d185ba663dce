#include "Placement.h"

#include <QScreen>
#include <QWidget>

#include <algorithm>
#include <optional>

namespace gubra {

namespace {

// The top left corner of a place of size `outer` beside `frame`, whole in
// `area` and covering none of the shown `others`: on the right, at the
// top of `frame` or under one of the others there, then so on the left.
std::optional<QPoint> FreePlace(const QRect& area, const QRect& frame, QSize outer,
                                const QList<const QWidget*>& others) {
    QList<QRect> taken;
    for (const QWidget* w : others)
        if (w && w->isVisible()) taken << w->frameGeometry();
    if (taken.isEmpty()) return std::nullopt;
    const int top = std::max(frame.top(), area.top());
    for (const int x : {frame.right() + 1, frame.left() - outer.width()}) {
        const QRect column(x, area.top(), outer.width(), area.height());
        if (!area.contains(column)) continue;
        QList<int> tops{top};
        for (const QRect& t : taken)
            if (t.intersects(column)) tops << t.bottom() + 1;
        std::sort(tops.begin(), tops.end());
        for (const int y : tops) {
            const QRect place(QPoint(x, y), outer);
            if (!area.contains(place)) continue;
            if (std::none_of(taken.begin(), taken.end(),
                             [&](const QRect& t) { return t.intersects(place); }))
                return place.topLeft();
        }
    }
    return std::nullopt;
}

} // namespace

void PlaceBeside(const QWidget& main, QWidget& window) {
    PlaceBeside(main, window, {});
}

void PlaceBeside(const QWidget& main, QWidget& window, const QList<const QWidget*>& others) {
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
    if (const std::optional<QPoint> free = FreePlace(area, frame, outer, others)) {
        window.move(*free);
        return;
    }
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
