// The window's side of "Hrát na serveru…": the dialog beside the board, the
// server remembered, and what the player chooses there played as a network
// game.
#include "KeptSession.h"
#include "MenuState.h"
#include "ServerAccount.h"
#include "ServerDialog.h"
#include "ServerTablesView.h"
#include "Settings.h"
#include "SettingsKeeper.h"
#include "SidePanels.h"
#include "TurnFlow.h"

#include <QLineEdit>
#include <QSettings>

namespace gubra {

ServerTablesView::ServerTablesView(QWidget& window, MessageBoxes& boxes, TurnFlow& flow,
                                   SettingsKeeper& settings, SidePanels& panels,
                                   std::vector<int> rejoinPausesMs, int refreshMs)
    : QObject(&window), window_(window), boxes_(boxes), flow_(flow), settings_(settings),
      panels_(panels), rejoinPausesMs_(std::move(rejoinPausesMs)), refreshMs_(refreshMs) {}

void ServerTablesView::Open(const QString& address, const QString& pin) {
    if (!dialog_) {
        // His own first seat's name, not that of the table he sits at.
        dialog_ = new ServerDialog(&window_, boxes_,
                                   [this] { return QString::fromStdString(hooks.own().names[1]); });
        const QSettings settings(settings_.File(), QSettings::IniFormat);
        const auto [stored, pin] = StoredServer(settings);
        dialog_->SetAddress(stored, pin);
        dialog_->NameField()->setText(StoredServerName(settings));
        // The table proposed is the game the menu sets up.
        const GameSettings own = hooks.own();
        TableRequest table;
        table.square = own.square;
        table.players = own.players;
        for (int p = 1; p <= 4; ++p) {
            table.computer[std::size_t(p)] = own.computer[std::size_t(p)];
            table.levels[std::size_t(p)] = own.strength;
        }
        dialog_->ProposeTable(table);
        dialog_->SetReenterPauses(rejoinPausesMs_);
        dialog_->SetRefreshMs(refreshMs_);
        dialog_->ReenterAfter([this] { return hooks.rejoining(); });
        dialog_->SetTableHere(
            [this](const QString& host, quint16 port) { return hooks.tableHere(host, port); });
        connect(dialog_, &ServerDialog::play, this,
                [this](const JoinRequest& request) { hooks.play(request); });
        connect(dialog_, &ServerDialog::addressAnswered, this,
                [this](const QString& where, const QString& digest) {
                    QSettings s(settings_.File(), QSettings::IniFormat);
                    StoreServer(s, where, digest);
                });
        ServerAccount* accounts = dialog_->Accounts();
        const KeptSession kept = StoredSession(settings);
        accounts->SetKept(kept.address, kept.token);
        connect(accounts, &ServerAccount::sessionChanged, this,
                [this](const QString& where, const QString& token) {
                    QSettings s(settings_.File(), QSettings::IniFormat);
                    StoreSession(s, {where, token});
                });
        // An archived game opens as a saved game does: settings, then moves,
        // to step through in the move list.
        connect(accounts, &ServerAccount::openArchived, this,
                [this](const GameFile& game) { hooks.openArchived(game); });
        panels_.PlaceBesideOthers(*dialog_);
        panels_.KeepBesideClear(*dialog_);
    }
    dialog_->SetCanPlay(MenuState::Of(flow_).Enabled(MenuItem::MMNovaHra) && !hooks.hosting());
    if (!address.isEmpty()) dialog_->SetAddress(address, pin);
    dialog_->show();
    dialog_->raise();
    dialog_->activateWindow();
    if (!dialog_->Address().isEmpty()) dialog_->Connect();
}

void ServerTablesView::TableOpened(const QString& code) {
    if (dialog_) dialog_->ShowOwnTable(code);
    hooks.note(tr("Váš stůl má kód %1: pošlete ho přátelům.").arg(code));
}

} // namespace gubra
