// The board's widget: shows the window image, centred in a resizable
// window, and passes presses and keys on to the board view.
#pragma once

#include "BoardView.h"
#include "Canvas.h"
#include "KeyMap.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QRegion>
#include <QWidget>

#include <cmath>
#include <vector>

namespace gubra {

// The client area: shows the window image and passes on presses and keys.
class BoardArea : public QWidget {
  public:
    BoardArea(QWidget& parent, BoardView& view, const Canvas& image, int size)
        : QWidget(&parent), view_(view), image_(image), size_(size) {
        setObjectName(QStringLiteral("BoardArea"));
        setFixedSize(size, size);
        setFocusPolicy(Qt::StrongFocus);
        // Every paint covers the whole area, so nothing is erased first.
        setAttribute(Qt::WA_OpaquePaintEvent);
        setAttribute(Qt::WA_NoSystemBackground);
    }

    // Where the board stands in a larger, resizable area: centred.
    void SetOffset(QPoint offset) {
        offset_ = offset;
        update();
    }
    // The board's size on screen; the image may have more pixels, drawn at
    // the screen's device pixel ratio.
    void SetBoardSize(int size) {
        size_ = size;
        update();
    }
    // Brings the screen up to date, now, where the image changed (in the
    // image's pixels).
    void ShowChanges(const std::vector<PixelRect>& changes) {
        const double f = double(image_.Width()) / size_;
        QRegion region;
        for (const PixelRect& r : changes) {
            const int left = int(std::floor(r.Left / f)), top = int(std::floor(r.Top / f));
            const int right = int(std::ceil(r.Right / f)), bottom = int(std::ceil(r.Bottom / f));
            region += QRect(left, top, right - left, bottom - top).translated(offset_);
        }
        if (region.isEmpty()) return;
        // Within the window's own resize the board is painted with the rest:
        // a paint now would put the window on the screen before the panels
        // beside the board are painted at their new places, and leave them
        // unpainted there.
        if (resizing_)
            update(region);
        else
            repaint(region);
    }

  protected:
    void paintEvent(QPaintEvent* event) override {
        QPainter p(this);
        const QRect board(offset_, QSize(size_, size_));
        if (!board.contains(event->rect()))
            p.fillRect(event->rect(), palette().color(QPalette::Window));
        const QRect part = event->rect() & board;
        if (part.isEmpty()) return;
        if (image_.Width() == size_) {
            p.drawImage(part, image_.Image(), part.translated(-offset_));
            return;
        }
        const double f = double(image_.Width()) / size_;
        const QRectF from = QRectF(part.translated(-offset_));
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawImage(QRectF(part), image_.Image(),
                    QRectF(from.x() * f, from.y() * f, from.width() * f, from.height() * f));
    }
    void mousePressEvent(QMouseEvent* event) override {
        const QPointF at = event->position() - QPointF(offset_);
        if (at.x() < 0 || at.y() < 0 || at.x() >= size_ || at.y() >= size_) return;
        const double f = double(image_.Width()) / size_;
        view_.BoardMousePress(int(at.x() * f), int(at.y() * f));
    }
    void resizeEvent(QResizeEvent* event) override {
        QWidget::resizeEvent(event);
        resizing_ = true;
        view_.BoardResized();
        resizing_ = false;
    }
    void keyPressEvent(QKeyEvent* event) override {
#ifdef Q_OS_WIN
        // Windows hands over the virtual-key code itself.
        view_.BoardVirtualKey(static_cast<std::uint16_t>(event->nativeVirtualKey()));
#else
        view_.BoardVirtualKey(
            VirtualKeyFromQt(event->key(), event->modifiers().testFlag(Qt::KeypadModifier)));
#endif
    }

  private:
    BoardView& view_;
    const Canvas& image_;
    int size_;
    QPoint offset_;
    bool resizing_ = false;
};

} // namespace gubra
