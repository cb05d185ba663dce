// The kept game offered at a plain start: a note below the board with one
// button, for a player who quit in the middle of a game and starts again.
#pragma once

#include <QWidget>

class QLabel;
class QPushButton;

namespace gubra {

class KeptNote : public QWidget {
    Q_OBJECT
  public:
    explicit KeptNote(QWidget* parent);
    QPushButton* ResumeButton() const { return resume_; }

  signals:
    void resumeAsked();

  protected:
    void changeEvent(QEvent* event) override;

  private:
    void Retranslate();
    QLabel* text_;
    QPushButton* resume_;
};

} // namespace gubra
