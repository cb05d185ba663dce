/*
 * Builds the main window round one game flow: the view, dialogs, panels, saved games and network
 * room are made here and joined by hooks that go through the window. The flow reports to the view,
 * the view calls the window's hooks, and the window passes the change on to menu, title, status
 * line and results. Stored and network games are replayed in a quiet stretch, in which sounds,
 * results and statistics stay off. Some hooks may run before the later parts are made, hence the
 * null tests on them. Closing ends a shown network game first, then stops the searches and closes
 * the room.
 */
#include "TGubraForm.h"

#include "Autosave.h"
#include "BoardArea.h"
#include "BoardView.h"
#include "ChatPanel.h"
#include "HostedGame.h"
#include "KeyMap.h"
#include "Language.h"
#include "LanguageView.h"
#include "Languages.h"
#include "MovesPanel.h"
#include "NetworkGame.h"
#include "NetworkRoom.h"
#include "Placement.h"
#include "ResultsWindow.h"
#include "SavedGamesView.h"
#include "ServerDialog.h"
#include "ServerTablesView.h"
#include "Settings.h"
#include "SidePanels.h"
#include "Sounds.h"
#include "StatisticsView.h"
#include "StatusLine.h"
#include "TableChat.h"
#include "Texts.h"
#include "WelcomeView.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenuBar>
#include <QPainter>
#include <QRegion>
#include <QScreen>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <tuple>

