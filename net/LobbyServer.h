// A server of many tables over TCP: the lobby's lines carried by a
// LineServer, the tables' computers thought for on a pool of threads (one
// search a core at a time), and the notes of what happened to whom.
#pragma once

#include "ComputerPool.h"
#include "GameJournal.h"
#include "KeptFiles.h"
#include "LineServer.h"
#include "Lobby.h"

#include <map>
#include <memory>
#include <set>
#include <utility>

namespace gubra::net {

class LobbyServer : public LineServer {
    Q_OBJECT
  public:
    // `threads` for the computers' searches; 0: one a core it may run on.
    explicit LobbyServer(LobbySetup setup, int threads = 0, QObject* parent = nullptr,
                         Loop loop = Loop::Epoll);
    Lobby& Tables() { return lobby_; }
    // Keeps every table's game and seats in `folder` (made if need be), and
    // brings back the tables kept there before; false when the folder cannot
    // be made. A kept table that cannot come back is noted and left alone;
    // one whose game has a damaged tail comes back with the moves before
    // it, one without its seats file with its seats free.
    bool KeepIn(const QString& folder, QString* error);
    // Tells everybody `closing` and closes every connection.
    void Quit();

  signals:
    void note(const QString& text);

  private:
    void Settle() override;
    void Ticked() override;
    std::size_t FilesHeld() const override { return journals_.size(); }
    void Note(std::string_view text) override;

    // A computer's turn at a table: thought of once.
    void Think(HostSession& table);
    using Turn = std::pair<std::uint64_t, std::size_t>; // game, moves made
    static Turn TurnOf(const HostSession& table);
    // The table of `code`, still at `turn` with its computer to move.
    HostSession* StillWaiting(const std::string& code, Turn turn);

    // Writes what changed at the kept tables, forgets the closed ones.
    void Keep();
    // Brings back the table kept in `base` (.gubra and .seats), or notes why not.
    void Bring(const QString& base);
    // A kept table's game or seats could (not) be written: its players
    // are told when it can no longer be kept.
    enum Part { GamePart = 1, SeatsPart = 2 };
    void Kept(const std::string& code, Part part, bool written);

    Lobby lobby_;
    ComputerPool pool_;
    QString folder_;
    std::map<std::string, std::unique_ptr<GameJournal>> journals_;
    std::map<std::string, std::unique_ptr<SeatsFile>> seatsFiles_;
    // The seats last written, per table: a move changes no seat, so it
    // writes nothing to the seats file.
    std::map<std::string, std::string> seatsText_;
    // The tables whose game or seats cannot be written now (Part bits).
    std::map<std::string, int> unkept_;
    std::map<std::string, Turn> asked_;
};

} // namespace gubra::net
