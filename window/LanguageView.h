// The language the window speaks (this run's --lang, else the chosen one),
// the players' standard names following it, and the help window in it.
#pragma once

#include "MessageBoxes.h"

#include <QObject>
#include <QString>

#include <functional>
#include <optional>
#include <string>

class QWidget;

namespace gubra {

class HelpWindow;
class TurnFlow;

class LanguageView : public QObject {
    Q_OBJECT
  public:
    struct Hooks {
        // A network game shows the host's names: they are his.
        std::function<bool()> networkShown;
        // The language chosen: the menu shows its check mark.
        std::function<void()> chosen;
        // Every text shown in words again, in the language now in use.
        std::function<void()> retranslate;
    };

    // `runLanguage`: this run's (--lang), leaving the stored one as it is;
    // empty for the stored one.
    LanguageView(QWidget& window, MessageBoxes& boxes, TurnFlow& flow,
                 const std::string& runLanguage);
    Hooks hooks;
    // The language the window speaks: this run's, else the chosen one.
    std::string Shown() const;
    // "Jazyk": the chosen language, at once; it becomes the setting.
    void Choose(const std::string& code);
    // Uses the shown language if another one is in use.
    void Apply();
    // A standard name of another language becomes this language's.
    void LocaliseStandardNames();
    // The help window (F1), in the language in use; once it has opened.
    void ShowHelp();
    HelpWindow* Help() const { return help_; }
    // The help page again, once the language changed.
    void ReloadHelp();

  private:
    // The help page of the language in use.
    QString HelpPage() const;
    QWidget& window_;
    MessageBoxes& boxes_;
    TurnFlow& flow_;
    // This run's language, until the player chooses one.
    std::optional<std::string> runLanguage_;
    HelpWindow* help_ = nullptr;
};

} // namespace gubra
