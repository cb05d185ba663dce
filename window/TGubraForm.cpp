#include "TGubraForm.h"

#include "KeyMap.h"
#include "Texts.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLayout>
#include <QMenuBar>
#include <QPainter>
#include <QScreen>
#include <QStyle>
#include <QTimer>

#include <algorithm>
#include <tuple>

namespace gubra {

// The client area: shows the window image and passes on presses and keys.
class BoardArea : public QWidget {
  public:
    BoardArea(TGubraForm& form, const Canvas& image, int size)
        : QWidget(&form), form_(form), image_(image) {
        setObjectName(QStringLiteral("BoardArea"));
        setFixedSize(size, size);
        setFocusPolicy(Qt::StrongFocus);
        // Every paint covers the whole area, so nothing is erased first.
        setAttribute(Qt::WA_OpaquePaintEvent);
        setAttribute(Qt::WA_NoSystemBackground);
    }

  protected:
    void paintEvent(QPaintEvent* event) override {
        QPainter p(this);
        p.drawImage(event->rect(), image_.Image(), event->rect());
    }
    void mousePressEvent(QMouseEvent* event) override {
        const QPoint at = event->position().toPoint();
        form_.BoardMousePress(at.x(), at.y());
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
};

TGubraForm::TGubraForm(MessageBoxes& boxes, ColourPicker& picker, GubraFormOptions options)
    : boxes_(boxes), options_(options), flow_(*this) {
    setObjectName(QStringLiteral("GubraForm"));
    setWindowTitle(QStringLiteral("Gubra - Preview"));
    setWindowIcon(QIcon(QStringLiteral(":/MAINICON.ico")));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);

    // The menu bar first: its height counts when the scale must fit the screen.
    CreateMenus();
    const int frame = style()->pixelMetric(QStyle::PM_DefaultFrameWidth) * 2;
    const int title = style()->pixelMetric(QStyle::PM_TitleBarHeight);
    flow_.Scale =
        ScaleForScreen(options_.screenWidth, options_.availableWidth, options_.availableHeight,
                       frame, frame + title + menuBar()->sizeHint().height());
    // Pictures and the board image, in the order a new window needs them.
    picture_ = std::make_unique<BoardPicture>(flow_.Scale, flow_.Tahy, flow_.Tag);
    imagesLoaded_ = picture_->LoadImages();
    const int size = flow_.Scale.ClientSize();
    window_ = Canvas(size, size);
    board_ = new BoardArea(*this, window_, size);
    setCentralWidget(board_);
    layout()->setSizeConstraint(QLayout::SetFixedSize);

    thinker_ = new ComputerThinker(this);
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
    flow_.MMNactiStandardClick();
    LoadStoredSettings();
    SyncMenu();
    Paint();
    board_->setFocus();

    adjustSize();
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - frameGeometry().center() + pos());
}

TGubraForm::~TGubraForm() = default;

GubraFormOptions OptionsForScreen(GubraFormOptions options) {
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        options.screenWidth = screen->geometry().width();
        options.availableWidth = screen->availableGeometry().width();
        options.availableHeight = screen->availableGeometry().height();
    }
    return options;
}

namespace {
QString ObjectName(MenuItem item) {
    const std::string_view name = MenuItemName(item);
    return QString::fromLatin1(name.data(), qsizetype(name.size()));
}
} // namespace

QWidget* TGubraForm::Board() const {
    return board_;
}

QAction* TGubraForm::AddAction(QMenu* menu, MenuItem item, const QString& caption,
                               const QKeySequence& shortcut) {
    auto* a = menu->addAction(caption);
    a->setObjectName(ObjectName(item));
    if (!shortcut.isEmpty()) a->setShortcut(shortcut);
    actions_[std::size_t(item)] = a;
    return a;
}

