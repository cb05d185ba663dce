// The help: the rules, the controls, the menus and the computer strengths,
// in a window of its own that stays open beside the game.
#pragma once

#include <QDialog>

class QTextBrowser;

namespace gubra {

class HelpWindow : public QDialog {
  public:
    explicit HelpWindow(QWidget* parent = nullptr);
    // False when the help text could not be read from the resources.
    bool Loaded() const { return loaded_; }
    QTextBrowser* Browser() const { return browser_; }

  private:
    QTextBrowser* browser_;
    bool loaded_ = false;
};

} // namespace gubra
