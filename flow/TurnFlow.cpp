// Settings, new and ended games, the order of turns, finishing and resigning,
// computer turns, move execution and take-back.
#include "TurnFlow.h"

#include "ComputerService.h"
#include "LegalMoves.h"
#include "PlayerNames.h"

#include <algorithm>

namespace gubra {

namespace {

// The cells a move passes on `board`, as the search's jump chains find them.
std::vector<CellPos> PathCells(const SearchBoard& board, Cell from, Cell to) {
    // The board must stand as it was before the move: LastMovePath undoes the move first, while
    // MovePath asks about one still to be made.
    std::array<Cell, 128> path{};
    const int n = MoveGenScratch().Path(board, {from, to}, path);
    std::vector<CellPos> cells;
    for (int i = 0; i < n; ++i) cells.push_back(PosOf(path[std::size_t(i)]));
    return cells;
}

} // namespace

TurnFlow::TurnFlow(PlayerView& view) : Entry(*this, view), view_(view) {}

// Tells the view only on a real change, so callers may repeat an offer after each step.
void TurnFlow::Offer(bool& offer, bool on) {
    if (offer == on) return;
    offer = on;
    view_.StateChanged();
}

// ---- settings ----

// The seats take the kinds the settings give them, except those played
// elsewhere, which stay so while the computer is set for them.
void TurnFlow::ShowSettings() {
    const GameSettings& s = settings_;
    game_.SetPlayerCount(s.players);
    for (int p = 1; p <= 4; ++p)
        if (game_.Seat(p) != SeatKind::Elsewhere || !s.computer[std::size_t(p)])
            game_.SetSeat(p, s.computer[std::size_t(p)] ? SeatKind::Computer : SeatKind::Person);
    view_.StateChanged();
}

void TurnFlow::ApplySettings(const GameSettings& s) {
    settings_ = s;
    // ShowSettings leaves a seat played elsewhere alone while its computer setting is on, so such
    // seats are handed to the computer first; otherwise they would outlast the network game.
    for (int p = 1; p <= 4; ++p)
        if (game_.Seat(p) == SeatKind::Elsewhere) game_.SetSeat(p, SeatKind::Computer);
    // Repaired before the loop below copies the strength into each seat's Level.
    if (!RowOf(settings_.strength).offered) settings_.strength = SettingsStrength;
    if (!IsAllowedSetUp(settings_.square, settings_.players)) {
        settings_.square = true;
        settings_.players = 4;
    }
    for (int p = 1; p <= 4; ++p) {
        settings_.names[std::size_t(p)] = CleanShownName(settings_.names[std::size_t(p)]);
        Level[std::size_t(p)] = settings_.strength;
    }
    if (!FindLanguage(settings_.language)) settings_.language = std::string(StandardLanguage);
    ShowSettings();
    view_.RecolourPieces();
    view_.SettingsChanged();
    UpdateTitle();
}

void TurnFlow::MMDeskaClick(bool square) {
    if (GameRunning()) return;
    settings_.square = square;
    // The board keeps the player count where it can, else takes its own.
    if (!IsAllowedSetUp(settings_.square, settings_.players))
        settings_.players = settings_.square ? 4 : 3;
    ShowSettings();
}

void TurnFlow::MMHraciClick(int players) {
    if (GameRunning() || !CountOffered(settings_.square, players)) return;
    settings_.players = players;
    ShowSettings();
}

void TurnFlow::MMNactiStandardClick() {
    if (GameRunning()) return;
    ApplySettings(StandardSettings());
}

void TurnFlow::MMZobrazeniClick(bool GameSettings::*field) {
    if (!field) return;
    // Flips whichever yes-or-no setting the member pointer names, also while a game is running.
    settings_.*field = !(settings_.*field);
    ShowSettings();
}

void TurnFlow::SetWindowSize(int width, int height) {
    settings_.windowWidth = width;
    settings_.windowHeight = height;
}

void TurnFlow::SetSaveOnExit(bool on) {
    settings_.saveOnExit = on;
    ShowSettings();
}

void TurnFlow::SetColours(const std::array<Colour, 5>& colours) {
    settings_.colours = colours;
    view_.RecolourPieces();
    view_.SettingsChanged();
}

// Also during a game: the title and the messages name the players anew.
void TurnFlow::SetNames(const std::array<std::string, 5>& names) {
    for (int p = 1; p <= 4; ++p)
        settings_.names[std::size_t(p)] = CleanShownName(names[std::size_t(p)]);
    view_.SettingsChanged();
    UpdateTitle();
}

void TurnFlow::SetLanguage(std::string_view code) {
    if (!FindLanguage(code)) return;
    settings_.language = std::string(code);
    view_.SettingsChanged();
}

std::vector<CellPos> TurnFlow::PossibleMoves() const {
    const std::uint8_t p = Tahy.CurrentPlayer;
    if (!GameRunning() || Entry.SelX == 0 || p < 1 || p > 4 || !geometry_) return {};
    // The targets of the selected piece; SelX is 0 while none is selected, which is one of the
    // cases that gave an empty list above.
    return LegalTargets(SearchBoard(Tahy, geometry_), {Entry.SelX, Entry.SelY});
}

void TurnFlow::ChooseSettings(bool square, int players) {
    // The board goes first, because the count is judged against the board then set. A count
    // outside 1 to 4 leaves the one MMDeskaClick settled on.
    MMDeskaClick(square);
    if (players >= 1 && players <= 4) MMHraciClick(players);
}

void TurnFlow::MMSilaClick(Strength strength) {
    if (GameRunning()) return;
    if (!RowOf(strength).offered) strength = SettingsStrength;
    for (int p = 1; p <= 4; ++p) Level[p] = strength;
    settings_.strength = strength;
    view_.StateChanged();
}

// A seat's kind changes the setting and this game's seat alike: the tools
// hand every seat to the computer when their moves run out.
void TurnFlow::SetComputer(int player, bool computer) {
    if (player < 1 || player > 4) return;
    // Setting and seat change together, since the next ShowSettings would otherwise put the seat
    // back to what the setting says.
    settings_.computer[std::size_t(player)] = computer;
    game_.SetSeat(player, computer ? SeatKind::Computer : SeatKind::Person);
    view_.StateChanged();
}

SeatKind TurnFlow::Kind(int player) const {
    return game_.Seat(player);
}

// There is one seat object for each kind, not for each player, so nothing belonging to a single
// player can be kept in it.
Seat& TurnFlow::SeatOf(int player) {
    switch (game_.Seat(player)) {
    case SeatKind::Computer:
        return computer_;
    case SeatKind::Elsewhere:
        return elsewhere_;
    case SeatKind::Person:
        break;
    }
    return person_;
}

// Nobody here enters his moves, as for the computer's seats.
void TurnFlow::SetElsewhere(int player) {
    if (player < 1 || player > 4) return;
    // The computer setting goes on as well, because ShowSettings keeps a seat elsewhere only while
    // it is on.
    settings_.computer[std::size_t(player)] = true;
    game_.SetSeat(player, SeatKind::Elsewhere);
    view_.StateChanged();
}

// ---- games ----

void TurnFlow::MMNovaHraClick() {
    if (GameRunning()) return;
    // A new number makes answers still on their way for the last game miss in
    // ContinueComputerTurns, and keeps LastMovePath from returning that game's path.
    ++gameNumber_;
    WithdrawTakeBack();
    handedOver_ = false;
    following_ = false;
    undone_.clear();
    script_.clear();
    Entry.Reset();
    if (!IsComputer[1]) view_.SetCursorShape(CursorShape::PointingHand);
    game_.Start(settings_.square, view_.BoardPainter());
    // Taken from the board Start has just laid out, so it cannot come earlier; searches, paths and
    // progress share it from here on.
    geometry_ = SearchGeometry::From(Tahy);
    view_.StateChanged();
    view_.Paint();
    UpdateTitle();
    Tell([](GameListener& l) { l.GameStarted(); });
    // Last, because computers that open the game may play their moves inside this call, and the
    // listeners must have heard of the start by then.
    HraPocitac();
}

void TurnFlow::SetPosition(const UnitTahy& position) {
    game_.SetPosition(position);
    // A game number that does not occur: the move count may be the same on the new board, and the
    // remembered path must not match it.
    lastPathAt_ = {~std::uint64_t(0), 0};
    view_.Paint();
}

void TurnFlow::MMUkoncitHraClick(bool fromWindow) {
    // True means the game has reached its end, as Show and FollowVerdict pass it, and nothing is
    // asked; false is a wish to stop, which the player has to confirm.
    if (!fromWindow) {
        if (!GameRunning()) return;
        if (view_.ShowMessage(Message(Say::ConfirmEndGame)) != MessageButton::OK) return;
    }
    // Ended before the rest, so that UpdateTitle finds no running game and shows the title for
    // nobody, player 0 with an empty name.
    game_.End();
    view_.SetCursorShape(CursorShape::Arrow);
    WithdrawTakeBack();
    view_.StateChanged();
    view_.Paint();
    UpdateTitle();
    if (fromWindow) view_.GameOver();
    Tell([](GameListener& l) { l.GameEnded(); });
}

void TurnFlow::MMHelpClick() {
    view_.ShowHelp();
}

void TurnFlow::MMAboutClick() {
    view_.ShowMessage(Message(Say::About));
}

bool TurnFlow::FormCloseQuery() {
    return view_.ShowMessage(Message(Say::ConfirmQuit)) == MessageButton::OK;
}

std::string TurnFlow::PlayerName(int player) {
    return player >= 1 && player <= 4 ? settings_.names[std::size_t(player)] : std::string();
}

bool TurnFlow::HumanToMove() const {
    const std::uint8_t p = Tahy.CurrentPlayer;
    return p >= 1 && p <= 4 && !IsComputer[p] && Place[p] == 0;
}

// ---- turns ----

void TurnFlow::NextTurn(bool decided) {
    // The mover is still the player to move: his move is on the board, and the turn passes at the
    // very end. `decided` says that a person's resignation was already answered for.
    const std::uint8_t p = Tahy.CurrentPlayer;
    if (following_ && !replaying_) {
        // Its verdict comes from where the move was decided.
    } else if (game_.Resigns()) {
        // The computer's resignation is told before it counts; a person's
        // own is asked, unless it was answered where the move was decided.
        bool resigns = true;
        if (IsComputer[p])
            Ask(Message(Say::ComputerResigned, p, PlayerName(p)));
        else if (!decided)
            resigns = Ask(Message(Say::ConfirmResign, p, PlayerName(p))) == MessageButton::OK;
        if (resigns) {
            Show(game_.Judge());
        } else {
            // He said no. His move is taken back and the turn steps to the player before him, so
            // that PassTurn below brings it round to him again: with player 1 before player 2, a
            // refusal by 2 goes to 1 and then back to 2.
            FigTahZpet(true);
            WithdrawTakeBack();
        }
    } else {
        Show(game_.Judge());
    }
    Show(game_.PassTurn());
    UpdateTitle();
}

bool TurnFlow::FollowVerdict(const GameEvent& verdict) {
    if (!GameRunning()) return false;
    if (std::holds_alternative<Over>(verdict)) {
        MMUkoncitHraClick(true);
        return true;
    }
    const auto* r = std::get_if<Resigned>(&verdict);
    // Checked ahead of the message, so that no resignation is announced that Record would then
    // refuse.
    if (r && !game_.InPlay(r->player)) return false;
    // The computer's resignation is told before it counts, as here.
    if (r && IsComputer[std::size_t(r->player)])
        Ask(Message(Say::ComputerResigned, r->player, PlayerName(r->player)));
    if (!game_.Record(verdict)) return false;
    // Shown after it is recorded, since Show reads places and the end of the game as they stand
    // with the verdict counted.
    Show({verdict});
    return true;
}

// Tells the view and then the listeners what the game has already taken in; the events themselves
// change nothing on the board.
void TurnFlow::Show(const GameEvents& events) {
    for (const GameEvent& event : events) {
        if (const auto* m = std::get_if<Moved>(&event)) {
            const MoveRecord& move = m->move;
            FigTah(move.FromX, move.FromY, move.ToX, move.ToY);
            view_.MoveMade(m->player, move);
            Tell([p = m->player, &move](GameListener& l) { l.MoveMade(p, move); });
        } else if (const auto* r = std::get_if<Resigned>(&event)) {
            undone_.clear();
            view_.Resigned(r->player);
            Tell([p = r->player](GameListener& l) { l.Resigned(p); });
            // When this resignation ends the game, MMUkoncitHraClick withdraws the offers instead.
            if (!GameOver()) WithdrawTakeBack();
        } else if (const auto* pl = std::get_if<Placed>(&event)) {
            undone_.clear();
            view_.PlaceTaken(pl->player, pl->place);
            Tell([pl](GameListener& l) { l.PlaceTaken(pl->player, pl->place); });
            // While his place is told he is no longer the one to move.
            UpdateTitle();
            // Judge or Record has counted this place already, so the answer includes it and picks
            // the right message.
            const bool over = GameOver();
            Ask(Message(over ? Say::PlaceTakenGameOver : Say::PlaceTaken, pl->player,
                        PlayerName(pl->player), pl->place));
            if (!over) WithdrawTakeBack();
        } else if (std::holds_alternative<Over>(event)) {
            MMUkoncitHraClick(true);
        } else if (const auto* t = std::get_if<TurnTo>(&event)) {
            // The turn may come to a player who is out; the cursor then stays as it is until the
            // turn reaches one still playing.
            if (Place[std::size_t(t->player)] == 0)
                view_.SetCursorShape(IsComputer[std::size_t(t->player)]
                                         ? CursorShape::Arrow
                                         : CursorShape::PointingHand);
        }
    }
}

int TurnFlow::TitlePlayer() const {
    const std::uint8_t p = Tahy.CurrentPlayer;
    return GameRunning() && p >= 1 && p <= 4 && Place[p] == 0 ? p : 0;
}

void TurnFlow::UpdateTitle() {
    // A hint is for a person whose turn it is.
    Offer(hintOffered_, InputAllowed());
    const int p = TitlePlayer();
    std::pair<int, std::string> title{p, PlayerName(p)};
    // The name is compared along with the number, so renaming the player to move renews the title,
    // while a repeated call does nothing.
    if (shownTitle_ && *shownTitle_ == title) return;
    shownTitle_ = std::move(title);
    view_.ShowTitle(shownTitle_->first, shownTitle_->second);
}

void TurnFlow::HraPocitac() {
    RunTurns(false, std::nullopt);
}

// Plays turn after turn until a seat has no move ready or the game is over. `resumed` marks the
// first turn as the answer to a computer that was asked earlier, and `chosen` is its move, if one
// was brought along.
void TurnFlow::RunTurns(bool resumed, std::optional<MoveRecord> chosen) {
    for (;;) {
        // Looked at on each round, as the turn just played may have put the last player out; with
        // nobody left in play the loop would find no one to wait for.
        if (GameOver()) return;
        const std::uint8_t cp = Tahy.CurrentPlayer;
        if (Place[cp] == 0) {
            std::optional<MoveRecord> move;
            if (!script_.empty() && script_.front().player == cp) {
                // A round played again: the computer's move as it was.
                move = script_.front().move;
                script_.erase(script_.begin());
            } else {
                // The first turn that does not fit the script ends the round played again, as its
                // remaining moves belong to another position.
                script_.clear();
                if (replaying_) return; // its recorded move comes next
                if (resumed) {
                    // The answer is the asked computer's; a person has no
                    // late answer, his move comes from his entry.
                    if (!IsComputer[cp]) return;
                    move = chosen ? *chosen : ChooseComputerMove();
                    // Used up by this one turn: a computer that follows is asked through its own
                    // seat and may put its move off again.
                    resumed = false;
                    chosen.reset();
                } else {
                    move = SeatOf(cp).Turn(*this);
                }
                // Nothing yet, so the loop is left; a move entered, received or brought to
                // ContinueComputerTurns takes it up again.
                if (!move) return;
            }
            PlayMove(*move);
        }
        DalsiHrac();
    }
}

void TurnFlow::ContinueComputerTurns(std::uint64_t game, std::optional<MoveRecord> chosen) {
    // An answer asked for in game 3 is dropped once game 4 has begun, and so is one that comes
    // after its game was ended.
    if (game != gameNumber_ || !GameRunning()) return;
    RunTurns(true, chosen);
}

SearchBoard TurnFlow::SearchPosition() const {
    SearchBoard board = geometry_ ? SearchBoard(Tahy, geometry_) : SearchBoard(Tahy);
    // Players who have finished or resigned are marked inactive, like the seats that take no part.
    for (std::uint8_t p = 1; p <= 4; ++p)
        board.SetActive(p, TakesPart(p, Tahy.PlayerCount) && Place[p] == 0);
    return board;
}

SearchMove TurnFlow::LastSearchMove(std::uint8_t p) const {
    const std::optional<MoveRecord>& m = Tahy.LastMoves[p].LastMove;
    if (!m) return {NoCell, NoCell};
    return ToSearchMove(*m);
}

// Follows the summed cost of the player's pieces over his moves: `since` counts his moves after
// the last new low, `longest` the greatest such run. Totals of 40, 38, 39, 38, 37 give a since of
// 0, 1, 2, 0 after the four moves and a longest of 2, because equalling the low is no progress.
TurnFlow::Progress TurnFlow::ProgressOf(std::uint8_t p) const {
    Progress r;
    if (!geometry_ || p < 1 || p > 4 || !TakesPart(p, Tahy.PlayerCount)) return r;
    const auto& cost = geometry_->cost[p];
    const auto change = [&](const MoveRecord& m) {
        const SearchMove s = ToSearchMove(m);
        return cost[s.to] - cost[s.from];
    };
    // The total at the start, from the total now less his moves.
    std::int32_t total = 0;
    for (int i = 1; i <= Tahy.PieceCount; ++i)
        total += cost[CellOf(Tahy.Pieces[p][i].x, Tahy.Pieces[p][i].y)];
    // With 37 now and changes of -2, +1, -1 and -1, the start comes out as 40; the loop below then
    // walks forward from there.
    for (const PlayedMove& m : History)
        if (m.player == p) total -= change(m.move);
    std::int32_t lowest = total;
    for (const PlayedMove& m : History) {
        if (m.player != p) continue;
        total += change(m.move);
        if (total < lowest) {
            lowest = total;
            r.since = 0;
        } else {
            r.longest = std::max(r.longest, ++r.since);
        }
    }
    return r;
}

std::optional<SearchMove> TurnFlow::LastResortMove() const {
    const std::uint8_t p = Tahy.CurrentPlayer;
    if (!GameRunning() || GameOver() || p < 1 || p > 4 || !IsComputer[p] || Place[p] != 0 ||
        !Searches(Level[p]))
        return std::nullopt;
    const SearchBoard board = SearchPosition();
    // A piece shut in for good: nothing to wait for.
    if (Engine::CannotFinish(board, p)) return Engine::Resignation(board, LastSearchMove(p));
    // The count begins again with each new low, so a computer still getting ahead never reaches
    // the limit.
    if (ProgressOf(p).since < LastResortMoves) return std::nullopt;
    if (!Engine::KeepsFromFinishing(board, p)) return std::nullopt;
    // The last move goes along because resigning is itself a move, the one that reverses it.
    return Engine::Resignation(board, LastSearchMove(p));
}

MoveRecord TurnFlow::ChooseComputerMove() {
    const std::uint8_t p = Tahy.CurrentPlayer;
    const Play play = RowOf(Level[p]).play;
    if (play == Play::Rules) return game_.RulesMove();
    if (play == Play::RulesForward) {
        const MoveRecord m = game_.RulesMove();
        if (!Tahy.LastMoves[p].LastMove) return m;
        const MoveRecord& last = *Tahy.LastMoves[p].LastMove;
        // Reversing the last move would resign the computer, so just in that case another move is
        // looked for.
        if (!Reverses(m, last)) return m;
        const SearchBoard board = SearchPosition();
        MoveGenScratch gen;
        MoveList list;
        gen.Generate(board, list);
        const auto& cost = board.Geometry().cost[p];
        // The move that lowers the cost most wins: from 9 to 6 gains 3 and beats 8 to 6. On equal
        // gains the one generated first stays, and a move that loses ground is taken if nothing
        // better is left.
        std::optional<SearchMove> best;
        for (SearchMove s : list) {
            if (Reverses(s, ToSearchMove(last))) continue;
            if (!best || cost[s.from] - cost[s.to] > cost[best->from] - cost[best->to]) best = s;
        }
        // Where no other move exists the rules' choice stands, and the resignation with it.
        return best ? ToMoveRecord(*best) : m;
    }
    // The service's own thinking, on this thread: the tools play a game
    // on the thread it was given.
    if (!engine_) engine_ = std::make_unique<Engine>();
    return ToMoveRecord(Think(*engine_, AskFor(*this)).move);
}

std::vector<TurnFlow::SeatResult> TurnFlow::Results() const {
    std::vector<SeatResult> results;
    const int count = Tahy.PlayerCount;
    for (int p = 1; p <= 4; ++p) {
        if (!TakesPart(p, count)) continue;
        SeatResult r;
        r.player = p;
        // Finishers count up from 1 and resignations down from -1. Among four players -1 becomes
        // place 4 and -2 place 3.
        const int place = Place[std::size_t(p)];
        // The first to resign takes the last place, the next one the one above.
        r.place = place > 0 ? place : place < 0 ? count + 1 + place : 0;
        r.resigned = place < 0;
        // Counts the recorded moves, including those of a computer that had to stay put.
        for (const PlayedMove& m : History) r.moves += m.player == p;
        results.push_back(r);
    }
    // Players without a place sort as 99, behind the others, and the stable sort keeps them in
    // seat order.
    std::stable_sort(results.begin(), results.end(), [](const SeatResult& a, const SeatResult& b) {
        return (a.place ? a.place : 99) < (b.place ? b.place : 99);
    });
    return results;
}

const std::vector<CellPos>& TurnFlow::LastMovePath() const {
    // The path is kept under game number and move count, so asking again costs no search. Whatever
    // changes the position but may leave these two the same has to void lastPathAt_, as FigTahZpet
    // and SetPosition do.
    const std::pair<std::uint64_t, std::size_t> at{gameNumber_, History.size()};
    if (at == lastPathAt_) return lastPath_;
    lastPathAt_ = at;
    lastPath_.clear();
    // Found on the position before the move: the latest one is undone.
    if (History.empty() || !geometry_) return lastPath_;
    const auto [from, to] = ToSearchMove(History.back().move);
    // A step needs no board: a chain of jumps never ends beside its start.
    for (std::uint8_t d = 1; d <= geometry_->directions; ++d)
        if (geometry_->step[d][from] == to) return lastPath_ = {PosOf(from), PosOf(to)};
    SearchBoard before(Tahy, geometry_);
    // Making the move backwards, from its target to its start, gives the position it was played
    // from.
    before.Make({to, from});
    lastPath_ = PathCells(before, from, to);
    return lastPath_;
}

std::vector<CellPos> TurnFlow::MovePath(const MoveRecord& m) const {
    if (!geometry_) return {};
    const SearchMove s = ToSearchMove(m);
    return PathCells(SearchBoard(Tahy, geometry_), s.from, s.to);
}

void TurnFlow::PlayMove(const MoveRecord& m) {
    // Just the move itself: verdict and next turn are left to the caller, who goes on with
    // DalsiHrac or NextTurn.
    Show(game_.Play(m));
}

MessageButton TurnFlow::Ask(const Message& message) {
    // A replayed game was answered when it was played: a reversing move on
    // record is a resignation that was confirmed.
    if (replaying_) return MessageButton::OK;
    return view_.ShowMessage(message);
}

void TurnFlow::EndReplay(bool goOn) {
    // Cleared before the turns go on, since RunTurns stops at the first player in play while a
    // replay lasts.
    replaying_ = false;
    if (goOn && GameRunning()) HraPocitac();
}

MoveFault TurnFlow::PlayRecordedMove(const MoveRecord& m) {
    // A refused move changes nothing, neither the selection nor the offers.
    if (const MoveFault fault = game_.Check(m); fault != MoveFault::None) return fault;
    const bool computer = IsComputer[Tahy.CurrentPlayer] != 0;
    if (!computer) {
        // Whatever he had selected here gives way to the move.
        Entry.Deselect();
        WithdrawTakeBack();
        PlayPersonMove(m, true);
        return MoveFault::None;
    }
    PlayMove(m);
    DalsiHrac();
    HraPocitac();
    return MoveFault::None;
}

MoveFault TurnFlow::PlayConfirmedMove(const MoveRecord& m) {
    // Ends the wait that HandOver began, even where the move is then refused.
    handedOver_ = false;
    return PlayRecordedMove(m);
}

void TurnFlow::SetTakeBack(bool on) {
    // Switching it on offers nothing yet; the next move or take-back does that. Switching it off
    // withdraws the offers at once.
    takeBackOff_ = !on;
    if (!on) WithdrawTakeBack();
}

// ---- moves ----

void TurnFlow::FigTah(std::int32_t fromX, std::int32_t fromY, std::int32_t toX, std::int32_t toY) {
    // The piece is drawn for the player to move, so a move must be shown before the turn passes,
    // and one taken back while the turn is with its mover.
    const std::uint8_t p = Tahy.CurrentPlayer;
    view_.DrawCell(fromX, fromY, Surface::BoardImage, 0);
    view_.DrawCell(fromX, fromY, Surface::Window, 0);
    view_.DrawCell(toX, toY, Surface::BoardImage, p);
    view_.DrawCell(toX, toY, Surface::Window, p);
}

// Goes back one turn. With `ownMove` the player to move loses his move first and then the turn
// steps back; otherwise the turn steps back first and the player it reaches loses his, which is
// kept for redoing.
void TurnFlow::FigTahZpet(bool ownMove) {
    const std::size_t before = History.size();
    // The count of moves may come back with other moves.
    lastPathAt_ = {~std::uint64_t(0), 0};
    auto takeBack = [&] {
        const auto taken = game_.TakeBack();
        if (!taken) return; // nothing of his to take back
        const MoveRecord& m = taken->move;
        FigTah(m.ToX, m.ToY, m.FromX, m.FromY);
        if (!ownMove && taken->record) undone_.push_back(*taken->record);
    };
    if (ownMove) takeBack();
    game_.StepBack();
    // A player who is out made no move in this round, so the turn simply goes past him.
    if (!ownMove && Place[Tahy.CurrentPlayer] == 0) takeBack();
    UpdateTitle();
    if (History.size() != before)
        Tell([kept = History.size()](GameListener& l) { l.MovesTakenBack(kept); });
}

void TurnFlow::MMZpetTahClick() {
    if (!takeBackOffered_ || !GameRunning()) return;
    // The walk goes once round the turn order back to the one human; the
    // bound only guards against a position where no human is left.
    int steps = 0;
    // Where 1 is the human of four who move in number order, the steps take back 4, 3, 2 and then
    // 1, and stop there. undone_ then has the move of 1 on top and those of 2, 3 and 4 beneath it,
    // ready to be played again in that order.
    do {
        FigTahZpet(false);
    } while ((IsComputer[Tahy.CurrentPlayer] || Place[Tahy.CurrentPlayer] != 0) && ++steps < 4);
    OfferTakeBackAndRedo();
}

void TurnFlow::MMVpredTahClick() {
    if (!redoOffered_ || !InputAllowed() || Entry.SelX != 0) return;
    Offer(redoOffered_, false);
    // Rounds remembered for someone else do not fit this turn and are dropped.
    if (undone_.empty() || undone_.back().player != Tahy.CurrentPlayer) {
        undone_.clear();
        return;
    }
    // The human's own move is on top, the computers' replies under it.
    const PlayedMove own = undone_.back();
    undone_.pop_back();
    script_.clear();
    // Stops at the next move of a person, which begins a later round and stays for another redo.
    // The replies land in script_ in playing order, from which RunTurns takes the front one.
    while (!undone_.empty() && IsComputer[undone_.back().player]) {
        script_.push_back(undone_.back());
        undone_.pop_back();
    }
    PlayMove(own.move);
    OfferTakeBack();
    DalsiHrac();
    HraPocitac();
    // Replies the round did not use, for instance because the game ended, must not turn up in a
    // later turn.
    script_.clear();
    if (InputAllowed() && !undone_.empty()) Offer(redoOffered_, true);
}

bool TurnFlow::LoneHuman() const {
    int humans = 0;
    for (int p = 1; p <= 4; ++p) humans += TakesPart(p, Tahy.PlayerCount) && !IsComputer[p];
    // A person who has finished or resigned still counts, so two seated persons rule out taking
    // back for the whole game.
    return humans == 1;
}

bool TurnFlow::CanTakeBack() const {
    if (takeBackOff_ || !InputAllowed() || Entry.SelX != 0 || !LoneHuman()) return false;
    // Moves before FinalMoves were settled by a finish or a resignation. He needs one of his own
    // after them, or the walk back would find nothing of his to return.
    for (std::size_t i = game_.FinalMoves(); i < History.size(); ++i)
        if (History[i].player == Tahy.CurrentPlayer) return true;
    return false;
}

void TurnFlow::OfferTakeBackAndRedo() {
    Offer(takeBackOffered_, CanTakeBack());
    Offer(redoOffered_, !takeBackOff_ && InputAllowed() && !undone_.empty());
}

void TurnFlow::OfferTakeBack() {
    // Does not go through CanTakeBack, because it runs between a person's move and the passing of
    // the turn, when there surely is a move of his.
    if (LoneHuman() && !takeBackOff_) Offer(takeBackOffered_, true);
}

void TurnFlow::WithdrawTakeBack() {
    Offer(takeBackOffered_, false);
    Offer(redoOffered_, false);
}

// ---- a person's moves ----

void TurnFlow::PlayPersonMove(const MoveRecord& move, bool decided) {
    // A new move: the rounds taken back are gone.
    undone_.clear();
    Offer(redoOffered_, false);
    PlayMove(move);
    Entry.Reset();
    // Offered before NextTurn, which withdraws it again if the move brings a verdict or a
    // resignation is declined.
    OfferTakeBack();
    NextTurn(decided);
    HraPocitac();
}

bool TurnFlow::ConfirmPersonMove(const MoveRecord& move) {
    const std::uint8_t p = Tahy.CurrentPlayer;
    // Asks just where the move would reverse his last one and so resign him. Nothing has moved
    // yet, so a refusal leaves nothing to undo.
    return !game_.ReversesLast(p, move) ||
           view_.ShowMessage(Message(Say::ConfirmResign, p, PlayerName(p))) == MessageButton::OK;
}

void TurnFlow::HandOver(const MoveRecord& move) {
    // Set before the move is handed over: should the answer come back inside Hand,
    // PlayConfirmedMove clears the flag, and setting it afterwards would leave it on.
    handedOver_ = true;
    person_.Hand(Tahy.CurrentPlayer, move);
}

Grid<std::uint8_t> TurnFlow::OwnersAfter(std::size_t moves, int players) const {
    // Who stood on each cell after the first `moves` moves: 0 gives the starting position, the
    // full count or more the present one. A `players` of 0 takes the board's own count.
    Grid<std::uint8_t> owner{};
    const int count = players > 0 ? players : Tahy.PlayerCount;
    for (int p = 1; p <= 4; ++p) {
        if (!TakesPart(p, count)) continue;
        for (int i = 1; i <= Tahy.PieceCount; ++i) {
            const CellPos c = Tahy.Pieces[std::size_t(p)][std::size_t(i)];
            owner[c.x][c.y] = std::uint8_t(p);
        }
    }
    // Back from the position now: each later move undone.
    for (std::size_t i = History.size(); i > moves; --i) {
        const MoveRecord& m = History[i - 1].move;
        // Without this skip the last line of the loop would clear the cell the piece is still
        // standing on.
        if (m.FromX == m.ToX && m.FromY == m.ToY) continue; // a computer that could not move
        // The latest move is undone first, so a piece that went from a to b and then to c returns
        // by way of b.
        owner[m.FromX][m.FromY] = owner[m.ToX][m.ToY];
        owner[m.ToX][m.ToY] = 0;
    }
    return owner;
}

void TurnFlow::Listen(GameListener& listener) {
    // A listener already on the list is not added twice, so it hears each event once. Just its
    // address is kept, so it has to stop listening before it is destroyed.
    if (std::find(listeners_.begin(), listeners_.end(), &listener) == listeners_.end())
        listeners_.push_back(&listener);
}

void TurnFlow::StopListening(GameListener& listener) {
    listeners_.erase(std::remove(listeners_.begin(), listeners_.end(), &listener),
                     listeners_.end());
}

} // namespace gubra