void TGubraForm::CreateMenus() {
    using MI = MenuItem;
    auto menu = [&](MI item, const QString& caption) {
        QMenu* m = menuBar()->addMenu(caption);
        m->setObjectName(ObjectName(item));
        m->menuAction()->setObjectName(m->objectName());
        actions_[std::size_t(item)] = m->menuAction();
        return m;
    };
    // A checkable item toggles itself when chosen; afterwards every item
    // shows the flow's state again, also where the flow refused the command.
    auto after = [this](auto&& f) {
        return [this, f] {
            f();
            SyncMenu();
        };
    };

    QMenu* hra = menu(MI::MMHra, QStringLiteral("&Hra"));
    connect(AddAction(hra, MI::MMNovaHra, QStringLiteral("&Nová hra"),
                      QKeySequence(Qt::CTRL | Qt::Key_N)),
            &QAction::triggered, this, after([this] { flow_.MMNovaHraClick(); }));
    connect(AddAction(hra, MI::MMUkoncitHra, QStringLiteral("&Ukončit hru"),
                      QKeySequence(Qt::CTRL | Qt::Key_U)),
            &QAction::triggered, this, after([this] {
                flow_.MMUkoncitHraClick();
                // A computer still thinking about the ended game stops now.
                if (!flow_.GameRunning()) thinker_->Stop();
            }));
    connect(AddAction(hra, MI::MMZpetTah, QStringLiteral("Tah &zpět"),
                      QKeySequence(Qt::CTRL | Qt::Key_Z)),
            &QAction::triggered, this, after([this] { MMZpetTahClick(); }));
    connect(AddAction(hra, MI::MMVpredTah, QStringLiteral("Tah &vpřed"),
                      QKeySequence(Qt::CTRL | Qt::Key_Y)),
            &QAction::triggered, this, after([this] { MMVpredTahClick(); }));
    hra->addSeparator();
    connect(AddAction(hra, MI::MMUlozitHru, QStringLiteral("U&ložit hru…"),
                      QKeySequence(Qt::CTRL | Qt::Key_S)),
            &QAction::triggered, this, after([this] { MMUlozitHruClick(); }));
    connect(AddAction(hra, MI::MMOtevritHru, QStringLiteral("&Otevřít hru…"),
                      QKeySequence(Qt::CTRL | Qt::Key_O)),
            &QAction::triggered, this, after([this] { MMOtevritHruClick(); }));
    hra->addSeparator()->setObjectName(QStringLiteral("MMHraHR"));
    connect(
        AddAction(hra, MI::MMKonec, QStringLiteral("&Konec"), QKeySequence(Qt::CTRL | Qt::Key_K)),
        &QAction::triggered, this, &QWidget::close);

    QMenu* nastaveni = menu(MI::MMNastaveni, QStringLiteral("&Nastavení"));
    // A group of radio items, each handing its own item to the flow.
    using Items = std::initializer_list<std::pair<MI, QString>>;
    auto radio = [&](QMenu* m, Items items, void (TurnFlow::*click)(MenuItem)) {
        auto* group = new QActionGroup(this);
        for (const auto& [item, caption] : items) {
            QAction* a = AddAction(m, item, caption);
            a->setCheckable(true);
            group->addAction(a);
            connect(a, &QAction::triggered, this,
                    after([this, click, item = item] { (flow_.*click)(item); }));
        }
    };
    radio(nastaveni,
          {{MI::MMDeskaCtverec, QStringLiteral("Č&tverec")},
           {MI::MMDeskaHvezda, QStringLiteral("&Hvězda")}},
          &TurnFlow::MMDeskaClick);
    nastaveni->addSeparator()->setObjectName(QStringLiteral("MMMoznostiHR1"));
    radio(nastaveni,
          {{MI::MMHraci4, QStringLiteral("&4 hráči")},
           {MI::MMHraci3, QStringLiteral("&3 hráči")},
           {MI::MMHraci2, QStringLiteral("&2 hráči")},
           {MI::MMHraci1, QStringLiteral("&1 hráč")}},
          &TurnFlow::MMHraciClick);
    nastaveni->addSeparator();
    QMenu* pocitac = nastaveni->addMenu(QStringLiteral("&Počítač hraje za"));
    pocitac->setObjectName(QStringLiteral("MMPocitac"));
    const MI computers[] = {MI::MMPocitac1, MI::MMPocitac2, MI::MMPocitac3, MI::MMPocitac4};
    for (int p = 1; p <= 4; ++p) {
        QAction* a = AddAction(pocitac, computers[p - 1], QStringLiteral("hráče &%1").arg(p));
        a->setCheckable(true);
        connect(a, &QAction::triggered, this,
                after([this, p] { flow_.SetComputer(p, !flow_.IsComputer[p]); }));
    }
    QMenu* sila = nastaveni->addMenu(QStringLiteral("&Síla počítače"));
    sila->setObjectName(ObjectName(MI::MMSila));
    sila->menuAction()->setObjectName(sila->objectName());
    actions_[std::size_t(MI::MMSila)] = sila->menuAction();
    auto* strengths = new QActionGroup(this);
    for (const StrengthRow& row : Strengths) {
        if (!row.offered) continue;
        QAction* a = sila->addAction(QString::fromUtf8(row.caption));
        a->setObjectName(QStringLiteral("MMSila") +
                         QString::fromLatin1(row.key.data(), qsizetype(row.key.size())));
        a->setCheckable(true);
        strengths->addAction(a);
        strengthActions_.push_back({a, row.strength});
        connect(a, &QAction::triggered, this,
                after([this, s = row.strength] { flow_.MMSilaClick(s); }));
    }
    nastaveni->addSeparator();
    connect(AddAction(nastaveni, MI::MMBarvy, QStringLiteral("&Barvy hráčů…")), &QAction::triggered,
            this, after([this] { MMBarvyClick(); }));
    connect(AddAction(nastaveni, MI::MMJmena, QStringLiteral("&Jména hráčů…")), &QAction::triggered,
            this, after([this] { MMJmenaClick(); }));

    QMenu* zobrazeni = menu(MI::MMZobrazeni, QStringLiteral("&Zobrazení"));
    for (auto [item, caption, key] :
         {std::tuple{MI::MMMozneTahy, QStringLiteral("&Možné tahy"), Qt::Key_T},
          std::tuple{MI::MMPosledniTah, QStringLiteral("&Poslední tah"), Qt::Key_L},
          std::tuple{MI::MMAnimace, QStringLiteral("&Animace tahů"), Qt::Key_J}}) {
        QAction* a = AddAction(zobrazeni, item, caption, QKeySequence(Qt::CTRL | key));
        a->setCheckable(true);
        connect(a, &QAction::triggered, this, after([this, item = item] {
                    flow_.MMZobrazeniClick(item);
                    if (flow_.GameRunning()) Paint();
                }));
    }

    QMenu* moznosti = menu(MI::MMMoznosti, QStringLiteral("&Možnosti"));
    connect(
        AddAction(moznosti, MI::MMNactiStandard, QStringLiteral("Načíst &standardní nastavení")),
        &QAction::triggered, this, after([this] {
            const bool storing = flow_.Settings().saveOnExit;
            flow_.MMNactiStandardClick();
            // The standard settings turn storing off; that is kept too.
            if (storing && !flow_.Settings().saveOnExit) KeepSaveOnExit(false);
        }));
    connect(AddAction(moznosti, MI::MMUlozitNastaveni, QStringLiteral("&Uložit nastavení")),
            &QAction::triggered, this, after([this] { MMUlozitNastaveniClick(); }));
    QAction* ukladat = AddAction(moznosti, MI::MMUkladatNastaveni,
                                 QStringLiteral("Při ukončení &ukládat nastavení"));
    ukladat->setCheckable(true);
    connect(ukladat, &QAction::triggered, this, after([this] { MMUkladatNastaveniClick(); }));

    QMenu* napoveda = menu(MI::MMNapoveda, QStringLiteral("Ná&pověda"));
    connect(AddAction(napoveda, MI::MMHelp, QStringLiteral("&Témata nápovědy"),
                      QKeySequence(Qt::Key_F1)),
            &QAction::triggered, this, [this] { flow_.MMHelpClick(); });
    connect(
        AddAction(napoveda, MI::MMAbout, QStringLiteral("&O aplikaci"), QKeySequence(Qt::Key_F2)),
        &QAction::triggered, this, [this] { flow_.MMAboutClick(); });

    // Shortcuts work while the board has the focus and the menus are closed.
    for (QAction* a : actions_)
        if (a) a->setShortcutContext(Qt::WindowShortcut);
}

