// The help: the rules, the controls, the menus and the computer strengths,
// in a window of its own that stays open beside the game.
#pragma once

#include <QDialog>

class QTextBrowser;

namespace gubra {

class HelpWindow : public QDialog {
  public:
    explicit HelpWindow(QWidget* parent = nullptr);
    // Shows a page of the embedded resources, with the caption of the
    // language in use; false when the page could not be read.
    bool Load(const QString& page);
    QTextBrowser* Browser() const { return browser_; }

  private:
    QTextBrowser* browser_;
};

} // namespace gubra
