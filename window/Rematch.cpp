// The window's side of a rematch at a server's finished table: "Odveta" in
// the chat beside the board, who has agreed, and the new game, one seat on,
// arriving as any next game of the host's does.
#include "ChatPanel.h"
#include "NetworkGame.h"
#include "TGubraForm.h"

#include <QCoreApplication>
#include <QPushButton>

namespace gubra {

namespace {

QString Tr(const char* source) {
    return QCoreApplication::translate("ChatPanel", source);
}

} // namespace

QString TGubraForm::TableSeatName(int seat) {
    if (seat < 1 || seat > 4) return {};
    // After the game the board shows his own names; the table's are kept.
    if (!networkGame_) return tableSeats_[std::size_t(seat)].first;
    return QString::fromStdString(flow_.PlayerName(seat));
}

void TGubraForm::RematchOffered(bool offered, bool agree) {
    rematchOpen_ = offered && agree;
    if (chat_) chat_->OfferRematch(rematchOpen_);
    if (offered) {
        if (chat_)
            chat_->AddNews(Tr(QT_TRANSLATE_NOOP(
                "ChatPanel", "Stůl nabízí odvetu: stejní hráči, každý o místo dál. Začne, až "
                             "budou souhlasit všichni, kdo u stolu hrají.")));
        if (agree)
            ShowNote(chat_ && chat_->isVisible()
                         ? Tr(QT_TRANSLATE_NOOP("ChatPanel",
                                                "Hrát znovu? Stiskněte „Odveta“ pod chatem."))
                         : Tr(QT_TRANSLATE_NOOP("ChatPanel", "Hrát znovu? Zapněte Zobrazení → "
                                                             "Chat a stiskněte „Odveta“.")));
    }
}

void TGubraForm::RematchBegan() {
    HideNote();
    if (chat_) chat_->AddNews(Tr(QT_TRANSLATE_NOOP("ChatPanel", "Začíná odveta.")));
}

void TGubraForm::RematchAgreed(int seat) {
    if (!chat_) return;
    chat_->AddNews(Tr(QT_TRANSLATE_NOOP("ChatPanel", "%1 chce odvetu.")).arg(TableSeatName(seat)));
}

void TGubraForm::AskRematch() {
    rematchOpen_ = false;
    if (network_) network_->AskRematch();
}

} // namespace gubra
