// The main window: menus, the board area and the message boxes. It shows
// what the turn flow decides and hands it the player's input. Its other
// parts are views of their own (saved games, the settings' file, the
// statistics, the welcome, the language, the side panels, a table's chat,
// the server's tables), made and wired here.
#pragma once

#include "BoardPicture.h"
#include "BoardRenderer.h"
#include "ComputerThinker.h"
#include "GameFile.h"
#include "HelpWindow.h"
#include "MessageBoxes.h"
#include "SettingsKeeper.h"
#include "Statistics.h"
#include "TBarvyForm.h"
#include "TJmenaForm.h"
#include "TurnFlow.h"

#include <QMainWindow>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

class QAction;
class QHBoxLayout;
class QLabel;
class QMenu;

namespace gubra {

class BoardArea;
class HostedGame;
class LanguageView;
class NetworkGame;
class NetworkRoom;
class ResultsWindow;
class GameSounds;
class MovesPanel;
class TableChat;
class ServerTablesView;
class SidePanels;
class StatisticsView;
class StatusLine;
class WelcomeView;
class SavedGamesView;

struct GubraFormOptions {
    int screenWidth = 1024;
    // Pause before each computer move, so people can follow; 0 in tests.
    int computerDelayMs = 250;
    // The screen's area for windows; the scale steps down until the whole
    // window fits it. 0 leaves the scale to the screen width alone.
    int availableWidth = 0;
    int availableHeight = 0;
    // Each landing of an animated computer move stays this long on screen.
    int animationStepMs = 150;
    // The stored settings; empty for this user's own file.
    QString settingsFile;
    // The game in progress, kept; empty for this user's own.
    QString autosaveFile;
    // The statistics of the games played; empty for this user's own.
    QString statisticsFile;
    // The language of this run (--lang), leaving the stored one as it is;
    // empty for the stored one.
    std::string language;
    // The pauses before each attempt to join a network game again after its
    // connection went; empty for the standard ones.
    std::vector<int> rejoinPausesMs;
    // The longest a kept joined game, taken up again, waits for its host's
    // game before it opens as a saved game.
    int keptJoinWaitMs = 20'000;
    // How often the server's dialog, while shown, asks again for the tables
    // and who is there: they change while nobody presses "Obnovit".
    int lobbyRefreshMs = 15'000;
};

// The options for the screen the window opens on.
GubraFormOptions OptionsForScreen(GubraFormOptions options = {});

class TGubraForm : public QMainWindow, public PlayerView {
    Q_OBJECT
  public:
    TGubraForm(MessageBoxes& boxes, ColourPicker& picker, GubraFormOptions options = {});
    ~TGubraForm() override;

    TurnFlow& Flow() { return flow_; }
    // False when the embedded images could not be loaded.
    bool ImagesLoaded() const { return imagesLoaded_; }
    BoardPicture& Picture() { return *picture_; }
    const Canvas& WindowImage() const { return window_; }
    // The cell size in the window's own pixels; the picture's may be larger.
    int CellSizeOnScreen() const { return logicalScale_.CellSize; }
    // The scale the board is drawn at, in the picture's own pixels.
    const ScaleSet& Scale() const { return picture_->Scale(); }
    // A new board is still being drawn off the window's thread.
    bool BoardPending() const { return boardPending_; }
    // The one thread that draws new boards; a test may hold it.
    QThreadPool& BoardDrawing() { return renderer_.Pool(); }
    QWidget* Board() const;
    TBarvyForm& BarvyForm() { return *barvy_; }
    TJmenaForm& JmenaForm() { return *jmena_; }
    // The language the window speaks ("Jazyk"), and the help in it.
    LanguageView& Lang() { return *lang_; }
    QAction* Action(MenuItem item) const { return actions_[std::size_t(item)]; }

    // Menu commands.
    void MMBarvyClick();
    void MMJmenaClick();
    void MMZpetTahClick();
    void MMVpredTahClick();
    void MMPoraditTahClick();
    // Saved games and the game kept while it is played; the settings'
    // file.
    SavedGamesView& Games() { return *games_; }
    SettingsKeeper& StoredSettings() { return *settings_; }
    // "Seznam tahů", once made; the number of moves whose position the
    // board shows instead of the game's own, -1 for none.
    MovesPanel* Moves() const { return moveList_; }
    int Previewed() const { return previewing_; }
    // The sounds of the game, and the games that ended by themselves at
    // this computer ("Statistika…").
    GameSounds& Sounds() { return *sounds_; }
    StatisticsView& GameStatistics() { return *statistics_; }
    QString SettingsFile() const { return settings_->File(); }

