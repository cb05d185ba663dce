// The main window: menus, the board area and the message boxes. It shows
// what the turn flow decides and hands it the player's input. Its other
// parts are views of their own (saved games, the settings' file, the
// statistics, the welcome, the language, the side panels, a table's chat,
// the server's tables), made and wired here.
#pragma once

#include "BoardMarks.h"
#include "BoardPicture.h"
#include "BoardRenderer.h"
#include "ComputerThinker.h"
#include "GameFile.h"
#include "HelpWindow.h"
#include "HostDialog.h"
#include "HostSession.h"
#include "JoinDialog.h"
#include "KeptNetwork.h"
#include "MenuState.h"
#include "MessageBoxes.h"
#include "RoomWindow.h"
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

class TGubraForm : public QMainWindow, public PlayerView, public RoomWindow {
    Q_OBJECT
  public:
    TGubraForm(MessageBoxes& boxes, ColourPicker& picker, GubraFormOptions options = {});
    ~TGubraForm() override;

    TurnFlow& Flow() { return flow_; }
    // The last move's line and the hint, as the board draws them.
    const BoardMarks& Lines() const { return lines_; }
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

    // "Připojit se k síťové hře…": the dialog, then the connection.
    void MMPripojitSeClick();
    void JoinNetworkGame(const JoinRequest& request);
    // The joined game, once one was asked for.
    NetworkGame* Network() const { return network_; }
    // The game the host sent, played here with `seat` as the person at
    // this computer and every other seat moved by the host's lines. The
    // player's own settings stay as they are and come back when it ends.
    bool StartNetworkGame(const GameFile& game, int seat) override;
    void FollowHostVerdict(const GameEvent& verdict) override;
    // The same with the seats `here` played at this computer: the host's.
    bool StartNetworkGame(const GameFile& game, const std::array<bool, 5>& here);
    bool NetworkGameShown() const { return networkGame_; }
    // A move the host decided; false when it cannot be played here.
    bool PlayHostMove(int player, const MoveRecord& move);
    // The same, shown landing by landing first where the host's computer
    // made it and "Animace tahů" is on; `done` hears whether it was played.
    void ShowHostMove(int player, const MoveRecord& move, std::function<void(bool)> done) override;
    // The host gave a waiting seat to its computer.
    void SeatToComputer(int player) override;
    // Who took a seat of the network game.
    void SetSeatName(int player, const QString& name) override;
    // The computer's stand-ins and the table's clocks.
    QString SeatNameOf(int player) const override;
    void TableNews(const QString& text) override;
    void SeatBack(int player) override;
    void AlertPlayer() override;
    void ClocksChanged() override;
    // "ADA 4:32  BOB 5:00": each clocked seat's time left; empty for none.
    QString ClocksText() const;
    // The host did not take the player's move: he moves again.
    void MoveNotTaken() override;
    // "Založit síťovou hru…": the hosting dialog, beside the board.
    void MMZalozitHruClick();
    // What became of a hosting asked for: hosting, no seat of the game is
    // played over the network, it cannot listen, or something else stood
    // in the way (a game running, a bad code), said in the dialog.
    enum class HostStart { Hosting, NoNetworkSeat, CannotListen, Refused };
    // Hosts at once as asked (--host), the first game laid out.
    HostStart HostNetworkGame(const HostRequest& request);
    // The game this window hosts, once hosting was asked for.
    HostedGame* Hosted() const { return hosted_; }
    HostDialog* HostPanel() const { return hostDialog_; }
    bool HostingNow() const;
    // The session's seats changed: names, notes, the dialog.
    void HostSeatsChanged() override;
    // The session told whose turn it is: a person here may now move, or
    // the host's computer thinks of its move.
    void HostTurn(int player) override;
    // The session and this window disagree: the game ends for everybody.
    void HostedGameFault() override;
    // The session ended the game at its limit of moves.
    void HostedGameAtLimit() override;
    // A note below the board that stops nobody.
    void ShowNote(const QString& text) override;
    void HideNote() override;
    // The joined game's host ended it, went or sent the next game: the
    // title and the status line are derived again (nobody is to move here
    // while the host has ended the game or gone).
    void NetworkStateChanged() override;
    QLabel* Note() const { return note_; }
    // The host would not let him in, or could not be reached: a box.
    void RefuseJoin(const QString& text) override;
    // The table's chat ("Chat"); shown in a network game where it reaches
    // the others, while "Zobrazení → Chat" is on. The table's news below
    // go on to it.
    TableChat& Chat() { return *chat_; }
    void ChatSaid(const QString& who, const QString& text) override;
    void WatcherCame(int number, const QString& name) override;
    void TableUnsaved() override;
    void TableOpened(const QString& code) override;
    // A server's finished table offers a rematch; a seat agrees to it.
    void RematchOffered(bool offered, bool agree) override;
    void RematchAgreed(int seat) override;
    void RematchBegan() override;
    // "Hrát na serveru…": the server's tables, beside the board; `address`
    // (as --server gives it) connects at once.
    ServerTablesView& Tables() { return *tables_; }

