// "Výsledky": how the players of the game that just ended fared, best place
// first, in a small window beside the final position.
#pragma once

#include <QColor>
#include <QDialog>
#include <QString>

#include <vector>

class QTableWidget;

namespace gubra {

class ResultsWindow : public QDialog {
  public:
    struct Row {
        int place = 0; // 0: neither finished nor resigned
        QString name;
        QColor colour;
        int moves = 0;
        bool resigned = false;
        int seat = 0; // whose standard name follows the language
    };
    explicit ResultsWindow(QWidget* parent = nullptr);
    // The rows, shown at once where the window is shown.
    void SetRows(std::vector<Row> rows);
    QTableWidget* Table() const { return table_; }

  protected:
    void changeEvent(QEvent* event) override;

  private:
    void Fill();
    QTableWidget* table_;
    std::vector<Row> rows_;
};

} // namespace gubra
