// The window's side of "Hrát na serveru…": the dialog beside the board, the
// server remembered, and what the player chooses there played as a network
// game.
#include "KeptSession.h"
#include "NetworkGame.h"
#include "ServerAccount.h"
#include "ServerDialog.h"
#include "Settings.h"
#include "TGubraForm.h"

#include <QLineEdit>
#include <QSettings>

namespace gubra {

void TGubraForm::MMHratNaServeruClick() {
    OpenServerDialog();
}

void TGubraForm::OpenServerDialog(const QString& address, const QString& pin) {
    if (!serverDialog_) {
        // His own first seat's name, not that of the table he sits at.
        serverDialog_ = new ServerDialog(
            this, boxes_, [this] { return QString::fromStdString(OwnSettings().names[1]); });
        const QSettings settings(SettingsFile(), QSettings::IniFormat);
        const auto [stored, pin] = StoredServer(settings);
        serverDialog_->SetAddress(stored, pin);
        serverDialog_->NameField()->setText(StoredServerName(settings));
        // The table proposed is the game the menu sets up.
        const GameSettings own = OwnSettings();
        TableRequest table;
        table.square = own.square;
        table.players = own.players;
        for (int p = 1; p <= 4; ++p) {
            table.computer[std::size_t(p)] = own.computer[std::size_t(p)];
            table.levels[std::size_t(p)] = own.strength;
        }
        serverDialog_->ProposeTable(table);
        serverDialog_->SetReenterPauses(options_.rejoinPausesMs);
        serverDialog_->SetRefreshMs(options_.lobbyRefreshMs);
        serverDialog_->ReenterAfter([this] { return network_ && network_->Rejoining(); });
        serverDialog_->SetTableHere([this](const QString& host, quint16 port) {
            if (!network_ || !network_->Connected() || !network_->Playing()) return QString();
            const JoinRequest& at = network_->LastRequest();
            return at.host == host && at.port == port ? at.code : QString();
        });
        connect(serverDialog_, &ServerDialog::play, this,
                [this](const JoinRequest& request) { JoinNetworkGame(request); });
        connect(serverDialog_, &ServerDialog::addressAnswered, this,
                [this](const QString& where, const QString& digest) {
                    QSettings s(SettingsFile(), QSettings::IniFormat);
                    StoreServer(s, where, digest);
                });
        ServerAccount* accounts = serverDialog_->Accounts();
        const KeptSession kept = StoredSession(settings);
        accounts->SetKept(kept.address, kept.token);
        connect(accounts, &ServerAccount::sessionChanged, this,
                [this](const QString& where, const QString& token) {
                    QSettings s(SettingsFile(), QSettings::IniFormat);
                    StoreSession(s, {where, token});
                });
        // An archived game opens as a saved game does: settings, then moves,
        // to step through in the move list.
        connect(accounts, &ServerAccount::openArchived, this, [this](const GameFile& game) {
            if (flow_.GameRunning() || HostingNow()) return;
            CloseResults();
            LeaveFinishedNetworkGame();
            ShowGame(game);
        });
        PlaceBesideOthers(*serverDialog_);
        KeepBesideClear(*serverDialog_);
    }
    serverDialog_->SetCanPlay(flow_.Menu.Enabled(MenuItem::MMNovaHra) && !HostingNow());
    if (!address.isEmpty()) serverDialog_->SetAddress(address, pin);
    serverDialog_->show();
    serverDialog_->raise();
    serverDialog_->activateWindow();
    if (!serverDialog_->Address().isEmpty()) serverDialog_->Connect();
}

void TGubraForm::TableOpened(const QString& code) {
    if (serverDialog_) serverDialog_->ShowOwnTable(code);
    ShowNote(tr("Váš stůl má kód %1: pošlete ho přátelům.").arg(code));
}

} // namespace gubra
