// The main menu: its items, what each one does, and its captions in the
// language now chosen. Every caption is kept with its Czech source, so that
// a change of language retranslates the menu in place.
#include "Language.h"
#include "LanguageView.h"
#include "Languages.h"
#include "MenuState.h"
#include "MovesPanel.h"
#include "SavedGamesView.h"
#include "ServerTablesView.h"
#include "StatisticsView.h"
#include "TGubraForm.h"

#include "BoardView.h"
#include "NetworkRoom.h"
#include "TableChat.h"
#include "WelcomeView.h"

#include <QAction>
#include <QActionGroup>
#include <QCoreApplication>
#include <QMenu>
#include <QMenuBar>

#include <tuple>

namespace gubra {

namespace {

// The size is passed along because a string_view need not end in a zero.
QString ObjectName(MenuItem item) {
    const std::string_view name = MenuItemName(item);
    return QString::fromLatin1(name.data(), qsizetype(name.size()));
}

QString Latin1(std::string_view text) {
    return QString::fromLatin1(text.data(), qsizetype(text.size()));
}

// What each strength is like, shown as its item's tip.
const char* StrengthTip(Strength s) {
    // The texts come back untranslated, merely marked for extraction; the callers look them up
    // under the same "Strength" context, or the translation would not be found.
    switch (s) {
    case Strength::Zacatecnik:
        return QT_TRANSLATE_NOOP("Strength", "Počítá jen o jeden tah dopředu a často hru brzy "
                                             "vzdá; jeho figurky pak zůstanou stát na desce.");
    case Strength::Pokrocily:
        return QT_TRANSLATE_NOOP("Strength",
                                 "Plánuje dva své tahy dopředu a dovede všechny figurky do cíle.");
    case Strength::Mistr:
        return QT_TRANSLATE_NOOP("Strength",
                                 "Plánuje celou cestu do cíle; proti jedinému soupeři zvažuje i "
                                 "jeho odpovědi, na hvězdě proti dvěma dohraje tisíce krátkých "
                                 "pokračování s jejich tahy.");
    default:
        return "";
    }
}

} // namespace

// Takes the untranslated source, since QT_TR_NOOP returns its literal as it is. The record lets
// RetranslateMenus look the text up again later; applying it at once gives a caption to an action
// that was created with an empty text.
void TGubraForm::AddCaption(QAction* action, const char* context, const char* source, int arg) {
    captions_.push_back({action, context, source, arg});
    ApplyCaption(captions_.back());
}

void TGubraForm::ApplyCaption(const Caption& c) {
    QString text = QCoreApplication::translate(c.context, c.source);
    // 0 means the caption has no placeholder. The number goes in after the lookup, so a
    // translation may put %1 wherever its grammar wants it.
    if (c.arg) text = text.arg(c.arg);
    c.action->setText(text);
}

// Makes an item with an empty text, lets AddCaption fill it in and files it under its MenuItem.
// The context passed must be the qualified class name, because that is where the strings marked
// with QT_TR_NOOP in this class's methods are extracted to.
QAction* TGubraForm::AddAction(QMenu* menu, MenuItem item, const char* source,
                               const QKeySequence& shortcut) {
    auto* a = menu->addAction(QString());
    AddCaption(a, "gubra::TGubraForm", source);
    a->setObjectName(ObjectName(item));
    if (!shortcut.isEmpty()) a->setShortcut(shortcut);
    // Indexed by the enum's value. Slots without an action stay null, so whoever walks the array
    // has to check for that.
    actions_[std::size_t(item)] = a;
    return a;
}

// Meant to run once: a second call would append every menu and caption again, and a change of
// language goes through RetranslateMenus instead. The handlers read room_, games_, lang_ and the
// other helpers when they are triggered, not while the menu is being built.
void TGubraForm::CreateMenus() {
    using MI = MenuItem;
    auto menu = [&](MI item, const char* source) {
        QMenu* m = menuBar()->addMenu(QString());
        m->setObjectName(ObjectName(item));
        // A menu's title is the text of its menuAction, so the action carries the caption and is
        // what goes into actions_; it shares the menu's object name.
        m->menuAction()->setObjectName(m->objectName());
        AddCaption(m->menuAction(), "gubra::TGubraForm", source);
        actions_[std::size_t(item)] = m->menuAction();
        return m;
    };
    auto submenu = [&](QMenu* parent, MI item, const char* source) {
        QMenu* m = parent->addMenu(QString());
        m->setObjectName(ObjectName(item));
        m->menuAction()->setObjectName(m->objectName());
        AddCaption(m->menuAction(), "gubra::TGubraForm", source);
        actions_[std::size_t(item)] = m->menuAction();
        return m;
    };
    // A checkable item toggles itself when chosen; afterwards every item
    // shows the flow's state again, also where the flow refused the command.
    auto after = [this](auto&& f) {
        // The command is captured by copy, because the connection outlives this function and its
        // local lambdas. A return inside the command leaves just the command, so SyncMenu still
        // follows it.
        return [this, f] {
            f();
            SyncMenu();
        };
    };

    QMenu* hra = menu(MI::MMHra, QT_TR_NOOP("&Hra"));
    connect(
        AddAction(hra, MI::MMNovaHra, QT_TR_NOOP("&Nová hra"), QKeySequence(Qt::CTRL | Qt::Key_N)),
        &QAction::triggered, this, after([this] {
            // A host's next game keeps its seats.
            if (room_->HostingNow()) {
                room_->NextHostedGame();
                return;
            }
            // The results are closed and the finished network game is left just when a new game is
            // allowed now. The click itself goes to the flow either way.
            if (MenuState::Of(flow_).Enabled(MI::MMNovaHra)) {
                CloseResults();
                room_->LeaveFinishedNetworkGame();
            }
            flow_.MMNovaHraClick();
        }));
    connect(AddAction(hra, MI::MMUkoncitHra, QT_TR_NOOP("&Ukončit hru"),
                      QKeySequence(Qt::CTRL | Qt::Key_U)),
            &QAction::triggered, this, after([this] {
                // The flow gets the click first and GameRunning() is asked afterwards: if the game
                // still runs, the network game and both thinkers carry on untouched.
                flow_.MMUkoncitHraClick();
                // A computer still thinking about the ended game stops now,
                // and so does a hint; a joined player leaves the game, a
                // host ends it for everybody.
                if (!flow_.GameRunning()) {
                    room_->EndNetworkGame(true);
                    thinker_->Stop();
                    hintThinker_->Stop();
                }
            }));
    connect(
        AddAction(hra, MI::MMZpetTah, QT_TR_NOOP("Tah &zpět"), QKeySequence(Qt::CTRL | Qt::Key_Z)),
        &QAction::triggered, this, after([this] { MMZpetTahClick(); }));
    connect(AddAction(hra, MI::MMVpredTah, QT_TR_NOOP("Tah &vpřed"),
                      QKeySequence(Qt::CTRL | Qt::Key_Y)),
            &QAction::triggered, this, after([this] { MMVpredTahClick(); }));
    connect(AddAction(hra, MI::MMPoraditTah, QT_TR_NOOP("&Poradit tah"),
                      QKeySequence(Qt::CTRL | Qt::Key_H)),
            &QAction::triggered, this, after([this] { MMPoraditTahClick(); }));
    hra->addSeparator();
    connect(AddAction(hra, MI::MMUlozitHru, QT_TR_NOOP("U&ložit hru…"),
                      QKeySequence(Qt::CTRL | Qt::Key_S)),
            &QAction::triggered, this, after([this] { games_->SaveGame(); }));
    connect(AddAction(hra, MI::MMOtevritHru, QT_TR_NOOP("&Otevřít hru…"),
                      QKeySequence(Qt::CTRL | Qt::Key_O)),
            &QAction::triggered, this, after([this] { games_->OpenGame(); }));
    connect(AddAction(hra, MI::MMPokracovat, QT_TR_NOOP("Pok&račovat v rozehrané hře"),
                      QKeySequence(Qt::CTRL | Qt::Key_R)),
            &QAction::triggered, this, after([this] { games_->ResumeGame(); }));
    // Connected without the wrapper, so no SyncMenu follows; the item has no check mark to put
    // right.
    connect(AddAction(hra, MI::MMStatistika, QT_TR_NOOP("Statis&tika…")), &QAction::triggered, this,
            [this] { statistics_->Show(); });
    connect(AddAction(hra, MI::MMPripojitSe, QT_TR_NOOP("Připojit se k &síťové hře…")),
            &QAction::triggered, this, after([this] { room_->MMPripojitSeClick(); }));
    connect(AddAction(hra, MI::MMHratNaServeru, QT_TR_NOOP("Hrát na s&erveru…")),
            &QAction::triggered, this, [this] { tables_->Open(); });
    connect(AddAction(hra, MI::MMZalozitHru, QT_TR_NOOP("Založit síťovou &hru…")),
            &QAction::triggered, this, after([this] { room_->MMZalozitHruClick(); }));
    hra->addSeparator()->setObjectName(QStringLiteral("MMHraHR"));
    // Quitting goes through QWidget::close, so it passes the window's close event just as its
    // title bar button does.
    connect(AddAction(hra, MI::MMKonec, QT_TR_NOOP("&Konec"), QKeySequence(Qt::CTRL | Qt::Key_K)),
            &QAction::triggered, this, &QWidget::close);

    QMenu* nastaveni = menu(MI::MMNastaveni, QT_TR_NOOP("&Nastavení"));
    // A group of radio items, each handing its own item to the flow.
    using Items = std::initializer_list<std::pair<MI, const char*>>;
    auto radio = [&](QMenu* m, Items items) {
        // A new group for each call, exclusive by default: choosing a board unchecks the other
        // board but leaves the number of players alone.
        auto* group = new QActionGroup(this);
        for (const auto& [item, source] : items) {
            QAction* a = AddAction(m, item, source);
            a->setCheckable(true);
            group->addAction(a);
            connect(a, &QAction::triggered, this,
                    after([this, item = item] { ChooseFromMenu(flow_, item); }));
        }
    };
    radio(nastaveni, {{MI::MMDeskaCtverec, QT_TR_NOOP("Č&tverec")},
                      {MI::MMDeskaHvezda, QT_TR_NOOP("&Hvězda")}});
    nastaveni->addSeparator()->setObjectName(QStringLiteral("MMMoznostiHR1"));
    radio(nastaveni, {{MI::MMHraci4, QT_TR_NOOP("&4 hráči")},
                      {MI::MMHraci3, QT_TR_NOOP("&3 hráči")},
                      {MI::MMHraci2, QT_TR_NOOP("&2 hráči")},
                      {MI::MMHraci1, QT_TR_NOOP("&1 hráč")}});
    nastaveni->addSeparator();
    // Built by hand instead of with submenu, as it has no MenuItem of its own: its object name is
    // a literal and its action is not entered in actions_.
    QMenu* pocitac = nastaveni->addMenu(QString());
    pocitac->setObjectName(QStringLiteral("MMPocitac"));
    AddCaption(pocitac->menuAction(), "gubra::TGubraForm", QT_TR_NOOP("&Počítač hraje za"));
    // Player p has the entry p - 1, so player 1 gets MMPocitac1.
    const MI computers[] = {MI::MMPocitac1, MI::MMPocitac2, MI::MMPocitac3, MI::MMPocitac4};
    for (int p = 1; p <= 4; ++p) {
        QAction* a = pocitac->addAction(QString());
        // One source text serves all four items: for p = 3 the caption is "hráče &3", which also
        // makes 3 its key in the open menu.
        AddCaption(a, "gubra::TGubraForm", QT_TR_NOOP("hráče &%1"), p);
        a->setObjectName(ObjectName(computers[p - 1]));
        actions_[std::size_t(computers[p - 1])] = a;
        a->setCheckable(true);
        // The new value is the opposite of the flow's, not the check mark that Qt has just
        // flipped; SyncMenu then shows what the flow made of it. These items are in no group, so
        // several players may be computers at once.
        connect(a, &QAction::triggered, this,
                after([this, p] { flow_.SetComputer(p, !flow_.IsComputer[p]); }));
    }
    QMenu* sila = submenu(nastaveni, MI::MMSila, QT_TR_NOOP("&Síla počítače"));
    // A QMenu does not show its items' tips by default; without this the descriptions from
    // StrengthTip would stay unseen.
    sila->setToolTipsVisible(true);
    auto* strengths = new QActionGroup(this);
    for (const StrengthRow& row : Strengths) {
        // A strength that is not offered gets no item, and so no entry in strengthActions_ either.
        if (!row.offered) continue;
        QAction* a = sila->addAction(QString());
        AddCaption(a, "Strength", row.caption);
        a->setObjectName(QStringLiteral("MMSila") + Latin1(row.key));
        // Tips are not part of captions_, so the action is also kept with its strength below for
        // RetranslateMenus to set the tip again.
        a->setToolTip(QCoreApplication::translate("Strength", StrengthTip(row.strength)));
        a->setCheckable(true);
        strengths->addAction(a);
        strengthActions_.push_back({a, row.strength});
        connect(a, &QAction::triggered, this,
                after([this, s = row.strength] { flow_.MMSilaClick(s); }));
    }
    nastaveni->addSeparator();
    connect(AddAction(nastaveni, MI::MMBarvy, QT_TR_NOOP("&Barvy hráčů…")), &QAction::triggered,
            this, after([this] { MMBarvyClick(); }));
    connect(AddAction(nastaveni, MI::MMJmena, QT_TR_NOOP("&Jména hráčů…")), &QAction::triggered,
            this, after([this] { MMJmenaClick(); }));

    QMenu* zobrazeni = menu(MI::MMZobrazeni, QT_TR_NOOP("&Zobrazení"));
    // Each row is an item, its source text and the key that goes with Ctrl: Key_T gives Ctrl+T.
    // Key_unknown stands for no shortcut; it becomes an empty sequence, which AddAction does not
    // set.
    for (auto [item, source, key] :
         {std::tuple{MI::MMMozneTahy, QT_TR_NOOP("&Možné tahy"), Qt::Key_T},
          std::tuple{MI::MMPosledniTah, QT_TR_NOOP("&Poslední tah"), Qt::Key_L},
          std::tuple{MI::MMAnimace, QT_TR_NOOP("&Animace tahů"), Qt::Key_J},
          std::tuple{MI::MMStavovyRadek, QT_TR_NOOP("&Stavový řádek"), Qt::Key_unknown},
          std::tuple{MI::MMVysledky, QT_TR_NOOP("Výsledky na &konci hry"), Qt::Key_unknown},
          std::tuple{MI::MMVelikostOkna, QT_TR_NOOP("&Velikost okna měnitelná"), Qt::Key_unknown},
          std::tuple{MI::MMVyrazneFigurky, QT_TR_NOOP("Výrazné &figurky"), Qt::Key_unknown},
          std::tuple{MI::MMSeznamTahu, QT_TR_NOOP("Seznam &tahů"), Qt::Key_unknown},
          std::tuple{MI::MMZvuky, QT_TR_NOOP("&Zvuky"), Qt::Key_unknown},
          std::tuple{MI::MMChat, QT_TR_NOOP("&Chat"), Qt::Key_unknown}}) {
        QAction* a =
            AddAction(zobrazeni, item, source,
                      key == Qt::Key_unknown ? QKeySequence() : QKeySequence(Qt::CTRL | key));
        a->setCheckable(true);
        // One handler serves every row: it changes the setting first and then applies all the
        // views that depend on these settings, whichever item was chosen.
        connect(a, &QAction::triggered, this, after([this, item = item] {
                    ChooseFromMenu(flow_, item);
                    if (flow_.GameRunning()) view_->Paint();
                    UpdateStatus();
                    ApplyResizable();
                    view_->ApplyLook();
                    ApplyMoveList();
                    // After the move list, because the chat is docked below it just when the list
                    // is already visible and docked.
                    chat_->Apply();
                }));
    }
    // Through the moves of the list, from anywhere in the window.
    for (const auto& [key, by] : {std::pair{Qt::Key_Left, -1}, std::pair{Qt::Key_Right, 1}}) {
        // These two actions are in no menu, so they are not in actions_. The window has to own
        // them through addAction for the shortcut to work, and they set their shortcut context
        // themselves.
        auto* step = new QAction(this);
        step->setObjectName(by < 0 ? QStringLiteral("SeznamTahuZpet")
                                   : QStringLiteral("SeznamTahuVpred"));
        step->setShortcut(QKeySequence(Qt::ALT | key));
        step->setShortcutContext(Qt::WindowShortcut);
        addAction(step);
        connect(step, &QAction::triggered, this, [this, by = by] {
            // A hidden or not yet created list ignores the keys. Step starts from the last row
            // when none is chosen: with 10 rows in a running game, Alt+Left goes from row index 9
            // to 8 and asks for the board after 9 moves.
            if (moveList_ && moveList_->isVisible()) moveList_->Step(by);
        });
    }

    QMenu* moznosti = menu(MI::MMMoznosti, QT_TR_NOOP("&Možnosti"));
    connect(AddAction(moznosti, MI::MMNactiStandard, QT_TR_NOOP("Načíst &standardní nastavení")),
            &QAction::triggered, this, after([this] {
                // Read before the click, to compare with the value after it: going from false to
                // true is kept, while true that stays true writes nothing here.
                const bool storing = flow_.Settings().saveOnExit;
                flow_.MMNactiStandardClick();
                // The standard settings turn storing on; that is kept at
                // once, as the check itself is.
                if (storing != flow_.Settings().saveOnExit)
                    settings_->KeepSaveOnExit(flow_.Settings().saveOnExit);
            }));
    connect(AddAction(moznosti, MI::MMUlozitNastaveni, QT_TR_NOOP("&Uložit nastavení")),
            &QAction::triggered, this, after([this] { settings_->Store(); }));
    QAction* ukladat =
        AddAction(moznosti, MI::MMUkladatNastaveni, QT_TR_NOOP("Při ukončení &ukládat nastavení"));
    ukladat->setCheckable(true);
    // The handler passes no value, so the check mark is not what decides; SyncMenu runs after the
    // toggle.
    connect(ukladat, &QAction::triggered, this, after([this] { settings_->ToggleSaveOnExit(); }));
    // Each language in its own words, so that anybody finds his own.
    QMenu* jazyk = submenu(moznosti, MI::MMJazyk, QT_TR_NOOP("&Jazyk"));
    auto* languages = new QActionGroup(this);
    // These captions bypass AddCaption, so RetranslateMenus leaves their text as it is.
    for (const Language& l : Languages) {
        QAction* a =
            jazyk->addAction(QString::fromUtf8(l.caption.data(), qsizetype(l.caption.size())));
        QString code = Latin1(l.code);
        // Capitalised for the object name: a code "cs" would give MMJazykCs. The code must not be
        // empty, since its first character is taken unchecked.
        code[0] = code[0].toUpper();
        a->setObjectName(QStringLiteral("MMJazyk") + code);
        a->setCheckable(true);
        languages->addAction(a);
        // Kept with the code as the table spells it, not capitalised, because RetranslateMenus
        // compares it with what Shown() returns.
        languageActions_.push_back({a, std::string(l.code)});
        // Choose also drops a language given for this run alone, so a choice made here takes
        // effect at once even then.
        connect(a, &QAction::triggered, this,
                after([this, c = std::string(l.code)] { lang_->Choose(c); }));
    }

    QMenu* napoveda = menu(MI::MMNapoveda, QT_TR_NOOP("Ná&pověda"));
    connect(
        AddAction(napoveda, MI::MMHelp, QT_TR_NOOP("&Témata nápovědy"), QKeySequence(Qt::Key_F1)),
        &QAction::triggered, this, [this] { flow_.MMHelpClick(); });
    connect(AddAction(napoveda, MI::MMUvod, QT_TR_NOOP("Ú&vod…")), &QAction::triggered, this,
            [this] { welcome_->Show(); });
    connect(AddAction(napoveda, MI::MMAbout, QT_TR_NOOP("&O aplikaci"), QKeySequence(Qt::Key_F2)),
            &QAction::triggered, this, [this] { flow_.MMAboutClick(); });

    // Shortcuts work while the board has the focus and the menus are closed.
    for (QAction* a : actions_)
        if (a) a->setShortcutContext(Qt::WindowShortcut);
}

// Changes texts, tips and the language's check mark on the existing actions; object names,
// shortcuts and connections stay as CreateMenus set them. The new language must already be in use,
// since the lookups answer in the current one.
void TGubraForm::RetranslateMenus() {
    for (const Caption& c : captions_) ApplyCaption(c);
    for (const auto& [action, strength] : strengthActions_)
        action->setToolTip(QCoreApplication::translate("Strength", StrengthTip(strength)));
    // The mark follows Shown(), so a language given for this run is the one checked even if
    // another is stored. setChecked does not emit triggered, so Choose is not called from here.
    for (const auto& [action, code] : languageActions_) action->setChecked(code == lang_->Shown());
}

} // namespace gubra
