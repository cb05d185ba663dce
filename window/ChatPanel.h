// The table's chat in a network game: the last lines said at the table, each
// under its speaker's name in his colour, and a line to type one's own in.
// Beside the board in the resizable window, in a small window of its own
// beside the fixed one; its close button hides it.
#pragma once

#include <QColor>
#include <QDockWidget>

class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace gubra {

class ChatPanel : public QDockWidget {
    Q_OBJECT
  public:
    // The lines kept: the oldest go first.
    static constexpr int KeptLines = 200;

    explicit ChatPanel(QWidget* parent);
    // The colour of the watchers' lines, the same grey in every style.
    static QColor WatcherColour();
    // Said in the log when Enter finds the line too long to send.
    static QString TooLongNote();
    QPlainTextEdit* Log() const { return log_; }
    QLineEdit* Input() const { return input_; }
    // A line said by `who` (a name, shown as it is).
    void Add(const QString& who, const QColor& colour, const QString& text);
    // News of the table, not said by anybody (a watcher came).
    void AddNews(const QString& text);
    // A new table: nothing said there yet.
    void Clear();
    // "Odveta" below the log while a finished table offers a rematch he
    // may agree to; once pressed it waits for the others.
    void OfferRematch(bool on);
    QPushButton* Rematch() const { return rematch_; }

  signals:
    // Enter in the line: its text, not empty.
    void sent(const QString& text);
    // The close button was clicked.
    void closed();
    // "Odveta" was pressed.
    void rematchAsked();

  protected:
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

  private:
    void Retitle();
    QPlainTextEdit* log_;
    QLineEdit* input_;
    QPushButton* rematch_;
};

} // namespace gubra
