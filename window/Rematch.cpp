// The window's side of a rematch at a server's finished table: "Odveta" in
// the chat beside the board, who has agreed, and the new game, one seat on,
// arriving as any next game of the host's does.
#include "ChatPanel.h"
#include "TableChat.h"

#include <QCoreApplication>
#include <QPushButton>

namespace gubra {

namespace {

QString Tr(const char* source) {
    return QCoreApplication::translate("ChatPanel", source);
}

} // namespace

QString TableChat::SeatName(int seat) const {
    if (seat < 1 || seat > 4) return {};
    // After the game the board shows his own names; the table's are kept.
    if (!hooks.gameShown()) return tableSeats_[std::size_t(seat)].first;
    return hooks.name(seat);
}

void TableChat::RematchOffered(bool offered, bool agree) {
    rematchOpen_ = offered && agree;
    if (panel_) panel_->OfferRematch(rematchOpen_);
    if (offered) {
        if (panel_)
            panel_->AddNews(Tr(QT_TRANSLATE_NOOP(
                "ChatPanel", "Stůl nabízí odvetu: stejní hráči, každý o místo dál. Začne, až "
                             "budou souhlasit všichni, kdo u stolu hrají.")));
        if (agree)
            hooks.note(panel_ && panel_->isVisible()
                           ? Tr(QT_TRANSLATE_NOOP("ChatPanel",
                                                  "Hrát znovu? Stiskněte „Odveta“ pod chatem."))
                           : Tr(QT_TRANSLATE_NOOP("ChatPanel", "Hrát znovu? Zapněte Zobrazení → "
                                                               "Chat a stiskněte „Odveta“.")));
    }
}

void TableChat::RematchBegan() {
    hooks.hideNote();
    if (panel_) panel_->AddNews(Tr(QT_TRANSLATE_NOOP("ChatPanel", "Začíná odveta.")));
}

void TableChat::RematchAgreed(int seat) {
    if (!panel_) return;
    panel_->AddNews(Tr(QT_TRANSLATE_NOOP("ChatPanel", "%1 chce odvetu.")).arg(SeatName(seat)));
}

void TableChat::AskRematch() {
    rematchOpen_ = false;
    hooks.askRematch();
}

} // namespace gubra
