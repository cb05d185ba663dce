// Moves, verdicts and the order of turns, decided in one place.
#include "Referee.h"

#include "LegalMoves.h"
#include "SearchBoard.h"

namespace gubra {

namespace {

bool InGrid(const UnitTahy& t, std::int32_t x, std::int32_t y) {
    return x >= 1 && x <= t.BoardWidth && y >= 1 && y <= t.BoardHeight;
}

} // namespace

void Referee::SetPlayerCount(int players) {
    board_.PlayerCount = std::uint8_t(players);
}

void Referee::SetSeat(int player, SeatKind kind) {
    if (player < 1 || player > 4) return;
    const auto p = std::size_t(player);
    // A seat decided elsewhere is marked as a computer too, so Seat must look at elsewhere_ first,
    // and Check lets such a player stay put as well.
    computer_[p] = kind == SeatKind::Person ? 0 : 1;
    elsewhere_[p] = kind == SeatKind::Elsewhere;
}

SeatKind Referee::Seat(int player) const {
    if (player < 1 || player > 4) return SeatKind::Person;
    const auto p = std::size_t(player);
    return elsewhere_[p]  ? SeatKind::Elsewhere
           : computer_[p] ? SeatKind::Computer
                          : SeatKind::Person;
}

void Referee::Start(bool square, SetUpObserver* painter) {
    history_.clear();
    final_ = 0;
    board_.CurrentPlayer = 1;
    for (std::size_t p = 1; p <= 4; ++p) {
        places_[p] = 0;
        board_.LastMoves[p] = {};
    }
    finished_ = 0;
    resigned_ = 0;
    // The drawing reads the board's kind while the board is laid out.
    const bool onSquare = board_.PlayerCount == 4 || (board_.PlayerCount != 3 && square);
    // Four players get the square and three the star, whatever was asked; other counts follow
    // `square`.
    kind_ = onSquare ? BoardShape::Square : BoardShape::Star;
    board_.SetUpBoard(onSquare, board_.PlayerCount, painter);
}

void Referee::SetPosition(const UnitTahy& position) {
    board_.Occupied = position.Occupied;
    board_.Pieces = position.Pieces;
}

// Changes nothing; the first test that fails names the fault. A piece of another player counts as
// NoPiece.
MoveFault Referee::Check(const MoveRecord& m) const {
    if (!Running() || Over()) return MoveFault::GameOver;
    if (!InGrid(board_, m.FromX, m.FromY)) return MoveFault::FromOutside;
    if (!InGrid(board_, m.ToX, m.ToY)) return MoveFault::ToOutside;
    if (!HoldsPiece(m.FromX, m.FromY)) return MoveFault::NoPiece;
    if (m.FromX == m.ToX && m.FromY == m.ToY) {
        // Only a computer stays put, and only when it has no move at all.
        if (!computer_[std::size_t(ToMove())]) return MoveFault::Illegal;
        // Staying put passes only when the search finds no move on a board where just the players
        // still without a place are active.
        SearchBoard board(board_, Geometry());
        for (std::uint8_t p = 1; p <= 4; ++p)
            board.SetActive(p, TakesPart(p, board_.PlayerCount) && places_[p] == 0);
        return HasAnyMove(board) ? MoveFault::Illegal : MoveFault::None;
    }
    return IsLegal(m) ? MoveFault::None : MoveFault::Illegal;
}

// The one legality of play: the search's generator, as for the marks.
bool Referee::IsLegal(const MoveRecord& m) const {
    if (!Running() || ToMove() < 1 || ToMove() > 4) return false;
    return IsLegalMove(board_, *Geometry(), m);
}

const std::shared_ptr<const SearchGeometry>& Referee::Geometry() const {
    // Made once a set-up: a saved game of many moves is checked move by move.
    if (!geometry_ || geometry_->square != board_.IsSquareBoard() ||
        geometry_->playerCount != board_.PlayerCount || geometry_->pieceCount != board_.PieceCount)
        geometry_ = SearchGeometry::From(board_);
    return geometry_;
}

// Play and Judge both work on board_.CurrentPlayer, so the turn passes only after the verdict. A
// refused move changes nothing and returns no events. Each further PassTurn overwrites `turn`, so
// players who already have a place are skipped without an event; once the game is over, no TurnTo
// is reported.
GameEvents Referee::Apply(const MoveRecord& move) {
    if (Check(move) != MoveFault::None) return {};
    GameEvents events = Play(move);
    events.Append(Judge());
    // On to the next player still in play.
    GameEvents turn = PassTurn();
    while (!Over() && places_[board_.CurrentPlayer] != 0) turn = PassTurn();
    events.Append(turn);
    return events;
}

void Referee::MovePiece(const MoveRecord& m) {
    const std::size_t p = board_.CurrentPlayer;
    // Cleared before it is set, so that a stay, whose two cells are the same, leaves the cell
    // occupied.
    board_.Occupied[m.FromX][m.FromY] = 0;
    board_.Occupied[m.ToX][m.ToY] = 1;
    for (int i = 1; i <= board_.PieceCount; ++i) {
        if (board_.Pieces[p][std::size_t(i)] == CellPos{m.FromX, m.FromY}) {
            board_.Pieces[p][std::size_t(i)] = {m.ToX, m.ToY};
            break;
        }
    }
}

GameEvents Referee::Play(const MoveRecord& move) {
    const std::uint8_t p = board_.CurrentPlayer;
    MovePiece(move);
    LastMovesEntry& e = board_.LastMoves[p];
    // Stored before the two remembered moves shift: PrevMove is about to be lost, and TakeBack
    // restores it from this copy.
    history_.push_back({p, move, e});
    e.PrevMove = e.LastMove;
    e.LastMove = move;
    return {Moved{p, move}};
}

// Gives the verdict on a move once Play has made it LastMove; a player with fewer than two
// remembered moves cannot resign.
bool Referee::Resigns() const {
    const std::uint8_t p = board_.CurrentPlayer;
    if (places_[p] != 0) return false;
    const LastMovesEntry& e = board_.LastMoves[p];
    return e.PrevMove && e.LastMove && Reverses(*e.LastMove, *e.PrevMove);
}

GameEvents Referee::Judge() {
    const std::uint8_t p = board_.CurrentPlayer;
    if (places_[p] != 0) return {};
    GameEvents events;
    // Resignation is tested first, so a reversing move that also finishes counts as resigning.
    // places_ holds 0 for a player in play, 1, 2 and so on for finishers, and -1, -2 and so on for
    // those who resigned, in order.
    if (Resigns()) {
        resigned_ = static_cast<std::int8_t>(resigned_ - 1);
        places_[p] = resigned_;
        board_.Resigned[p] = true;
        events.push_back(Resigned{p});
    } else if (board_.HasFinished()) {
        ++finished_;
        places_[p] = static_cast<std::int8_t>(finished_);
        events.push_back(Placed{p, finished_});
    } else {
        return events;
    }
    // Moves before a finish or a resignation are never taken back.
    final_ = history_.size();
    if (Over()) events.push_back(gubra::Over{});
    return events;
}

bool Referee::InPlay(int player) const {
    return player >= 1 && player <= 4 && TakesPart(player, board_.PlayerCount) &&
           places_[std::size_t(player)] == 0;
}

// Enters a given verdict without judging the board: the counters move as in Judge, but no event is
// returned and the turn does not pass.
bool Referee::Record(const GameEvent& verdict) {
    if (!Running() || Over()) return false;
    if (const auto* r = std::get_if<Resigned>(&verdict)) {
        if (!InPlay(r->player)) return false;
        resigned_ = static_cast<std::int8_t>(resigned_ - 1);
        places_[std::size_t(r->player)] = resigned_;
        board_.Resigned[std::size_t(r->player)] = true;
    } else if (const auto* p = std::get_if<Placed>(&verdict)) {
        // Places are given without gaps: with one finisher so far, only place 2 is accepted.
        if (!InPlay(p->player) || p->place != finished_ + 1) return false;
        ++finished_;
        places_[std::size_t(p->player)] = static_cast<std::int8_t>(finished_);
    } else {
        return false;
    }
    final_ = history_.size();
    return true;
}

GameEvents Referee::PassTurn() {
    board_.CurrentPlayer = NextPlayer(board_.CurrentPlayer, board_.PlayerCount);
    if (Over()) return {};
    return {TurnTo{board_.CurrentPlayer}};
}

// Undoes the last move of CurrentPlayer and leaves the turn with him, so StepBack must first lead
// back to the player whose move it was. Empty when no last move is remembered.
std::optional<Referee::TakenBack> Referee::TakeBack() {
    const std::uint8_t p = board_.CurrentPlayer;
    LastMovesEntry& e = board_.LastMoves[p];
    if (!e.LastMove) return std::nullopt;
    TakenBack taken{*e.LastMove, std::nullopt};
    const MoveRecord& m = taken.move;
    MovePiece({m.ToX, m.ToY, m.FromX, m.FromY});
    if (!history_.empty() && history_.back().player == p) {
        // The memory as it was before the move, so that a take-back never
        // makes or hides a resignation.
        e = history_.back().before;
        taken.record = history_.back();
        history_.pop_back();
    } else {
        // With no entry of his on top of history_, only the older remembered move is left to fall
        // back on, and `record` stays empty.
        e.LastMove = e.PrevMove;
    }
    return taken;
}

void Referee::StepBack() {
    // Goes by the player count alone, without a look at places_, so it may stop at a player who
    // has finished or resigned.
    board_.CurrentPlayer = PreviousPlayer(board_.CurrentPlayer, board_.PlayerCount);
}

bool Referee::HoldsPiece(std::int32_t x, std::int32_t y) const {
    // Pieces is searched because MovePiece writes the same 1 into Occupied for every player, which
    // does not tell whose piece it is.
    const std::size_t p = board_.CurrentPlayer;
    for (int i = 1; i <= board_.PieceCount; ++i)
        if (board_.Pieces[p][std::size_t(i)] == CellPos{x, y}) return true;
    return false;
}

// Compares a move not yet made with the player's last one; Resigns asks the same after the move is
// played.
bool Referee::ReversesLast(int player, const MoveRecord& m) const {
    if (player < 1 || player > 4) return false;
    const std::optional<MoveRecord>& last = board_.LastMoves[std::size_t(player)].LastMove;
    return last && Reverses(m, *last);
}

} // namespace gubra
