/*
 * Runs the turn flow for a table and turns what it reports into host lines. The flow calls View,
 * View builds an event, and Record keeps its written line for later comers before the owner hears
 * it. A computer's turn stops at a mark, computerHeld_, until one of the PlayComputer methods
 * lifts it. An ending by the host goes through End first and Close after, and a turn stays new
 * until the caller passes it to Announced.
 */
#include "TableGame.h"

#include "PlayerNames.h"

#include <utility>

namespace gubra::net {

TableGame::TableGame(Owner& owner) : owner_(owner), view_(*this), flow_(view_) {
    // The computer's seats, the remote ones among them, wait for the owner
    // to think or for a connection's move.
    flow_.Computer().ThinkWith([this] {
        computerHeld_ = true;
        return true;
    });
}

void TableGame::Begin(const HostSetup& setup, const std::array<bool, 5>& held) {
    flow_.MMNactiStandardClick();
    if (setup.start) {
        // The saved game's names and colours, unless the setup has its own.
        GameSettings s = flow_.Settings();
        const GameHeader& h = setup.start->header;
        for (std::size_t p = 1; p <= 4; ++p) {
            if (h.names[p]) s.names[p] = *h.names[p];
            if (h.colours[p]) s.colours[p] = *h.colours[p];
        }
        // ApplyNames reads the settings back and changes them, so the saved names must be in place
        // first for the setup's own to replace them.
        flow_.ApplySettings(s);
        ApplyNames(setup, held);
        ReplayGame(flow_, *setup.start);
    } else {
        LayOut(setup, held);
    }
    for (int p = 1; p <= 4; ++p)
        if (!setup.remote[std::size_t(p)] && !setup.local[std::size_t(p)])
            flow_.SetComputer(p, true);
    Levels(setup);
}

void TableGame::Again(const HostSetup& setup, const std::array<bool, 5>& held) {
    begun_ = true;
    // Reset before LayOut, because laying out the next game may already record events or hold a
    // computer, and a later reset would wipe that out. started_ keeps its value.
    finished_ = ending_ = computerHeld_ = endedAtLimit_ = false;
    events_.clear();
    announced_.reset();
    LayOut(setup, held);
    Levels(setup);
}

void TableGame::Levels(const HostSetup& setup) {
    for (int p = 1; p <= 4; ++p)
        if (!setup.remote[std::size_t(p)] && !setup.local[std::size_t(p)])
            flow_.Level[std::size_t(p)] = setup.levels[std::size_t(p)];
}

// A held seat keeps the name it shows. For the others the setup's name comes first; without one a
// remote seat gets StandardName, while a local or computer's seat keeps what the settings hold,
// such as a saved game's name.
void TableGame::ApplyNames(const HostSetup& setup, const std::array<bool, 5>& held) {
    GameSettings s = flow_.Settings();
    // A seat that waits for its player shows no name of one who has gone.
    for (int p = 1; p <= 4; ++p) {
        if (held[std::size_t(p)]) continue;
        const std::string& name = setup.names[std::size_t(p)];
        if (!name.empty())
            s.names[std::size_t(p)] = name;
        else if (setup.remote[std::size_t(p)])
            s.names[std::size_t(p)] = StandardName(p);
    }
    if (setup.colours) s.colours = *setup.colours;
    flow_.ApplySettings(s);
}

void TableGame::LayOut(const HostSetup& setup, const std::array<bool, 5>& held) {
    GameSettings s = flow_.Settings();
    s.square = setup.square;
    s.players = setup.players;
    flow_.ApplySettings(s);
    ApplyNames(setup, held);
    for (int p = 1; p <= 4; ++p)
        flow_.SetComputer(p, !setup.remote[std::size_t(p)] && !setup.local[std::size_t(p)]);
    flow_.MMNovaHraClick();
}

void TableGame::View::MoveMade(int player, const MoveRecord& move) {
    game.Record(host::Move{player, move});
}
void TableGame::View::PlaceTaken(int player, int place) {
    game.Record(host::Place{player, place});
}
void TableGame::View::Resigned(int player) {
    game.Record(host::Resign{player});
}
void TableGame::View::GameOver() {
    // Set before the owner is called, so that Live and AtLimit already answer false if it asks
    // from Event or GameFinished.
    game.finished_ = true;
    if (!game.ending_) game.Record(host::Over{});
    game.owner_.GameFinished();
}

// The line handed to the owner is a reference into events_: it holds only until the next event is
// recorded or Again clears the list, so an owner that needs it longer must copy it.
void TableGame::Record(const host::GameEvent& event) {
    events_.push_back(host::Write(event));
    owner_.Event(event, events_.back());
}

int TableGame::ToMove() const {
    const int p = flow_.Tahy.CurrentPlayer;
    return p >= 1 && p <= 4 && flow_.Place[std::size_t(p)] == 0 ? p : 0;
}

bool TableGame::SeatToMove(int seat) const {
    return started_ && Running() && seat && ToMove() == seat &&
           !flow_.IsComputer[std::size_t(seat)];
}

bool TableGame::ComputerToMove() const {
    return started_ && computerHeld_ && Running();
}

void TableGame::PlayComputer() {
    // Lifted before the flow goes on, since the flow may come to another computer's seat within
    // the call and set the mark anew; lifting it afterwards would lose that turn.
    computerHeld_ = false;
    flow_.ContinueComputerTurns(flow_.GameNumber());
}

MoveFault TableGame::PlayComputer(const MoveRecord& move) {
    computerHeld_ = false;
    const MoveFault fault = flow_.PlayRecordedMove(move);
    if (fault != MoveFault::None) computerHeld_ = true;
    return fault;
}

std::string_view TableGame::Refusal(MoveFault fault) {
    switch (fault) {
    case MoveFault::None:
        break;
    case MoveFault::GameOver:
        return Reason::Turn;
    case MoveFault::FromOutside:
    case MoveFault::ToOutside:
        return Reason::Cell;
    case MoveFault::NoPiece:
        return Reason::Piece;
    case MoveFault::Illegal:
        return Reason::Move;
    }
    return Reason::Line;
}

bool TableGame::AtLimit() const {
    return Live() && flow_.History.size() >= MaxNetworkMoves;
}

void TableGame::End(std::string_view reason) {
    ending_ = true;
    endedAtLimit_ = reason == Reason::Limit;
}

// ending_ must be set by now, or a GameOver from the flow would record an Over. finished_ is set
// here too, so that a game whose flow was not running also ends up finished.
void TableGame::Close() {
    if (flow_.GameRunning()) flow_.MMUkoncitHraClick(true);
    finished_ = true;
}

std::optional<TableGame::Turn> TableGame::NewTurn() const {
    if (!started_ || !Running()) return std::nullopt;
    const int p = ToMove();
    if (!p) return std::nullopt;
    // The count and the seat together tell turns apart: after {12, 3} was announced the same pair
    // gives nothing, but {12, 4} is new even though no move was added.
    const Turn turn{flow_.History.size(), p};
    if (announced_ == turn) return std::nullopt;
    return turn;
}

std::optional<int> TableGame::TurnTold() const {
    if (!announced_ || !Live() ||
        *announced_ != Turn{flow_.History.size(), flow_.Tahy.CurrentPlayer})
        return std::nullopt;
    return announced_->second;
}

std::string TableGame::Header() const {
    return WriteGameHeader(flow_, Names(), flow_.Settings().colours);
}

std::string TableGame::SavedGame() const {
    return WriteGameFile(flow_, Names(), flow_.Settings().colours);
}

GameFile TableGame::Game() const {
    return GameRecord(flow_, Names(), flow_.Settings().colours);
}

} // namespace gubra::net
