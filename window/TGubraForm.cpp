#include "TGubraForm.h"

#include "Autosave.h"
#include "ChatPanel.h"
#include "HostedGame.h"
#include "KeyMap.h"
#include "Language.h"
#include "LanguageView.h"
#include "Languages.h"
#include "MovesPanel.h"
#include "NetworkGame.h"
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

// The client area: shows the window image and passes on presses and keys.
class BoardArea : public QWidget {
  public:
    BoardArea(TGubraForm& form, const Canvas& image, int size)
        : QWidget(&form), form_(form), image_(image), size_(size) {
        setObjectName(QStringLiteral("BoardArea"));
        setFixedSize(size, size);
        setFocusPolicy(Qt::StrongFocus);
        // Every paint covers the whole area, so nothing is erased first.
        setAttribute(Qt::WA_OpaquePaintEvent);
        setAttribute(Qt::WA_NoSystemBackground);
    }

    // Where the board stands in a larger, resizable area: centred.
    void SetOffset(QPoint offset) {
        offset_ = offset;
        update();
    }
    // The board's size on screen; the image may have more pixels, drawn at
    // the screen's device pixel ratio.
    void SetBoardSize(int size) {
        size_ = size;
        update();
    }
    // Brings the screen up to date, now, where the image changed (in the
    // image's pixels).
    void ShowChanges(const std::vector<PixelRect>& changes) {
        const double f = double(image_.Width()) / size_;
        QRegion region;
        for (const PixelRect& r : changes) {
            const int left = int(std::floor(r.Left / f)), top = int(std::floor(r.Top / f));
            const int right = int(std::ceil(r.Right / f)), bottom = int(std::ceil(r.Bottom / f));
            region += QRect(left, top, right - left, bottom - top).translated(offset_);
        }
        if (region.isEmpty()) return;
        // Within the window's own resize the board is painted with the rest:
        // a paint now would put the window on the screen before the panels
        // beside the board are painted at their new places, and leave them
        // unpainted there.
        if (resizing_)
            update(region);
        else
            repaint(region);
    }

  protected:
    void paintEvent(QPaintEvent* event) override {
        QPainter p(this);
        const QRect board(offset_, QSize(size_, size_));
        if (!board.contains(event->rect()))
            p.fillRect(event->rect(), palette().color(QPalette::Window));
        const QRect part = event->rect() & board;
        if (part.isEmpty()) return;
        if (image_.Width() == size_) {
            p.drawImage(part, image_.Image(), part.translated(-offset_));
            return;
        }
        const double f = double(image_.Width()) / size_;
        const QRectF from = QRectF(part.translated(-offset_));
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawImage(QRectF(part), image_.Image(),
                    QRectF(from.x() * f, from.y() * f, from.width() * f, from.height() * f));
    }
    void mousePressEvent(QMouseEvent* event) override {
        const QPointF at = event->position() - QPointF(offset_);
        if (at.x() < 0 || at.y() < 0 || at.x() >= size_ || at.y() >= size_) return;
        const double f = double(image_.Width()) / size_;
        form_.BoardMousePress(int(at.x() * f), int(at.y() * f));
    }
    void resizeEvent(QResizeEvent* event) override {
        QWidget::resizeEvent(event);
        resizing_ = true;
        form_.BoardResized();
        resizing_ = false;
    }
    void keyPressEvent(QKeyEvent* event) override {
#ifdef Q_OS_WIN
        // Windows hands over the virtual-key code itself.
        form_.BoardVirtualKey(static_cast<std::uint16_t>(event->nativeVirtualKey()));
#else
        form_.BoardVirtualKey(
            VirtualKeyFromQt(event->key(), event->modifiers().testFlag(Qt::KeypadModifier)));
#endif
    }

  private:
    TGubraForm& form_;
    const Canvas& image_;
    int size_;
    QPoint offset_;
    bool resizing_ = false;
};

