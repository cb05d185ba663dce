// The kept game offered at a plain start: a note below the board until the
// player continues it or another game is under way.
#include "KeptNote.h"
#include "MenuState.h"
#include "SavedGamesView.h"

#include <QLayout>
#include <QMainWindow>

namespace gubra {

void SavedGamesView::OfferKeptGame() {
    if (!keptNote_) {
        keptNote_ = new KeptNote(window_.centralWidget());
        keptNote_->hide();
        window_.centralWidget()->layout()->addWidget(keptNote_);
        connect(keptNote_, &KeptNote::resumeAsked, this, [this] {
            ResumeGame();
            hooks.resumedFromNote();
        });
    }
    keptOffered_ = true;
    UpdateKeptOffer();
}

void SavedGamesView::UpdateKeptOffer() {
    if (!keptNote_) return;
    // Whatever is kept once another game was under way is this run's own:
    // the menu reaches it.
    if (flow_.GameRunning() || hooks.networkShown()) keptOffered_ = false;
    const bool fresh = MenuState::Of(flow_).Enabled(MenuItem::MMNovaHra) &&
                       MenuState::Of(flow_).Enabled(MenuItem::MMNastaveni);
    keptNote_->setVisible(keptOffered_ && fresh && autosave_->Exists());
}

} // namespace gubra
