// The game as it is played, written once for the window, the headless tools
// and the network host: settings, seats, new and ended games, the sequence of
// a turn with its boxes, move execution and take-back. What a move decides
// is the Referee's; this shows its verdicts through PlayerView and tells its
// listeners. A person's input reaches it through its MoveEntry.
#pragma once

#include "Engine.h"
#include "GameListener.h"
#include "GameSettings.h"
#include "Keys.h"
#include "MoveEntry.h"
#include "PlayerView.h"
#include "Referee.h"
#include "Seats.h"
#include "UnitTahy.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace gubra {

class TurnFlow {
    // Declared first: the read-only handles below refer into it.
    Referee game_;

  public:
    explicit TurnFlow(PlayerView& view);

    // The game as it stands, for the views and the tools to read.
    const Referee& Game() const { return game_; }
    const UnitTahy& Tahy = game_.Board();
    // 0 no game, 1 square board, 2 star board.
    const BoardShape& Tag = game_.BoardKind();

    // Turn state.
    // Nobody enters the seat's moves here: the computer's seats, and the
    // seats played elsewhere, whose moves come from outside.
    const std::array<std::uint8_t, 5>& IsComputer = game_.Computers();
    // How well each computer seat plays.
    std::array<Strength, 5> Level{StandardStrength, StandardStrength, StandardStrength,
                                  StandardStrength, StandardStrength};
    const std::array<std::int8_t, 5>& Place = game_.Places();
    const std::uint8_t& FinishedCount = game_.FinishedCount();
    const std::int8_t& ResignCount = game_.ResignCount();

    // The way the latest move of the history went: its start, each landing
    // of its jumps, its end; empty before the first move. Found once a move.
    const std::vector<CellPos>& LastMovePath() const;

    // The moves of this game in order, without those taken back.
    const std::vector<PlayedMove>& History = game_.History();
    // Who stood where after the first `moves` moves of the game (after all
    // of them where more are asked for). `players`: the game's count, where
    // the menu has set up another since it ended (0: the count set now).
    Grid<std::uint8_t> OwnersAfter(std::size_t moves, int players = 0) const;
    // Listeners are told of the game's events after the view; each stays
    // until it stops listening, and must stop before it is destroyed.
    void Listen(GameListener& listener);
    void StopListening(GameListener& listener);

    // The game goes on from a position laid out elsewhere, drawn anew.
    void SetPosition(const UnitTahy& position);

    // A person's move as he enters it.
    MoveEntry Entry;

    // The settings; the menu shows them.
    const GameSettings& Settings() const { return settings_; }
    // Takes every setting at once (between games): the stored settings, a
    // saved game's header, the standard settings.
    void ApplySettings(const GameSettings& settings);
    void SetColours(const std::array<Colour, 5>& colours);
    void SetNames(const std::array<std::string, 5>& names);
    void SetSaveOnExit(bool on);
    // A resizable window's size, remembered with the settings.
    void SetWindowSize(int width, int height);
    // A language of the table of languages; others are ignored.
    void SetLanguage(std::string_view code);

    // Settings, chosen between games.
    void MMDeskaClick(bool square);
    // A count the board offers (CountOffered).
    void MMHraciClick(int players);
    static constexpr bool CountOffered(bool square, int players) {
        return players == 1 || (square ? players == 2 || players == 4 : players == 3);
    }
    void MMNactiStandardClick();
    void SetComputer(int player, bool computer);
    // Who plays the seat, in this game and in its saved form.
    SeatKind Kind(int player) const;
    // The player of the seat, of its kind; the game asks him when the
    // seat's turn comes.
    Seat& SeatOf(int player);
    // The kinds' own ways: where a person's moves are decided, who thinks
    // for the computer.
    PersonSeat& People() { return person_; }
    ComputerSeat& Computer() { return computer_; }
    // The seat is played by a person elsewhere until the settings or the
    // seat's kind are chosen anew.
    void SetElsewhere(int player);
    // "Síla počítače": one strength for every computer seat; the menu shows
    // it checked.
    void MMSilaClick(Strength strength);
    Strength ChosenStrength() const { return settings_.strength; }
    // "Zobrazení": one of the settings' switches, on and off in turn.
    void MMZobrazeniClick(bool GameSettings::*field);
    // Where the selected piece of the player to move may go: every step and
    // every landing of its jumps. Empty without such a selection.
    std::vector<CellPos> PossibleMoves() const;
    // How each player of the game fared, best place first: finishers by
    // place, then those who resigned, the latest first, then the others.
    struct SeatResult {
        int player = 0;
        int place = 0; // 0: neither finished nor resigned
        bool resigned = false;
        int moves = 0;
    };
    std::vector<SeatResult> Results() const;
    // The cells a move of the player to move would pass: its start, each
    // landing of its jumps, its end. Empty for no step and no chain.
    std::vector<CellPos> MovePath(const MoveRecord& m) const;
    // Chooses a board and a player count through the two settings commands.
    void ChooseSettings(bool square, int players);

