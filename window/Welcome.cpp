// The welcome window's side of the main window.
#include "Placement.h"
#include "SavedGamesView.h"
#include "Settings.h"
#include "TGubraForm.h"
#include "WelcomeWindow.h"

#include <QAction>
#include <QApplication>
#include <QPushButton>
#include <QSettings>

namespace gubra {

void TGubraForm::OfferWelcome() {
    QSettings settings(SettingsFile(), QSettings::IniFormat);
    if (!WelcomeShown(settings)) ShowWelcome();
}

void TGubraForm::ShowWelcome() {
    if (!welcome_) {
        welcome_ = new WelcomeWindow(this);
        connect(welcome_, &WelcomeWindow::computerGame, this, [this] { StartFromWelcome(true); });
        connect(welcome_, &WelcomeWindow::twoPlayerGame, this, [this] { StartFromWelcome(false); });
        connect(welcome_, &WelcomeWindow::helpAsked, this, [this] { flow_.MMHelpClick(); });
        connect(welcome_, &WelcomeWindow::resumeAsked, this, [this] {
            if (games_->ResumeGame()) welcome_->hide();
        });
    }
    UpdateWelcome();
    if (!welcome_->isVisible()) PlaceBeside(*this, *welcome_);
    welcome_->show();
    welcome_->raise();
    // Once shown it is not offered again, whatever becomes of the settings.
    QSettings settings(SettingsFile(), QSettings::IniFormat);
    settings_->Stored(StoreWelcomeShown(settings));
}

void TGubraForm::UpdateWelcome() {
    games_->UpdateKeptOffer();
    if (!welcome_) return;
    const bool fresh = flow_.Menu.Enabled(MenuItem::MMNovaHra) &&
                       flow_.Menu.Enabled(MenuItem::MMNastaveni) && !HostingNow() && !networkGame_;
    welcome_->SetGamesOffered(fresh);
    welcome_->SetResumeOffered(fresh && games_->Kept().Exists());
}

void TGubraForm::StartFromWelcome(bool computer) {
    UpdateWelcome();
    if (!welcome_->ComputerButton()->isEnabled()) return;
    // Each setting as its menu item sets it; an item already in place is
    // left alone, since choosing a check item again would undo it.
    auto choose = [](QAction* a, bool on) {
        if (a && a->isEnabled() && a->isChecked() != on) a->trigger();
    };
    choose(Action(MenuItem::MMDeskaCtverec), true);
    choose(Action(MenuItem::MMHraci2), true);
    choose(Action(MenuItem::MMPocitac1), false);
    choose(Action(MenuItem::MMPocitac3), computer);
    if (computer)
        for (const auto& [action, strength] : strengthActions_)
            if (strength == Strength::Pokrocily) choose(action, true);
    welcome_->hide();
    Action(MenuItem::MMNovaHra)->trigger();
    activateWindow();
    Board()->setFocus();
}

} // namespace gubra