TGubraForm::TGubraForm(MessageBoxes& boxes, ColourPicker& picker, GubraFormOptions options)
    : boxes_(boxes), options_(options), flow_(*this) {
    flow_.Computer().ThinkWith([this] { return HoldComputerMove(); });
    flow_.People().DecideElsewhere([this] { return networkGame_; },
                                   [this](int p, const MoveRecord& m) { HandOverMove(p, m); });
    setObjectName(QStringLiteral("GubraForm"));
    setWindowTitle(TitleText(0, {}));
    setWindowIcon(QIcon(QStringLiteral(":/MAINICON.ico")));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);

    lang_ = new LanguageView(*this, boxes_, flow_, options_.language);
    lang_->hooks = {[this] { return networkGame_; }, [this] { RetranslateMenus(); },
                    [this] { Retranslate(); }};
    games_ = new SavedGamesView(*this, boxes_, flow_, options_.autosaveFile);
    games_->hooks = {
        [this] { return HostingNow(); },
        [this] { return networkGame_ || HostingNow(); },
        [this] { LeaveFinishedNetworkGame(); },
        [this] { CloseResults(); },
        [this](const GameFile& game) { ShowGame(game); },
        [this](const GameFile& game, const KeptHost& kept) { return HostsAgain(game, kept); },
        [this](const GameFile& game, const KeptJoin& kept) { JoinsAgain(game, kept); },
        [this](const QString& text) { ShowNote(text); },
        [this] {
            SyncMenu();
            activateWindow();
            Board()->setFocus();
        }};
    settings_ = new SettingsKeeper(*this, boxes_, flow_, options_.settingsFile);
    settings_->hooks = {
        [this] { return OwnSettings(); }, [this] { return lang_->Shown(); },
        [this] { lang_->LocaliseStandardNames(); },
        [this](QSettings& settings) {
            // The dialogs' fields as this run left them; a
            // dialog not used keeps what was stored.
            bool ok = true;
            if (network_ && !network_->LastRequest().host.isEmpty())
                ok = StoreJoin(settings, network_->LastRequest()) && ok;
            if (ServerDialog* server = tables_->Dialog())
                ok = StoreServerName(settings, server->NameField()->text().trimmed()) && ok;
            return ok;
        }};
    welcome_ = new WelcomeView(*this, flow_, *settings_, *games_);
    welcome_->hooks = {[this](MenuItem item) { return Action(item); },
                       [this](Strength s) -> QAction* {
                           for (const auto& [action, strength] : strengthActions_)
                               if (strength == s) return action;
                           return nullptr;
                       },
                       [this] { return HostingNow() || networkGame_; },
                       [this] {
                           activateWindow();
                           Board()->setFocus();
                       }};
    // The menu bar first: its height counts when the scale must fit the screen.
    CreateMenus();
    const int frame = style()->pixelMetric(QStyle::PM_DefaultFrameWidth) * 2;
    const int title = style()->pixelMetric(QStyle::PM_TitleBarHeight);
    frameExtra_ = QSize(frame, frame + title);
    fixedScale_ =
        ScaleForScreen(options_.screenWidth, options_.availableWidth, options_.availableHeight,
                       frame, frame + title + menuBar()->sizeHint().height());
    logicalScale_ = fixedScale_;
    // Pictures and the board image, in the order a new window needs them.
    picture_ = std::make_unique<BoardPicture>(fixedScale_, flow_.Tahy, flow_.Tag);
    imagesLoaded_ = picture_->LoadImages();
    const int size = fixedScale_.ClientSize();
    window_ = Canvas(size, size);
    // The board, and below it the status line when it is asked for.
    auto* central = new QWidget(this);
    auto* column = new QVBoxLayout(central);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    board_ = new BoardArea(*this, window_, size);
    status_ = new StatusLine(central);
    status_->hide();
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
    boardRow_->addWidget(board_, 1);
    column->addLayout(boardRow_, 1);
    column->addWidget(status_);
    column->addWidget(note_);
    setCentralWidget(central);
    layout()->setSizeConstraint(QLayout::SetFixedSize);

    thinker_ = new ComputerThinker(this);
    hintThinker_ = new ComputerThinker(this);
    barvy_ = new TBarvyForm(picker, this);
    jmena_ = new TJmenaForm(*barvy_, this);
    // What a dialog's OK confirms becomes the settings.
    connect(barvy_, &QDialog::accepted, this, [this] {
        std::array<Colour, 5> colours{};
        for (int n = 1; n <= 4; ++n) colours[std::size_t(n)] = barvy_->FillColour(n);
        flow_.SetColours(colours);
    });
    connect(jmena_, &QDialog::accepted, this, [this] {
        std::array<std::string, 5> names{};
        for (int n = 1; n <= 4; ++n) names[std::size_t(n)] = barvy_->LabelCaption(n).toStdString();
        flow_.SetNames(names);
    });
    Autosave& kept = games_->Kept();
    kept.changed = [this] { MenuChanged(MenuItem::MMPokracovat); };
    kept.hosting = [this] { return GameBegins(); };
    kept.joined = [this] { return JoinKept(); };
    flow_.Listen(kept);
    statistics_ = new StatisticsView(*this, boxes_, flow_, options_.statisticsFile);
    sounds_ = std::make_unique<GameSounds>(
        flow_, [this] { return flow_.Settings().sounds && !quiet_; },
        [this] {
            if (!quiet_) QApplication::alert(this);
        });
    flow_.Listen(*sounds_);
    moveList_ = new MovesPanel(
        flow_, [this](int p) { return QColor::fromRgb(ToQRgb(PlayerColour(p))); }, this);
    moveList_->hide();
    connect(moveList_, &MovesPanel::previewAsked, this, [this](int moves) { ShowPreview(moves); });
    panels_ = new SidePanels(*this, *moveList_);
    panels_->hooks = {[this] {
                          QList<QDockWidget*> panels{moveList_};
                          if (chat_ && chat_->Panel()) panels << chat_->Panel();
                          return panels;
                      },
                      [this] {
                          QList<QWidget*> dialogs;
                          if (tables_->Dialog()) dialogs << tables_->Dialog();
                          if (hostDialog_) dialogs << hostDialog_;
                          return dialogs;
                      },
                      [this] { return resizable_; },
                      [this] { return Board()->width() - logicalScale_.ClientSize(); }};
    connect(moveList_, &MovesPanel::widthWanted, this, [this] { panels_->FitDockedList(); });
    tables_ = new ServerTablesView(*this, boxes_, flow_, *settings_, *panels_,
                                   options_.rejoinPausesMs, options_.lobbyRefreshMs);
    tables_->hooks = {[this] { return OwnSettings(); },
                      [this] { return network_ && network_->Rejoining(); },
                      [this](const QString& host, quint16 port) {
                          if (!network_ || !network_->Connected() || !network_->Playing())
                              return QString();
                          const JoinRequest& at = network_->LastRequest();
                          return at.host == host && at.port == port ? at.code : QString();
                      },
                      [this] { return HostingNow(); },
                      [this](const JoinRequest& request) { JoinNetworkGame(request); },
                      [this](const QString& text) { ShowNote(text); },
                      [this](const GameFile& game) {
                          if (flow_.GameRunning() || HostingNow()) return;
                          CloseResults();
                          LeaveFinishedNetworkGame();
                          ShowGame(game);
                      }};
    chat_ = new TableChat(*this, flow_, *panels_, *moveList_);
    chat_->hooks = {[this] { return networkGame_; },
                    [this](int p) { return QString::fromStdString(flow_.PlayerName(p)); },
                    [this](int p) { return QColor::fromRgb(ToQRgb(PlayerColour(p))); },
                    [this] { return HostingNow() || (network_ && network_->Chatting()); },
                    [this](const QString& text) {
                        if (HostingNow())
                            hosted_->Say(text);
                        else if (network_ && network_->Chatting())
                            network_->Say(text);
                    },
                    [this] {
                        if (network_) network_->AskRematch();
                    },
                    [this](const QString& text) { ShowNote(text); },
                    [this] { HideNote(); },
                    [this] { return QSize(260, std::max(160, Board()->height() / 2)); }};
    flow_.Listen(*moveList_);
    flow_.MMNactiStandardClick();
    settings_->Load();
    SyncMenu();
    Paint();
    board_->setFocus();

    adjustSize();
    // The stored size last: the layout above would shrink it again.
    ApplyStoredSize();
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - frameGeometry().center() + pos());
}

