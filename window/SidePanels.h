// The windows that stand beside the board: the side panels (the move list,
// the chat), docked in the resizable window or windows of their own beside
// the fixed one, and the dialogs that stay open while a game goes on. Each
// new one takes a place that covers none of the others when the screen
// has room.
#pragma once

#include <QDockWidget>
#include <QList>
#include <QObject>
#include <QSize>

#include <functional>

class QMainWindow;

namespace gubra {

class MovesPanel;

class SidePanels : public QObject {
    Q_OBJECT
  public:
    struct Hooks {
        // The side panels made so far, and the dialogs left open beside
        // the board, in the order they are kept clear of each other.
        std::function<QList<QDockWidget*>()> panels;
        std::function<QList<QWidget*>()> dialogs;
        // "Velikost okna měnitelná": panels are docked, else windows.
        std::function<bool()> resizable;
        // The width of the board's area that the board itself leaves.
        std::function<int()> boardRoom;
    };

    SidePanels(QMainWindow& window, MovesPanel& moves);
    Hooks hooks;
    // Shows a panel docked beside the board in the resizable window, else
    // as a window of its own (of `size`) beside the fixed one; true when it
    // was placed anew.
    bool ShowBeside(QDockWidget& panel, QSize size);
    // The move list docked beside the board: as wide as its widest row
    // where the window has room, at most a quarter of a small window;
    // unless `resized`, it grows only into the room the board leaves.
    void FitDockedList(bool resized = false);
    // Beside the board, over none of the others where there is room.
    void PlaceBesideOthers(QWidget& window);
    // `dialog`, one of the game's dialogs left open beside the board, keeps
    // clear of the board as it grows, and the panels standing as windows of
    // their own keep clear of it.
    void KeepBesideClear(QWidget& dialog);

  private:
    // The panels where they stand as windows of their own.
    QList<QDockWidget*> FloatingPanels() const;
    // The game's windows beside the board other than `window`: the panels
    // standing as windows of their own and the dialogs left open.
    QList<const QWidget*> OthersBeside(const QWidget* window) const;
    QMainWindow& window_;
    MovesPanel& moves_;
    bool followsResize_ = false;
};

} // namespace gubra