    // Game menu.
    void MMNovaHraClick();
    // fromWindow: the game ran to its end, so no question is asked.
    void MMUkoncitHraClick(bool fromWindow = false);
    void MMZpetTahClick();
    // "Tah vpřed": plays again the latest round taken back.
    void MMVpredTahClick();
    void MMHelpClick();
    void MMAboutClick();
    // The quit question; true when the window may close.
    bool FormCloseQuery();

    // Turns.
    void HraPocitac();
    // The computer's move that its seat's thinker took to answer later
    // (ComputerSeat::ThinkWith): the chosen one, or one thought of now;
    // the turns go on from there. Ignored when the game it was asked in is
    // no longer running.
    void ContinueComputerTurns(std::uint64_t game, std::optional<MoveRecord> chosen = std::nullopt);
    // The computer's move for the player to move, at his strength.
    MoveRecord ChooseComputerMove();
    // The game as the search sees it: players still in play are active.
    SearchBoard SearchPosition() const;
    SearchMove LastSearchMove(std::uint8_t p) const;
    // How player p's moves of this game went: `since` counts his moves since
    // his pieces' total distance to his camp last reached a new low (or since
    // the start), `longest` the longest such run in the game. Read from the
    // recorded moves alone, so a saved game, a take-back and "Tah vpřed"
    // carry on with the same count.
    struct Progress {
        int since = 0;
        int longest = 0;
    };
    Progress ProgressOf(std::uint8_t p) const;
    // The last resort of a computer that searches, for the player to move:
    // when his pieces keep another from finishing and he has gone
    // LastResortMoves of his moves without progress, or a piece of his is
    // shut in for good (Engine::CannotFinish), the move by which he resigns
    // (or the one before it). Nothing otherwise. Both the flow's
    // own choice and the window's thinking computers take it first; a
    // hint for a person must not.
    std::optional<SearchMove> LastResortMove() const;
    std::uint64_t GameNumber() const { return gameNumber_; }
    void DalsiHrac() { NextTurn(false); }
    std::string PlayerName(int player);

    // Moves.
    // The cells a move of the player to move left and reached, drawn anew
    // (the referee has moved the piece).
    void FigTah(std::int32_t fromX, std::int32_t fromY, std::int32_t toX, std::int32_t toY);
    void FigTahZpet(bool ownMove);

    // Replaying recorded moves: between BeginReplay and EndReplay no box is
    // shown (a question is answered OK) and computers wait for their
    // recorded moves instead of choosing. EndReplay lets them go on, unless
    // the replay stopped at a bad move (`goOn` false).
    void BeginReplay() { replaying_ = true; }
    void EndReplay(bool goOn = true);
    // A decided move for the player to move, person or computer: a saved
    // game's, the network's, a host's. It is checked and applied to the
    // game as it stands, never entered as a person's input, and a move
    // that reverses the person's last one resigns without a question: it
    // was answered where the move was decided.
    MoveFault PlayRecordedMove(const MoveRecord& move);
    // A person's move that was handed over (PersonSeat::DecideElsewhere)
    // and has come back decided.
    MoveFault PlayConfirmedMove(const MoveRecord& move);
    // A game whose verdicts are decided elsewhere (a joined window's, a
    // watcher's): decided moves pass the turn without deciding a place, a
    // resignation or the end, which come with FollowVerdict. Off again with
    // each new game.
    void SetFollowing(bool on) { following_ = on; }
    bool Following() const { return following_; }
    // A place, a resignation or the end decided elsewhere, shown as if it
    // had been decided here; false, and nothing shown, for one the game
    // cannot take.
    bool FollowVerdict(const GameEvent& verdict);
    // A handed-over move that was not taken: the person moves again.
    void HandedOverMoveRefused() { handedOver_ = false; }
    bool MoveHandedOver() const { return handedOver_; }
    // Take-back and "Tah vpřed" on or off, for every game until switched.
    void SetTakeBack(bool on);

