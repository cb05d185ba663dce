// The statistics of the games played at this computer: a finished game
// counted into the file in the data folder, and "Statistika" showing them
// beside the main window.
#pragma once

#include "MessageBoxes.h"
#include "Statistics.h"
#include "TurnFlow.h"

#include <QObject>
#include <QString>

#include <functional>

class QWidget;

namespace gubra {

class StatisticsWindow;

class StatisticsView : public QObject {
    Q_OBJECT
  public:
    // `file`: the statistics' file; empty for this user's own.
    StatisticsView(QWidget& window, MessageBoxes& boxes, TurnFlow& flow, QString file);
    QString File() const;
    Statistics Load() const;
    // The game that ended by itself counts for each person who played it;
    // `stoodIn` names the seats the host's computer played for a while.
    void CountFinishedGame(const std::function<bool(int)>& stoodIn = {});
    // "Statistika…": the window beside the main one, brought up to date.
    void Show();
    StatisticsWindow* Panel() const { return panel_; }

  private:
    // Says so when the file cannot be written.
    void Store(const Statistics& statistics);
    QWidget& window_;
    MessageBoxes& boxes_;
    TurnFlow& flow_;
    QString file_;
    StatisticsWindow* panel_ = nullptr;
};

} // namespace gubra
