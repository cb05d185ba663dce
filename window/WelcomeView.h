// "Vítejte" beside the main window: offered at the first start (once ever,
// stored at once) and shown from "Úvod…"; its buttons set up a game as the
// menu would and start it, or continue the kept game.
#pragma once

#include "Strength.h"
#include "TurnFlow.h"

#include <QObject>

#include <functional>

class QAction;
class QWidget;

namespace gubra {

class SavedGamesView;
class SettingsKeeper;
class WelcomeWindow;

class WelcomeView : public QObject {
    Q_OBJECT
  public:
    struct Hooks {
        // The menu's item, and a strength's radio item.
        std::function<QAction*(MenuItem)> action;
        std::function<QAction*(Strength)> strength;
        // The window shows a network game or hosts one: no game starts here.
        std::function<bool()> networkShown;
        // A game was started from here: the board has the focus again.
        std::function<void()> started;
    };

    WelcomeView(QWidget& window, TurnFlow& flow, SettingsKeeper& settings, SavedGamesView& games);
    Hooks hooks;
    void Offer();
    void Show();
    // What its buttons offer follows the menu.
    void Update();
    WelcomeWindow* Window() const { return welcome_; }

  private:
    // A welcome button: the settings its game needs, as the menu sets them,
    // then the game.
    void StartGame(bool computer);
    QWidget& window_;
    TurnFlow& flow_;
    SettingsKeeper& settings_;
    SavedGamesView& games_;
    WelcomeWindow* welcome_ = nullptr;
};

} // namespace gubra