namespace gubra {

// The flow's initialiser dereferences view_, so the class must declare view_ before flow_. The
// view in turn gets a reference to a flow not yet constructed, which it can only keep at that
// moment, not use.
TGubraForm::TGubraForm(MessageBoxes& boxes, ColourPicker& picker, GubraFormOptions options)
    : boxes_(boxes), options_(options), view_(new BoardView(*this, flow_, options.animationStepMs)),
      flow_(*view_) {
    flow_.Computer().ThinkWith([this] { return HoldComputerMove(); });
    // The first function answers no until the room is made near the end of this constructor. The
    // second takes room_ for granted, so no move may be handed over before that.
    flow_.People().DecideElsewhere(
        [this] { return room_ && room_->NetworkGameShown(); },
        [this](int, const MoveRecord& move) { room_->HandOverMove(move); });
    setObjectName(QStringLiteral("GubraForm"));
    setWindowTitle(TitleText(0, {}));
    setWindowIcon(QIcon(QStringLiteral(":/MAINICON.ico")));
    // No maximise button yet: the window starts at its fixed size, and ApplyResizable adds the
    // button when the setting asks for it.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    // The game tells its view; the view asks the window for the rest.
    view_->hooks = {[this](const Message& message) { return ShowMessage(message); },
                    [this] { StateChanged(); },
                    [this] { UpdateTitle(); },
                    [this] { UpdateStatus(); },
                    [this] { lang_->ShowHelp(); },
                    [this] { GameOver(); },
                    [this] { SettingsChanged(); },
                    [this] {
                        // While the host's computer plays his seat, a click
                        // says he is back.
                        if (!room_) return true;
                        NetworkGame* network = room_->Network();
                        // Only a joined game has a host who can stand in for this seat, so hosting
                        // is ruled out. The click that brings the player back answers false and
                        // does not count as leave to move as well.
                        if (room_->NetworkGameShown() && network && !room_->HostingNow() &&
                            network->StoodInHere()) {
                            network->ComeBack();
                            return false;
                        }
                        return !room_->NetworkGameShown() || MayMove();
                    },
                    [this] { return resizable_; },
                    [this] {
                        // The size of a maximised window is not kept, so the settings go on
                        // holding the size it returns to.
                        if (!isMaximized()) flow_.SetWindowSize(width(), height());
                    },
                    [this] { return moveList_; }};

    lang_ = new LanguageView(*this, boxes_, flow_, options_.language);
    lang_->hooks = {[this] { return room_ && room_->NetworkGameShown(); },
                    [this] { RetranslateMenus(); }, [this] { Retranslate(); }};
    games_ = new SavedGamesView(*this, boxes_, flow_, options_.autosaveFile);
    // These hooks use room_ without a test although it is made further down, so nothing may call
    // them until the constructor has got that far.
    games_->hooks = {
        [this] { return room_->HostingNow(); },
        [this] { return room_->NetworkGameShown() || room_->HostingNow(); },
        [this] { room_->LeaveFinishedNetworkGame(); },
        [this] { CloseResults(); },
        [this](const GameFile& game) { ShowGame(game); },
        [this](const GameFile& game, const KeptHost& kept) {
            return room_->HostsAgain(game, kept);
        },
        [this](const GameFile& game, const KeptJoin& kept) { room_->JoinsAgain(game, kept); },
        [this](const QString& text) { room_->ShowNote(text); },
        [this] {
            SyncMenu();
            activateWindow();
            view_->Board()->setFocus();
        }};
    settings_ = new SettingsKeeper(*this, boxes_, flow_, options_.settingsFile);
    settings_->hooks = {
        [this] { return room_->OwnSettings(); }, [this] { return lang_->Shown(); },
        [this] { lang_->LocaliseStandardNames(); },
        [this](QSettings& settings) {
            // The dialogs' fields as this run left them; a
            // dialog not used keeps what was stored.
            bool ok = true;
            const NetworkGame* network = room_->Network();
            if (network && !network->LastRequest().host.isEmpty())
                ok = StoreJoin(settings, network->LastRequest()) && ok;
            // The storing call stands left of the &&, so a join request that could not be stored
            // does not keep the server's name from being tried.
            if (ServerDialog* server = tables_->Dialog())
                ok = StoreServerName(settings, server->NameField()->text().trimmed()) && ok;
            return ok;
        }};
    welcome_ = new WelcomeView(*this, flow_, *settings_, *games_);
    welcome_->hooks = {[this](MenuItem item) { return Action(item); },
                       [this](Strength s) -> QAction* {
                           for (const auto& [action, strength] : strengthActions_)
                               if (strength == s) return action;
                           // A strength without an action in the menu gives null, which the caller
                           // has to expect.
                           return nullptr;
                       },
                       [this] { return room_->HostingNow() || room_->NetworkGameShown(); },
                       [this] {
                           activateWindow();
                           view_->Board()->setFocus();
                       }};
    // The menu bar first: its height counts when the scale must fit the screen.
    CreateMenus();
    // Before the window is shown its real frame is unknown, so the style's figures stand in. The
    // frame counts on both sides and the title bar in height only: a frame of 4 and a title of 30
    // make frameExtra_ 8 by 38.
    const int frame = style()->pixelMetric(QStyle::PM_DefaultFrameWidth) * 2;
    const int title = style()->pixelMetric(QStyle::PM_TitleBarHeight);
    frameExtra_ = QSize(frame, frame + title);
    fixedScale_ =
        ScaleForScreen(options_.screenWidth, options_.availableWidth, options_.availableHeight,
                       frame, frame + title + menuBar()->sizeHint().height());
    view_->Build(fixedScale_);
    // The board, and below it the status line when it is asked for.
    auto* central = new QWidget(this);
    auto* column = new QVBoxLayout(central);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    QWidget* board = view_->Board();
    status_ = new StatusLine(central);
    status_->hide();
    // The fixed height leaves all spare height of the column to the board's row.
    status_->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    note_ = new QLabel(central);
    note_->setObjectName(QStringLiteral("NetworkNote"));
    note_->setWordWrap(true);
    // A note may hold a host's words: shown as they came, never as markup.
    note_->setTextFormat(Qt::PlainText);
    note_->setContentsMargins(4, 2, 4, 2);
    note_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Two lines whatever the note says, so that a longer note never takes
    // the board's room.
    note_->setFixedHeight(2 * note_->fontMetrics().lineSpacing() + 4);
    note_->hide();
    // The board's row leaves room for panels beside it.
    boardRow_ = new QHBoxLayout;
    boardRow_->setContentsMargins(0, 0, 0, 0);
    boardRow_->setSpacing(0);
    boardRow_->addWidget(board, 1);
    column->addLayout(boardRow_, 1);
    column->addWidget(status_);
    column->addWidget(note_);
    setCentralWidget(central);
    // With this constraint the layout holds the window at its size hint, so it cannot be dragged
    // larger or smaller. ApplyResizable changes the constraint when the setting is on.
    layout()->setSizeConstraint(QLayout::SetFixedSize);

    thinker_ = new ComputerThinker(this);
    hintThinker_ = new ComputerThinker(this);
    barvy_ = new TBarvyForm(picker, this);
    jmena_ = new TJmenaForm(*barvy_, this);
    // What a dialog's OK confirms becomes the settings.
    connect(barvy_, &QDialog::accepted, this, [this] {
        // Players are numbered from 1 to 4 and the array has five places, so a player's number is
        // his index; place 0 keeps its empty value.
        std::array<Colour, 5> colours{};
        for (int n = 1; n <= 4; ++n) colours[std::size_t(n)] = barvy_->FillColour(n);
        flow_.SetColours(colours);
    });
    connect(jmena_, &QDialog::accepted, this, [this] {
        // The names are read from the labels of the colour dialog, which jmena_ was given by
        // reference, and not from jmena_ itself. SettingsChanged fills the same labels.
        std::array<std::string, 5> names{};
        for (int n = 1; n <= 4; ++n) names[std::size_t(n)] = barvy_->LabelCaption(n).toStdString();
        flow_.SetNames(names);
    });
    Autosave& kept = games_->Kept();
    // Naming the resume item refreshes joining and hosting too, since MenuChanged treats the items
    // that start a game as one group. It returns before the general part, so the item for a new
    // game is left as it is.
    kept.changed = [this] { MenuChanged(MenuItem::MMPokracovat); };
    kept.hosting = [this] { return room_->GameBegins(); };
    kept.joined = [this] { return room_->JoinKept(); };
    flow_.Listen(kept);
    statistics_ = new StatisticsView(*this, boxes_, flow_, options_.statisticsFile);
    // Quiet is asked at each sound and not once here, because ShowGame turns it on and off.
    // Without it a replayed game could sound and call for attention move after move.
    sounds_ = std::make_unique<GameSounds>(
        flow_, [this] { return flow_.Settings().sounds && !view_->Quiet(); },
        [this] {
            if (!view_->Quiet()) QApplication::alert(this);
        });
    flow_.Listen(*sounds_);
    moveList_ = new MovesPanel(
        flow_, [this](int p) { return QColor::fromRgb(ToQRgb(PlayerColour(p))); }, this);
    moveList_->hide();
    connect(moveList_, &MovesPanel::previewAsked, this,
            [this](int moves) { view_->ShowPreview(moves); });
    panels_ = new SidePanels(*this, *moveList_);
    panels_->hooks = {
        [this] {
            // The list is put together anew at each call, because the chat may have no panel yet;
            // the dialogs below are gathered in the same way.
            QList<QDockWidget*> panels{moveList_};
            if (chat_ && chat_->Panel()) panels << chat_->Panel();
            return panels;
        },
        [this] {
            QList<QWidget*> dialogs;
            if (tables_->Dialog()) dialogs << tables_->Dialog();
            if (room_ && room_->HostPanel()) dialogs << room_->HostPanel();
            return dialogs;
        },
        [this] { return resizable_; },
        [this] { return view_->Board()->width() - view_->LogicalScale().ClientSize(); }};
    connect(moveList_, &MovesPanel::widthWanted, this, [this] { panels_->FitDockedList(); });
    tables_ = new ServerTablesView(*this, boxes_, flow_, *settings_, *panels_,
                                   options_.rejoinPausesMs, options_.lobbyRefreshMs);
    tables_->hooks = {[this] { return room_->OwnSettings(); },
                      [this] { return room_->Network() && room_->Network()->Rejoining(); },
                      [this](const QString& host, quint16 port) {
                          // Answers with the code of the table this computer is playing at, if it
                          // is on the server asked about. No connection, no game in play, or
                          // another host or port gives an empty string.
                          const NetworkGame* network = room_->Network();
                          if (!network || !network->Connected() || !network->Playing())
                              return QString();
                          const JoinRequest& at = network->LastRequest();
                          return at.host == host && at.port == port ? at.code : QString();
                      },
                      [this] { return room_->HostingNow(); },
                      [this](const JoinRequest& request) { room_->JoinNetworkGame(request); },
                      [this](const QString& text) { room_->ShowNote(text); },
                      [this](const GameFile& game) {
                          // A game that runs or is hosted here is not replaced by a record from
                          // the server. Otherwise the results and the finished network game are
                          // cleared away first, as both belong to the game shown until now.
                          if (flow_.GameRunning() || room_->HostingNow()) return;
                          CloseResults();
                          room_->LeaveFinishedNetworkGame();
                          ShowGame(game);
                      }};
    chat_ = new TableChat(*this, flow_, *panels_, *moveList_);
    chat_->hooks = {[this] { return room_->NetworkGameShown(); },
                    [this](int p) { return QString::fromStdString(flow_.PlayerName(p)); },
                    [this](int p) { return QColor::fromRgb(ToQRgb(PlayerColour(p))); },
                    [this] {
                        return room_->HostingNow() ||
                               (room_->Network() && room_->Network()->Chatting());
                    },
                    [this](const QString& text) {
                        // A host speaks through his hosted game and a guest through his
                        // connection. Text entered when neither is there goes nowhere.
                        if (room_->HostingNow())
                            room_->Hosted()->Say(text);
                        else if (room_->Network() && room_->Network()->Chatting())
                            room_->Network()->Say(text);
                    },
                    [this] {
                        if (room_->Network()) room_->Network()->AskRematch();
                    },
                    [this](const QString& text) { room_->ShowNote(text); },
                    [this] { room_->HideNote(); },
                    [this] { return QSize(260, std::max(160, view_->Board()->height() / 2)); }};
    // The room comes late because it takes the chat, the panels, the saved games, the tables, the
    // settings and the note by reference, so all of them must exist by now.
    room_ = new NetworkRoom(*this, boxes_, flow_, *chat_, *panels_, *games_, *tables_, *settings_,
                            *note_, options_.rejoinPausesMs, options_.keptJoinWaitMs);
    room_->hooks = {
        [this] { CloseResults(); },
        [this](const GameFile& game, const std::array<bool, 5>& elsewhere) {
            ShowGame(game, elsewhere);
        },
        [this] { EndShownGameQuietly(); },
        [this] { SyncMenu(); },
        [this] { UpdateTitle(); },
        [this] { UpdateStatus(); },
        [this] { view_->UpdateTargetMarks(); },
        [this] { ThinkForComputer(); },
        [this] {
            thinker_->Stop();
            hintThinker_->Stop();
        },
        [this](std::uint64_t game, std::vector<CellPos> path, std::function<void()> finish) {
            view_->AnimateMove(game, std::move(path), 1, std::move(finish));
        },
        [this] {
            if (sounds_) sounds_->Alert();
        },
        [this] { return resizable_; }};
    flow_.Listen(*moveList_);
    flow_.MMNactiStandardClick();
    settings_->Load();
    // By now every part and hook is in place, which SyncMenu needs: it asks the room for its seats
    // and the saved games for a kept one.
    SyncMenu();
    view_->Paint();
    board->setFocus();

    adjustSize();
    // The stored size last: the layout above would shrink it again.
    ApplyStoredSize();
    // The window moves by the distance between the two centres. With the screen's centre at 960,
    // 520, the frame's at 400, 300 and the window at 100, 50, it goes to 660, 270.
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - frameGeometry().center() + pos());
}

