// Saved games and the game kept while it is played: "Uložit hru…",
// "Otevřít hru…", "Pokračovat v rozehrané hře" and the kept game offered
// below the board at a plain start. The board and the network stay the
// window's: what this view needs of them it asks through Hooks.
#pragma once

#include "Autosave.h"
#include "GameFile.h"
#include "KeptNetwork.h"
#include "MessageBoxes.h"
#include "TurnFlow.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QMainWindow;

namespace gubra {

class KeptNote;

class SavedGamesView : public QObject {
    Q_OBJECT
  public:
    struct Hooks {
        // The window hosts a game now; then no game is opened here.
        std::function<bool()> hosting;
        // The window shows a network game, or a joined one between games.
        std::function<bool()> networkShown;
        // A joined player between games leaves the host for a game here.
        std::function<void()> leaveFinishedNetworkGame;
        // The results window closes before a file is read.
        std::function<void()> closeResults;
        // A game's settings and moves, shown once at the end.
        std::function<void(const GameFile&)> show;
        // A kept hosted game hosted again (false: it opens as saved); a
        // kept joined one joins its host again.
        std::function<bool(const GameFile&, const KeptHost&)> hostAgain;
        std::function<void(const GameFile&, const KeptJoin&)> joinAgain;
        // A note below the board that stops nobody.
        std::function<void(const QString&)> note;
        // The kept game was continued from the note below the board.
        std::function<void()> resumedFromNote;
    };

    // `autosaveFile`: the game in progress, kept; empty for this user's own.
    SavedGamesView(QMainWindow& window, MessageBoxes& boxes, TurnFlow& flow,
                   const QString& autosaveFile);
    ~SavedGamesView() override;
    Hooks hooks;
    Autosave& Kept() { return *autosave_; }

    // "Uložit hru…" and "Otevřít hru…", with the file dialogs.
    void SaveGame();
    void OpenGame();
    // Opens a saved game when no game is running; a file that cannot be
    // opened is refused with a box, and nothing changes.
    bool OpenGameFile(const QString& path);
    // A saved game read and checked; refused with the file box.
    std::optional<GameFile> ReadGameFile(const QString& path);
    // "Pokračovat v rozehrané hře": the game kept while it was played,
    // opened as a saved game; one that cannot be opened is deleted once
    // the player agrees. A hosted game is hosted again with its code and
    // tokens; a joined one joins its host again, and opens as a saved
    // game only when the host is not there, saying so.
    bool ResumeGame();

    // The kept game offered below the board, at a plain start where one is
    // kept, until it is continued or another game is under way.
    void OfferKeptGame();
    KeptNote* KeptOffer() const { return keptNote_; }
    void UpdateKeptOffer();

  private:
    QString GamesFolder() const;
    QMainWindow& window_;
    MessageBoxes& boxes_;
    TurnFlow& flow_;
    std::unique_ptr<Autosave> autosave_;
    QString lastFolder_;
    KeptNote* keptNote_ = nullptr;
    bool keptOffered_ = false;
};

} // namespace gubra
