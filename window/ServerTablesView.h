// "Hrát na serveru…": the server's dialog beside the board, the server and
// the name remembered, and the table chosen there played as a network game
// through the window's joining.
#pragma once

#include "GameFile.h"
#include "GameSettings.h"
#include "JoinDialog.h"
#include "MessageBoxes.h"

#include <QObject>
#include <QString>

#include <functional>
#include <vector>

class QWidget;

namespace gubra {

class ServerDialog;
class SettingsKeeper;
class SidePanels;
class TurnFlow;

class ServerTablesView : public QObject {
    Q_OBJECT
  public:
    struct Hooks {
        // The settings that are his own, also while a network game shows
        // the host's game.
        std::function<GameSettings()> own;
        // The joined game is trying to reach its host again.
        std::function<bool()> rejoining;
        // The code of the table at `host`:`port` that he plays at now, if any.
        std::function<QString(const QString&, quint16)> tableHere;
        // The window hosts a game: no table is played from here.
        std::function<bool()> hosting;
        // The table he chose, joined.
        std::function<void(const JoinRequest&)> play;
        // A note below the board that stops nobody.
        std::function<void(const QString&)> note;
        // An archived game, to step through in the move list.
        std::function<void(const GameFile&)> openArchived;
    };

    // `rejoinPausesMs`, `refreshMs`: as the window's options give them.
    ServerTablesView(QWidget& window, MessageBoxes& boxes, TurnFlow& flow, SettingsKeeper& settings,
                     SidePanels& panels, std::vector<int> rejoinPausesMs, int refreshMs);
    Hooks hooks;
    // The dialog, beside the board; `address` (as --server gives it)
    // connects at once.
    void Open(const QString& address = {}, const QString& pin = {});
    // Made when first opened.
    ServerDialog* Dialog() const { return dialog_; }
    // The server opened his own table.
    void TableOpened(const QString& code);

  private:
    QWidget& window_;
    MessageBoxes& boxes_;
    TurnFlow& flow_;
    SettingsKeeper& settings_;
    SidePanels& panels_;
    std::vector<int> rejoinPausesMs_;
    int refreshMs_;
    ServerDialog* dialog_ = nullptr;
};

} // namespace gubra