TGubraForm::~TGubraForm() {
    // The host's sockets outlive the autosave: nothing of theirs keeps it now.
    if (room_->Hosted()) room_->Hosted()->seatsChanged = nullptr;
    // The links are cut while both ends still live: sounds_ goes with the members, the moves panel
    // only later with the window's Qt children. After closeEvent the autosave is already off the
    // flow, so taking it off must bear being repeated.
    flow_.StopListening(games_->Kept());
    flow_.StopListening(*sounds_);
    flow_.StopListening(*moveList_);
}

// Fills in the sizes from which the constructor works out the fixed scale, so it has to run before
// the window is made. The width is that of the whole screen, while the available sizes leave out
// such things as a task bar. Without a screen the caller's own figures stay.
GubraFormOptions OptionsForScreen(GubraFormOptions options) {
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        options.screenWidth = screen->geometry().width();
        options.availableWidth = screen->availableGeometry().width();
        options.availableHeight = screen->availableGeometry().height();
    }
    return options;
}

// Goes over every item, where StateChanged takes only those whose MenuState differs. Hosting and a
// kept game are looked up outside MenuState, so a change in them needs this call or a direct
// MenuChanged. The place of an action in actions_ is the value of its MenuItem.
void TGubraForm::SyncMenu() {
    shownMenu_ = MenuState::Of(flow_);
    for (std::size_t i = 0; i < actions_.size(); ++i) MenuChanged(MenuItem(i));
    // The seats offered for hosting follow the board and the players.
    if (room_) room_->ProposeSeats();
}