TGubraForm::~TGubraForm() {
    // The host's sockets outlive the autosave: nothing of theirs keeps it now.
    if (hosted_) hosted_->seatsChanged = nullptr;
    flow_.StopListening(games_->Kept());
    flow_.StopListening(*sounds_);
    flow_.StopListening(*moveList_);
}

GubraFormOptions OptionsForScreen(GubraFormOptions options) {
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        options.screenWidth = screen->geometry().width();
        options.availableWidth = screen->availableGeometry().width();
        options.availableHeight = screen->availableGeometry().height();
    }
    return options;
}

QWidget* TGubraForm::Board() const {
    return board_;
}

void TGubraForm::SyncMenu() {
    shownMenu_ = MenuState::Of(flow_);
    for (std::size_t i = 0; i < actions_.size(); ++i) MenuChanged(MenuItem(i));
    // The seats offered for hosting follow the board and the players.
    if (hostDialog_ && !HostingNow()) hostDialog_->Propose(hostDialog_->Request(), ProposedSeats());
}

void TGubraForm::StateChanged() {
    const MenuState now = MenuState::Of(flow_);
    const std::vector<MenuItem> changed = now.Changes(shownMenu_);
    shownMenu_ = now;
    for (MenuItem item : changed) MenuChanged(item);
}

