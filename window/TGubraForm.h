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
#include "MenuState.h"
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

class BoardView;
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

class TGubraForm : public QMainWindow {
    Q_OBJECT
  public:
    TGubraForm(MessageBoxes& boxes, ColourPicker& picker, GubraFormOptions options = {});
    ~TGubraForm() override;

    TurnFlow& Flow() { return flow_; }
    // The board: the game's view, its picture and its widget.
    BoardView& View() { return *view_; }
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
    // "Seznam tahů", once made.
    MovesPanel* Moves() const { return moveList_; }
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

    StatusLine* Status() const { return status_; }
    ResultsWindow* Results() const { return results_; }
    // "Vítejte" beside the window: at the first start (once ever, stored
    // at once) and from "Úvod…".
    WelcomeView& Welcome() { return *welcome_; }
    std::string PlayerName(int player) { return flow_.PlayerName(player); }

    // A person here may move now: his turn, and in a network game the
    // host has asked for it.
    bool MayMove() const;

  protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void moveEvent(QMoveEvent* event) override;

  private:
    // What the game's view asks of the window beyond the board.
    MessageButton ShowMessage(const Message& message);
    // The game's state changed: the items shown otherwise are shown anew.
    void StateChanged();
    void MenuChanged(MenuItem item);
    void GameOver();
    void SettingsChanged();
    bool HoldComputerMove();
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
    void SyncMenu();
    // A game's settings and moves, shown once at the end.
    void ShowGame(const GameFile& game, const std::array<bool, 5>& elsewhere = {});
    void ScheduleComputerMove(std::uint64_t game, int delay, std::optional<MoveRecord> chosen);

    MessageBoxes& boxes_;
    GubraFormOptions options_;
    // Made before the game it shows, which tells it everything.
    BoardView* view_;
    TurnFlow flow_;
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
    TableChat* chat_ = nullptr;
    ServerTablesView* tables_ = nullptr;
    // Shown or not, docked or a window of its own, as the view asks.
    void ApplyMoveList();
    // Where the side panels and the dialogs beside the board stand.
    SidePanels* panels_ = nullptr;
    StatisticsView* statistics_ = nullptr;
    WelcomeView* welcome_ = nullptr;
    StatusLine* status_ = nullptr;
    ResultsWindow* results_ = nullptr;
    bool resizable_ = false;
    // The specified window's scale, from the screen.
    ScaleSet fixedScale_;

    std::array<QAction*, std::size_t(MenuItem::Count)> actions_{};
    NetworkRoom* room_ = nullptr;
    // The menu as its items show it.
    MenuState shownMenu_;
    QLabel* note_ = nullptr;
    QHBoxLayout* boardRow_ = nullptr;
};

} // namespace gubra