void TGubraForm::StateChanged() {
    const MenuState now = MenuState::Of(flow_);
    const std::vector<MenuItem> changed = now.Changes(shownMenu_);
    // Stored before the loop, because MenuChanged takes what to enable and check from shownMenu_,
    // not from the flow.
    shownMenu_ = now;
    for (MenuItem item : changed) MenuChanged(item);
}

void TGubraForm::MenuChanged(MenuItem item) {
    // Joining and hosting start a game: offered when a new game is. The
    // host's dialog stays at hand while he hosts, and nothing else opens.
    if (item == MenuItem::MMNastaveni) welcome_->Update();
    // These four depend on each other's conditions, so a change of any one of them refreshes the
    // group.
    if (item == MenuItem::MMNovaHra || item == MenuItem::MMPripojitSe ||
        item == MenuItem::MMZalozitHru || item == MenuItem::MMPokracovat) {
        // While a game is hosted and a new one could be started, fresh and hosting are both true:
        // resuming and joining are off, hosting stays on. With a game running and nothing hosted,
        // all three are off.
        const bool fresh = shownMenu_.Enabled(MenuItem::MMNovaHra);
        const bool hosting = room_ && room_->HostingNow();
        if (QAction* resume = actions_[std::size_t(MenuItem::MMPokracovat)])
            resume->setEnabled(fresh && !hosting && games_->Kept().Exists());
        welcome_->Update();
        if (QAction* join = actions_[std::size_t(MenuItem::MMPripojitSe)])
            join->setEnabled(fresh && !hosting);
        if (QAction* host = actions_[std::size_t(MenuItem::MMZalozitHru)])
            host->setEnabled(fresh || hosting);
        if (ServerDialog* server = tables_ ? tables_->Dialog() : nullptr)
            server->SetCanPlay(fresh && !hosting);
        // The other three are settled above. The general lines below would set them again from
        // MenuState alone and lose the tests for hosting and for a kept game.
        if (item != MenuItem::MMNovaHra) return;
    }
    QAction* a = actions_[std::size_t(item)];
    if (!a) return;
    // Opening a saved game is the one item here that hosting also blocks, whatever MenuState says.
    a->setEnabled(shownMenu_.Enabled(item) &&
                  !(item == MenuItem::MMOtevritHru && room_ && room_->HostingNow()));
    if (a->isCheckable()) a->setChecked(shownMenu_.Checked(item));
    if (item == MenuItem::MMSila)
        for (const auto& [action, strength] : strengthActions_)
            action->setChecked(strength == flow_.ChosenStrength());
}

