// A network table's chat ("Chat") beside the board: who said what, under
// the names and colours the board shows (the table's own between games),
// the watchers' names, the table's news, and "Odveta" at a server's
// finished table. The player's own lines and his rematch go out through
// the game the window hosts or joined.
#pragma once

#include <QColor>
#include <QObject>
#include <QSize>
#include <QString>

#include <array>
#include <functional>
#include <map>
#include <utility>

class QMainWindow;

namespace gubra {

class ChatPanel;
class MovesPanel;
class SidePanels;
class TurnFlow;

class TableChat : public QObject {
    Q_OBJECT
  public:
    struct Hooks {
        // A network game is shown: its seats' names and colours are the board's.
        std::function<bool()> gameShown;
        std::function<QString(int)> name;
        std::function<QColor(int)> colour;
        // The chat reaches the others: the window hosts, or its joined
        // game's host lets it speak.
        std::function<bool()> reaches;
        // His line, and his rematch, to the table.
        std::function<void(const QString&)> send;
        std::function<void()> askRematch;
        // The note below the board.
        std::function<void(const QString&)> note;
        std::function<void()> hideNote;
        // The panel's size as a window of its own.
        std::function<QSize()> size;
    };

    TableChat(QMainWindow& window, TurnFlow& flow, SidePanels& panels, MovesPanel& moves);
    Hooks hooks;
    // Made once the chat was first shown.
    ChatPanel* Panel() const { return panel_; }
    // Shown in a network game where it reaches the others, while
    // "Zobrazení → Chat" is on.
    void Apply();
    void Said(const QString& who, const QString& text);
    void WatcherCame(int number, const QString& name);
    // News of the table, said in the chat where it is shown.
    void News(const QString& text);
    void Unsaved();
    // The table's seats as the game ends, for the chat between games.
    void KeepSeats();
    // A new table: its chat begins empty.
    void Clear();
    // A server's finished table offers a rematch; a seat agrees to it.
    void RematchOffered(bool offered, bool agree);
    void RematchAgreed(int seat);
    void RematchBegan();

  private:
    // The name of a seat at the table, also once its game is over.
    QString SeatName(int seat) const;
    void AskRematch();
    QMainWindow& window_;
    TurnFlow& flow_;
    SidePanels& panels_;
    MovesPanel& moves_;
    ChatPanel* panel_ = nullptr;
    // The watchers' names by their numbers at this table.
    std::map<int, QString> watchers_;
    // The names and colours of the table's seats, for the chat between games.
    std::array<std::pair<QString, QColor>, 5> tableSeats_{};
    // "Odveta" is offered to him and not yet pressed.
    bool rematchOpen_ = false;
};

} // namespace gubra
