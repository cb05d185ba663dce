// The kept game offered at a plain start: a note below the board until the
// player continues it or another game is under way.
#include "Autosave.h"
#include "KeptNote.h"
#include "TGubraForm.h"

#include <QLayout>

namespace gubra {

void TGubraForm::OfferKeptGame() {
    if (!keptNote_) {
        keptNote_ = new KeptNote(centralWidget());
        keptNote_->hide();
        centralWidget()->layout()->addWidget(keptNote_);
        connect(keptNote_, &KeptNote::resumeAsked, this, [this] {
            ResumeGame();
            SyncMenu();
            activateWindow();
            Board()->setFocus();
        });
    }
    keptOffered_ = true;
    UpdateKeptOffer();
}

void TGubraForm::UpdateKeptOffer() {
    if (!keptNote_) return;
    // Whatever is kept once another game was under way is this run's own:
    // the menu reaches it.
    if (flow_.GameRunning() || networkGame_ || HostingNow()) keptOffered_ = false;
    const bool fresh =
        flow_.Menu.Enabled(MenuItem::MMNovaHra) && flow_.Menu.Enabled(MenuItem::MMNastaveni);
    keptNote_->setVisible(keptOffered_ && fresh && autosave_ && autosave_->Exists());
}

} // namespace gubra
