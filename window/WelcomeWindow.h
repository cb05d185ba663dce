// "Vítejte": what a newcomer sees beside the board at the first start, and
// again from the help menu: how to begin, in three buttons.
#pragma once

#include <QWidget>

class QLabel;
class QPushButton;

namespace gubra {

class WelcomeWindow : public QWidget {
    Q_OBJECT
  public:
    explicit WelcomeWindow(QWidget* parent);
    QPushButton* ComputerButton() const { return computer_; }
    QPushButton* TwoPlayersButton() const { return two_; }
    QPushButton* HelpButton() const { return help_; }
    QPushButton* ResumeButton() const { return resume_; }
    // The unfinished game is offered where there is one.
    void SetResumeOffered(bool on);
    // The games start only where a new game may start now.
    void SetGamesOffered(bool on);

  signals:
    void computerGame();
    void twoPlayerGame();
    void helpAsked();
    void resumeAsked();

  protected:
    void changeEvent(QEvent* event) override;
    // Esc closes it, as it closes a dialog.
    void keyPressEvent(QKeyEvent* event) override;

  private:
    void Retranslate();
    void Fit();
    QLabel* text_;
    QPushButton* computer_;
    QPushButton* two_;
    QPushButton* help_;
    QPushButton* resume_;
};

} // namespace gubra