void TGubraForm::MenuChanged(MenuItem item) {
    // Joining and hosting start a game: offered when a new game is. The
    // host's dialog stays at hand while he hosts, and nothing else opens.
    if (item == MenuItem::MMNastaveni) welcome_->Update();
    if (item == MenuItem::MMNovaHra || item == MenuItem::MMPripojitSe ||
        item == MenuItem::MMZalozitHru || item == MenuItem::MMPokracovat) {
        const bool fresh = shownMenu_.Enabled(MenuItem::MMNovaHra);
        if (QAction* resume = actions_[std::size_t(MenuItem::MMPokracovat)])
            resume->setEnabled(fresh && !HostingNow() && games_->Kept().Exists());
        welcome_->Update();
        if (QAction* join = actions_[std::size_t(MenuItem::MMPripojitSe)])
            join->setEnabled(fresh && !HostingNow());
        if (QAction* host = actions_[std::size_t(MenuItem::MMZalozitHru)])
            host->setEnabled(fresh || HostingNow());
        if (ServerDialog* server = tables_ ? tables_->Dialog() : nullptr)
            server->SetCanPlay(fresh && !HostingNow());
        if (item != MenuItem::MMNovaHra) return;
    }
    QAction* a = actions_[std::size_t(item)];
    if (!a) return;
    a->setEnabled(shownMenu_.Enabled(item) && !(item == MenuItem::MMOtevritHru && HostingNow()));
    if (a->isCheckable()) a->setChecked(shownMenu_.Checked(item));
    if (item == MenuItem::MMSila)
        for (const auto& [action, strength] : strengthActions_)
            action->setChecked(strength == flow_.ChosenStrength());
}

void TGubraForm::MMZpetTahClick() {
    // Take-back waits while computers are still moving.
    if (!flow_.HumanToMove()) return;
    ShowPreview(-1); // it works on the game itself
    flow_.MMZpetTahClick();
    // The line of the move taken back goes with it, and so do the marks of
    // a selection the take-back ended.
    if (flow_.Settings().lastMove)
        Paint();
    else
        UpdateTargetMarks();
}

void TGubraForm::MMVpredTahClick() {
    if (!flow_.HumanToMove()) return;
    ShowPreview(-1);
    flow_.MMVpredTahClick();
    Paint();
}

void TGubraForm::MoveMade(int player, const MoveRecord&) {
    lines_.Moved(flow_, player);
    // The next move brings the game's own board back.
    if (previewing_ >= 0) {
        previewing_ = -1;
        moveList_->Mark(0);
        if (!quiet_) Paint();
        if (!quiet_) UpdateTitle();
    }
    if (!quiet_) UpdateStatus();
    if (!quiet_ && (flow_.Settings().lastMove || !shownHint_.empty())) Paint();
}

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
    if (networkGame_ && KindOf(message.what) == MessageKind::Information) {
        ShowNote(MessageText(message));
        return MessageButton::OK;
    }
    boxUp_ = message.what;
    UpdateStatus();
    const MessageButton answer = boxes_.Show(KindOf(message.what), MessageText(message), this);
    boxUp_.reset();
    UpdateStatus();
    return answer;
}

void TGubraForm::SetCursorShape(CursorShape shape) {
    switch (shape) {
    case CursorShape::Arrow:
        board_->setCursor(Qt::ArrowCursor);
        break;
    case CursorShape::PointingHand:
        board_->setCursor(Qt::PointingHandCursor);
        break;
    case CursorShape::CrossHair:
        board_->setCursor(Qt::CrossCursor);
        break;
    }
}

void TGubraForm::ShowBoard() {
    // While quiet or hidden the changes wait for the next time: dropping them
    // would leave the screen showing what the image no longer holds.
    if (quiet_ || !board_->isVisible()) return;
    board_->ShowChanges(picture_->TakeWindowChanges());
}

void TGubraForm::DrawCell(int x, int y, Surface surface, int player) {
    if (surface == Surface::BoardImage) {
        picture_->DrawCell(x, y, picture_->BoardBitmap, player);
        return;
    }
    if (quiet_) return;
    picture_->DrawCell(x, y, window_, player);
    ShowBoard();
}

void TGubraForm::DrawSelectionMark(int x, int y) {
    lines_.Selected({x, y});
    picture_->DrawSelectionMark(window_, x, y);
    ShowBoard();
}

