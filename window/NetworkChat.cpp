// The window's side of a network table's chat: who said what, under the
// names and colours the board shows, and the player's own lines going out
// through the game he hosts or joined.
#include "ChatPanel.h"
#include "MovesPanel.h"
#include "SidePanels.h"
#include "TableChat.h"
#include "TurnFlow.h"

#include <QCoreApplication>
#include <QMainWindow>

#include <algorithm>

namespace gubra {

namespace {

QString Tr(const char* source) {
    return QCoreApplication::translate("ChatPanel", source);
}

} // namespace

TableChat::TableChat(QMainWindow& window, TurnFlow& flow, SidePanels& panels, MovesPanel& moves)
    : QObject(&window), window_(window), flow_(flow), panels_(panels), moves_(moves) {}

void TableChat::Said(const QString& who, const QString& text) {
    if (!panel_) return;
    if (who.startsWith(QLatin1Char('w'))) {
        const int number = who.mid(1).toInt();
        // A host that plays no seat speaks as watcher 0.
        const QString name = number == 0 ? Tr(QT_TRANSLATE_NOOP("ChatPanel", "Hostitel"))
                             : watchers_.count(number)
                                 ? watchers_[number]
                                 : Tr(QT_TRANSLATE_NOOP("ChatPanel", "divák %1")).arg(number);
        return panel_->Add(name, ChatPanel::WatcherColour(), text);
    }
    const int p = who.toInt();
    if (p < 1 || p > 4) return;
    // Between games the board shows the player's own names again; the
    // table's are the ones it had.
    if (!hooks.gameShown())
        return panel_->Add(tableSeats_[std::size_t(p)].first, tableSeats_[std::size_t(p)].second,
                           text);
    panel_->Add(hooks.name(p), hooks.colour(p), text);
}

void TableChat::KeepSeats() {
    for (int p = 1; p <= 4; ++p) tableSeats_[std::size_t(p)] = {hooks.name(p), hooks.colour(p)};
}

void TableChat::WatcherCame(int number, const QString& name) {
    // A table keeps its watchers' numbers: at most its limit of names here.
    if (watchers_.size() >= 4096) watchers_.erase(watchers_.begin());
    watchers_[number] = name;
    if (panel_) panel_->AddNews(Tr(QT_TRANSLATE_NOOP("ChatPanel", "%1 se dívá.")).arg(name));
}

void TableChat::News(const QString& text) {
    if (panel_) panel_->AddNews(text);
}

void TableChat::Unsaved() {
    const QString text = Tr(QT_TRANSLATE_NOOP("ChatPanel", "tuto hru už nelze na serveru uložit"));
    hooks.note(text);
    News(text);
}

void TableChat::Clear() {
    watchers_.clear();
    if (panel_) panel_->Clear();
}

void TableChat::Apply() {
    // Between games too: the players stay at the table.
    if (!flow_.Settings().chat || !hooks.reaches()) {
        if (panel_) panel_->hide();
        return;
    }
    if (!panel_) {
        panel_ = new ChatPanel(&window_);
        panel_->hide();
        connect(panel_, &ChatPanel::sent, this, [this](const QString& text) { hooks.send(text); });
        connect(panel_, &ChatPanel::rematchAsked, this, [this] { AskRematch(); });
        panel_->OfferRematch(rematchOpen_);
        // Its close button is the menu's switch.
        connect(panel_, &ChatPanel::closed, this, [this] {
            if (flow_.Settings().chat) flow_.MMZobrazeniClick(&GameSettings::chat);
        });
    }
    // Docked below the move list docked beside the board; as a window of
    // its own beside the fixed one it stands clear of the game's others.
    if (!panels_.ShowBeside(*panel_, hooks.size())) return;
    if (!panel_->isFloating() && moves_.isVisible() && !moves_.isFloating()) {
        window_.splitDockWidget(&moves_, panel_, Qt::Vertical);
        panel_->show();
    }
}

} // namespace gubra
