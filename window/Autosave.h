// The game in progress, kept as a saved game while it is played, so that a
// window closed, a crash or a power cut loses nothing: each move is one
// append (GameJournal). The file goes when the game ends by itself or is
// ended; while it is there, the game can be resumed as a saved game.
#pragma once

#include "GameJournal.h"
#include "GameListener.h"
#include "HostRequest.h"
#include "TurnFlow.h"

#include <QString>

#include <functional>
#include <optional>

namespace gubra {

// This user's autosave: the data folder's gubra/autosave.gubra.
QString AutosavePath();

class Autosave : public GameListener {
  public:
    Autosave(const TurnFlow& flow, QString path);
    const QString& Path() const { return path_; }
    bool Exists() const;
    // While held (a saved game replayed) nothing is written; Release
    // writes the game as it stands then.
    void Hold() { held_ = true; }
    void Release();
    // The file goes, with whatever was kept in it.
    void Remove();
    // Hears when the file comes or goes.
    std::function<void()> changed;
    // Asked as each game begins: whether this window hosts it, and how. A
    // hosted game keeps its seats and listening place beside it, so that
    // resuming it hosts it again (with a new code).
    std::function<std::optional<HostRequest>()> hosting;
    // The kept game's hosting, when it was hosted and the note is sound.
    std::optional<HostRequest> KeptHosting() const;

    void GameStarted() override;
    void MoveMade(int player, const MoveRecord& move) override;
    void MovesTakenBack(std::size_t kept) override;
    void Resigned(int player) override;
    void GameEnded() override;

  private:
    void Update();
    void KeepHosting();
    QString HostingPath() const { return path_ + QStringLiteral(".host"); }
    const TurnFlow& flow_;
    QString path_;
    std::optional<GameJournal> journal_;
    bool held_ = false;
};

} // namespace gubra