void TGubraForm::SyncMenu() {
    for (std::size_t i = 0; i < actions_.size(); ++i) MenuChanged(MenuItem(i));
}

void TGubraForm::MenuChanged(MenuItem item) {
    QAction* a = actions_[std::size_t(item)];
    if (!a) return;
    a->setEnabled(flow_.Menu.Enabled(item));
    if (a->isCheckable()) a->setChecked(flow_.Menu.Checked(item));
    if (item == MenuItem::MMSila)
        for (const auto& [action, strength] : strengthActions_)
            action->setChecked(strength == flow_.ChosenStrength());
}

void TGubraForm::MMZpetTahClick() {
    // Take-back waits while computers are still moving.
    if (!flow_.HumanToMove()) return;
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
    flow_.MMVpredTahClick();
    Paint();
}

void TGubraForm::MoveMade(int, const MoveRecord&) {
    if (!quiet_ && flow_.Settings().lastMove) Paint();
}

void TGubraForm::MMBarvyClick() {
    if (!flow_.Menu.Enabled(MenuItem::MMNastaveni)) return;
    barvy_->Tag = flow_.Tahy.PlayerCount;
    barvy_->exec();
}

void TGubraForm::MMJmenaClick() {
    if (!flow_.Menu.Enabled(MenuItem::MMNastaveni)) return;
    jmena_->Tag = flow_.Tahy.PlayerCount;
    jmena_->exec();
}