void TGubraForm::Paint() {
    if (previewing_ >= 0) {
        DrawPreview();
        return;
    }
    if (finalShown_ && !flow_.GameRunning()) {
        // The game that ended stays on the board while its results are shown.
        picture_->PaintFinal(window_);
        ShowBoard();
        return;
    }
    PaintWithTargets(ShownTargets());
}

void TGubraForm::UpdateStatus() {
    // A table's clocks need a place to be seen, the setting or not.
    const bool shown = flow_.Settings().statusLine || !ClocksText().isEmpty();
    status_->setVisible(shown);
    if (!shown) return;
    StatusLine::Content c;
    const int p = ShownPlayer();
    // A place or a resignation told in a box: nobody moves, the computers
    // included, until it closes; only a box that ends the game ends it.
    if (boxUp_ && flow_.GameRunning() && KindOf(*boxUp_) == MessageKind::Information) {
        const bool over =
            *boxUp_ == Say::PlaceTakenGameOver ||
            (*boxUp_ == Say::ComputerResigned && flow_.OutCount() + 1 >= flow_.Tahy.PlayerCount);
        c.player = StatusBoxText(over);
        c.places = StatusPlacesText(PlacesSoFar());
        c.clocks = ClocksText();
    } else if (previewing_ > 0 && std::size_t(previewing_) <= flow_.History.size()) {
        // A past position: who made the move shown, and which move it is.
        const int mover = flow_.History[std::size_t(previewing_ - 1)].player;
        c.swatch = true;
        c.colour = QColor::fromRgb(ToQRgb(PlayerColour(mover)));
        c.player = QString::fromStdString(flow_.PlayerName(mover));
        c.move = ViewingText(previewing_, int(flow_.History.size()));
        // A past board stops no clock: his time is still seen running.
        c.clocks = ClocksText();
    } else if (!flow_.GameRunning() || p == 0) {
        c.player = StatusIdleText();
    } else {
        c.swatch = true;
        c.colour = QColor::fromRgb(ToQRgb(PlayerColour(p)));
        // A person at another computer of a network game is no computer.
        const bool computer = flow_.Kind(p) == SeatKind::Computer;
        c.player = StatusPlayerText(QString::fromStdString(flow_.PlayerName(p)), computer);
        c.move = StatusMoveText(int(flow_.History.size()) + 1);
        c.places = StatusPlacesText(PlacesSoFar());
        c.clocks = ClocksText();
    }
    status_->Show(c);
}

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
                                          : picture_->LastBoard() == 2;
    return star ? picture_->StarColours[std::size_t(p >= 1 && p <= 3 ? p : 0)]
                : flow_.Settings().colours[std::size_t(p)];
}

void TGubraForm::GameOver() {
    // Ended by itself: every seat finished or resigned (not a game at its
    // limit, ended for a fault or given way to the host's next one). A
    // watcher played none of it.
    const bool watched = networkGame_ && !HostingNow() && network_ && network_->Watching();
    if (!quiet_ && flow_.GameOver() && !watched) {
        const bool joined = networkGame_ && network_ && !HostingNow();
        if (joined)
            statistics_->CountFinishedGame([this](int p) { return network_->StoodInThisGame(p); });
        else
            statistics_->CountFinishedGame();
    }
    ShowResults();
    // The host's names and colours have been shown with the results.
    EndNetworkGame(false);
}

void TGubraForm::ShowResults() {
    if (!flow_.Settings().results || quiet_) return;
    std::vector<ResultsWindow::Row> rows;
    for (const TurnFlow::SeatResult& r : flow_.Results())
        rows.push_back({r.place, QString::fromStdString(flow_.PlayerName(r.player)),
                        QColor::fromRgb(ToQRgb(PlayerColour(r.player))), r.moves, r.resigned,
                        r.player});
    if (!results_) {
        results_ = new ResultsWindow(this);
        connect(results_, &QDialog::finished, this, [this] { CloseResults(); });
    }
    finalShown_ = true;
    Paint();
    const bool placed = results_->isVisible();
    results_->SetRows(std::move(rows));
    if (!placed) PlaceBeside(*this, *results_);
    results_->show();
    results_->raise();
}

void TGubraForm::CloseResults() {
    if (!finalShown_) return;
    finalShown_ = false;
    if (results_ && results_->isVisible()) results_->hide();
    Paint();
}

std::vector<CellPos> TGubraForm::ShownTargets() const {
    if (!flow_.Settings().possibleMoves) return {};
    return flow_.PossibleMoves();
}

