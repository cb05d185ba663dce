// The game itself, and the one place where it is decided: the board, who
// sits where, whose turn it is, the moves made, the places and resignations.
// A move applied to it comes back as what it caused, in order; it draws,
// asks and tells nobody, so the window, the tools, the host and a joined
// window can each show the same verdicts their own way.
#pragma once

#include "SearchBoard.h"
#include "UnitTahy.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <optional>
#include <variant>
#include <vector>

namespace gubra {

// Who plays a seat: a person at this computer, the computer, or a person at
// another computer of a network game.
enum class SeatKind : std::uint8_t { Person, Computer, Elsewhere };

// Why a recorded move cannot be played for the player to move.
enum class MoveFault { None, GameOver, FromOutside, ToOutside, NoPiece, Illegal };

// A move of the game as it was made, with the mover's move memory before it,
// so that taking it back restores the memory exactly.
struct PlayedMove {
    std::uint8_t player = 0;
    MoveRecord move{};
    LastMovesEntry before{};
};

// What a move caused, in the order it happened.
struct Moved {
    int player = 0;
    MoveRecord move{};
    friend bool operator==(const Moved&, const Moved&) = default;
};
struct Placed {
    int player = 0;
    int place = 0;
    friend bool operator==(const Placed&, const Placed&) = default;
};
struct Resigned {
    int player = 0;
    friend bool operator==(const Resigned&, const Resigned&) = default;
};
// Everybody has finished or resigned.
struct Over {
    friend bool operator==(const Over&, const Over&) = default;
};
struct TurnTo {
    int player = 0;
    friend bool operator==(const TurnTo&, const TurnTo&) = default;
};
using GameEvent = std::variant<Moved, Placed, Resigned, Over, TurnTo>;

// What one move causes, in order: at most a move, a verdict, the end and a
// turn. Kept in place, as a saved game replays a hundred thousand moves.
class GameEvents {
  public:
    static constexpr std::size_t Capacity = 4;
    GameEvents() = default;
    GameEvents(std::initializer_list<GameEvent> events) {
        for (const GameEvent& e : events) push_back(e);
    }
    void push_back(const GameEvent& event) {
        if (size_ < Capacity) events_[size_++] = event;
    }
    // Appends `more`, as far as there is room.
    void Append(const GameEvents& more) {
        for (const GameEvent& e : more) push_back(e);
    }
    const GameEvent* begin() const { return events_.data(); }
    const GameEvent* end() const { return events_.data() + size_; }
    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }

  private:
    std::array<GameEvent, Capacity> events_{};
    std::size_t size_ = 0;
};

class Referee {
  public:
    Referee() = default;
    Referee(const Referee&) = delete;
    Referee& operator=(const Referee&) = delete;

    // ---- between games ----
    // The count the next game is laid out for.
    void SetPlayerCount(int players);
    void SetSeat(int player, SeatKind kind);
    SeatKind Seat(int player) const;
    // A new game on the square or the star board for the count set: player
    // 1 to move, nothing played. `painter` watches the board being laid out.
    void Start(bool square, SetUpObserver* painter = nullptr);
    // The game is no longer played: over, or ended by a player.
    void End() { kind_ = BoardShape::None; }

    // ---- a turn ----
    // Whether `move` may be played for the player to move; a computer with
    // no move at all stays put.
    MoveFault Check(const MoveRecord& move) const;
    // A checked move and all it decides, up to the turn of the next player
    // still in play: what it caused, nothing for a refused one. The way a
    // decided move is followed (a host's, for a joined window).
    GameEvents Apply(const MoveRecord& move);
    // The three steps of Apply, for whoever has to ask between them: the
    // move on the board, its verdict, the next player's turn.
    GameEvents Play(const MoveRecord& move);
    // The mover's move reversed his own last one: the verdict resigns him.
    bool Resigns() const;
    // The mover resigns (his move reversed his last one) or takes a place
    // (his camp is full); and Over when he was the last one in play.
    GameEvents Judge();
    // The turn to the next player in the order, also to one who is out (the
    // caller passes him on); nothing once the game is over.
    GameEvents PassTurn();

    // A verdict decided elsewhere (a host's place or resignation for a
    // player still in play), taken as told; false, and nothing changed,
    // for one this game cannot take.
    bool Record(const GameEvent& verdict);
    // The player takes part and has neither finished nor resigned.
    bool InPlay(int player) const;

    // ---- taking back ----
    // Takes back the last move of the player to move, board and memory; the
    // move taken back, or nothing where he has none. `record` is his move
    // of the game's history, where it was the latest one.
    struct TakenBack {
        MoveRecord move{};
        std::optional<PlayedMove> record;
    };
    std::optional<TakenBack> TakeBack();
    // The turn back to the previous player in the order.
    void StepBack();

    // A position laid out elsewhere (its pieces and occupied cells) in place
    // of this game's, all else kept: a game taken up at a given position.
    void SetPosition(const UnitTahy& position);

    // ---- the game as it stands ----
    const UnitTahy& Board() const { return board_; }
    // 0 no game, 1 square board, 2 star board.
    const BoardShape& BoardKind() const { return kind_; }
    bool Running() const { return kind_ != BoardShape::None; }
    int ToMove() const { return board_.CurrentPlayer; }
    // 0 still playing, 1.. his place, -1.. the resignations, the first -1.
    const std::array<std::int8_t, 5>& Places() const { return places_; }
    const std::uint8_t& FinishedCount() const { return finished_; }
    const std::int8_t& ResignCount() const { return resigned_; }
    int OutCount() const { return int(finished_) - int(resigned_); }
    bool Over() const { return OutCount() >= board_.PlayerCount; }
    // Nobody here enters these seats' moves: the computer's, and those
    // played elsewhere.
    const std::array<std::uint8_t, 5>& Computers() const { return computer_; }
    // The moves of this game in order, without those taken back.
    const std::vector<PlayedMove>& History() const { return history_; }
    // The first moves that a finish or a resignation made final.
    std::size_t FinalMoves() const { return final_; }
    bool HoldsPiece(std::int32_t x, std::int32_t y) const;
    bool ReversesLast(int player, const MoveRecord& move) const;
    // Whether the player to move may make `move`: the search's generator,
    // the one legality of play.
    bool IsLegal(const MoveRecord& move) const;
    // The move the rules' own computer chooses for the player to move.
    MoveRecord RulesMove() const { return board_.ChooseComputerMove(); }

  private:
    void MovePiece(const MoveRecord& move);
    const std::shared_ptr<const SearchGeometry>& Geometry() const;

    // Mutable for the rules' jump tree, which a question builds and frees.
    mutable UnitTahy board_;
    BoardShape kind_ = BoardShape::None;
    std::array<std::uint8_t, 5> computer_{};
    std::array<bool, 5> elsewhere_{};
    std::array<std::int8_t, 5> places_{};
    std::uint8_t finished_ = 0;
    std::int8_t resigned_ = 0;
    std::vector<PlayedMove> history_;
    std::size_t final_ = 0;
    mutable std::shared_ptr<const SearchGeometry> geometry_;
};

} // namespace gubra
