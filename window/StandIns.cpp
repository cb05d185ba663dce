// The computer standing in for a player at a server's table, and the
// table's clocks, as the window of a joined game shows them: the news in
// the note line and the chat, the player's own way back, and each clocked
// seat's time in the status line.
#include "ChatPanel.h"
#include "NetworkGame.h"
#include "Sounds.h"
#include "TableChat.h"

#include <QCoreApplication>

#include <algorithm>

namespace gubra {

namespace {

QString Tr(const char* source) {
    return QCoreApplication::translate("NetworkGame", source);
}

// Why the computer plays for somebody else, in words.
QString OthersReason(const QString& reason, const QString& name) {
    if (reason == QLatin1String("away"))
        return Tr(QT_TRANSLATE_NOOP("NetworkGame", "Za hráče %1 hraje počítač: hráč odešel."))
            .arg(name);
    if (reason == QLatin1String("slow"))
        return Tr(QT_TRANSLATE_NOOP("NetworkGame", "Za hráče %1 hraje počítač: 5 minut netáhl."))
            .arg(name);
    if (reason == QLatin1String("time"))
        return Tr(QT_TRANSLATE_NOOP("NetworkGame", "Za hráče %1 hraje počítač: došel mu čas."))
            .arg(name);
    return Tr(QT_TRANSLATE_NOOP("NetworkGame", "Za hráče %1 hraje počítač.")).arg(name);
}

// The same for the player himself.
QString OwnReason(const QString& reason) {
    if (reason == QLatin1String("away"))
        return Tr(QT_TRANSLATE_NOOP("NetworkGame",
                                    "Za vás hraje počítač: byli jste pryč déle než 2 minuty."));
    if (reason == QLatin1String("slow"))
        return Tr(QT_TRANSLATE_NOOP("NetworkGame", "Za vás hraje počítač: 5 minut jste netáhli."));
    if (reason == QLatin1String("time"))
        return Tr(QT_TRANSLATE_NOOP("NetworkGame", "Za vás hraje počítač: došel vám čas."));
    return Tr(QT_TRANSLATE_NOOP("NetworkGame", "Za vás hraje počítač."));
}

QString StandInSoonText(const QString& reason, qint64 seconds) {
    return (reason == QLatin1String("time")
                ? Tr(QT_TRANSLATE_NOOP(
                      "NetworkGame", "Táhněte: za %1 s vám dojde čas a za vás začne hrát počítač."))
                : Tr(QT_TRANSLATE_NOOP("NetworkGame",
                                       "Táhněte: za %1 s za vás začne hrát počítač.")))
        .arg(seconds);
}

QString ComingBackNote() {
    return Tr(QT_TRANSLATE_NOOP("NetworkGame", "Ve svém příštím tahu hrajete zase vy."));
}

} // namespace

void NetworkGame::ConnectStandIns() {
    using C = net::NetClient;
    connect(&client_, &C::standIn, this, [this](int p, int, const QString& reason) {
        Queue([this, p, reason] { StandIn(p, reason); });
    });
    connect(&client_, &C::standInSoon, this, [this](int p, int seconds, const QString& reason) {
        Queue([this, p, seconds, reason] {
            if (playing_ && p == client_.Seat()) StandInSoon(seconds, reason);
        });
    });
    connect(&client_, &C::back, this, [this](int p) { Queue([this, p] { Back(p); }); });
    // The clocks are shown as they stand, never held behind a box.
    connect(&client_, &C::clocks, this,
            [this](int running, const std::array<qint64, 5>& left) { Clocks(running, left); });
    clockTick_.setInterval(1000);
    connect(&clockTick_, &QTimer::timeout, this, [this] { window_.ClocksChanged(); });
    standInTick_.setObjectName(QStringLiteral("StandInCountdown"));
    standInTick_.setInterval(1000);
    connect(&standInTick_, &QTimer::timeout, this, &NetworkGame::ShowStandInSoon);
}

void NetworkGame::StandIn(int player, const QString& reason) {
    if (!playing_) return;
    stoodIn_[std::size_t(player)] = true;
    if (player != client_.Seat()) {
        window_.SeatToComputer(player);
        return window_.TableNews(OthersReason(reason, window_.SeatNameOf(player)));
    }
    standInHere_ = true;
    turnGiven_ = false;
    standInTick_.stop();
    // Told with the game he joined again with his token: the host has him
    // back already.
    if (justReceived_ && tokenSent_) comingBack_ = true;
    window_.TableNews(OthersReason(reason, window_.SeatNameOf(player)));
    window_.ShowNote(
        OwnReason(reason) + QLatin1Char(' ') +
        (comingBack_ ? ComingBackNote()
                     : Tr(QT_TRANSLATE_NOOP("NetworkGame", "Klepněte na desku a ve svém příštím "
                                                           "tahu hrajete zase vy."))));
    window_.NetworkStateChanged();
}

void NetworkGame::StandInSoon(int seconds, const QString& reason) {
    standInSeconds_ = seconds;
    standInReason_ = reason;
    standInSince_.start();
    standInTick_.start();
    window_.ShowNote(StandInSoonText(reason, seconds));
    window_.AlertPlayer();
}

void NetworkGame::ShowStandInSoon() {
    // Once he has moved, is stood in for or has lost the host, the note
    // says that instead; at nought the host's news is due.
    const qint64 left = std::max<qint64>(0, standInSeconds_ - standInSince_.elapsed() / 1000);
    const bool due = playing_ && connected_ && turnGiven_ && !standInHere_;
    if (!due || left == 0) standInTick_.stop();
    if (due) window_.ShowNote(StandInSoonText(standInReason_, left));
}

void NetworkGame::RefusedWhileStoodIn() {
    comingBack_ = true;
    window_.ShowNote(ComingBackNote());
    window_.MoveNotTaken();
}

void NetworkGame::ComeBack() {
    if (!standInHere_ || comingBack_ || !connected_) return;
    comingBack_ = true;
    client_.ComeBack();
    window_.ShowNote(ComingBackNote());
}

void NetworkGame::Back(int player) {
    if (!playing_) return;
    if (player == client_.Seat())
        standInHere_ = comingBack_ = false;
    else
        window_.SeatBack(player);
    window_.TableNews(Tr(QT_TRANSLATE_NOOP("NetworkGame", "Hráč %1 je zpět a hraje zase sám."))
                          .arg(window_.SeatNameOf(player)));
    if (player == client_.Seat())
        window_.ShowNote(Tr(QT_TRANSLATE_NOOP("NetworkGame", "Hrajete zase vy.")));
    window_.NetworkStateChanged();
}

void NetworkGame::Clocks(int running, const std::array<qint64, 5>& left) {
    clockLeft_ = left;
    clockRunning_ = running;
    clockSince_.start();
    if (running)
        clockTick_.start();
    else
        clockTick_.stop();
    window_.ClocksChanged();
}

qint64 NetworkGame::ClockLeft(int seat) const {
    if (seat < 1 || seat > 4 || clockLeft_[std::size_t(seat)] < 0) return -1;
    qint64 left = clockLeft_[std::size_t(seat)];
    if (seat == clockRunning_ && clockSince_.isValid()) left -= clockSince_.elapsed();
    return std::max<qint64>(0, left);
}

} // namespace gubra