void TGubraForm::PaintWithTargets(std::vector<CellPos> targets) {
    Marks marks{flow_.Entry.SelX,
                flow_.Entry.SelY,
                flow_.Entry.CursorX,
                flow_.Entry.CursorY,
                flow_.Entry.CursorShown != 0,
                std::move(targets),
                {},
                0,
                lines_.Hint(flow_)};
    if (flow_.Settings().lastMove) {
        marks.Path = lines_.LastPath(flow_);
        marks.PathPlayer = lines_.LastPlayer();
    }
    shownTargets_ = marks.Targets;
    shownHint_ = marks.Hint;
    picture_->Paint(window_, marks);
    ShowBoard();
}

void TGubraForm::UpdateTargetMarks() {
    std::vector<CellPos> targets = ShownTargets();
    if (targets != shownTargets_ || lines_.Hint(flow_) != shownHint_)
        PaintWithTargets(std::move(targets));
}

// "Poradit tah": Mistr's move for the person to move, found off the
// window's thread; an answer that comes after the position changed is
// dropped.
void TGubraForm::MMPoraditTahClick() {
    if (!flow_.InputAllowed()) return;
    const std::uint8_t p = flow_.Tahy.CurrentPlayer;
    const std::pair<std::uint64_t, std::size_t> asked{flow_.GameNumber(), flow_.History.size()};
    // A hint never takes the last resort: it knows no stall.
    hintThinker_->Start(
        flow_.SearchPosition(), Strength::Mistr, flow_.LastSearchMove(p), 0,
        [this, asked](SearchMove m) {
            if (asked != std::pair{flow_.GameNumber(), flow_.History.size()}) return;
            lines_.ShowHint(flow_, ToMoveRecord(m));
            Paint();
        },
        false);
}

void TGubraForm::RecolourPieces() {
    for (int n = 1; n <= 4; ++n)
        picture_->RecolourPiece(flow_.Settings().colours[std::size_t(n)], n);
}

// ---- any size ----

void TGubraForm::ApplyResizable() {
    const bool on = flow_.Settings().resizable;
    if (on == resizable_) return;
    resizable_ = on;
    const bool shown = isVisible();
    Qt::WindowFlags flags = windowFlags();
    flags.setFlag(Qt::WindowMaximizeButtonHint, on);
    setWindowFlags(flags);
    if (on) {
        layout()->setSizeConstraint(QLayout::SetDefaultConstraint);
        board_->setMinimumSize(16 * MinCellSize, 16 * MinCellSize);
        board_->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        setMinimumSize(0, 0);
        setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        ApplyStoredSize();
    } else {
        // The specified window again, at the scale of the screen.
        board_->setFixedSize(fixedScale_.ClientSize(), fixedScale_.ClientSize());
        board_->SetOffset({});
        layout()->setSizeConstraint(QLayout::SetFixedSize);
        Rescale(fixedScale_);
        adjustSize();
    }
    UpdateNoteLine();
    ApplyMoveList();
    if (chat_) chat_->Apply();
    if (shown) show();
}

void TGubraForm::ApplyMoveList() {
    if (!moveList_) return;
    if (!flow_.Settings().moveList) {
        moveList_->hide();
        ShowPreview(-1);
        return;
    }
    panels_->ShowBeside(*moveList_, QSize(260, Board()->height()));
}

void TGubraForm::ShowPreview(int moves) {
    // A game that has ended shows its final position only as a row chosen.
    const std::size_t last = flow_.History.size() - (flow_.GameRunning() ? 1 : 0);
    if (moves < 0 || flow_.History.empty() || std::size_t(moves) > last) {
        if (previewing_ < 0) return;
        previewing_ = -1;
        moveList_->Mark(0);
        Paint();
        UpdateTitle();
        return;
    }
    previewing_ = moves;
    Paint();
    UpdateTitle();
}

void TGubraForm::DrawPreview() {
    // The game listed, not the board the menu sets up now nor the picture's
    // last, which a new scale after the game no longer knows.
    const int board = moveList_->GameBoard();
    if (board == 0) return;
    DrawnPosition position{board, moveList_->GamePlayers(), flow_.Settings().colours,
                           flow_.OwnersAfter(std::size_t(previewing_), moveList_->GamePlayers())};
    const BoardImages images = BoardPicture::DrawPosition(Scale(), ShownLook(), position);
    window_.CopyFrom(images.board);
    board_->update();
}