    // The network room: a game joined or hosted, and the table's news.
    NetworkRoom& Room() { return *room_; }
    QLabel* Note() const { return note_; }
    // The table's chat ("Chat"); shown in a network game where it reaches
    // the others, while "Zobrazení → Chat" is on.
    TableChat& Chat() { return *chat_; }
    // "Hrát na serveru…": the server's tables, beside the board; `address`
    // (as --server gives it) connects at once.
    ServerTablesView& Tables() { return *tables_; }

    // PlayerView.
    MessageButton ShowMessage(const Message& message) override;
    void MenuChanged(MenuItem item) override;
    void SetCursorShape(CursorShape shape) override;
    void ShowTitle(int player, const std::string& name) override;
    void ShowHelp() override;
    void MoveMade(int player, const MoveRecord& move) override;
    void GameOver() override;
    StatusLine* Status() const { return status_; }
    ResultsWindow* Results() const { return results_; }
    void SetAnimationStep(int ms) { options_.animationStepMs = ms; }
    // The landings the last animation showed, in order.
    const std::vector<CellPos>& AnimatedLandings() const { return animated_; }
    int AnimationFrames() const { return animationFrames_; }
    // "Vítejte" beside the window: at the first start (once ever, stored
    // at once) and from "Úvod…".
    WelcomeView& Welcome() { return *welcome_; }
    void DrawCell(int x, int y, Surface surface, int player) override;
    void DrawSelectionMark(int x, int y) override;
    void Paint() override;
    SetUpObserver* BoardPainter() override { return picture_.get(); }
    void RecolourPieces() override;
    void SettingsChanged() override;
    std::string PlayerName(int player) { return flow_.PlayerName(player); }
    bool HoldComputerMove() override;
    bool TakesPersonMoves() override;
    void HandOverMove(int player, const MoveRecord& move) override;

    // A person here may move now: his turn, and in a network game the
    // host has asked for it.
    bool MayMove() const;
    // Input from the board area.
    void BoardMousePress(int x, int y);
    // The board area changed its size: a resizable window takes the largest
    // scale that fits it.
    void BoardResized();
    void BoardVirtualKey(std::uint16_t key);

  protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void moveEvent(QMoveEvent* event) override;