void TGubraForm::MMZpetTahClick() {
    // Take-back waits while computers are still moving.
    if (!flow_.HumanToMove()) return;
    view_->ShowPreview(-1); // it works on the game itself
    flow_.MMZpetTahClick();
    // The line of the move taken back goes with it, and so do the marks of
    // a selection the take-back ended.
    if (flow_.Settings().lastMove)
        view_->Paint();
    else
        view_->UpdateTargetMarks();
}

// Bound by the same conditions as the take-back: a person must be to move, and a preview ends
// first so that the step shows on the real position.
void TGubraForm::MMVpredTahClick() {
    if (!flow_.HumanToMove()) return;
    view_->ShowPreview(-1);
    flow_.MMVpredTahClick();
    view_->Paint();
}

// The state is worked out afresh and not taken from shownMenu_, so the test holds however the call
// came about. Tag tells the dialog the number of players. An OK reaches the flow through the
// accepted signal connected in the constructor; a cancel changes nothing here.
void TGubraForm::MMBarvyClick() {
    if (!MenuState::Of(flow_).Enabled(MenuItem::MMNastaveni)) return;
    barvy_->Tag = flow_.Tahy.PlayerCount;
    barvy_->exec();
}

void TGubraForm::MMJmenaClick() {
    if (!MenuState::Of(flow_).Enabled(MenuItem::MMNastaveni)) return;
    jmena_->Tag = flow_.Tahy.PlayerCount;
    jmena_->exec();
}

MessageButton TGubraForm::ShowMessage(const Message& message) {
    // Over the network nobody waits for anybody's OK.
    if (room_ && room_->NetworkGameShown() && KindOf(message.what) == MessageKind::Information) {
        room_->ShowNote(MessageText(message));
        return MessageButton::OK;
    }
    // UpdateStatus reads boxUp_, so it is called once after the message is set and once after it
    // is cleared. In between, the line tells of the box and not of a player to move.
    boxUp_ = message.what;
    UpdateStatus();
    const MessageButton answer = boxes_.Show(KindOf(message.what), MessageText(message), this);
    boxUp_.reset();
    UpdateStatus();
    return answer;
}

// The first case that fits fills the line: an information box during a game, a past position, no
// game or nobody to move, then the player to move. Previewed counts moves, so 3 names the player
// in History[2]. A preview of 0, the empty start, has no mover and falls through to the later
// cases. The test against the history's size keeps the index within it.
void TGubraForm::UpdateStatus() {
    // A table's clocks need a place to be seen, the setting or not.
    const bool shown = flow_.Settings().statusLine || !Clocks().isEmpty();
    status_->setVisible(shown);
    if (!shown) return;
    StatusLine::Content c;
    const int p = ShownPlayer();
    // A place or a resignation told in a box: nobody moves, the computers
    // included, until it closes; only a box that ends the game ends it.
    if (boxUp_ && flow_.GameRunning() && KindOf(*boxUp_) == MessageKind::Information) {
        // A resignation ends the game when at most one seat is not counted out. With four players
        // and three out, 3 + 1 reaches 4 and the game is over; with two out, 2 + 1 does not.
        const bool over =
            *boxUp_ == Say::PlaceTakenGameOver ||
            (*boxUp_ == Say::ComputerResigned && flow_.OutCount() + 1 >= flow_.Tahy.PlayerCount);
        c.player = StatusBoxText(over);
        c.places = StatusPlacesText(PlacesSoFar());
        c.clocks = Clocks();
    } else if (view_->Previewed() > 0 && std::size_t(view_->Previewed()) <= flow_.History.size()) {
        // A past position: who made the move shown, and which move it is.
        const int mover = flow_.History[std::size_t(view_->Previewed() - 1)].player;
        c.swatch = true;
        c.colour = QColor::fromRgb(ToQRgb(PlayerColour(mover)));
        c.player = QString::fromStdString(flow_.PlayerName(mover));
        c.move = ViewingText(view_->Previewed(), int(flow_.History.size()));
        // A past board stops no clock: his time is still seen running.
        c.clocks = Clocks();
    } else if (!flow_.GameRunning() || p == 0) {
        c.player = StatusIdleText();
    } else {
        c.swatch = true;
        c.colour = QColor::fromRgb(ToQRgb(PlayerColour(p)));
        // A person at another computer of a network game is no computer.
        const bool computer = flow_.Kind(p) == SeatKind::Computer;
        c.player = StatusPlayerText(QString::fromStdString(flow_.PlayerName(p)), computer);
        // The number of the move about to be made: after seven moves the line shows 8.
        c.move = StatusMoveText(int(flow_.History.size()) + 1);
        c.places = StatusPlacesText(PlacesSoFar());
        c.clocks = Clocks();
    }
    status_->Show(c);
}

