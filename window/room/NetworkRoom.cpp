// The room's own state and its news: the table's chat, the computer
// standing in and the clocks as the window shows them, and the turn a
// person here may move in.
#include "NetworkRoom.h"

#include "HostedGame.h"
#include "NetworkGame.h"
#include "ServerTablesView.h"
#include "TableChat.h"

#include <QStringList>

#include <algorithm>

namespace gubra {

NetworkRoom::NetworkRoom(QWidget& window, MessageBoxes& boxes, TurnFlow& flow, TableChat& chat,
                         SidePanels& panels, SavedGamesView& games, ServerTablesView& tables,
                         const SettingsKeeper& settings, QLabel& note,
                         std::vector<int> rejoinPausesMs, int keptJoinWaitMs)
    : QObject(&window), window_(window), boxes_(boxes), flow_(flow), chat_(chat), panels_(panels),
      games_(games), tables_(tables), settings_(settings), note_(note),
      rejoinPausesMs_(std::move(rejoinPausesMs)), keptJoinWaitMs_(keptJoinWaitMs) {}

bool NetworkRoom::TurnGiven() const {
    // A person at the host moves once the session has told his turn.
    if (HostingNow()) return TurnTold();
    return !network_ || network_->TurnGiven();
}

void NetworkRoom::Close() {
    if (network_) network_->Leave();
    if (HostingNow()) hosted_->Quit();
}

// The table's chat hears the room's news.
void NetworkRoom::ChatSaid(const QString& who, const QString& text) {
    chat_.Said(who, text);
}

void NetworkRoom::WatcherCame(int number, const QString& name) {
    chat_.WatcherCame(number, name);
}

void NetworkRoom::TableUnsaved() {
    chat_.Unsaved();
}

void NetworkRoom::RematchOffered(bool offered, bool agree) {
    chat_.RematchOffered(offered, agree);
}

void NetworkRoom::RematchAgreed(int seat) {
    chat_.RematchAgreed(seat);
}

void NetworkRoom::RematchBegan() {
    chat_.RematchBegan();
}

void NetworkRoom::TableOpened(const QString& code) {
    tables_.TableOpened(code);
}

QString NetworkRoom::SeatNameOf(int player) const {
    return QString::fromStdString(flow_.Settings().names[std::size_t(std::clamp(player, 0, 4))]);
}

void NetworkRoom::TableNews(const QString& text) {
    ShowNote(text);
    chat_.News(text);
}

void NetworkRoom::SeatBack(int player) {
    if (flow_.Kind(player) == SeatKind::Computer && networkGame_) flow_.SetElsewhere(player);
}

void NetworkRoom::AlertPlayer() {
    hooks.alert();
}

void NetworkRoom::ClocksChanged() {
    hooks.updateStatus();
}

QString NetworkRoom::ClocksText() const {
    if (!networkGame_ || !network_ || HostingNow()) return {};
    QStringList seats;
    for (int p = 1; p <= 4; ++p) {
        const qint64 left = network_->ClockLeft(p);
        if (left < 0) continue;
        // Whole seconds, rounded up: "0:00" only once the time is gone.
        const qint64 s = (left + 999) / 1000;
        const QString time =
            s >= 3600 ? QStringLiteral("%1:%2:%3")
                            .arg(s / 3600)
                            .arg(s / 60 % 60, 2, 10, QLatin1Char('0'))
                            .arg(s % 60, 2, 10, QLatin1Char('0'))
                      : QStringLiteral("%1:%2").arg(s / 60).arg(s % 60, 2, 10, QLatin1Char('0'));
        seats << QString::fromStdString(flow_.Settings().names[std::size_t(p)]) + QLatin1Char(' ') +
                     time;
    }
    return seats.join(QStringLiteral("  "));
}

} // namespace gubra
