// The welcome window's side of the main window.
#include "MenuState.h"
#include "Placement.h"
#include "SavedGamesView.h"
#include "Settings.h"
#include "SettingsKeeper.h"
#include "WelcomeView.h"
#include "WelcomeWindow.h"

#include <QAction>
#include <QPushButton>
#include <QSettings>

namespace gubra {

WelcomeView::WelcomeView(QWidget& window, TurnFlow& flow, SettingsKeeper& settings,
                         SavedGamesView& games)
    : QObject(&window), window_(window), flow_(flow), settings_(settings), games_(games) {}

void WelcomeView::Offer() {
    QSettings settings(settings_.File(), QSettings::IniFormat);
    if (!WelcomeShown(settings)) Show();
}

void WelcomeView::Show() {
    if (!welcome_) {
        welcome_ = new WelcomeWindow(&window_);
        connect(welcome_, &WelcomeWindow::computerGame, this, [this] { StartGame(true); });
        connect(welcome_, &WelcomeWindow::twoPlayerGame, this, [this] { StartGame(false); });
        connect(welcome_, &WelcomeWindow::helpAsked, this, [this] { flow_.MMHelpClick(); });
        connect(welcome_, &WelcomeWindow::resumeAsked, this, [this] {
            if (games_.ResumeGame()) welcome_->hide();
        });
    }
    Update();
    if (!welcome_->isVisible()) PlaceBeside(window_, *welcome_);
    welcome_->show();
    welcome_->raise();
    // Once shown it is not offered again, whatever becomes of the settings.
    QSettings settings(settings_.File(), QSettings::IniFormat);
    settings_.Stored(StoreWelcomeShown(settings));
}

void WelcomeView::Update() {
    games_.UpdateKeptOffer();
    if (!welcome_) return;
    const bool fresh = MenuState::Of(flow_).Enabled(MenuItem::MMNovaHra) &&
                       MenuState::Of(flow_).Enabled(MenuItem::MMNastaveni) && !hooks.networkShown();
    welcome_->SetGamesOffered(fresh);
    welcome_->SetResumeOffered(fresh && games_.Kept().Exists());
}

void WelcomeView::StartGame(bool computer) {
    Update();
    if (!welcome_->ComputerButton()->isEnabled()) return;
    // Each setting as its menu item sets it; an item already in place is
    // left alone, since choosing a check item again would undo it.
    auto choose = [](QAction* a, bool on) {
        if (a && a->isEnabled() && a->isChecked() != on) a->trigger();
    };
    choose(hooks.action(MenuItem::MMDeskaCtverec), true);
    choose(hooks.action(MenuItem::MMHraci2), true);
    choose(hooks.action(MenuItem::MMPocitac1), false);
    choose(hooks.action(MenuItem::MMPocitac3), computer);
    if (computer) choose(hooks.strength(Strength::Pokrocily), true);
    welcome_->hide();
    hooks.action(MenuItem::MMNovaHra)->trigger();
    hooks.started();
}

} // namespace gubra