// Empty until the room is made, since the status line may be updated earlier than that.
QString TGubraForm::Clocks() const {
    return room_ ? room_->ClocksText() : QString();
}

// A seat without a place yet, and one that resigned, are left out. The order is that of the flow's
// results, not sorted by place.
std::vector<std::pair<int, QString>> TGubraForm::PlacesSoFar() {
    std::vector<std::pair<int, QString>> places;
    for (const TurnFlow::SeatResult& r : flow_.Results())
        if (r.place > 0 && !r.resigned)
            places.push_back({r.place, QString::fromStdString(flow_.PlayerName(r.player))});
    return places;
}

Colour TGubraForm::PlayerColour(int p) const {
    // The star keeps its fixed colours, whatever the square board's are.
    const bool star = flow_.GameRunning() ? flow_.Tag == BoardShape::Star
                      : moveList_         ? moveList_->GameBoard() == 2
                                          : view_->Picture().LastBoard() == 2;
    // The star has colours for players 1 to 3, and any other number gets entry 0, so player 4 does
    // too. The square board's colours are indexed directly, so there p must lie within the array.
    return star ? view_->Picture().StarColours[std::size_t(p >= 1 && p <= 3 ? p : 0)]
                : flow_.Settings().colours[std::size_t(p)];
}

void TGubraForm::GameOver() {
    // Ended by itself: every seat finished or resigned (not a game at its
    // limit, ended for a fault or given way to the host's next one). A
    // watcher played none of it.
    const NetworkGame* network =
        room_->NetworkGameShown() && !room_->HostingNow() ? room_->Network() : nullptr;
    // network is set only for a game joined at another host, so local and hosted games are counted
    // without asking who stood in. The quiet test below keeps a finished game that is merely
    // replayed from being counted again.
    const bool watched = network && network->Watching();
    if (!view_->Quiet() && flow_.GameOver() && !watched) {
        if (network)
            statistics_->CountFinishedGame(
                [network](int p) { return network->StoodInThisGame(p); });
        else
            statistics_->CountFinishedGame();
    }
    ShowResults();
    // The host's names and colours have been shown with the results.
    room_->EndNetworkGame(false);
}

void TGubraForm::ShowResults() {
    if (!flow_.Settings().results || view_->Quiet()) return;
    std::vector<ResultsWindow::Row> rows;
    for (const TurnFlow::SeatResult& r : flow_.Results())
        rows.push_back({r.place, QString::fromStdString(flow_.PlayerName(r.player)),
                        QColor::fromRgb(ToQRgb(PlayerColour(r.player))), r.moves, r.resigned,
                        r.player});
    // The window is made at the first results and used again later, so the signal is connected
    // just once.
    if (!results_) {
        results_ = new ResultsWindow(this);
        connect(results_, &QDialog::finished, this, [this] { CloseResults(); });
    }
    view_->ShowFinal(true);
    // Read before the window is shown: one that is still open keeps the place the player gave it,
    // and only a hidden one is put beside the main window.
    const bool placed = results_->isVisible();
    results_->SetRows(std::move(rows));
    if (!placed) PlaceBeside(*this, *results_);
    results_->show();
    results_->raise();
}

// The final position on the board is the sign that results are up, so callers may call this at any
// time and a second call does nothing. When the dialog's own finished signal leads here the dialog
// is already hidden, and only the board is left to put back.
void TGubraForm::CloseResults() {
    if (!view_->FinalShown()) return;
    if (results_ && results_->isVisible()) results_->hide();
    view_->ShowFinal(false);
}