    // Derived.
    bool GameRunning() const { return Tag != BoardShape::None; }
    int OutCount() const { return game_.OutCount(); }
    bool GameOver() const { return game_.Over(); }
    // The player the title names: during a game, the one to move; else 0.
    int TitlePlayer() const;
    // A human who is still playing has the turn.
    bool HumanToMove() const;
    bool InputAllowed() const { return GameRunning() && HumanToMove() && !handedOver_; }
    // What is offered to the person now: taking a round back, playing a
    // round taken back again ("Tah vpřed"), a hint.
    bool TakeBackOffered() const { return takeBackOffered_; }
    bool RedoOffered() const { return redoOffered_; }
    bool HintOffered() const { return hintOffered_; }
    bool InGridInUse(std::int32_t x, std::int32_t y) const {
        return x >= 1 && x <= Tahy.BoardWidth && y >= 1 && y <= Tahy.BoardHeight;
    }

  private:
    // `decided`: the turn's move was decided elsewhere, so a resignation
    // it makes is not asked about here.
    void NextTurn(bool decided);
    MessageButton Ask(const Message& message);
    void PlayMove(const MoveRecord& move);
    // A person's move once it is certain: the rounds taken back are gone,
    // and the turn goes on.
    void PlayPersonMove(const MoveRecord& move, bool decided);
    // A person's checked move is decided elsewhere (a network game).
    bool MovesGoElsewhere() const { return !replaying_ && person_.DecidedElsewhere(); }
    // Asks first where the move reverses his last one: true when it goes.
    bool ConfirmPersonMove(const MoveRecord& move);
    void HandOver(const MoveRecord& move);
    friend class MoveEntry;
    // The one human can take back a whole round: his own latest move is
    // still in the history, after the last finish or resignation.
    bool CanTakeBack() const;
    void OfferTakeBackAndRedo();
    // Exactly one of the players in the game is a human.
    bool LoneHuman() const;
    // Neither take-back nor Tah vpřed is offered now.
    void WithdrawTakeBack();
    // Shows the referee's verdicts: the view's own calls, the listeners,
    // the boxes that tell a place, the end.
    void Show(const GameEvents& events);
    void ShowSettings();
    // Asks the seats in turn for their moves until one has none yet.
    // `resumed`: the computer to move answers with `chosen`, or, where
    // nothing was chosen, thinks now.
    void RunTurns(bool resumed, std::optional<MoveRecord> chosen);
    // Tells the view the title when it changed.
    void UpdateTitle();
    std::optional<std::pair<int, std::string>> shownTitle_;
    void OfferTakeBack();

    PlayerView& view_;
    PersonSeat person_;
    ComputerSeat computer_;
    ElsewhereSeat elsewhere_;
    GameSettings settings_;
    // Rounds taken back, the latest move on top, until a new move is made.
    std::vector<PlayedMove> undone_;
    bool replaying_ = false;
    // The person's move is away being decided.
    bool handedOver_ = false;
    bool takeBackOff_ = false;
    bool takeBackOffered_ = false, redoOffered_ = false, hintOffered_ = false;
    // Sets an offer; the view hears of a change.
    void Offer(bool& offer, bool on);
    bool following_ = false;
    std::vector<GameListener*> listeners_;
    template <typename Event> void Tell(Event event) {
        for (GameListener* l : listeners_) event(*l);
    }
    // Recorded computer moves still to be played, the next first.
    std::vector<PlayedMove> script_;
    std::uint64_t gameNumber_ = 0;
    std::shared_ptr<const SearchGeometry> geometry_;
    std::unique_ptr<Engine> engine_;
    // LastMovePath's, for the game and the count of moves it was found at.
    mutable std::vector<CellPos> lastPath_;
    mutable std::pair<std::uint64_t, std::size_t> lastPathAt_{0, 0};
};

} // namespace gubra
