/*
 * Picks the language the window speaks, renames the players' standard names to match and opens the
 * help page in it. Apply compares Shown() with the language in use; when UseLanguage takes the new
 * one, it flushes the change events, calls the retranslate hook and then renames. The hooks are
 * called unchecked, so they must be set before Choose or Apply runs.
 */
#include "LanguageView.h"

#include "HelpWindow.h"
#include "Language.h"
#include "Languages.h"
#include "Placement.h"
#include "TurnFlow.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>

#include <array>

namespace gubra {

LanguageView::LanguageView(QWidget& window, MessageBoxes& boxes, TurnFlow& flow,
                           const std::string& runLanguage)
    : QObject(&window), window_(window), boxes_(boxes), flow_(flow) {
    if (!runLanguage.empty()) runLanguage_ = runLanguage;
}

std::string LanguageView::Shown() const {
    if (runLanguage_) return *runLanguage_;
    const std::string& chosen = flow_.Settings().language;
    return chosen.empty() ? std::string(StandardLanguage) : chosen;
}

void LanguageView::Choose(const std::string& code) {
    // Dropped first, so that Shown() answers with the stored setting from here on; a run language
    // left in place would hide the choice.
    runLanguage_.reset();
    flow_.SetLanguage(code);
    hooks.chosen(); // the check mark, also when the language stays
}

void LanguageView::Apply() {
    const std::string shown = Shown();
    if (shown == CurrentLanguage() || !UseLanguage(shown)) {
        // Names stored by a run in another language arrive without a change
        // of language; the host's names in a network game are his.
        if (!hooks.networkShown()) LocaliseStandardNames();
        return;
    }
    // Every widget hears of it now, not at the next turn of the event loop.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
    hooks.retranslate();
    LocaliseStandardNames();
}

void LanguageView::LocaliseStandardNames() {
    const std::string shown = CurrentLanguage();
    std::array<std::string, 5> names = flow_.Settings().names;
    bool changed = false;
    for (int p = 1; p <= 4; ++p)
        for (const Language& l : Languages) {
            std::string& name = names[std::size_t(p)];
            // Matched seat by seat: a name equal to another language's standard name for this same
            // seat is replaced, any other text stays.
            if (l.code != shown && name == StandardNameIn(l.code, p).toStdString()) {
                name = StandardNameIn(shown, p).toStdString();
                changed = true;
            }
        }
    if (changed) flow_.SetNames(names);
}

QString LanguageView::HelpPage() const {
    const Language* l = FindLanguage(CurrentLanguage());
    const std::string_view page = l ? l->help : Languages[0].help;
    return QString::fromLatin1(page.data(), qsizetype(page.size()));
}

void LanguageView::ReloadHelp() {
    if (help_) help_->Load(HelpPage());
}

void LanguageView::ShowHelp() {
    if (!help_) {
        help_ = new HelpWindow(&window_);
        if (!help_->Load(HelpPage())) {
            // The window is thrown away and the pointer cleared, so the next request builds and
            // loads a new one.
            delete help_;
            help_ = nullptr;
            boxes_.Show(MessageKind::Plain, tr("Nápovědu se nepodařilo načíst."), &window_);
            return;
        }
        PlaceBeside(window_, *help_);
    }
    help_->show();
    help_->raise();
    help_->activateWindow();
}

} // namespace gubra
