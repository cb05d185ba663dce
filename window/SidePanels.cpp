// The windows that stand beside the board: the move list and the chat,
// docked in the resizable window or windows of their own beside the fixed
// one, and the dialogs that stay open while a game goes on. Each new one
// takes a place that covers none of the others when the screen has room.
#include "ChatPanel.h"
#include "HostDialog.h"
#include "MovesPanel.h"
#include "Placement.h"
#include "ServerDialog.h"
#include "TGubraForm.h"

#include <QTimer>

#include <algorithm>

namespace gubra {

namespace {
// A side panel docked beside the board is never narrower.
constexpr int MinSidePanelWidth = 140;
} // namespace

QList<const QWidget*> TGubraForm::OthersBeside(const QWidget* window) const {
    QList<const QWidget*> others;
    for (const QDockWidget* panel :
         {static_cast<const QDockWidget*>(moveList_), static_cast<const QDockWidget*>(chat_)})
        if (panel && panel != window && panel->isFloating()) others << panel;
    for (const QWidget* dialog :
         {static_cast<const QWidget*>(serverDialog_), static_cast<const QWidget*>(hostDialog_)})
        if (dialog && dialog != window) others << dialog;
    return others;
}

void TGubraForm::PlaceBesideOthers(QWidget& window) {
    PlaceBeside(*this, window, OthersBeside(&window));
}

bool TGubraForm::ShowBeside(QDockWidget& panel, QSize size) {
    if (dockWidgetArea(&panel) == Qt::NoDockWidgetArea) {
        addDockWidget(Qt::RightDockWidgetArea, &panel);
        panel.hide();
    }
    // Docked beside the board in the resizable window; the fixed window
    // keeps its size, the panel stands beside it.
    const bool floating = !resizable_;
    const bool placed = panel.isFloating() != floating || !panel.isVisible();
    if (placed) {
        panel.setFloating(floating);
        if (floating) {
            panel.resize(size);
            PlaceBesideOthers(panel);
            // At start the window is placed when shown: the panel follows.
            if (!isVisible())
                QTimer::singleShot(0, &panel, [this, &panel] {
                    if (panel.isFloating() && isVisible()) PlaceBesideOthers(panel);
                });
        } else {
            // A small window keeps most of its width for the board.
            panel.setMinimumWidth(MinSidePanelWidth);
            resizeDocks({&panel}, {std::clamp(width() / 4, MinSidePanelWidth, 260)},
                        Qt::Horizontal);
        }
    }
    panel.show();
    return placed;
}

} // namespace gubra
