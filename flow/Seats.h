// Who plays a seat. The game asks the seat whose turn it is for its move
// and never asks what kind of player sits there: a person here enters his
// move, the computer thinks of one, a player elsewhere sends his over the
// network. Each kind brings its move through the game's own door for it.
#pragma once

#include "Referee.h"

#include <functional>
#include <optional>

namespace gubra {

class TurnFlow;

class Seat {
  public:
    virtual ~Seat() = default;
    virtual SeatKind Kind() const = 0;
    // The seat's turn has come in `game`: its move, where it has one at
    // once; nothing where it comes later (entered, thought of on another
    // thread, received), and the game waits for it.
    virtual std::optional<MoveRecord> Turn(TurnFlow& game) = 0;
};

// A person at this computer. His move comes from the move entry, which
// proposes it to the game; in a network game it goes to be decided where
// the game is hosted and comes back as a decided move.
class PersonSeat final : public Seat {
  public:
    using Away = std::function<bool()>;
    using HandOver = std::function<void(int player, const MoveRecord& move)>;

    SeatKind Kind() const override { return SeatKind::Person; }
    std::optional<MoveRecord> Turn(TurnFlow&) override { return std::nullopt; }

    // While `away` says so, his checked moves are handed over to `hand`
    // instead of being played here.
    void DecideElsewhere(Away away, HandOver hand) {
        away_ = std::move(away);
        hand_ = std::move(hand);
    }
    bool DecidedElsewhere() const { return away_ && hand_ && away_(); }
    void Hand(int player, const MoveRecord& move) const {
        if (hand_) hand_(player, move);
    }

  private:
    Away away_;
    HandOver hand_;
};

// The computer. It thinks on the spot, through the computer service on
// the game's own thread, unless its thinker takes the turn: the window
// thinks on a thread of its own, a host lets its server think, a tool
// stops at its count. Such a move comes back through
// TurnFlow::ContinueComputerTurns.
class ComputerSeat final : public Seat {
  public:
    // True where the move comes later.
    using Later = std::function<bool()>;

    SeatKind Kind() const override { return SeatKind::Computer; }
    std::optional<MoveRecord> Turn(TurnFlow& game) override;

    void ThinkWith(Later later) { later_ = std::move(later); }

  private:
    Later later_;
};

// A player at another computer of a network game: his moves come in as
// decided moves (TurnFlow::PlayRecordedMove), so his turn only waits.
class ElsewhereSeat final : public Seat {
  public:
    SeatKind Kind() const override { return SeatKind::Elsewhere; }
    std::optional<MoveRecord> Turn(TurnFlow&) override { return std::nullopt; }
};

} // namespace gubra
