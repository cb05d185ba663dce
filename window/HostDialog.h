// "Založit síťovou hru…": where to listen, which seats are played over the
// network and the join code; once hosting, this computer's addresses, who
// has joined, the next game and a waiting seat given to the computer. It
// stays open beside the board and asks nothing: the window acts on it.
#pragma once

#include "HostRequest.h"

#include <QDialog>
#include <QString>

#include <array>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;

namespace gubra {

class HostDialog : public QDialog {
    Q_OBJECT
  public:
    explicit HostDialog(QWidget* parent);

    // What a seat is, as the dialog shows it.
    enum class Seat { Out, Here, Computer, Waiting, Joined };
    struct SeatState {
        Seat kind = Seat::Out;
        QString name;
    };
    // Before hosting: the fields to change, for the seats that take part.
    void Propose(const HostRequest& proposed, const std::array<SeatState, 5>& seats);
    HostRequest Request() const;
    // While hosting: the fields fixed, the seats as they are now, the port
    // and addresses to give the others, and whether a game is being played.
    void ShowHosting(const std::array<SeatState, 5>& seats, quint16 port, const QString& addresses,
                     bool gameRunning);
    // Greetings refused for a fault of theirs since hosting began: how
    // many, the last one's address and reason word, and lock-outs.
    void ShowAttempts(int failed, const QString& lastAddress, const QString& lastReason,
                      int lockOuts);
    // A refused greeting's reason word as the dialog names it.
    static QString AttemptReasonText(const QString& reason);
    // A word under the fields: why hosting failed, or what happens next.
    void ShowMessage(const QString& text);
    QString Message() const;
    QPushButton* NewGameButton() const { return newGame_; }
    QPushButton* StopButton() const { return stop_; }
    QPushButton* GiveButton(int seat) const { return give_[std::size_t(seat)]; }
    QCheckBox* RemoteBox(int seat) const { return remote_[std::size_t(seat)]; }
    QLineEdit* CodeEdit() const { return code_; }

  signals:
    void newGame();
    void stopHosting();
    void giveToComputer(int seat);

  protected:
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

  private:
    void Retranslate();
    void Check();
    void ShowSeats();
    void Refit();

    QSpinBox* port_ = nullptr;
    QComboBox* listen_ = nullptr;
    QLineEdit* code_ = nullptr;
    QLabel* portLabel_ = nullptr;
    QLabel* listenLabel_ = nullptr;
    QLabel* codeLabel_ = nullptr;
    QLabel* seatsLabel_ = nullptr;
    QLabel* addressesLabel_ = nullptr;
    QLabel* addresses_ = nullptr;
    QLabel* message_ = nullptr;
    QLabel* codeWarning_ = nullptr;
    QLabel* attempts_ = nullptr;
    std::array<QCheckBox*, 5> remote_{};
    std::array<QLabel*, 5> state_{};
    std::array<QPushButton*, 5> give_{};
    QPushButton* newGame_ = nullptr;
    QPushButton* stop_ = nullptr;
    QPushButton* close_ = nullptr;
    std::array<SeatState, 5> seats_{};
    bool hosting_ = false;
    bool running_ = false;
    bool refitting_ = false;
};

} // namespace gubra
