// "Seznam tahů": the game's moves, one row each (number, the player's colour
// and name, the move in words, a place or a resignation marked), beside the
// board in the resizable window and in a window of its own beside the fixed
// one. Choosing a row asks to see the board as it stood after that move.
#pragma once

#include "GameListener.h"
#include "TurnFlow.h"

#include <QDockWidget>

#include <array>
#include <functional>

class QListWidget;

namespace gubra {

class MovesPanel : public QDockWidget, public GameListener {
    Q_OBJECT
  public:
    // `colour`: a player's colour as the board shows it now.
    MovesPanel(const TurnFlow& flow, std::function<QColor(int)> colour, QWidget* parent);
    QListWidget* Rows() const { return rows_; }
    // Shows row `moves` - 1 as chosen (0: none), without asking for it.
    void Mark(int moves);
    // One row back or on from the one chosen (the last when none is).
    void Step(int by);
    // The board (1 square, 2 star) and the players of the game listed,
    // also once it has ended and the menu has changed.
    int GameBoard() const { return board_; }
    int GamePlayers() const { return players_; }
    // The width that shows its widest row whole, scroll bar and frame
    // included.
    int WantedWidth() const;

    void GameStarted() override;
    void MoveMade(int player, const MoveRecord& move) override;
    void MovesTakenBack(std::size_t kept) override;
    void PlaceTaken(int player, int place) override;
    void Resigned(int player) override;

  signals:
    // The board after the first `moves` moves; -1 for the game as it stands.
    void previewAsked(int moves);
    // WantedWidth() has changed.
    void widthWanted();

  protected:
    void changeEvent(QEvent* event) override;

  private:
    void Chosen(int row);
    void AddMark(int player, const QString& mark);
    void Retitle();
    // Keeps the widest row known as rows come and go: measuring them all
    // at each resize of the window would grow with the game.
    void Measure(int row);
    void MeasureAll();
    // A row's text as wide as its characters' advances add up to: shaping
    // each row whole doubled the time a saved game of thousands of moves
    // takes to fill the list. Kerning aside, it finds the widest row, whose
    // own width is then taken as the list lays it out.
    int TextWidth(const QString& text);
    std::array<short, 0x250> advances_{};
    QFont measured_;
    const TurnFlow& flow_;
    std::function<QColor(int)> colour_;
    QListWidget* rows_;
    bool marking_ = false;
    bool scrollPending_ = false;
    int board_ = 0;
    int players_ = 0;
    int widestRow_ = -1;
    int widestText_ = 0;
};

} // namespace gubra
