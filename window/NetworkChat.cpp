// The window's side of a network table's chat: who said what, under the
// names and colours the board shows, and the player's own lines going out
// through the game he hosts or joined.
#include "ChatPanel.h"
#include "HostedGame.h"
#include "MovesPanel.h"
#include "NetworkGame.h"
#include "SidePanels.h"
#include "TGubraForm.h"

#include <QCoreApplication>

namespace gubra {

namespace {

QString Tr(const char* source) {
    return QCoreApplication::translate("ChatPanel", source);
}

} // namespace

void TGubraForm::ChatSaid(const QString& who, const QString& text) {
    if (!chat_) return;
    if (who.startsWith(QLatin1Char('w'))) {
        const int number = who.mid(1).toInt();
        // A host that plays no seat speaks as watcher 0.
        const QString name = number == 0 ? Tr(QT_TRANSLATE_NOOP("ChatPanel", "Hostitel"))
                             : watchers_.count(number)
                                 ? watchers_[number]
                                 : Tr(QT_TRANSLATE_NOOP("ChatPanel", "divák %1")).arg(number);
        return chat_->Add(name, ChatPanel::WatcherColour(), text);
    }
    const int p = who.toInt();
    if (p < 1 || p > 4) return;
    // Between games the board shows the player's own names again; the
    // table's are the ones it had.
    if (!networkGame_)
        return chat_->Add(tableSeats_[std::size_t(p)].first, tableSeats_[std::size_t(p)].second,
                          text);
    chat_->Add(QString::fromStdString(flow_.PlayerName(p)),
               QColor::fromRgb(ToQRgb(PlayerColour(p))), text);
}

void TGubraForm::KeepTableSeats() {
    for (int p = 1; p <= 4; ++p)
        tableSeats_[std::size_t(p)] = {QString::fromStdString(flow_.PlayerName(p)),
                                       QColor::fromRgb(ToQRgb(PlayerColour(p)))};
}

void TGubraForm::WatcherCame(int number, const QString& name) {
    // A table keeps its watchers' numbers: at most its limit of names here.
    if (watchers_.size() >= 4096) watchers_.erase(watchers_.begin());
    watchers_[number] = name;
    if (chat_) chat_->AddNews(Tr(QT_TRANSLATE_NOOP("ChatPanel", "%1 se dívá.")).arg(name));
}

void TGubraForm::TableUnsaved() {
    const QString text = Tr(QT_TRANSLATE_NOOP("ChatPanel", "tuto hru už nelze na serveru uložit"));
    ShowNote(text);
    if (chat_) chat_->AddNews(text);
}

void TGubraForm::SendChat(const QString& text) {
    if (HostingNow())
        hosted_->Say(text);
    else if (network_ && network_->Chatting())
        network_->Say(text);
}

void TGubraForm::ClearChat() {
    watchers_.clear();
    if (chat_) chat_->Clear();
}

void TGubraForm::ApplyChat() {
    // Between games too: the players stay at the table.
    const bool reaches = HostingNow() || (network_ && network_->Chatting());
    if (!flow_.Settings().chat || !reaches) {
        if (chat_) chat_->hide();
        return;
    }
    if (!chat_) {
        chat_ = new ChatPanel(this);
        chat_->hide();
        connect(chat_, &ChatPanel::sent, this, [this](const QString& text) { SendChat(text); });
        connect(chat_, &ChatPanel::rematchAsked, this, [this] { AskRematch(); });
        chat_->OfferRematch(rematchOpen_);
        // Its close button is the menu's switch.
        connect(chat_, &ChatPanel::closed, this, [this] {
            if (flow_.Settings().chat) flow_.MMZobrazeniClick(MenuItem::MMChat);
        });
    }
    // Docked below the move list docked beside the board; as a window of
    // its own beside the fixed one it stands clear of the game's others.
    if (!panels_->ShowBeside(*chat_, QSize(260, std::max(160, Board()->height() / 2)))) return;
    if (!chat_->isFloating() && moveList_ && moveList_->isVisible() && !moveList_->isFloating()) {
        splitDockWidget(moveList_, chat_, Qt::Vertical);
        chat_->show();
    }
}

} // namespace gubra