// "Poradit tah": Mistr's move for the person to move, found off the
// window's thread; an answer that comes after the position changed is
// dropped.
void TGubraForm::MMPoraditTahClick() {
    if (!flow_.InputAllowed()) return;
    const std::uint8_t p = flow_.Tahy.CurrentPlayer;
    // The number of the game and the count of moves stand for the position asked about. Asked in
    // game 5 after 12 moves, an answer that comes after the 13th finds 5 and 13, and is not shown.
    const std::pair<std::uint64_t, std::size_t> asked{flow_.GameNumber(), flow_.History.size()};
    // A hint never takes the last resort: it knows no stall.
    hintThinker_->Start(
        flow_.SearchPosition(), Strength::Mistr, flow_.LastSearchMove(p), 0,
        [this, asked](SearchMove m) {
            if (asked != std::pair{flow_.GameNumber(), flow_.History.size()}) return;
            view_->ShowHint(ToMoveRecord(m));
        },
        false);
}

// ---- any size ----

void TGubraForm::ApplyResizable() {
    // Switches the window between its fixed size and any size, and does nothing if the setting is
    // as before.
    const bool on = flow_.Settings().resizable;
    if (on == resizable_) return;
    resizable_ = on;
    // Qt hides a window whose flags are set anew, so whether it was shown is remembered here and
    // it is shown again at the end.
    const bool shown = isVisible();
    Qt::WindowFlags flags = windowFlags();
    flags.setFlag(Qt::WindowMaximizeButtonHint, on);
    setWindowFlags(flags);
    if (on) {
        // The fixed size left its limits on both the board and the window. All of them have to be
        // lifted before the stored size is applied, or it would have no effect.
        layout()->setSizeConstraint(QLayout::SetDefaultConstraint);
        view_->Board()->setMinimumSize(16 * MinCellSize, 16 * MinCellSize);
        view_->Board()->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        setMinimumSize(0, 0);
        setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        ApplyStoredSize();
    } else {
        // The specified window again, at the scale of the screen.
        view_->Board()->setFixedSize(fixedScale_.ClientSize(), fixedScale_.ClientSize());
        // At the fixed scale the board is just as large as its drawing, so no offset is left over
        // from centring.
        view_->Area()->SetOffset({});
        layout()->setSizeConstraint(QLayout::SetFixedSize);
        view_->Rescale(fixedScale_);
        adjustSize();
    }
    // The note, the moves and the chat are fitted only now, since their room depends on resizable_
    // and on the board's new size.
    if (room_) room_->UpdateNoteLine();
    ApplyMoveList();
    if (chat_) chat_->Apply();
    if (shown) show();
}

void TGubraForm::ApplyMoveList() {
    if (!moveList_) return;
    if (!flow_.Settings().moveList) {
        moveList_->hide();
        // The preview goes with the list that asked for it, and the board shows the game itself
        // again.
        view_->ShowPreview(-1);
        return;
    }
    panels_->ShowBeside(*moveList_, QSize(260, view_->Board()->height()));
}

void TGubraForm::ApplyStoredSize() {
    const GameSettings& s = flow_.Settings();
    if (!resizable_) return;
    if (s.windowWidth <= 0 || s.windowHeight <= 0) {
        // None stored yet: a new window opens with the board at the fixed
        // window's scale, not at the smallest the layout allows.
        if (!isVisible()) {
            // The larger minimum lasts for one adjustSize, which then opens the window at that
            // size. It is lowered again at once so that the player can still make the window
            // smaller.
            view_->Board()->setMinimumSize(fixedScale_.ClientSize(), fixedScale_.ClientSize());
            adjustSize();
            view_->Board()->setMinimumSize(16 * MinCellSize, 16 * MinCellSize);
        }
        return;
    }
    // The stored size is that of the window without its frame, so the frame is taken off the room
    // on the screen. A stored 2000 by 1100 on 1920 by 1040 with a frame of 8 by 38 becomes 1912 by
    // 1002. The layout's minimum is applied last and wins even over the screen.
    QSize size(s.windowWidth, s.windowHeight);
    if (QScreen* on = screen()) {
        // Until the window is shown its frame is the style's estimate.
        const QSize frame = isVisible() ? frameGeometry().size() - geometry().size() : frameExtra_;
        size = size.boundedTo(on->availableGeometry().size() - frame);
    }
    resize(size.expandedTo(minimumSizeHint()));
}

// The real frame may become known only after the window is shown, so each move tries the fit until
// it has been done once.
void TGubraForm::moveEvent(QMoveEvent* event) {
    QMainWindow::moveEvent(event);
    FitFrameOnce();
}