MessageButton TGubraForm::ShowMessage(const Message& message) {
    return boxes_.Show(KindOf(message.what), MessageText(message), this);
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
    if (!quiet_ && board_->isVisible()) board_->repaint();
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
    picture_->DrawSelectionMark(window_, x, y);
    ShowBoard();
}

void TGubraForm::Paint() {
    PaintWithTargets(ShownTargets());
}

std::vector<CellPos> TGubraForm::ShownTargets() const {
    if (!flow_.Settings().possibleMoves) return {};
    return flow_.PossibleMoves();
}

void TGubraForm::PaintWithTargets(std::vector<CellPos> targets) {
    Marks marks{flow_.SelX,
                flow_.SelY,
                flow_.CursorX,
                flow_.CursorY,
                flow_.CursorShown != 0,
                std::move(targets),
                {},
                0};
    if (flow_.Settings().lastMove) {
        marks.Path = flow_.LastPath;
        marks.PathPlayer = flow_.LastPathPlayer;
    }
    shownTargets_ = marks.Targets;
    picture_->Paint(window_, marks);
    ShowBoard();
}

void TGubraForm::UpdateTargetMarks() {
    std::vector<CellPos> targets = ShownTargets();
    if (targets != shownTargets_) PaintWithTargets(std::move(targets));
}

void TGubraForm::RecolourPieces() {
    for (int n = 1; n <= 4; ++n)
        picture_->RecolourPiece(flow_.Settings().colours[std::size_t(n)], n);
}

// The dialogs show the settings as they are now.
void TGubraForm::SettingsChanged() {
    for (int n = 1; n <= 4; ++n) {
        barvy_->SetColour(n, flow_.Settings().colours[std::size_t(n)]);
        barvy_->SetLabelCaption(n, QString::fromStdString(flow_.PlayerName(n)));
    }
}

void TGubraForm::ShowHelp() {
    if (!help_) {
        help_ = new HelpWindow(this);
        if (!help_->Loaded()) {
            delete help_;
            help_ = nullptr;
            boxes_.Show(MessageKind::Plain, tr("Nápovědu se nepodařilo načíst."), this);
            return;
        }
    }
    help_->show();
    help_->raise();
    help_->activateWindow();
}

