// The status line below the board: the player to move (his colour and name,
// and whether the computer is thinking for him), the number of the move and
// the places taken so far; without a game, how to start one.
#pragma once

#include <QLabel>
#include <QWidget>

namespace gubra {

class StatusLine : public QWidget {
  public:
    explicit StatusLine(QWidget* parent = nullptr);

    struct Content {
        bool swatch = false;
        QColor colour;
        QString player; // the name, or the words on how to start a game
        QString move;
        QString places;
        QString clocks; // each clocked seat's time left
    };
    void Show(const Content& content);
    QString Text() const; // what it says, for tests

  private:
    QLabel* swatch_;
    QLabel* player_;
    QLabel* move_;
    QLabel* places_;
    QLabel* clocks_;
};

} // namespace gubra