    // PlayerView.
    MessageButton ShowMessage(const Message& message) override;
    // The game's state changed: the items shown otherwise are shown anew.
    void StateChanged() override;
    void MenuChanged(MenuItem item);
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
    // The computer's seat and the person's seat, as this window plays them.
    bool HoldComputerMove();
    void HandOverMove(int player, const MoveRecord& move);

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
    // The network game shown here is over or left: his own settings again.
    // `leave`: a joined player leaves the host, a host ends the game for
    // everybody; otherwise a joined player stays for the host's next game.
    void EndNetworkGame(bool leave);
    // A joined player between games who starts something else here.
    void LeaveFinishedNetworkGame();
    // The shown network game, ended at its host, gives way to the next.
    void EndShownGameQuietly();
    void OpenHostDialog();
    std::array<HostDialog::SeatState, 5> ProposedSeats() const;
    GameSettings HostedSettings() const;
    net::HostSetup HostSetupFor(const HostRequest& request) const;
    // The kept game was hosted: hosted again with its seats, its code (a
    // new one where none was kept) and its seats' tokens. False when its
    // seats no longer fit it (then it opens as saved).
    bool HostsAgain(const GameFile& game, const KeptHost& kept);
    // Asked by the autosave as each game begins.
    std::optional<KeptHost> GameBegins();
    // The hosting as the session has it now, to keep beside the game.
    std::optional<KeptHost> HostingKept() const;
    // The join of the network game shown, to keep beside it.
    std::optional<KeptJoin> JoinKept() const;
    // The kept game was joined: its host is joined again with the seat's
    // token, and the game it sends is played; the kept game waits meanwhile.
    void JoinsAgain(const GameFile& game, const KeptJoin& kept);
    // The kept joined game's host is not there (or would not have him):
    // the kept game opens as a saved game, with `why` said.
    void ResumeWithoutHost(const QString& why);
    // The connection to the host as JoinNetworkGame asks; `token`: the
    // kept game's seat's, for this host alone.
    void BeginJoin(const JoinRequest& request, const QString& token);
    HostStart StartHostedGame(const HostRequest& request);
    void StopHosting();
    void GiveSeatToComputer(int seat);
    void UpdateHostDialog();
    // A computer seat's move: thought of here, made by the turn flow, or in
    // a hosted game decided by the session first.
    void ThinkForComputer();
    void FinishComputerMove(std::uint64_t game, std::optional<MoveRecord> chosen);
    // The settings that are his own, also while a network game shows the
    // host's game: the game's from before it, the view's as they are now.
    GameSettings OwnSettings() const;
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
    // The menu as its items show it.
    MenuState shownMenu_;
    BoardMarks lines_;
    bool imagesLoaded_ = false;
    NetworkGame* network_ = nullptr;
    HostedGame* hosted_ = nullptr;
    HostDialog* hostDialog_ = nullptr;
    HostRequest lastHostRequest_;
    // A kept hosted game, to be hosted again once listening succeeds, with
    // the code and seats' tokens it had.
    std::optional<GameFile> hostStart_;
    KeptHost hostKept_;
    // A kept joined game waiting for its host's answer, and which wait.
    std::optional<GameFile> rejoinKept_;
    int rejoinWait_ = 0;
    // The seats the session had taken at its last news.
    std::array<bool, 5> seatTaken_{};
    // The session's turn acted on last (game, moves made, seat): a turn
    // told again brings no second thought.
    std::tuple<std::uint64_t, std::size_t, int> hostTurn_{};
    // The session has told the turn of the position shown now.
    bool TurnTold() const;
    QLabel* note_ = nullptr;
    // The note line is shown while a note is, and in a resizable window for
    // the whole network game, so that no note rescales the board.
    void UpdateNoteLine();
    QHBoxLayout* boardRow_ = nullptr;
    bool networkGame_ = false;
    std::optional<GameSettings> ownSettings_;
    // While a saved game is replayed the screen waits for its last move.
    bool quiet_ = false;
    // Declared last: destroyed first, so no drawing outlives the window.
    BoardRenderer renderer_;
};

} // namespace gubra