void TGubraForm::ShowTitle(int player, const std::string& name) {
    setWindowTitle(TitleText(player, QString::fromStdString(name)));
}

// Every computer move waits for the event loop, so the window stays alive
// and the players can follow the moves, even in a game that never ends. The
// stronger players think on a thread of their own within that pause.
bool TGubraForm::HoldComputerMove() {
    const std::uint64_t game = flow_.GameNumber();
    const std::uint8_t p = flow_.Tahy.CurrentPlayer;
    const Strength strength = flow_.Level[p];
    if (!Searches(strength)) {
        ScheduleComputerMove(game, options_.computerDelayMs, std::nullopt);
        return true;
    }
    QElapsedTimer clock;
    clock.start();
    thinker_->Start(flow_.SearchPosition(), strength, flow_.LastSearchMove(p),
                    [this, game, clock](SearchMove m) {
                        const int rest = options_.computerDelayMs - int(clock.elapsed());
                        ScheduleComputerMove(game, std::max(rest, 0), ToComputerMove(m));
                    });
    return true;
}

// While a question is open (quitting, ending the game) the computers wait, so
// that "Storno" finds the game exactly as it was.
void TGubraForm::ScheduleComputerMove(std::uint64_t game, int delay,
                                      std::optional<ComputerMove> chosen) {
    QTimer::singleShot(delay, this, [this, game, chosen] {
        if (QApplication::activeModalWidget()) {
            ScheduleComputerMove(game, std::max(options_.computerDelayMs, 50), chosen);
            return;
        }
        if (flow_.Settings().animation && game == flow_.GameNumber() && flow_.GameRunning()) {
            const ComputerMove move = chosen ? *chosen : flow_.ChooseComputerMove();
            std::vector<CellPos> path = flow_.MovePath(move);
            if (path.size() >= 2) {
                animated_.clear();
                AnimateComputerMove(game, move, std::move(path), 1);
                return;
            }
            flow_.ContinueComputerTurns(game, move);
            return;
        }
        flow_.ContinueComputerTurns(game, chosen);
    });
}

void TGubraForm::AnimateComputerMove(std::uint64_t game, ComputerMove move,
                                     std::vector<CellPos> path, std::size_t step) {
    if (game != flow_.GameNumber() || !flow_.GameRunning()) return; // the game was ended
    if (QApplication::activeModalWidget()) {
        QTimer::singleShot(std::max(options_.computerDelayMs, 50), this,
                           [this, game, move, path = std::move(path), step]() mutable {
                               AnimateComputerMove(game, move, std::move(path), step);
                           });
        return;
    }
    if (step >= path.size()) {
        flow_.ContinueComputerTurns(game, move);
        return;
    }
    // One frame: the piece on this landing, its start empty; the board image
    // itself keeps the position until the move is made.
    Paint();
    const CellPos start = path.front(), at = path[step];
    picture_->DrawCell(start.x, start.y, window_, 0);
    picture_->DrawCell(at.x, at.y, window_, flow_.Tahy.CurrentPlayer);
    ShowBoard();
    animated_.push_back(at);
    ++animationFrames_;
    QTimer::singleShot(options_.animationStepMs, this,
                       [this, game, move, path = std::move(path), step]() mutable {
                           AnimateComputerMove(game, move, std::move(path), step + 1);
                       });
}

void TGubraForm::BoardMousePress(int x, int y) {
    flow_.FormMouseDown(x, y);
    UpdateTargetMarks();
}

void TGubraForm::BoardVirtualKey(std::uint16_t key) {
    flow_.FormKeyDown(key);
    UpdateTargetMarks();
}

void TGubraForm::closeEvent(QCloseEvent* event) {
    if (!flow_.FormCloseQuery()) {
        event->ignore();
        return;
    }
    StoreSettingsAtExit();
    event->accept();
}

} // namespace gubra