void TGubraForm::FitFrameOnce() {
    const QRect frame = frameGeometry();
    // A frame equal to the inner area means that the window system has not added one yet; framed_
    // stays unset and a later move tries again.
    if (framed_ || !isVisible() || frame == geometry()) return;
    // Set before the move below, which brings moveEvent back here. From now on the player may also
    // put the window partly off the screen without its being pulled back.
    framed_ = true;
    const QScreen* on = screen();
    if (!on || isMaximized() || isFullScreen()) return;
    const QRect area = on->availableGeometry();
    if (area.contains(frame)) return;
    const QSize extra = frame.size() - size();
    if (resizable_) resize(size().boundedTo(area.size() - extra).expandedTo(minimumSize()));
    // Measured after the resize above, so it is the size the window really has. On an area from 0
    // to 1919, a window 800 wide at 1300 moves to 1920 - 800 = 1120. One wider than the area would
    // make the upper bound smaller than the lower; std::max prevents that and the window starts at
    // the area's left edge.
    const QSize outer = size() + extra;
    move(std::clamp(frame.left(), area.left(),
                    std::max(area.left(), area.right() + 1 - outer.width())),
         std::clamp(frame.top(), area.top(),
                    std::max(area.top(), area.bottom() + 1 - outer.height())));
}

// The dialogs show the settings as they are now, in the language chosen.
void TGubraForm::SettingsChanged() {
    for (int n = 1; n <= 4; ++n) {
        barvy_->SetColour(n, flow_.Settings().colours[std::size_t(n)]);
        barvy_->SetLabelCaption(n, QString::fromStdString(flow_.PlayerName(n)));
    }
    // The language comes first, so that the status line and the rest below are worded in it.
    lang_->Apply();
    UpdateStatus();
    ApplyResizable();
    view_->ApplyLook();
    // ApplyResizable fits the list too, but returns early when its own setting is unchanged, so a
    // change of the list's setting alone is taken up here.
    ApplyMoveList();
}

void TGubraForm::Retranslate() {
    RetranslateMenus();
    UpdateTitle();
    lang_->ReloadHelp();
}

void TGubraForm::changeEvent(QEvent* event) {
    // Qt sends this event when a translator is installed or removed, so the texts the window sets
    // itself are made again then.
    if (event->type() == QEvent::LanguageChange) Retranslate();
    QMainWindow::changeEvent(event);
}

// The whole game is replayed through the flow with the view quiet and the autosave held. A
// finished game may reach GameOver on the way, and the quiet keeps it out of the statistics and
// the results. Both are released before the menu and the board are brought up to date, so only the
// last position is drawn.
void TGubraForm::ShowGame(const GameFile& game, const std::array<bool, 5>& elsewhere) {
    view_->SetQuiet(true);
    games_->Kept().Hold();
    ReplayGame(flow_, game, elsewhere);
    games_->Kept().Release();
    view_->SetQuiet(false);
    SyncMenu();
    view_->Paint();
}

// The shown network game, ended at its host, gives way to the next.
void TGubraForm::EndShownGameQuietly() {
    // Ending the game may lead to GameOver like any other end; while quiet it neither counts the
    // game nor shows results.
    view_->SetQuiet(true);
    flow_.MMUkoncitHraClick(true);
    view_->SetQuiet(false);
}

// Here a preview of 0, the board before the first move, counts as viewing, and -1 means none. The
// status line follows each title, as both name the same player.
void TGubraForm::UpdateTitle() {
    const int p = ShownPlayer();
    setWindowTitle(view_->Previewed() >= 0
                       ? ViewingTitleText(view_->Previewed(), int(flow_.History.size()))
                       : TitleText(p, QString::fromStdString(flow_.PlayerName(p))));
    UpdateStatus();
}

// Gives 0, nobody, for a joined game whose host has ended it or whose connection is lost, although
// the flow still holds a player to move. The title and the status line then name no one whose move
// would be waited for.
int TGubraForm::ShownPlayer() const {
    if (!room_) return flow_.TitlePlayer();
    const NetworkGame* network = room_->Network();
    const bool stopped = room_->NetworkGameShown() && network && !room_->HostingNow() &&
                         (network->HostEnded() || !network->Connected());
    return stopped ? 0 : flow_.TitlePlayer();
}

// In a game on this computer the flow alone decides. In a network game the room must also have
// given the turn, so a player cannot move while that is still open.
bool TGubraForm::MayMove() const {
    if (!flow_.InputAllowed() || !room_->NetworkGameShown()) return flow_.InputAllowed();
    return room_->TurnGiven();
}

void TGubraForm::closeEvent(QCloseEvent* event) {
    if (!flow_.FormCloseQuery()) {
        event->ignore();
        return;
    }
    // The game in progress stays kept, also a network game ended below.
    flow_.StopListening(games_->Kept());
    // A network game ends here first, so that nothing of it moves or asks
    // while the others are told.
    if (room_->NetworkGameShown() && flow_.GameRunning()) EndShownGameQuietly();
    // Both searches are stopped before the room closes, so that neither brings a move or a hint
    // into a window that is going away.
    thinker_->Stop();
    hintThinker_->Stop();
    room_->Close();
    settings_->StoreAtExit();
    event->accept();
}

} // namespace gubra
