// The game in progress, kept as a saved game while it is played, so that a
// window closed, a crash or a power cut loses nothing: each move is one
// append (GameJournal). The file goes when the game ends by itself or is
// ended; while it is there, the game can be resumed as a saved game.
#pragma once

#include "GameJournal.h"
#include "GameListener.h"
#include "KeptNetwork.h"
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
    // hosted game keeps its seats, listening place, code and tokens beside
    // it, so that resuming it hosts it again as it was.
    std::function<std::optional<KeptHost>()> hosting;
    // Asked as each game begins: whether this window joined it, and where.
    std::function<std::optional<KeptJoin>()> joined;
    // The hosted game's seats changed (a token given, a seat given to the
    // computer): kept at once, before anybody can lose them.
    void HostingChanged(const std::optional<KeptHost>& now);
    // What the kept game had beside it: a hosting, a join, or neither; a
    // side file that does not read is named, with its line.
    struct Network {
        std::optional<KeptHost> host;
        std::optional<KeptJoin> join;
        QString damagedFile;
        int damagedLine = 0;
    };
    Network KeptNetwork() const;

    void GameStarted() override;
    void MoveMade(int player, const MoveRecord& move) override;
    void MovesTakenBack(std::size_t kept) override;
    void Resigned(int player) override;
    void GameEnded() override;

  private:
    void Update();
    // Writes a side file when its text has changed; none for no text.
    void KeepSide(const QString& path, const QByteArray& text, QByteArray& written);
    QString HostingPath() const { return path_ + QStringLiteral(".host"); }
    QString JoinedPath() const { return path_ + QStringLiteral(".join"); }
    const TurnFlow& flow_;
    QString path_;
    std::optional<GameJournal> journal_;
    bool held_ = false;
    // The side files' texts as last written.
    QByteArray hostWritten_, joinWritten_;
};

} // namespace gubra
