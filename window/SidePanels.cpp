// The windows that stand beside the board: the move list and the chat,
// docked in the resizable window or windows of their own beside the fixed
// one, and the dialogs that stay open while a game goes on. Each new one
// takes a place that covers none of the others when the screen has room.
#include "SidePanels.h"

#include "MovesPanel.h"
#include "Placement.h"

#include <QEvent>
#include <QMainWindow>
#include <QScreen>
#include <QTimer>

#include <algorithm>
#include <functional>

namespace gubra {

namespace {
// A side panel docked beside the board is never narrower.
constexpr int MinSidePanelWidth = 100;
// From this width of the window on, the move list may take up to half of
// it to show its rows whole; a smaller window keeps three quarters for the
// board.
constexpr int NormalWindowWidth = 1000;

// Calls back when the window it watches is shown or changes its size.
class ShownOrResized : public QObject {
  public:
    ShownOrResized(QObject* parent, std::function<void()> then)
        : QObject(parent), then_(std::move(then)) {}
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show || event->type() == QEvent::Resize) then_();
        return QObject::eventFilter(watched, event);
    }

  private:
    std::function<void()> then_;
};

} // namespace

SidePanels::SidePanels(QMainWindow& window, MovesPanel& moves)
    : QObject(&window), window_(window), moves_(moves) {}

QList<QDockWidget*> SidePanels::FloatingPanels() const {
    QList<QDockWidget*> panels;
    for (QDockWidget* panel : hooks.panels())
        if (panel->isFloating()) panels << panel;
    return panels;
}

QList<const QWidget*> SidePanels::OthersBeside(const QWidget* window) const {
    QList<const QWidget*> others;
    for (const QDockWidget* panel : FloatingPanels())
        if (panel != window) others << panel;
    for (const QWidget* dialog : hooks.dialogs())
        if (dialog != window) others << dialog;
    return others;
}

void SidePanels::PlaceBesideOthers(QWidget& window) {
    PlaceBeside(window_, window, OthersBeside(&window));
}

void SidePanels::KeepBesideClear(QWidget& dialog) {
    // A dialog grows as it tells more (the hosting one once hosting starts)
    // and comes back where it stood. Grown on the board's left, it widens
    // away from the board; a panel it would cover moves aside.
    dialog.installEventFilter(new ShownOrResized(&dialog, [this, &dialog] {
        if (!dialog.isVisible()) return;
        const QRect board = window_.frameGeometry(), own = dialog.frameGeometry();
        if (own.intersects(board) && own.left() < board.left() && window_.screen()) {
            const int left = window_.screen()->availableGeometry().left();
            dialog.move(std::max(left, board.left() - own.width()), own.top());
        }
        for (QDockWidget* panel : FloatingPanels())
            if (panel->isVisible() && panel->frameGeometry().intersects(dialog.frameGeometry()))
                PlaceBesideOthers(*panel);
    }));
}

bool SidePanels::ShowBeside(QDockWidget& panel, QSize size) {
    if (window_.dockWidgetArea(&panel) == Qt::NoDockWidgetArea) {
        window_.addDockWidget(Qt::RightDockWidgetArea, &panel);
        panel.hide();
    }
    // Docked beside the board in the resizable window; the fixed window
    // keeps its size, the panel stands beside it.
    const bool floating = !hooks.resizable();
    const bool placed = panel.isFloating() != floating || !panel.isVisible();
    if (placed) {
        panel.setFloating(floating);
        if (floating) {
            panel.resize(size);
            PlaceBesideOthers(panel);
            // At start the window is placed when shown: the panel follows.
            if (!window_.isVisible())
                QTimer::singleShot(0, &panel, [this, &panel] {
                    if (panel.isFloating() && window_.isVisible()) PlaceBesideOthers(panel);
                });
        } else {
            // A small window keeps most of its width for the board.
            panel.setMinimumWidth(MinSidePanelWidth);
            window_.resizeDocks({&panel}, {std::clamp(window_.width() / 4, MinSidePanelWidth, 260)},
                                Qt::Horizontal);
        }
    }
    panel.show();
    if (!floating && &panel == &moves_) {
        if (!followsResize_) {
            followsResize_ = true;
            window_.installEventFilter(
                new ShownOrResized(&window_, [this] { FitDockedList(true); }));
        }
        FitDockedList(placed);
    }
    return placed;
}

void SidePanels::FitDockedList(bool resized) {
    if (moves_.isFloating() || !moves_.isVisible()) return;
    const int width = window_.width();
    const int most = width >= NormalWindowWidth ? width / 2 : width / 4;
    int to = std::max(MinSidePanelWidth, std::min(moves_.WantedWidth(), most));
    // Rows grown during a game take only the room the board leaves: the
    // board keeps its size until the window's does change.
    if (!resized && to > moves_.width())
        to = std::min(to, moves_.width() + std::max(0, hooks.boardRoom()));
    if (moves_.width() != to) window_.resizeDocks({&moves_}, {to}, Qt::Horizontal);
}

} // namespace gubra