void TGubraForm::ApplyStoredSize() {
    const GameSettings& s = flow_.Settings();
    if (!resizable_) return;
    if (s.windowWidth <= 0 || s.windowHeight <= 0) {
        // None stored yet: a new window opens with the board at the fixed
        // window's scale, not at the smallest the layout allows.
        if (!isVisible()) {
            board_->setMinimumSize(fixedScale_.ClientSize(), fixedScale_.ClientSize());
            adjustSize();
            board_->setMinimumSize(16 * MinCellSize, 16 * MinCellSize);
        }
        return;
    }
    QSize size(s.windowWidth, s.windowHeight);
    if (QScreen* on = screen()) {
        // Until the window is shown its frame is the style's estimate.
        const QSize frame = isVisible() ? frameGeometry().size() - geometry().size() : frameExtra_;
        size = size.boundedTo(on->availableGeometry().size() - frame);
    }
    resize(size.expandedTo(minimumSizeHint()));
}

void TGubraForm::moveEvent(QMoveEvent* event) {
    QMainWindow::moveEvent(event);
    FitFrameOnce();
}

void TGubraForm::FitFrameOnce() {
    const QRect frame = frameGeometry();
    if (framed_ || !isVisible() || frame == geometry()) return;
    framed_ = true;
    const QScreen* on = screen();
    if (!on || isMaximized() || isFullScreen()) return;
    const QRect area = on->availableGeometry();
    if (area.contains(frame)) return;
    const QSize extra = frame.size() - size();
    if (resizable_) resize(size().boundedTo(area.size() - extra).expandedTo(minimumSize()));
    const QSize outer = size() + extra;
    move(std::clamp(frame.left(), area.left(),
                    std::max(area.left(), area.right() + 1 - outer.width())),
         std::clamp(frame.top(), area.top(),
                    std::max(area.top(), area.bottom() + 1 - outer.height())));
}

void TGubraForm::BoardResized() {
    if (!resizable_) {
        ApplyLook(); // the window may have moved to a screen of another pixel ratio
        return;
    }
    const ScaleSet s = ScaleToFit(board_->width(), board_->height());
    if (s.CellSize != logicalScale_.CellSize || DrawingScale(s).CellSize != Scale().CellSize)
        Rescale(s);
    const int size = s.ClientSize();
    board_->SetOffset(
        {std::max(0, (board_->width() - size) / 2), std::max(0, (board_->height() - size) / 2)});
    if (!isMaximized()) flow_.SetWindowSize(width(), height());
}

PieceLook TGubraForm::ShownLook() const {
    return flow_.Settings().clearPieces ? PieceLook::Clear : PieceLook::Standard;
}

// The clear look is drawn at the screen's own pixels; the specified look
// keeps the specified pixels, enlarged where the screen has more.
ScaleSet TGubraForm::DrawingScale(const ScaleSet& logical) const {
    const double ratio = devicePixelRatioF();
    if (ShownLook() != PieceLook::Clear || ratio <= 1.0) return logical;
    return ScaleForCellSize(2 * Round(logical.CellSize * ratio / 2));
}

void TGubraForm::ApplyLook() {
    if (picture_->Look() != ShownLook() || DrawingScale(logicalScale_).CellSize != Scale().CellSize)
        Rescale(logicalScale_);
}

void TGubraForm::Rescale(const ScaleSet& scale) {
    const int board = flow_.GameRunning() ? int(flow_.Tag)
                      : finalShown_       ? picture_->LastBoard()
                                          : 0;
    logicalScale_ = scale;
    auto old = std::move(picture_);
    picture_ =
        std::make_unique<BoardPicture>(DrawingScale(scale), flow_.Tahy, flow_.Tag, ShownLook());
    imagesLoaded_ = picture_->LoadImages();
    RecolourPieces();
    window_ = Canvas(Scale().ClientSize(), Scale().ClientSize());
    board_->SetBoardSize(scale.ClientSize());
    ++boardRequest_;
    boardPending_ = board != 0;
    if (board) {
        // The old board stands in until the new one is drawn off this thread:
        // at the largest scales that takes a good part of a second.
        picture_->StandIn(*old);
        DrawnPosition position{board, flow_.Tahy.PlayerCount, flow_.Settings().colours,
                               PieceOwners(flow_.Tahy)};
        renderer_.Draw({boardRequest_, flow_.GameNumber(), Scale(), ShownLook(), position},
                       [this](const BoardRenderer::Job& job, BoardImages images) {
                           BoardDrawn(job, std::move(images));
                       });
    }
    Paint();
}

