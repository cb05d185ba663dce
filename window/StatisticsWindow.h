// "Statistika": the games played at this computer, per player and board,
// and against each computer strength; "Vynulovat" clears them.
#pragma once

#include "Statistics.h"

#include <QDialog>

#include <functional>

class QPushButton;
class QTableWidget;

namespace gubra {

class StatisticsWindow : public QDialog {
    Q_OBJECT
  public:
    explicit StatisticsWindow(QWidget* parent);
    // What to show; `name` turns a key into the name shown.
    void Show(const Statistics& statistics, std::function<QString(const std::string&)> name);
    QTableWidget* Players() const { return players_; }
    QTableWidget* Versus() const { return versus_; }
    QPushButton* ResetButton() const { return reset_; }

  signals:
    void resetAsked();

  protected:
    void changeEvent(QEvent* event) override;

  private:
    void Fill();
    QTableWidget* players_;
    QTableWidget* versus_;
    QPushButton* reset_;
    QPushButton* close_;
    Statistics shown_;
    std::function<QString(const std::string&)> name_;
};

} // namespace gubra