  private:
    void ShowResults();
    // The shown network game, ended at its host, gives way to the next.
    void EndShownGameQuietly();
    // A computer seat's move: thought of here, made by the turn flow, or in
    // a hosted game decided by the session first.
    void ThinkForComputer();
    void FinishComputerMove(std::uint64_t game, std::optional<MoveRecord> chosen);
    void CreateMenus();
    // A caption: its Czech source, its translation context, and a number
    // for its placeholder (0 for none).
    struct Caption {
        QAction* action;
        const char* context;
        const char* source;
        int arg;
    };
    void AddCaption(QAction* action, const char* context, const char* source, int arg = 0);
    void ApplyCaption(const Caption& caption);
    QAction* AddAction(QMenu* menu, MenuItem item, const char* source,
                       const QKeySequence& shortcut = {});
    void RetranslateMenus();
    // Everything shown in words, in the language now in use.
    void Retranslate();
    void UpdateStatus();
    // The table's clocks, for the status line.
    QString Clocks() const;
    std::vector<std::pair<int, QString>> PlacesSoFar();
    // The message whose box is up, for the status line.
    std::optional<Say> boxUp_;
    // The player the title and status line name: the one to move, none
    // once a joined game's host has ended it or gone.
    int ShownPlayer() const;
    void UpdateTitle();
    // The colour a player's pieces have on the board now (or had, in the
    // game that ended).
    Colour PlayerColour(int p) const;
    // The results window closes and the board shows what it shows without.
    void CloseResults();
    // "Velikost okna měnitelná": an ordinary resizable window, or the
    // specified fixed one.
    void ApplyResizable();
    // The resizable window's stored size, within the screen it is on.
    void ApplyStoredSize();
    // The frame and title bar the window system adds, as the style guesses them.
    QSize frameExtra_;
    // Once the window system has framed the window, the frame it really
    // added is known: the window is brought whole onto its screen, once.
    void FitFrameOnce();
    bool framed_ = false;
    // "Výrazné figurky": the pieces' look, and the scale it is drawn at.
    PieceLook ShownLook() const;
    ScaleSet DrawingScale(const ScaleSet& logical) const;
    void ApplyLook();
    // A new picture of the board at this scale (in the window's own pixels).
    void Rescale(const ScaleSet& scale);
    // A board drawn anew off the window's thread, for this scale and look.
    void BoardDrawn(const BoardRenderer::Job& job, BoardImages images);
    void SyncMenu();
    // A game's settings and moves, shown once at the end.
    void ShowGame(const GameFile& game, const std::array<bool, 5>& elsewhere = {});
    void ScheduleComputerMove(std::uint64_t game, int delay, std::optional<MoveRecord> chosen);
    void ShowBoard(); // the window image to the screen, now
    // Repaints when the marks of the selected piece's moves should change.
    void UpdateTargetMarks();
    // The cells to mark now: the selected piece's moves when they are asked for.
    std::vector<CellPos> ShownTargets() const;
    void PaintWithTargets(std::vector<CellPos> targets);
    // Shows a move landing by landing, from path[step] on, then `finish`
    // makes it; `finish` also hears of a game ended meanwhile, and must
    // make no move then.
    void AnimateMove(std::uint64_t game, std::vector<CellPos> path, std::size_t step,
                     std::function<void()> finish);
    std::vector<CellPos> shownTargets_;
    std::vector<CellPos> shownHint_;
    std::vector<CellPos> animated_;
    int animationFrames_ = 0;

    MessageBoxes& boxes_;
    GubraFormOptions options_;
    TurnFlow flow_;
    std::unique_ptr<BoardPicture> picture_;
    Canvas window_;
    BoardArea* board_ = nullptr;
    TBarvyForm* barvy_ = nullptr;
    TJmenaForm* jmena_ = nullptr;
    // The strengths' radio items, in the order of the table.
    std::vector<std::pair<QAction*, Strength>> strengthActions_;
    std::vector<std::pair<QAction*, std::string>> languageActions_;
    std::vector<Caption> captions_;
    LanguageView* lang_ = nullptr;
    ComputerThinker* thinker_ = nullptr;
    // The hint's search, apart from the computers' so neither stops the other.
    ComputerThinker* hintThinker_ = nullptr;
    SavedGamesView* games_ = nullptr;
    SettingsKeeper* settings_ = nullptr;
    std::unique_ptr<GameSounds> sounds_;
    MovesPanel* moveList_ = nullptr;
    int previewing_ = -1;
    TableChat* chat_ = nullptr;
    ServerTablesView* tables_ = nullptr;
    // Shown or not, docked or a window of its own, as the view asks.
    void ApplyMoveList();
    // Where the side panels and the dialogs beside the board stand.
    SidePanels* panels_ = nullptr;
    // The board after `moves` moves while the list asks for it; -1: the
    // game's own board again.
    void ShowPreview(int moves);
    void DrawPreview();
    StatisticsView* statistics_ = nullptr;
    WelcomeView* welcome_ = nullptr;
    StatusLine* status_ = nullptr;
    ResultsWindow* results_ = nullptr;
    // The final position stays on the board beside the results.
    bool finalShown_ = false;
    bool resizable_ = false;
    // The specified window's scale, from the screen.
    ScaleSet fixedScale_;
    // The board's scale in the window's own pixels; the picture's own
    // (Scale()) is larger on a screen of more device pixels.
    ScaleSet logicalScale_;
    std::uint64_t boardRequest_ = 0;
    bool boardPending_ = false;

    std::array<QAction*, std::size_t(MenuItem::Count)> actions_{};
    bool imagesLoaded_ = false;
    NetworkRoom* room_ = nullptr;
    QLabel* note_ = nullptr;
    QHBoxLayout* boardRow_ = nullptr;
    // While a saved game is replayed the screen waits for its last move.
    bool quiet_ = false;
    // Declared last: destroyed first, so no drawing outlives the window.
    BoardRenderer renderer_;
};

} // namespace gubra