void TGubraForm::BoardDrawn(const BoardRenderer::Job& job, BoardImages images) {
    if (job.request != boardRequest_) return; // another scale or look since
    boardPending_ = false;
    // A new game has laid out its own board at this scale meanwhile.
    if (job.game != flow_.GameNumber()) return;
    picture_->AdoptBoard(std::move(images));
    // Moves made meanwhile.
    const Grid<std::uint8_t> now = PieceOwners(flow_.Tahy);
    for (int x = 1; x <= flow_.Tahy.BoardWidth; ++x)
        for (int y = 1; y <= flow_.Tahy.BoardHeight; ++y)
            if (now[x][y] != job.position.owner[x][y]) {
                picture_->DrawCell(x, y, picture_->BoardBitmap, 0);
                if (now[x][y]) picture_->DrawCell(x, y, picture_->BoardBitmap, now[x][y]);
            }
    Paint();
}

// The dialogs show the settings as they are now, in the language chosen.
void TGubraForm::SettingsChanged() {
    for (int n = 1; n <= 4; ++n) {
        barvy_->SetColour(n, flow_.Settings().colours[std::size_t(n)]);
        barvy_->SetLabelCaption(n, QString::fromStdString(flow_.PlayerName(n)));
    }
    lang_->Apply();
    UpdateStatus();
    ApplyResizable();
    ApplyLook();
    ApplyMoveList();
}

void TGubraForm::Retranslate() {
    RetranslateMenus();
    UpdateTitle();
    lang_->ReloadHelp();
}

void TGubraForm::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) Retranslate();
    QMainWindow::changeEvent(event);
}

void TGubraForm::ShowHelp() {
    lang_->ShowHelp();
}

void TGubraForm::ShowGame(const GameFile& game, const std::array<bool, 5>& elsewhere) {
    quiet_ = true;
    games_->Kept().Hold();
    ReplayGame(flow_, game, elsewhere);
    games_->Kept().Release();
    quiet_ = false;
    SyncMenu();
    Paint();
}

// The table's chat hears the room's news.
void TGubraForm::ChatSaid(const QString& who, const QString& text) {
    chat_->Said(who, text);
}

void TGubraForm::WatcherCame(int number, const QString& name) {
    chat_->WatcherCame(number, name);
}

void TGubraForm::TableUnsaved() {
    chat_->Unsaved();
}

void TGubraForm::RematchOffered(bool offered, bool agree) {
    chat_->RematchOffered(offered, agree);
}

void TGubraForm::RematchAgreed(int seat) {
    chat_->RematchAgreed(seat);
}

void TGubraForm::RematchBegan() {
    chat_->RematchBegan();
}

void TGubraForm::TableOpened(const QString& code) {
    tables_->TableOpened(code);
}

void TGubraForm::ShowTitle(int, const std::string&) {
    UpdateTitle();
}

void TGubraForm::UpdateTitle() {
    const int p = ShownPlayer();
    setWindowTitle(previewing_ >= 0 ? ViewingTitleText(previewing_, int(flow_.History.size()))
                                    : TitleText(p, QString::fromStdString(flow_.PlayerName(p))));
    UpdateStatus();
}

int TGubraForm::ShownPlayer() const {
    const bool stopped = networkGame_ && network_ && !HostingNow() &&
                         (network_->HostEnded() || !network_->Connected());
    return stopped ? 0 : flow_.TitlePlayer();
}

bool TGubraForm::MayMove() const {
    if (!flow_.InputAllowed() || !networkGame_) return flow_.InputAllowed();
    // A person at the host moves once the session has told his turn.
    if (HostingNow()) return TurnTold();
    return !network_ || network_->TurnGiven();
}

void TGubraForm::BoardMousePress(int x, int y) {
    if (previewing_ >= 0) return; // a past position takes no moves
    // While the host's computer plays his seat, a click says he is back.
    if (networkGame_ && network_ && !HostingNow() && network_->StoodInHere())
        return network_->ComeBack();
    if (networkGame_ && !MayMove()) return;
    const CellXY cell = CellAtPixel(Scale(), int(flow_.Tag), x, y);
    flow_.Entry.PressCell(cell.x, cell.y);
    UpdateTargetMarks();
}

void TGubraForm::BoardVirtualKey(std::uint16_t key) {
    if (previewing_ >= 0) return;
    if (networkGame_ && network_ && !HostingNow() && network_->StoodInHere())
        return network_->ComeBack();
    if (networkGame_ && !MayMove()) return;
    flow_.Entry.FormKeyDown(key);
    UpdateTargetMarks();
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
    if (networkGame_ && flow_.GameRunning()) EndShownGameQuietly();
    thinker_->Stop();
    hintThinker_->Stop();
    if (network_) network_->Leave();
    if (HostingNow()) hosted_->Quit();
    settings_->StoreAtExit();
    event->accept();
}

} // namespace gubra
