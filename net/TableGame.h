// The game at a table without its connections: the turn flow that decides
// every move (exactly as for a move read from a saved game), the events it
// told so far for whoever comes later, and where the game stands (started,
// finished, the computer held for its owner, the turn last announced). The
// table hears each event through Owner and tells it on.
#pragma once

#include "GameFile.h"
#include "HostLines.h"
#include "HostSetup.h"
#include "Protocol.h"
#include "TurnFlow.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace gubra::net {

class TableGame {
  public:
    class Owner {
      public:
        // A move, place, resignation or the end, as recorded.
        virtual void Event(const host::GameEvent& event, const std::string& line) = 0;
        // The game is over or ended.
        virtual void GameFinished() = 0;

      protected:
        ~Owner() = default;
    };
    // The turn: moves made so far and the seat to move.
    using Turn = std::pair<std::size_t, int>;

    explicit TableGame(Owner& owner);
    TableGame(const TableGame&) = delete;
    TableGame& operator=(const TableGame&) = delete;

    TurnFlow& Flow() { return flow_; }
    const TurnFlow& Flow() const { return flow_; }

    // The setup's board and players, its names for the seats nobody holds
    // (`held`), a saved game's moves; the computers at their levels.
    void Begin(const HostSetup& setup, const std::array<bool, 5>& held);
    // The next game with the same seats: nothing told, nothing finished.
    void Again(const HostSetup& setup, const std::array<bool, 5>& held);
    void ApplyNames(const HostSetup& setup, const std::array<bool, 5>& held);

    // Laid out and neither over nor ended.
    bool Live() const { return !finished_ && Running(); }
    bool Running() const { return flow_.GameRunning() && !flow_.GameOver(); }
    // The seat to move while it has no place; 0 for none.
    int ToMove() const;
    // The seat's player is to move now, and plays it himself.
    bool SeatToMove(int seat) const;
    bool ComputerToMove() const;
    // The computer held for the owner moves on by itself, or with the
    // owner's move; a refused move holds it again.
    void PlayComputer();
    MoveFault PlayComputer(const MoveRecord& move);
    MoveFault Play(const MoveRecord& move) { return flow_.PlayRecordedMove(move); }
    // The computer's move asked for is no longer wanted.
    void Release() { computerHeld_ = false; }
    // Why a move is refused, in the words of `illegal REASON`.
    static std::string_view Refusal(MoveFault fault);

    // The game reached MaxNetworkMoves and is to end.
    bool AtLimit() const;
    // Ended by the host (`ended`, told before the flow stops it): no
    // `over` told; then Close stops the flow and finishes it.
    void End(std::string_view reason);
    void Close();

    // The turn to announce now, if it was not announced already.
    std::optional<Turn> NewTurn() const;
    void Announced(Turn turn) { announced_ = turn; }
    // The turn told already, still the one to move.
    std::optional<int> TurnTold() const;
    // A seat changed hands: its turn is told again.
    void Forget() { announced_.reset(); }

    bool Started() const { return started_; }
    void Start() { started_ = true; }
    void Start(bool started) { started_ = started; }
    bool Finished() const { return finished_; }
    bool EndedAtLimit() const { return endedAtLimit_; }
    // A game was played before this one, or this one has moves already:
    // somebody may be stood in for.
    bool Begun() const { return started_ || begun_ || !flow_.History.empty(); }

    const std::vector<std::string>& Events() const { return events_; }
    std::array<std::string, 5> Names() const { return flow_.Settings().names; }
    std::string Header() const;
    std::string SavedGame() const;
    GameFile Game() const;

  private:
    class View : public PlayerView {
      public:
        explicit View(TableGame& g) : game(g) {}
        TableGame& game;
        MessageButton ShowMessage(const Message&) override { return MessageButton::OK; }
        void MoveMade(int player, const MoveRecord& move) override;
        void PlaceTaken(int player, int place) override;
        void Resigned(int player) override;
        void GameOver() override;
    };
    void Record(const host::GameEvent& event);
    void LayOut(const HostSetup& setup, const std::array<bool, 5>& held);
    void Levels(const HostSetup& setup);

    Owner& owner_;
    View view_;
    TurnFlow flow_;
    std::vector<std::string> events_;
    bool started_ = false, finished_ = false, computerHeld_ = false, ending_ = false;
    bool endedAtLimit_ = false, begun_ = false;
    std::optional<Turn> announced_;
};

} // namespace gubra::net
