// The host's server: HostSession's lines over TCP (LineServer), its clock,
// computers moving one move at a time, thought of off the network's thread
// (ComputerPool) so that the host answers while they think, and the game's
// transcript.
#pragma once

#include "ComputerPool.h"
#include "GameJournal.h"
#include "HostSession.h"
#include "LineServer.h"

#include <optional>

namespace gubra::net {

class HostServer : public LineServer {
    Q_OBJECT
  public:
    // The computers think on `service`, standard the process's own.
    explicit HostServer(HostSetup setup, QObject* parent = nullptr,
                        ComputerService* service = nullptr, Loop loop = Loop::Qt);
    // Keeps the game in `path` as it is played (GameJournal); call before
    // Begin(). SaveFailed() once it could not be written.
    void SaveTo(const std::string& path);
    bool SaveFailed() const { return saveFailed_; }
    HostSession& Session() { return session_; }
    // Starts the game (a saved game's moves are played here).
    void Begin();
    // Tells everybody `closing` and closes every connection; Closed() says
    // when what was sent has gone out (or the time allowed has passed).
    void Quit();
    // After the owner changed the session directly (a move of the host's
    // own, a seat given away, the next game): sends what is due and lets
    // the computers go on.
    void Settle() override;

  signals:
    // A line of the game's transcript.
    void transcriptLine(const QString& line);
    // What the host's own window is told (HostLink::Told), at once: the
    // receiver decides when to act on it.
    void told(const gubra::net::host::GameEvent& event);
    // What happened to whom: joins, leaves, refusals, lock-outs.
    void note(const QString& text);
    // The game is over or ended.
    void finished();
    // A seat was taken or left waiting: Session().SeatTaken().
    void seatsChanged();
    // A chat line at the table (HostLink::Said), the host's own included.
    void said(const QString& who, const QString& text);

  private:
    void Told(const host::GameEvent& event, std::string_view line) override;
    void Note(std::string_view text) override;
    void SeatsChanged() override;
    void Said(std::string_view who, std::string_view text) override;

    // A computer's turn with a search: asked for once, played when its
    // answer finds the game still at that turn.
    void Think();

    HostSession session_;
    bool stepQueued_ = false, finishedTold_ = false;
    std::optional<GameJournal> journal_;
    bool journalDue_ = false, saveFailed_ = false;
    using Turn = std::pair<std::uint64_t, std::size_t>; // game, moves made
    Turn TurnNow() const;
    std::optional<Turn> asked_;
    ComputerPool::Ticket ticket_ = 0;
    // Last, so that no answer outlives the session it plays into.
    ComputerPool pool_;
};

} // namespace gubra::net
