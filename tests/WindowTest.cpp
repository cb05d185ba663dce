// The main window and the dialogs, offscreen: menus and their states, the
// quit question, standard settings, dialogs, drawing and input.
#include "CommandLine.h"
#include "ComputerService.h"
#include "FormFixture.h"
#include "Game.h"
#include "Gate.h"
#include "HelpWindow.h"
#include "HostDialog.h"
#include "KeyMap.h"
#include "Language.h"
#include "LanguageView.h"
#include "MoveNotation.h"
#include "MovesPanel.h"
#include "NetworkRoom.h"
#include "ResultsWindow.h"
#include "SavedGamesView.h"
#include "ScriptedUi.h"
#include "ServerDialog.h"
#include "ServerTablesView.h"
#include "Sounds.h"
#include "StatisticsWindow.h"
#include "StatusLine.h"
#include "TGubraForm.h"
#include "TableDialog.h"
#include "Texts.h"
#include "WelcomeWindow.h"

#include <QAction>
#include <QColorDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSemaphore>
#include <QSettings>
#include <QSpinBox>
#include <QTableWidget>
#include <QTextBrowser>
#include <QtTest>

#include <atomic>
#include <chrono>
#include <thread>

using namespace gubra;
using gubra::test::ScriptedBoxes;
using gubra::test::ScriptedPicker;
using MI = gubra::MenuItem;

// Drives the main window and its dialogs as a user would, by triggering menu actions, sending
// mouse and key events and filling in forms, and then checks the model, the widgets and single
// pixels. Tests get their window from the fixture's Make(), or build it by hand where the options
// must differ, and reach menu items by object name through A(). Message boxes and colour picks are
// answered from lists set before the step that opens them. Colours hold red in the low byte, so
// 0x0000FF is red and 0x00FFFF yellow. Work done by other threads arrives through the event loop,
// so those checks wait with QTRY macros.
class WindowTest : public QObject, public gubra::test::FormFixture {
    Q_OBJECT

  private slots:
    // Qt Test calls a slot of this name after each test function and after each data row, so a
    // test that returns early on a failed check is cleared up as well. Two tests below also call
    // it themselves between rounds of a loop.
    void cleanup() { Clear(); }

    // Pins what a fresh start shows: sizes, captions, shortcuts, menu titles and the enabled and
    // checked states, then the same menu during a game and the preview after it. The board is 16
    // cells of 32 pixels a side, hence 512.
    void windowAndMenusAfterStartUp() {
        Make();
        QCOMPARE(form->windowTitle(), QStringLiteral("Gubra - Preview"));
        QCOMPARE(form->View().Board()->size(), QSize(512, 512));
        // Equal minimum and maximum sizes are what makes the window fixed; the missing maximize
        // button goes with it.
        QCOMPARE(form->minimumSize(), form->maximumSize());
        QVERIFY(!(form->windowFlags() & Qt::WindowMaximizeButtonHint));
        QVERIFY(!form->windowIcon().isNull());
        // One expected menu entry: the action's object name, its caption in UTF-8 with the
        // ampersand before the access letter, and its shortcut. An empty sequence is compared too,
        // so an item listed with {} must have no shortcut.
        struct Item {
            const char* name;
            const char* caption;
            QKeySequence shortcut;
        };
        const Item items[] = {
            {"MMNovaHra", "&Nová hra", QKeySequence(Qt::CTRL | Qt::Key_N)},
            {"MMUkoncitHra", "&Ukončit hru", QKeySequence(Qt::CTRL | Qt::Key_U)},
            {"MMZpetTah", "Tah &zpět", QKeySequence(Qt::CTRL | Qt::Key_Z)},
            {"MMVpredTah", "Tah &vpřed", QKeySequence(Qt::CTRL | Qt::Key_Y)},
            {"MMUlozitHru", "U&ložit hru…", QKeySequence(Qt::CTRL | Qt::Key_S)},
            {"MMOtevritHru", "&Otevřít hru…", QKeySequence(Qt::CTRL | Qt::Key_O)},
            {"MMKonec", "&Konec", QKeySequence(Qt::CTRL | Qt::Key_K)},
            {"MMDeskaCtverec", "Č&tverec", {}},
            {"MMDeskaHvezda", "&Hvězda", {}},
            {"MMHraci4", "&4 hráči", {}},
            {"MMHraci3", "&3 hráči", {}},
            {"MMHraci2", "&2 hráči", {}},
            {"MMHraci1", "&1 hráč", {}},
            {"MMNactiStandard", "Načíst &standardní nastavení", {}},
            {"MMUlozitNastaveni", "&Uložit nastavení", {}},
            {"MMUkladatNastaveni", "Při ukončení &ukládat nastavení", {}},
            {"MMMozneTahy", "&Možné tahy", QKeySequence(Qt::CTRL | Qt::Key_T)},
            {"MMPosledniTah", "&Poslední tah", QKeySequence(Qt::CTRL | Qt::Key_L)},
            {"MMAnimace", "&Animace tahů", QKeySequence(Qt::CTRL | Qt::Key_J)},
            {"MMHelp", "&Témata nápovědy", QKeySequence(Qt::Key_F1)},
            {"MMUvod", "Ú&vod…", QKeySequence()},
            {"MMAbout", "&O aplikaci", QKeySequence(Qt::Key_F2)},
        };
        for (const Item& it : items) {
            QAction* a = A(it.name);
            // The pointer is checked before it is used, with the name as the message, so a renamed
            // or missing action fails by name instead of crashing on the next line.
            QVERIFY2(a, it.name);
            QCOMPARE(a->text(), QString::fromUtf8(it.caption));
            QCOMPARE(a->shortcut(), it.shortcut);
        }
        // Hidden entries of the menu bar are passed over, and the list is compared as a whole, so
        // both the set of visible menus and their order are fixed here.
        QStringList titles;
        for (QAction* a : form->menuBar()->actions())
            if (a->isVisible()) titles << a->text();
        QCOMPARE(titles,
                 (QStringList{"&Hra", "&Nastavení", "&Zobrazení", "&Možnosti", "Ná&pověda"}));
        // "Zobrazení" works at all times; its items start unchecked.
        for (const char* name : {"MMMozneTahy", "MMPosledniTah", "MMAnimace"})
            QVERIFY(A(name)->isCheckable() && !A(name)->isChecked());

        // The state the standard settings leave.
        QVERIFY(A("MMDeskaCtverec")->isChecked());
        QVERIFY(!A("MMDeskaHvezda")->isChecked());
        QVERIFY(A("MMHraci4")->isChecked());
        // The square board takes one, two or four players, so three is greyed out;
        // boardAndPlayerMenus() checks the opposite case on the star.
        QVERIFY(!A("MMHraci3")->isEnabled());
        QVERIFY(A("MMHraci2")->isEnabled() && A("MMHraci1")->isEnabled());
        QVERIFY(A("MMNovaHra")->isEnabled());
        QVERIFY(!A("MMUkoncitHra")->isEnabled());
        QVERIFY(!A("MMZpetTah")->isEnabled());
        QVERIFY(!A("MMVpredTah")->isEnabled());
        QVERIFY(!A("MMUlozitHru")->isEnabled());
        QVERIFY(A("MMOtevritHru")->isEnabled());
        // The settings are stored at the end unless the player says not.
        QVERIFY(A("MMUkladatNastaveni")->isChecked());
        QVERIFY(A("MMSilaPokrocily")->isChecked());
        QVERIFY(A("MMNastaveni")->isEnabled());
        // Starting a game swaps the two file items: there is now something to save, and opening
        // another game has to wait until this one ends.
        A("MMNovaHra")->trigger();
        QVERIFY(A("MMUlozitHru")->isEnabled() && !A("MMOtevritHru")->isEnabled());
        QVERIFY(A("MMZobrazeni")->isEnabled() && A("MMMozneTahy")->isEnabled());
        A("MMUkoncitHra")->trigger();
        // The preview: the template's dark red background and white pawn.
        QCOMPARE(WindowPixel(2, 2), Colour(0x000020));
        QCOMPARE(WindowPixel(256, 320), Colour(0xFFFFFF));
    }

    // The cell size comes in steps chosen by the screen's width: 799 gives 24 pixels (16 * 24 =
    // 384), 800 gives 32 (512) and 1025 gives 48 (768). The pair 799 and 800 sits on both sides of
    // one step.
    void clientSizeFollowsTheScreen() {
        for (auto [width, size] :
             {std::pair{799, 384}, std::pair{800, 512}, std::pair{1025, 768}}) {
            Make(width);
            QCOMPARE(form->View().Board()->size(), QSize(size, size));
        }
    }

    // Changing the board must leave a player count that the board allows. Four players on the
    // square become three on the star, as the star offers neither two nor four; one player is
    // allowed on both, so that choice survives the way back to the square.
    void boardAndPlayerMenus() {
        Make();
        A("MMDeskaHvezda")->trigger();
        QVERIFY(A("MMHraci3")->isChecked());
        QVERIFY(!A("MMHraci4")->isChecked());
        QVERIFY(!A("MMHraci2")->isEnabled() && !A("MMHraci4")->isEnabled());
        QCOMPARE(int(form->Flow().Tahy.PlayerCount), 3);
        A("MMHraci1")->trigger();
        A("MMDeskaCtverec")->trigger();
        QVERIFY(A("MMHraci1")->isChecked());
        QVERIFY(A("MMDeskaCtverec")->isChecked());
        QVERIFY(!A("MMHraci3")->isEnabled());
        // Choosing the checked item again keeps it checked.
        A("MMHraci1")->trigger();
        QVERIFY(A("MMHraci1")->isChecked());
        // The checked mark alone could be right while the model had changed, so the count in the
        // flow is compared as well.
        QCOMPARE(int(form->Flow().Tahy.PlayerCount), 1);
    }

    // Follows one game from start to end: settings are locked while it runs, a refused question
    // leaves it running, and an accepted one returns the window to the preview with the settings
    // open again.
    void newGameAndEndGame() {
        Make();
        A("MMNovaHra")->trigger();
        QVERIFY(!A("MMNastaveni")->isEnabled());
        QVERIFY(!A("MMNovaHra")->isEnabled());
        QVERIFY(A("MMUkoncitHra")->isEnabled());
        // The hand shows that a person is to move and has selected nothing yet;
        // mouseSelectsAndMoves() checks the cross that replaces it once a piece is selected.
        QCOMPARE(form->View().Board()->cursor().shape(), Qt::PointingHandCursor);
        // Player 1's green piece on (1, 1): its body's middle.
        QCOMPARE(WindowPixel(15, 20), Colour(0x008000));
        // One refusal is scripted. It is used up by the first request to end the game, so the
        // second request, three lines on, goes through.
        boxes->answers = {MessageButton::Storno};
        A("MMUkoncitHra")->trigger();
        QCOMPARE(boxes->shown.back(), std::string("confirm: Opravdu ukončit hru?"));
        QCOMPARE(form->Flow().Tag, gubra::BoardShape::Square);
        A("MMUkoncitHra")->trigger();
        // The value None for the board shape is how the flow says that no game is running; other
        // tests wait for it to learn that a game has ended.
        QCOMPARE(form->Flow().Tag, gubra::BoardShape::None);
        QVERIFY(A("MMNastaveni")->isEnabled());
        QCOMPARE(WindowPixel(2, 2), Colour(0x000020));
    }

    // A refused quit must leave everything as it was, including a half-made move, so a piece is
    // selected first and its column is checked after the refusal.
    void quitQuestion() {
        Make();
        A("MMNovaHra")->trigger();
        ClickCell(4, 2);
        boxes->answers = {MessageButton::Storno};
        // close() returns false when the close event is ignored, which is how the refusal reaches
        // the caller.
        QVERIFY(!form->close());
        QCOMPARE(boxes->shown.back(), std::string("confirm: Opravdu ukončit Gubru?"));
        QVERIFY(form->isVisible());
        QCOMPARE(form->Flow().Tag, gubra::BoardShape::Square);
        QCOMPARE(form->Flow().Entry.SelX, 4);
        boxes->answers = {MessageButton::OK};
        QVERIFY(form->close());
    }

    void creditsDuringAGame() {
        Make();
        A("MMNovaHra")->trigger();
        A("MMAbout")->trigger();
        // Finding the text at position 0 means that the box starts with it, so what follows in the
        // credits is free to change. The version macro is joined to the literals when compiling,
        // so a new version needs no change here.
        QVERIFY(boxes->shown.back().rfind("plain: Gubra - Preview\nVerze " GUBRA_VERSION "\n", 0) ==
                0);
        QCOMPARE(form->Flow().Tag, gubra::BoardShape::Square);
        form->Lang().Choose("en");
        A("MMAbout")->trigger();
        QVERIFY(boxes->shown.back().rfind("plain: Gubra - Preview\nVersion " GUBRA_VERSION "\n",
                                          0) == 0);
    }

    // The dialog exists from the start without being shown, since the form reads its colours and
    // names from it. Players count from 1, so entry 0 of the array is only a filler.
    void standardColoursAndNames() {
        Make();
        TBarvyForm& b = form->BarvyForm();
        const Colour colours[] = {0, 0x008000, 0x800000, 0x0000FF, 0xFF00FF};
        for (int n = 1; n <= 4; ++n) {
            QCOMPARE(b.FillColour(n), colours[n]);
            QCOMPARE(b.OutlineColour(n), colours[n]);
            QCOMPARE(b.LabelCaption(n), QStringLiteral("HRÁČ%1").arg(n));
        }
        QCOMPARE(b.windowTitle(), QStringLiteral("Gubra - Barvy"));
        QCOMPARE(b.size(), QSize(200, 232));
        QVERIFY(b.isHidden());
    }

    // Picks change the fill at once while the outline keeps the accepted colour. accept() carries
    // the pick over to the outline, and reject() returns the fill to the old colour, so both ways
    // out of the dialog are tried on box 3.
    void coloursDialog() {
        Make();
        TBarvyForm& b = form->BarvyForm();
        // Tag carries the number of players and is set before show(), which decides what is
        // visible. Two players sit at seats 1 and 3, so boxes 2 and 4 stay hidden.
        b.Tag = 2;
        b.show();
        QVERIFY(b.findChild<QWidget*>("ShapeHrac1")->isVisible());
        QVERIFY(!b.findChild<QWidget*>("ShapeHrac2")->isVisible());
        QVERIFY(b.findChild<QWidget*>("ShapeHrac3")->isVisible());
        QVERIFY(!b.findChild<QWidget*>("BevelHrac4")->isVisible());
        QCOMPARE(b.focusWidget(), b.findChild<QWidget*>("ButtonOK"));
        // The label of box 3 opens the picker for box 3; a cancelled pick
        // changes nothing.
        picker->answers = {Colour(0x00FFFF), std::nullopt};
        QTest::mouseClick(b.findChild<QWidget*>("LabelHrac3"), Qt::LeftButton);
        QCOMPARE(b.FillColour(3), Colour(0x00FFFF));
        // The pick made the fill yellow, 0x00FFFF, but the outline is still red, 0x0000FF, because
        // nothing has been accepted yet.
        QCOMPARE(b.OutlineColour(3), Colour(0x0000FF));
        QTest::mouseClick(b.findChild<QWidget*>("ShapeHrac1"), Qt::LeftButton);
        // Two calls show that the shape opens the picker as the label does; the second answer was
        // a cancelled pick, so box 1 keeps its green.
        QCOMPARE(picker->calls, 2);
        QCOMPARE(b.FillColour(1), Colour(0x008000));
        // Each pick opens on the colour its box shows.
        QCOMPARE(picker->opened, (std::vector<Colour>{0x0000FF, 0x008000}));
        picker->answers = {std::nullopt};
        QTest::mouseClick(b.findChild<QWidget*>("ShapeHrac3"), Qt::LeftButton);
        // The picker opens on the yellow picked a moment ago and not on the accepted red: what
        // counts is the colour in the box, even before OK.
        QCOMPARE(picker->opened.back(), Colour(0x00FFFF));
        b.reject();
        QCOMPARE(b.FillColour(3), Colour(0x0000FF));
        b.show();
        picker->answers = {Colour(0xFFFFFF)};
        QTest::mouseClick(b.findChild<QWidget*>("ShapeHrac3"), Qt::LeftButton);
        b.accept();
        QCOMPARE(b.FillColour(3), Colour(0xFFFFFF));
        QCOMPARE(b.OutlineColour(3), Colour(0xFFFFFF));
    }

    // F1 opens the help beside the game, also during one: the rules and each
    // player's keys, scrollable, resizable, closed with Esc.
    void helpWindow() {
        // The help is an ordinary window and no message box, which is why the list of shown boxes
        // must stay empty and the window must not be modal: the game can be played while it is
        // open.
        Make();
        A("MMNovaHra")->trigger();
        QVERIFY(A("MMHelp")->isEnabled());
        A("MMHelp")->trigger();
        HelpWindow* help = form->Lang().Help();
        QVERIFY(help);
        QVERIFY(QTest::qWaitForWindowExposed(help));
        QVERIFY(!help->isModal());
        QCOMPARE(help->windowTitle(), QStringLiteral("Gubra - Nápověda"));
        QVERIFY(boxes->shown.empty());
        const QString text = help->Browser()->toPlainText();
        for (const char* part :
             {"Pravidla", "Skok", "vzdává", "Ovládání klávesnicí", "Síla počítače", "Mistr",
              "Nová hra (Ctrl+N)", "Možné tahy (Ctrl+T)"})
            QVERIFY2(text.contains(QString::fromUtf8(part)), part);
        // A scroll range above zero proves that the text is longer than the view, so the scroll
        // bar is really needed.
        QVERIFY(help->Browser()->verticalScrollBar()->maximum() > 0);
        QVERIFY(help->minimumSize() != help->maximumSize());
        help->resize(400, 300);
        QCOMPARE(help->size(), QSize(400, 300));
        QTest::keyClick(help, Qt::Key_Escape);
        QVERIFY(!help->isVisible());
        QCOMPARE(form->Flow().Tag, gubra::BoardShape::Square); // the game goes on
        A("MMHelp")->trigger();
        // Esc hides the window without destroying it, so the pointer taken earlier stays valid and
        // the second call shows the same object.
        QCOMPARE(form->Lang().Help(), help); // the same window again
        QVERIFY(help->isVisible());
    }

    // With "Možné tahy" on, selecting a piece marks exactly the cells the
    // rules let it move to, on both boards at cell size 48; deselecting or
    // moving clears them, and the board image never holds them.
    void possibleMoveMarks() {
        // Both boards run through the same steps, as the square places its cells on a plain grid
        // and the star takes its centres from the scale. A width of 1280 gives the 48-pixel cells
        // that the arithmetic below counts on.
        for (bool square : {true, false}) {
            Make(1280);
            QCOMPARE(form->View().Scale().CellSize, 48);
            if (!square) {
                A("MMDeskaHvezda")->trigger();
                A("MMHraci1")->trigger();
            }
            QVERIFY(!A("MMMozneTahy")->isChecked());
            QCOMPARE(A("MMMozneTahy")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_T));
            A("MMMozneTahy")->trigger();
            QVERIFY(A("MMMozneTahy")->isChecked());
            A("MMNovaHra")->trigger();
            TurnFlow& f = form->Flow();
            const ScaleSet& s = form->View().Scale();
            // Gives a cell's middle in board pixels. On the square, cell (4, 2) lies at (3 * 48 +
            // 24, 1 * 48 + 24) = (168, 72), since cells count from 1.
            auto centre = [&](int x, int y) {
                return square ? QPoint((x - 1) * 48 + 24, (y - 1) * 48 + 24)
                              : QPoint(StarCellCentre(s, x, y).X, StarCellCentre(s, x, y).Y);
            };
            const int r = form->View().Picture().TargetMarkRadius();
            // Four pixels tell a mark from a piece or an empty cell: the middle and a point three
            // pixels inside the radius must have the dot's colour, and two points on the radius,
            // to the right and above, the ring's.
            auto marked = [&](int x, int y) {
                const QPoint c = centre(x, y);
                return WindowPixel(c.x(), c.y()) == TargetDotColour &&
                       WindowPixel(c.x() + r - 3, c.y()) == TargetDotColour &&
                       WindowPixel(c.x() + r, c.y()) == TargetRingColour &&
                       WindowPixel(c.x(), c.y() - r) == TargetRingColour;
            };
            // The piece of player 1 with the most destinations, jumps among them.
            const std::uint8_t p = f.Tahy.CurrentPlayer;
            CellPos piece{};
            std::vector<CellPos> legal;
            // Asks the rules about each cell of the board for each piece, independently of the
            // list that the window draws from, so an error in that list cannot hide itself. Only a
            // longer list replaces the kept one, so the first piece wins a tie.
            for (int i = 1; i <= f.Tahy.PieceCount; ++i) {
                const CellPos at = f.Tahy.Pieces[p][i];
                std::vector<CellPos> to;
                for (int x = 1; x <= f.Tahy.BoardWidth; ++x)
                    for (int y = 1; y <= f.Tahy.BoardHeight; ++y)
                        if (f.Tahy.CellKind[x][y] != Field::None &&
                            f.Game().IsLegal({at.x, at.y, x, y}))
                            to.push_back({x, y});
                if (to.size() > legal.size()) {
                    legal = to;
                    piece = at;
                }
            }
            QVERIFY(legal.size() >= 2);
            // The marks are drawn on the window's image and not on the stored board, so this
            // image, taken before the selection, must still be equal while the marks are visible.
            const QImage boardBefore = form->View().Picture().BoardBitmap.Image();
            QTest::mouseClick(form->View().Board(), Qt::LeftButton, {}, centre(piece.x, piece.y));
            QCOMPARE(f.Entry.SelX, piece.x);
            for (int x = 1; x <= f.Tahy.BoardWidth; ++x)
                for (int y = 1; y <= f.Tahy.BoardHeight; ++y) {
                    if (f.Tahy.CellKind[x][y] == Field::None) continue;
                    const bool isLegal =
                        std::find(legal.begin(), legal.end(), CellPos{x, y}) != legal.end();
                    // Comparing the two truth values catches both mistakes, a legal cell without a
                    // mark and a mark on a cell the rules forbid; the message names the cell.
                    QVERIFY2(marked(x, y) == isLegal,
                             qPrintable(QStringLiteral("cell %1,%2").arg(x).arg(y)));
                }
            QCOMPARE(form->View().Picture().BoardBitmap.Image(), boardBefore);
            // Deselecting takes the marks away.
            QTest::mouseClick(form->View().Board(), Qt::LeftButton, {}, centre(piece.x, piece.y));
            // Columns count from 1, so 0 in SelX means that nothing is selected. A second click on
            // the selected piece brings this about.
            QCOMPARE(f.Entry.SelX, 0);
            for (const CellPos& c : legal) QVERIFY(!marked(c.x, c.y));
            // Off: selecting marks nothing.
            A("MMMozneTahy")->trigger();
            QTest::mouseClick(form->View().Board(), Qt::LeftButton, {}, centre(piece.x, piece.y));
            QCOMPARE(f.Entry.SelX, piece.x);
            for (const CellPos& c : legal) QVERIFY(!marked(c.x, c.y));
            // On again while selected, then the move clears them.
            A("MMMozneTahy")->trigger();
            // The piece was selected while marks were off. Turning them on must draw them for the
            // present selection, without another click.
            QVERIFY(marked(legal.back().x, legal.back().y));
            QTest::mouseClick(form->View().Board(), Qt::LeftButton, {},
                              centre(legal.back().x, legal.back().y));
            QCOMPARE(f.Entry.SelX, 0);
            // The destination is left out because the moved piece now stands on it; the other
            // former destinations must show no mark.
            for (const CellPos& c : legal)
                if (!(c == legal.back())) QVERIFY(!marked(c.x, c.y));
            form->close();
            // The next board from the standard settings, not from those
            // this window stored as it closed.
            cleanup();
        }
    }

    // With "Poslední tah" on, the last move is drawn as a line through its
    // landings in the mover's colour (white on the star) until the next
    // move; a take-back takes it away, and off means no line.
    void lastMovePath() {
        // The same steps run on both boards, as the line's colour differs between them. With one
        // player the turn comes back to the same person, and no computer moves in between to
        // replace the last move.
        for (bool square : {true, false}) {
            Make(1280);
            A(square ? "MMDeskaCtverec" : "MMDeskaHvezda")->trigger();
            A("MMHraci1")->trigger();
            A("MMPosledniTah")->trigger();
            A("MMNovaHra")->trigger();
            TurnFlow& f = form->Flow();
            const BoardPicture& pic = form->View().Picture();
            // The move with the longest chain of jumps from the start.
            CellPos from{}, to{};
            std::size_t longest = 0;
            for (int i = 1; i <= f.Tahy.PieceCount; ++i) {
                const CellPos at = f.Tahy.Pieces[1][i];
                // PossibleMoves() answers for the selected piece, so the selection is written
                // straight into the entry state, without clicks and without drawing.
                f.Entry.SelX = at.x;
                f.Entry.SelY = at.y;
                for (const CellPos& c : f.PossibleMoves()) {
                    // The length is columns plus rows between start and end: a step from (4, 2) to
                    // (5, 3) counts 2 and a jump to (6, 4) counts 4, so the farthest move found
                    // tends to be a jump.
                    const std::size_t d = std::size_t(std::abs(c.x - at.x) + std::abs(c.y - at.y));
                    if (d > longest) {
                        longest = d;
                        from = at;
                        to = c;
                    }
                }
            }
            // The borrowed selection must be cleared before the real clicks; otherwise the first
            // click would meet a piece already selected.
            f.Entry.SelX = f.Entry.SelY = 0;
            auto click = [&](CellPos c) {
                const Pixel p = pic.CellCentre(c.x, c.y);
                QTest::mouseClick(form->View().Board(), Qt::LeftButton, {}, QPoint(p.X, p.Y));
            };
            click(from);
            click(to);
            // The path runs from the starting cell to the last landing with the landings between
            // them, so its ends must be the two cells clicked and its size is at least 2.
            QCOMPARE(form->View().Lines().LastPath(f).front(), from);
            QCOMPARE(form->View().Lines().LastPath(f).back(), to);
            QVERIFY(form->View().Lines().LastPath(f).size() >= 2);
            // On the square the mover is player 1 with the standard green; the star uses one fixed
            // colour whoever moved.
            const Colour line = square ? Colour(0x008000) : StarPathColour;
            const std::vector<CellPos> path = form->View().Lines().LastPath(f);
            // Points a quarter, half and three quarters along each segment.
            std::vector<QPoint> samples;
            // Each pair of neighbours in the path is one segment. Sampling between the cells'
            // middles keeps the points on the line and away from the pieces' centres; from 100 to
            // 196, for instance, they fall at 124, 148 and 172.
            for (std::size_t i = 1; i < path.size(); ++i) {
                const Pixel a = pic.CellCentre(path[i - 1].x, path[i - 1].y);
                const Pixel b = pic.CellCentre(path[i].x, path[i].y);
                for (double t : {0.25, 0.5, 0.75})
                    samples.push_back(QPoint(int(std::lround(a.X + (b.X - a.X) * t)),
                                             int(std::lround(a.Y + (b.Y - a.Y) * t))));
            }
            // Rounding may put a sample one pixel beside the drawn line, so the four direct
            // neighbours count as hits too. One sample without a hit fails the whole line.
            auto lineShown = [&] {
                for (const QPoint& q : samples) {
                    bool hit = false;
                    for (auto [dx, dy] : {std::pair{0, 0}, {1, 0}, {-1, 0}, {0, 1}, {0, -1}})
                        hit |= WindowPixel(q.x() + dx, q.y() + dy) == line;
                    if (!hit) return false;
                }
                return true;
            };
            // Nothing but the board: the window shows the board image there.
            auto lineGone = [&] {
                for (const QPoint& q : samples)
                    if (WindowPixel(q.x(), q.y()) != pic.BoardBitmap.Pixel(q.x(), q.y()))
                        return false;
                return true;
            };
            QVERIFY(lineShown());
            A("MMPosledniTah")->trigger(); // off
            QVERIFY(lineGone());
            A("MMPosledniTah")->trigger(); // on again
            QVERIFY(lineShown());
            A("MMZpetTah")->trigger();
            // Taking the move back must empty the path itself and not merely hide the line, for
            // the option is still on at this point.
            QVERIFY(form->View().Lines().LastPath(f).empty());
            QVERIFY(lineGone());
            form->close();
            cleanup(); // the next board from the standard settings
        }
    }

    void qtDialogsSpeakCzech() {
        Make(); // the standard settings speak Czech, and so do Qt's own dialogs
        QCOMPARE(CurrentLanguage(), std::string("cs"));
        QDialogButtonBox buttons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
        QCOMPARE(buttons.button(QDialogButtonBox::Cancel)->text(), QStringLiteral("Zrušit"));
        QColorDialog picker;
        // The English title is known, so the check asks only that it is gone and does not depend
        // on the exact words of Qt's Czech translation.
        QVERIFY(picker.windowTitle() != QStringLiteral("Select Color"));
        QCOMPARE(QLocale().language(), QLocale::Czech);
    }

    // "Poradit tah" shows Mistr's move for the person to move, off the
    // window's thread, in a look of its own; it goes when he selects another
    // piece or moves.
    void hintShowsTheMastersMove() {
        // Two players with a computer at seat 3 leave one person to move. The hint item is
        // disabled without a game and enabled once that person is on turn.
        Make();
        A("MMHraci2")->trigger();
        A("MMPocitac3")->trigger();
        QVERIFY(!A("MMPoraditTah")->isEnabled());
        A("MMNovaHra")->trigger();
        QVERIFY(A("MMPoraditTah")->isEnabled());
        TurnFlow& f = form->Flow();
        // Asks the engine directly for the same position, strength and last move of player 1. The
        // window's hint has to come out equal, so the search must give the same answer for the
        // same input.
        const SearchMove best =
            Engine()
                .Choose(f.SearchPosition(), Strength::Mistr, f.LastSearchMove(1), nullptr, 0, false)
                .move;
        const std::vector<CellPos> expected = f.MovePath(ToMoveRecord(best));
        // The hint's ring is told from a possible-move mark by its own colour two pixels inside
        // the radius, with the common ring colour on the radius itself.
        auto ringed = [&](CellPos c) {
            const Pixel p = form->View().Picture().CellCentre(c.x, c.y);
            const int r = form->View().Picture().HintRadius();
            return WindowPixel(p.X + r - 2, p.Y) == HintColour &&
                   WindowPixel(p.X + r, p.Y) == TargetRingColour;
        };
        // The first round asks, checks and then drops the hint by selecting another piece. The
        // second asks again in the same position and leaves the hint standing for the move after
        // the loop.
        for (int round = 0; round < 2; ++round) {
            A("MMPoraditTah")->trigger();
            QTRY_VERIFY_WITH_TIMEOUT(!form->View().Lines().Hint(f).empty(), 20000);
            QCOMPARE(form->View().Lines().Hint(f), expected); // the same position, the same hint
            for (const CellPos& c : expected) QVERIFY(ringed(c));
            if (round == 1) break;
            // Another piece: the hint goes.
            const CellPos other = expected.front().x == 1 ? CellPos{2, 1} : CellPos{1, 1};
            ClickCell(other.x, other.y);
            QVERIFY(form->View().Lines().Hint(f).empty());
            QVERIFY(!ringed(expected.back()));
            // A second click deselects the piece, so the next request starts from the same state
            // as the first.
            ClickCell(other.x, other.y);
        }
        // The hinted move made: the hint goes, the computer answers.
        ClickCell(expected.front().x, expected.front().y);
        QCOMPARE(form->View().Lines().Hint(f), expected); // its own piece keeps it
        ClickCell(expected.back().x, expected.back().y);
        QVERIFY(form->View().Lines().Hint(f).empty());
        QTRY_COMPARE_WITH_TIMEOUT(int(f.Tahy.CurrentPlayer), 1, 20000);
        QVERIFY(!ringed(expected.front()));
    }

    // "Velikost okna měnitelná": the board takes the largest even cell size
    // that fits, centred, and clicks follow it; a resize in mid-game draws
    // the same board again; off, the specified window comes back.
    void resizableWindowScalesTheBoard() {
        // Runs through turning the option on, resizing with a game in progress, a move made while
        // the board is being drawn, and turning the option off. After each resize it waits first
        // for the cell size and then for the drawing, which finishes later on another thread.
        Make();
        QVERIFY(!(form->windowFlags() & Qt::WindowMaximizeButtonHint));
        A("MMVelikostOkna")->trigger();
        QVERIFY(form->windowFlags() & Qt::WindowMaximizeButtonHint);
        // Qt hides a window when setWindowFlags() changes its flags, so it has to be shown again
        // after the switch.
        QVERIFY(form->isVisible());
        A("MMNovaHra")->trigger();
        // The extra 10 and 200 pixels leave room for the menu bar and a margin while staying too
        // small for the next even cell: 1290 / 16 is 80, and 82 would need 1312.
        form->resize(16 * 80 + 10, 16 * 80 + 200);
        QTRY_COMPARE(form->View().Scale().CellSize, 80);
        QTRY_VERIFY(!form->View().BoardPending());
        const QSize area = form->View().Board()->size();
        // The board of 16 * 80 = 1280 pixels is centred in a larger area, so mouse positions need
        // this offset. WindowPixel() reads the board's own image and needs none.
        const QPoint offset((area.width() - 1280) / 2, (area.height() - 1280) / 2);
        QVERIFY(offset.x() >= 0 && offset.y() >= 0);
        auto click = [&](int x, int y) {
            QTest::mouseClick(form->View().Board(), Qt::LeftButton, {},
                              offset + QPoint((x - 1) * 80 + 40, (y - 1) * 80 + 40));
        };
        click(4, 2);
        QCOMPARE(form->Flow().Entry.SelX, 4);
        click(5, 3);
        QCOMPARE(form->Flow().Tahy.Occupied[5][3], std::uint8_t(1));
        QCOMPARE(WindowPixel(4 * 80 + 40, 2 * 80 + 40), Colour(0x008000)); // the piece moved
        // Smaller and back: the same pixels as before.
        const QImage at80 = form->View().WindowImage().Image().copy();
        form->resize(16 * 50 + 10, 16 * 50 + 200);
        QTRY_COMPARE(form->View().Scale().CellSize, 50);
        QTRY_VERIFY(!form->View().BoardPending());
        form->resize(16 * 80 + 10, 16 * 80 + 200);
        QTRY_COMPARE(form->View().Scale().CellSize, 80);
        QTRY_VERIFY(!form->View().BoardPending());
        QCOMPARE(form->View().WindowImage().Image(), at80);
        // A move made while a new board is drawn is on it when it comes.
        QSemaphore hold;
        // Occupies the board's drawing queue with a task that waits on the semaphore. The new
        // drawing cannot finish before release(), so the move below surely falls while it is
        // pending, however fast the machine.
        form->View().BoardDrawing().start([&hold] { hold.acquire(); });
        form->resize(16 * 50 + 10, 16 * 50 + 200);
        QTRY_COMPARE(form->View().Scale().CellSize, 50);
        QVERIFY(form->View().BoardPending());
        const int mover = form->Flow().Tahy.CurrentPlayer;
        MoveRecord made{};
        // Which corner is to move next is not assumed: one opening step is offered for each of the
        // other three, and the flow accepts the one that belongs to the player on turn.
        for (MoveRecord m :
             {MoveRecord{13, 2, 12, 3}, MoveRecord{13, 15, 12, 14}, MoveRecord{4, 15, 5, 14}})
            if (form->Flow().PlayRecordedMove(m) == MoveFault::None) {
                made = m;
                break;
            }
        // A column of 0 would mean that none of the three steps was accepted, and the pixel checks
        // below would have no cell to look at.
        QVERIFY(made.ToX != 0);
        hold.release();
        QTRY_VERIFY(!form->View().BoardPending());
        // The middle of a 50-pixel cell: column 12 gives 12 * 50 - 25 = 575, the same as 11 * 50 +
        // 25.
        const auto centre = [&](int x, int y) { return WindowPixel(x * 50 - 25, y * 50 - 25); };
        QCOMPARE(centre(made.ToX, made.ToY),
                 form->View().Picture().PieceColours[std::size_t(mover)]);
        // The mover's colour must be at the new cell and gone from the old one; otherwise the
        // finished drawing would show the position from before the move.
        QVERIFY(centre(made.FromX, made.FromY) != centre(made.ToX, made.ToY));
        A("MMVelikostOkna")->trigger();
        QCOMPARE(form->View().Scale().CellSize, 32);
        QTRY_VERIFY(!form->View().BoardPending());
        QCOMPARE(form->View().Board()->size(), QSize(512, 512));
        QVERIFY(!(form->windowFlags() & Qt::WindowMaximizeButtonHint));
        // Cell (5, 3) at the fixed scale has its middle at (4 * 32 + 16, 2 * 32 + 16) = (144, 80).
        // The piece moved at size 80 must still stand there.
        QCOMPARE(WindowPixel(4 * 32 + 16, 2 * 32 + 16), Colour(0x008000));
    }

    // Every menu, and the menu bar, in both languages: no access letter
    // twice, so Alt and a letter always reach one item. The Czech
    // settings items keep the letter they were given, both "u".
    void accessLettersAreUnique() {
        Make();
        // These two items may share a letter, and only in Czech and only with each other; a third
        // item on the same letter is still reported.
        const QSet<QString> kept{"MMUlozitNastaveni", "MMUkladatNastaveni"};
        QStringList clashes;
        for (const char* language : {"cs", "en"}) {
            form->Lang().Choose(language);
            // A std::function, because the lambda calls itself for submenus and needs a name of
            // known type to do so.
            std::function<void(QWidget*, const QList<QAction*>&)> check =
                [&](QWidget* where, const QList<QAction*>& actions) {
                    // The map is local to each call, since a letter has to be unique only within
                    // its own menu; the same letter in two menus is no clash.
                    QMap<QChar, QAction*> seen;
                    for (QAction* a : actions) {
                        if (a->menu()) check(a->menu(), a->menu()->actions());
                        const QRegularExpressionMatch m =
                            QRegularExpression("&([^&])").match(a->text());
                        // Separators and captions without an access letter are skipped. Hidden
                        // actions are not, so a clash shows up here even while one of the two
                        // items is invisible.
                        if (a->isSeparator() || !m.hasMatch()) continue;
                        const QChar key = m.captured(1).at(0).toLower();
                        QAction* other = seen.value(key);
                        if (other &&
                            !(QString(language) == "cs" && kept.contains(other->objectName()) &&
                              kept.contains(a->objectName())))
                            clashes << QStringLiteral("%1 %2: %3 / %4")
                                           .arg(language, where->objectName(), other->text(),
                                                a->text());
                        seen.insert(key, a);
                    }
                };
            check(form->menuBar(), form->menuBar()->actions());
        }
        // Clashes are collected over both languages and reported together, so one run lists them
        // all.
        QVERIFY2(clashes.isEmpty(), qPrintable(clashes.join(QStringLiteral("; "))));
    }

    // "Založit stůl…" with a clock: none shown as such, the seconds a move
    // only with minutes, and the words the server takes for it.
    void aTableDialogWithAClock() {
        Make();
        TableRequest proposed;
        proposed.clockMinutes = 10;
        proposed.clockSeconds = 5;
        bool checked = false;
        // AskTable() runs a modal loop and returns when the dialog closes. The timer fires inside
        // that loop, which is the only moment when the dialog can be found and filled in.
        QTimer::singleShot(0, form.get(), [&] {
            QWidget* dialog = QApplication::activeModalWidget();
            if (!dialog) return;
            auto* minutes = dialog->findChild<QSpinBox*>("TableClockMinutes");
            auto* seconds = dialog->findChild<QSpinBox*>("TableClockSeconds");
            if (!minutes || !seconds) {
                // Closing the dialog when a field is missing lets AskTable() return; the test then
                // fails on the flag, which is still false, instead of hanging.
                dialog->close();
                return;
            }
            checked = minutes->value() == 10 && seconds->value() == 5 && seconds->isEnabled();
            minutes->setValue(0);
            // Zero minutes is shown as words meaning no clock, and the seconds are disabled, for
            // extra time per move makes sense only with a clock.
            checked = checked && minutes->text() == "bez hodin" && !seconds->isEnabled();
            minutes->setValue(15);
            seconds->setValue(10);
            dialog->findChild<QDialogButtonBox*>()->buttons().first()->click();
        });
        std::optional<TableRequest> table = AskTable(form.get(), proposed);
        QVERIFY(checked);
        QVERIFY(table);
        // The words are the board, the number of players, then the clock's minutes and seconds.
        // With the minutes at 0 the clock is left out entirely, though the request still holds 10
        // seconds.
        QCOMPARE(OpenWords(*table), QString("square 2 clock 15 10"));
        table->clockMinutes = 0;
        QCOMPARE(OpenWords(*table), QString("square 2"));
    }

    // The same for the labels and buttons of the dialogs of a server's tables.
    void dialogAccessLettersAreUnique() {
        Make();
        QStringList clashes;
        // Labels and buttons go into one map because Alt and a letter reaches both kinds within
        // the same dialog. The texts are gathered first, so one loop can check them alike.
        const auto check = [&](QWidget* dialog, const char* language) {
            QMap<QChar, QString> seen;
            QStringList texts;
            for (QLabel* l : dialog->findChildren<QLabel*>()) texts << l->text();
            for (QAbstractButton* b : dialog->findChildren<QAbstractButton*>()) texts << b->text();
            for (const QString& text : texts) {
                const QRegularExpressionMatch m = QRegularExpression("&([^&])").match(text);
                if (!m.hasMatch()) continue;
                const QChar key = m.captured(1).at(0).toLower();
                if (seen.contains(key))
                    clashes << QStringLiteral("%1 %2: %3 / %4")
                                   .arg(language, dialog->objectName(), seen.value(key), text);
                seen.insert(key, text);
            }
        };
        for (const char* language : {"cs", "en"}) {
            form->Lang().Choose(language);
            form->Tables().Open();
            check(form->Tables().Dialog(), language);
            // The table dialog is modal, so the check is queued beforehand and runs in its loop;
            // closing it afterwards makes AskTable() return without a table, which is checked too.
            QTimer::singleShot(0, form.get(), [&] {
                if (QWidget* table = QApplication::activeModalWidget()) {
                    check(table, language);
                    table->close();
                }
            });
            QVERIFY(!AskTable(form.get(), {}));
            form->Tables().Dialog()->close();
        }
        QVERIFY2(clashes.isEmpty(), qPrintable(clashes.join(QStringLiteral("; "))));
    }

    // The resizable window gives the board all its room but the menu bar,
    // the status line and the note line, whichever are shown, at common
    // screen sizes: the cell is the largest even size that fits.
    void resizableLayoutGivesTheBoardItsRoom_data() {
        // Five sizes with the status line and the note each off and on give 20 rows. The slot of
        // the same name without "_data" runs once for each, with a window of its own.
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("status");
        QTest::addColumn<bool>("note");
        for (const QSize size : {QSize(800, 600), QSize(1024, 768), QSize(1366, 768),
                                 QSize(1920, 1080), QSize(1100, 1000)})
            for (const bool status : {false, true})
                for (const bool note : {false, true})
                    QTest::addRow("%dx%d status %d note %d", size.width(), size.height(),
                                  int(status), int(note))
                        << size << status << note;
    }
    void resizableLayoutGivesTheBoardItsRoom() {
        QFETCH(QSize, size);
        QFETCH(bool, status);
        QFETCH(bool, note);
        Make();
        A("MMVelikostOkna")->trigger();
        if (status) A("MMStavovyRadek")->trigger();
        A("MMNovaHra")->trigger();
        if (note) form->Room().ShowNote(QStringLiteral("Poznámka"));
        form->resize(size);
        QTRY_COMPARE(form->size(), size);
        // The height left for the board is worked out from the real heights of the bars, as these
        // depend on the font and the style in use.
        int room = size.height() - form->menuBar()->height();
        if (status) room -= form->Status()->height();
        if (note) room -= form->Note()->height();
        QVERIFY(form->Status()->isVisible() == status && form->Note()->isVisible() == note);
        // The smaller side is divided into 16 cells and rounded down to an even number: a room of
        // 950 gives 950 / 16 = 59, then 59 / 2 * 2 = 58. The result is kept between 16 and 128.
        const int cell = std::clamp(std::min(size.width(), room) / 16 / 2 * 2, 16, 128);
        QTRY_COMPARE(form->View().CellSizeOnScreen(), cell);
        // A longer note keeps the line's height, so the board stays.
        if (note) {
            // Some 400 characters would need several lines if the note could wrap. The short wait
            // lets a changed layout take effect before the cell size is compared.
            form->Room().ShowNote(QString(400, QLatin1Char('x')) + QStringLiteral(" konec"));
            QTest::qWait(1);
            QCOMPARE(form->View().CellSizeOnScreen(), cell);
        }
    }

    // A size stored by an earlier run comes back at the next start, after
    // everything that lays the window out, within the screen.
    void storedWindowSizeComesBack() {
        {
            // The settings are read when the form is built, so they are written before Make(). The
            // inner block ends the QSettings object, which writes its values to the file as it is
            // destroyed.
            QSettings ini(scratch.filePath(QStringLiteral("gubra.ini")), QSettings::IniFormat);
            ini.setValue("view/resizable", "true");
            ini.setValue("window/width", "500");
            ini.setValue("window/height", "520");
        }
        Make();
        QTRY_COMPARE(form->size(), QSize(500, 520));
        // The width of 500 allows 500 / 16 = 31 pixels a cell, rounded down to the even 30.
        QCOMPARE(form->View().CellSizeOnScreen(), 30);
        {
            QSettings ini(scratch.filePath(QStringLiteral("gubra.ini")), QSettings::IniFormat);
            ini.setValue("window/width", "4000");
            ini.setValue("window/height", "4000");
        }
        form.reset();
        Make();
        const QSize room = form->screen()->availableGeometry().size();
        // A stored 4000 by 4000 must be cut to the screen's available area. The lower bound on the
        // next line keeps a window that shrank to nearly nothing from passing.
        QVERIFY(form->width() <= room.width() && form->height() <= room.height());
        QVERIFY(form->width() > 256 && form->height() > 256);
        // None stored: the board opens at the fixed window's scale.
        {
            QSettings ini(scratch.filePath(QStringLiteral("gubra.ini")), QSettings::IniFormat);
            // Removing the group's name deletes the keys below it, so width and height go together
            // while the option for a resizable window stays stored.
            ini.remove("window");
        }
        form.reset();
        Make();
        QTRY_COMPARE(form->View().CellSizeOnScreen(), 32);
    }

    // "Výrazné figurky" in mid-game: the board drawn anew with ringed pieces,
    // in the screen's own pixels (twice as many where the device pixel ratio
    // is 2), clicks still find their cells; off, the specified pixels again.
    void clearLookRedrawsTheBoard() {
        // A move is made first, so that the redrawn board has to show the present position and not
        // the opening one.
        Make();
        A("MMNovaHra")->trigger();
        ClickCell(4, 2);
        ClickCell(5, 3);
        const QImage standard = form->View().WindowImage().Image().copy();
        A("MMVyrazneFigurky")->trigger();
        QVERIFY(A("MMVyrazneFigurky")->isChecked());
        QTRY_VERIFY(!form->View().BoardPending());
        const int ratio = qRound(form->devicePixelRatioF());
        // Run a second time with QT_SCALE_FACTOR=2 (see tests/CMakeLists.txt).
        if (qEnvironmentVariableIsSet("QT_SCALE_FACTOR"))
            QCOMPARE(ratio, qEnvironmentVariableIntValue("QT_SCALE_FACTOR"));
        // The size of a cell in the image's own pixels: 32 at a ratio of 1 and 64 at 2. The sample
        // points below are built from it, so they hold for both runs.
        const int c = 32 * ratio;
        QCOMPARE(form->View().WindowImage().Width(), 512 * ratio);
        const int r = form->View().Picture().ClearPieceRadius();
        QCOMPARE(WindowPixel(c / 2, c / 2), Colour(0x008000));                 // player 1's body
        // The edges are smoothed, so the colour need not be pure. This mask passes when each
        // channel is below 64; the white ring's check, which sets the low six bits, passes when
        // each channel is at least 192.
        QCOMPARE(WindowPixel(c / 2 - 1, c / 2 - r + 1) & 0xC0C0C0, Colour(0)); // black ring
        QCOMPARE(WindowPixel(c / 2 - 1, c / 2 - r + form->View().Picture().ClearRingWidth() + 1) |
                     0x3F3F3F,
                 Colour(0xFFFFFF));                                            // white ring
        QCOMPARE(WindowPixel(4 * c + c / 2, 2 * c + c / 2), Colour(0x008000)); // the move
        A("MMVyrazneFigurky")->trigger();
        QTRY_VERIFY(!form->View().BoardPending());
        // With the option off again the image must equal the one taken before, pixel for pixel, so
        // the clear look may leave nothing behind.
        QCOMPARE(form->View().WindowImage().Image(), standard);
        A("MMVyrazneFigurky")->trigger();
        QTRY_VERIFY(!form->View().BoardPending());
        const TurnFlow& f = form->Flow();
        // The current player's first piece, wherever it stands; the click shows that mouse
        // positions still map to cells while the image is drawn in the clear look.
        const CellPos piece = f.Tahy.Pieces[f.Tahy.CurrentPlayer][1];
        ClickCell(piece.x, piece.y);
        QCOMPARE(f.Entry.SelX, piece.x);
        QCOMPARE(f.Entry.SelY, piece.y);
    }

    // The clear look on a small star of the resizable window: each piece one
    // ring standing out from its own camp, a yellow body yellow; the last
    // move a white line in a black casing.
    void clearLookOnASmallStar() {
        // The window resizable from the start, so that it may be made small.
        Make();
        A("MMVelikostOkna")->trigger();
        // Stores the option, so that the form built next starts as a resizable window instead of
        // being switched to one.
        A("MMUlozitNastaveni")->trigger();
        form.reset();
        Make();
        A("MMDeskaHvezda")->trigger();
        A("MMHraci3")->trigger();
        A("MMPosledniTah")->trigger();
        A("MMVyrazneFigurky")->trigger();
        A("MMNovaHra")->trigger();
        // A width of 330 gives 330 / 16 = 20 pixels a cell, and the 200 added to the height leave
        // room for the menu bar.
        form->resize(16 * 20 + 10, 16 * 20 + 200);
        QTRY_COMPARE(form->View().Scale().CellSize, 20);
        QTRY_VERIFY(!form->View().BoardPending());
        const BoardPicture& pic = form->View().Picture();
        const int r = pic.ClearPieceRadius(), w = pic.ClearRingWidth();
        TurnFlow& f = form->Flow();
        // The expected ring contrasts with the body and its camp: white around green, black around
        // red and around yellow. The colours have red in the low byte.
        const struct {
            int player;
            Colour body, ring;
        } pieces[] = {{1, 0x008000, 0xFFFFFF}, {2, 0x0000FF, 0x000000}, {3, 0x00FFFF, 0x000000}};
        for (const auto& p : pieces)
            for (int i = 1; i <= f.Tahy.PieceCount; ++i) {
                const CellPos at = f.Tahy.Pieces[std::size_t(p.player)][std::size_t(i)];
                const Pixel c = pic.CellCentre(at.x, at.y);
                // Its edges smoothed: the body's whole pixels, then the ring's.
                for (int k = 0; k < r - w - 1; ++k) QCOMPARE(WindowPixel(c.X, c.Y - 1 - k), p.body);
                const Colour ring = WindowPixel(c.X, c.Y - r + 1);
                // Compares blue, green and red separately with a tolerance of 48, so a smoothed
                // white ring passes with each channel at 207 or more and a black one with each at
                // 48 or less.
                for (int shift : {0, 8, 16})
                    QVERIFY(std::abs(int(ring >> shift & 0xFF) - int(p.ring >> shift & 0xFF)) <=
                            0x30);
            }
        // A step of player 1's: the line from centre to centre, cased.
        const CellPos from = f.Tahy.Pieces[1][15];
        // Borrows the selection to ask for this piece's moves and clears it again before the
        // clicks, as in lastMovePath().
        f.Entry.SelX = from.x;
        f.Entry.SelY = from.y;
        std::vector<CellPos> to = f.PossibleMoves();
        f.Entry.SelX = f.Entry.SelY = 0;
        QVERIFY(!to.empty());
        const QSize area = form->View().Board()->size();
        const QPoint offset((area.width() - 320) / 2, (area.height() - 320) / 2);
        for (CellPos c : {from, to.front()}) {
            const Pixel p = pic.CellCentre(c.x, c.y);
            QTest::mouseClick(form->View().Board(), Qt::LeftButton, {}, offset + QPoint(p.X, p.Y));
        }
        // Two points mean a single straight segment, which the walk along the line below takes for
        // granted.
        QCOMPARE(form->View().Lines().LastPath(f).size(), std::size_t(2));
        const Pixel a = pic.CellCentre(from.x, from.y), b = pic.CellCentre(to[0].x, to[0].y);
        // Steps along the longer axis, so no pixel column or row of the line is skipped: for 20
        // across and 10 down there are 20 steps, and step 10 lies at (10, 5).
        const int steps = std::max(std::abs(b.X - a.X), std::abs(b.Y - a.Y));
        for (int t = 0; t <= steps; ++t) {
            const int x = a.X + int(std::lround(double(b.X - a.X) * t / steps));
            const int y = a.Y + int(std::lround(double(b.Y - a.Y) * t / steps));
            QCOMPARE(WindowPixel(x, y), StarPathColour);
        }
        const int mx = (a.X + b.X) / 2, my = (a.Y + b.Y) / 2;
        int casing = 0;
        // Counts pure black pixels in the 7 by 7 square around the line's middle. The white line
        // crosses it, so at least 8 black ones show a casing beside it, whatever its slope.
        for (int dy = -3; dy <= 3; ++dy)
            for (int dx = -3; dx <= 3; ++dx) casing += WindowPixel(mx + dx, my + dy) == 0;
        QVERIFY2(casing >= 8, qPrintable(QString::number(casing)));
    }

    // "Stavový řádek": who is to move (his colour, his name, thinking for a
    // computer), the move's number; without a game how to start one. The
    // window grows by its height and the board stays as it was.
    void statusLineShowsWhoIsToMove() {
        // The window must grow by the new line instead of taking the height from the board, so the
        // size hint is kept from before and compared again once the line is hidden.
        Make();
        const int height = form->sizeHint().height();
        A("MMStavovyRadek")->trigger();
        QVERIFY(form->Status()->isVisible());
        QVERIFY(form->sizeHint().height() > height);
        QCOMPARE(form->View().Board()->size(), QSize(512, 512));
        QCOMPARE(form->Status()->Text(),
                 QStringLiteral("Novou hru začnete volbou Hra → Nová hra (Ctrl+N)."));
        A("MMHraci2")->trigger();
        A("MMPocitac3")->trigger();
        A("MMNovaHra")->trigger();
        QCOMPARE(form->Status()->Text(), QStringLiteral("HRÁČ1 | Tah 1"));
        // The swatch is coloured by a style sheet, which writes red first; for green, 0x008000,
        // both notations look the same.
        QVERIFY(form->findChild<QLabel*>("StatusSwatch")->styleSheet().contains("#008000"));
        ClickCell(4, 2);
        ClickCell(5, 3);
        // Read straight after the click, before the event loop has delivered the computer's
        // answer. The wait on the next line then sees the computer's move finished and the person
        // on turn with move 3.
        QCOMPARE(form->Status()->Text(), QStringLiteral("HRÁČ3 přemýšlí… | Tah 2"));
        QTRY_COMPARE_WITH_TIMEOUT(form->Status()->Text(), QStringLiteral("HRÁČ1 | Tah 3"), 10000);
        A("MMJazykEn")->trigger();
        // The standard name changes with the language, HRÁČ1 to PLR1, together with the word for
        // the move.
        QCOMPARE(form->Status()->Text(), QStringLiteral("PLR1 | Move 3"));
        A("MMJazykCs")->trigger();
        A("MMStavovyRadek")->trigger();
        QVERIFY(!form->Status()->isVisible());
        QTRY_COMPARE(form->sizeHint().height(), height);
    }

    // A player's place told in a box while the computer still plays: the
    // status line says the game goes on, and at the last place that it is over.
    void statusLineWhileAPlaceIsTold() {
        Make();
        A("MMStavovyRadek")->trigger();
        // Player 1 one step from home, against a computer of the middle strength.
        const QString file = scratch.filePath(QStringLiteral("almost.gubra"));
        {
            QFile out(file);
            QVERIFY(out.open(QIODevice::WriteOnly));
            // A saved game as text: the board, the players, the computer's seat and strength, then
            // one move a line as from-column, from-row, to-column, to-row. Players 1 and 3
            // alternate. Neighbouring literals are joined, so a move split over two of them is
            // still one line.
            out.write(
                "board square\nplayers 2\ncomputer 3 2\n"
                "3 3 4 4\n14 14 13 13\n1 1 5 5\n16 16 12 12\n3 2 5 6\n14 15 12 11\n2 3 6 7\n"
                "15 14 11 10\n2 1 6 5\n15 16 11 12\n1 2 5 8\n16 15 12 9\n5 5 7 7\n12 12 10 10\n"
                "7 7 8 8\n14 16 12 12\n3 1 13 11\n13 13 1 1\n1 3 13 13\n16 14 12 14\n5 1 11 13\n"
                "12 12 14 10\n1 5 15 11\n14 10 13 9\n2 2 3 3\n13 9 5 5\n4 4 4 6\n11 12 11 11\n"
                "3 3 9 9\n12 11 8 7\n9 9 10 8\n13 14 3 2\n5 6 15 16\n13 16 5 4\n1 4 15 14\n"
                "11 11 1 3\n3 4 13 16\n15 12 1 2\n5 2 15 12\n16 13 10 9\n4 1 5 2\n11 10 1 4\n"
                "2 5 4 5\n12 16 11 16\n5 2 13 14\n14 13 13 12\n5 8 11 8\n16 12 12 10\n2 4 3 4\n"
                "13 12 3 6\n3 4 13 12\n12 10 11 10\n10 8 16 16\n11 10 3 4\n4 2 6 8\n12 9 11 9\n"
                "4 3 3 3\n12 14 10 8\n3 3 11 11\n11 9 3 1\n4 5 5 6\n13 15 11 15\n5 6 11 14\n"
                "10 10 9 9\n8 8 7 7\n15 15 14 14\n4 6 14 16\n14 14 2 4\n6 5 6 6\n15 13 14 12\n"
                "6 6 16 14\n14 12 2 6\n6 8 14 14\n11 16 10 16\n6 7 6 8\n10 16 4 4\n6 8 12 16\n"
                "10 8 6 6\n7 7 8 8\n8 7 7 6\n8 8 16 12\n12 15 10 11\n11 8 11 12\n11 15 10 14\n"
                "11 13 12 14\n9 9 9 8\n11 11 15 15\n10 9 2 1\n11 12 12 13\n10 14 9 13\n12 13 16 "
                "15\n"
                "9 8 8 7\n13 11 14 12\n8 7 2 3\n11 14 12 15\n9 13 8 12\n13 12 14 13\n10 11 9 10\n"
                "15 11 15 13\n8 12 7 11\n12 15 14 15\n9 10 8 9\n12 14 13 15\n7 11 6 10\n15 12 16 "
                "13\n"
                "8 9 7 8\n14 12 12 14\n6 10 6 9\n13 14 12 15\n6 9 4 3\n13 13 13 14\n7 8 6 7\n"
                "13 14 15 12\n6 7 2 5\n");
        }
        QVERIFY(form->Games().OpenGameFile(file));
        // 114 moves were loaded, so the next is number 115; as the count is even, it is player
        // 1's.
        QCOMPARE(form->Status()->Text(), QStringLiteral("HRÁČ1 | Tah 115"));
        std::vector<std::pair<std::string, QString>> seen;
        // Runs while a box is up and keeps the box's text with the status line of that moment.
        // That text is replaced once the game goes on, so it could not be read afterwards.
        boxes->whileShown = [&](const QString& box) {
            seen.push_back({box.toStdString(), form->Status()->Text()});
        };
        // The step from (12, 14) to (13, 14) brings player 1's last piece home and takes the first
        // place.
        ClickCell(12, 14);
        ClickCell(13, 14);
        QTRY_VERIFY_WITH_TIMEOUT(!form->Flow().GameRunning(), 30000);
        // The callback refers to a local vector, so it is removed before that vector goes out of
        // scope and a later box could call it.
        boxes->whileShown = nullptr;
        QCOMPARE(seen.size(), std::size_t(2));
        QCOMPARE(seen[0].first, std::string("Na 1. místě se umístil HRÁČ1."));
        QCOMPARE(seen[0].second,
                 QStringLiteral("Hra pokračuje po zavření zprávy. | Umístění: 1. HRÁČ1"));
        QCOMPARE(seen[1].second, QStringLiteral("Hra skončila. | Umístění: 1. HRÁČ1, 2. HRÁČ3"));
        // The computer played on after the first box.
        QVERIFY(form->Flow().History.size() > 116);
        QCOMPARE(form->Status()->Text(),
                 QStringLiteral("Novou hru začnete volbou Hra → Nová hra (Ctrl+N)."));
    }

    // "Výsledky na konci hry": after a game that ended by itself the final
    // position stays beside a window of the results; closing it, or a new
    // game, brings back the preview.
    void resultsAfterAnAllComputerGame() {
        // With four computers the game plays itself through the event loop to its end. The preview
        // is copied first, for its return after the results are closed is the last thing checked.
        Make();
        const QImage preview = form->View().WindowImage().Image().copy();
        A("MMVysledky")->trigger();
        for (int p = 1; p <= 4; ++p) A(QString("MMPocitac%1").arg(p).toLatin1())->trigger();
        // While a place is told the status line says what happens next.
        A("MMStavovyRadek")->trigger();
        std::vector<QString> statusAtBoxes;
        boxes->whileShown = [&](const QString&) {
            statusAtBoxes.push_back(form->Status()->Text());
        };
        A("MMNovaHra")->trigger();
        QTRY_COMPARE_WITH_TIMEOUT(form->Flow().Tag, gubra::BoardShape::None, 30000);
        QVERIFY(statusAtBoxes.size() == boxes->shown.size());
        for (std::size_t i = 0; i < statusAtBoxes.size(); ++i) {
            // The last box is told when the game is over; at each earlier one there is still
            // somebody to play on, so the expected beginning differs.
            const bool last = i + 1 == statusAtBoxes.size();
            QVERIFY2(statusAtBoxes[i].startsWith(last ? "Hra skončila."
                                                      : "Hra pokračuje po zavření zprávy."),
                     qPrintable(statusAtBoxes[i]));
        }
        boxes->whileShown = nullptr;
        QVERIFY(form->Results() && form->Results()->isVisible());
        QCOMPARE(form->Results()->windowTitle(), QStringLiteral("Výsledky"));
        QTableWidget* table = form->Results()->Table();
        QCOMPARE(table->rowCount(), 4);
        QCOMPARE(table->horizontalHeaderItem(3)->text(), QStringLiteral("Tahů"));
        int moves = 0;
        for (int r = 0; r < 4; ++r) {
            const QString end = table->item(r, 4)->text();
            QVERIFY(end == QStringLiteral("dokončil") || end == QStringLiteral("vzdal"));
            QCOMPARE(table->item(r, 0)->text(), QStringLiteral("%1.").arg(r + 1));
            // Adding up the column of moves ties the table to the recorded game: the four players'
            // moves together must be as many as the history holds.
            moves += table->item(r, 3)->text().toInt();
        }
        QCOMPARE(moves, int(form->Flow().History.size()));
        // The standard names follow a change of language, and back.
        for (const char* l : {"MMJazykEn", "MMJazykCs"}) {
            A(l)->trigger();
            const QString standard = QLatin1String(l) == "MMJazykEn" ? "PLR" : "HRÁČ";
            for (int r = 0; r < 4; ++r)
                QVERIFY2(table->item(r, 1)->text().startsWith(standard),
                         qPrintable(table->item(r, 1)->text()));
        }
        // The game has ended, yet the window must not show the preview while the results are open,
        // so that the final position can be studied beside them.
        QVERIFY(form->View().WindowImage().Image() != preview);
        form->Results()->close();
        QCOMPARE(form->View().WindowImage().Image(), preview);
    }

    // "Jazyk" switches at once, during a game too, and back: the menus, the
    // title, the boxes, the dialogs, the help and Qt's own buttons. Typed
    // names stay; the standard names follow the language.
    void languageSwitchesDuringAGameAndBack() {
        Make();
        A("MMHraci2")->trigger();
        // Entry 0 is unused, as players count from 1. EVA stands for a typed name, which has to
        // survive each switch, while the three standard ones are to be translated.
        form->Flow().SetNames({"", "EVA", "HRÁČ2", "HRÁČ3", "HRÁČ4"});
        A("MMNovaHra")->trigger();
        A("MMHelp")->trigger();
        // What one language should show for each place checked. The fields follow the order of the
        // rows below, so a new one must be put at the same position in both.
        struct Language {
            const char* item;
            const char* game;
            const char* newGame;
            const char* master;
            const char* seat2;
            const char* title;
            const char* seat3;
            const char* box;
            const char* cancel;
            const char* colours;
            const char* help;
            const char* helpWord;
            const char* place;
            const char* beginnerTip;
        };
        // English comes first, as the run starts in Czech: the first round proves the switch and
        // the second the way back, with the same game and help window open throughout.
        const Language languages[] = {
            {"MMJazykEn", "&Game", "&New game", "&Master", "Player &2",
             "Gubra - Preview – EVA to move", "PLR3", "confirm: Really end the game?", "Cancel",
             "Gubra - Colours", "Gubra - Help", "Rules", "EVA takes 2nd place.",
             "often resigns early"},
            {"MMJazykCs", "&Hra", "&Nová hra", "&Mistr", "hráče &2",
             "Gubra - Preview – na tahu EVA", "HRÁČ3", "confirm: Opravdu ukončit hru?", "Zrušit",
             "Gubra - Barvy", "Gubra - Nápověda", "Pravidla", "Na 2. místě se umístil EVA.",
             "často hru brzy vzdá"},
        };
        for (const Language& l : languages) {
            A(l.item)->trigger();
            QVERIFY(A(l.item)->isChecked());
            QCOMPARE(A("MMHra")->text(), QString::fromUtf8(l.game));
            QCOMPARE(A("MMNovaHra")->text(), QString::fromUtf8(l.newGame));
            QCOMPARE(A("MMSilaMistr")->text(), QString::fromUtf8(l.master));
            // Začátečník's tip says how it plays, honestly.
            QVERIFY(A("MMSilaZacatecnik")->toolTip().contains(QString::fromUtf8(l.beginnerTip)));
            QCOMPARE(A("MMPocitac2")->text(), QString::fromUtf8(l.seat2));
            QCOMPARE(form->windowTitle(), QString::fromUtf8(l.title));
            QCOMPARE(form->PlayerName(1), std::string("EVA"));
            QCOMPARE(form->PlayerName(3), std::string(l.seat3));
            // Refusing the question keeps the game alive for the next language, while the box
            // shown supplies the text to compare.
            boxes->answers = {MessageButton::Storno};
            A("MMUkoncitHra")->trigger();
            QVERIFY(form->Flow().GameRunning());
            QCOMPARE(boxes->shown.back(), std::string(l.box));
            // A new button box is made after each switch, so its text shows which translation Qt
            // itself is using at that moment.
            QDialogButtonBox buttons(QDialogButtonBox::Cancel);
            QCOMPARE(buttons.button(QDialogButtonBox::Cancel)->text(), QString::fromUtf8(l.cancel));
            QCOMPARE(form->BarvyForm().windowTitle(), QString::fromUtf8(l.colours));
            QCOMPARE(form->Lang().Help()->windowTitle(), QString::fromUtf8(l.help));
            QVERIFY(form->Lang().Help()->Browser()->toPlainText().contains(
                QString::fromUtf8(l.helpWord)));
            // The message is kept as a kind with its data, here seat 1, the name EVA and place 2,
            // and is put into words only when asked, in the language of that moment.
            QCOMPARE(MessageText(Message(Say::PlaceTaken, 1, "EVA", 2)),
                     QString::fromUtf8(l.place));
        }
        QCOMPARE(form->Flow().Settings().language, std::string("cs"));
    }

    // Standard names stored by a run in English are Czech in a run that
    // speaks Czech, and follow every later change.
    void standardNamesFollowTheLanguageSpoken() {
        Make();
        A("MMJazykEn")->trigger();
        A("MMUlozitNastaveni")->trigger();
        // The form was given references to the boxes and the picker, so it is destroyed before
        // those two are replaced.
        form.reset();
        boxes = std::make_unique<ScriptedBoxes>();
        picker = std::make_unique<ScriptedPicker>();
        GubraFormOptions o = Options();
        // This run is told to speak Czech although the stored settings say English, with the names
        // saved as PLR1 to PLR4.
        o.language = "cs";
        form = std::make_unique<TGubraForm>(*boxes, *picker, o);
        A("MMNovaHra")->trigger();
        const char* names[][2] = {
            {"MMJazykCs", "HRÁČ"}, {"MMJazykEn", "PLR"}, {"MMJazykCs", "HRÁČ"}};
        for (const auto& n : names) {
            A(n[0])->trigger();
            for (int p = 1; p <= 4; ++p) {
                const QString name = QString::fromUtf8(n[1]) + QString::number(p);
                QCOMPARE(QString::fromStdString(form->PlayerName(p)), name);
                QCOMPARE(form->BarvyForm().LabelCaption(p), name);
            }
            // The name stands at the end of the Czech title and before " to move" in the English
            // one, so either position is accepted.
            QVERIFY(form->windowTitle().endsWith(QString::fromUtf8(n[1]) + "1") ||
                    form->windowTitle().contains(QString::fromUtf8(n[1]) + "1 "));
        }
    }

    // "--lang" speaks for one run: the stored language stays as it was.
    void aRunLanguageLeavesTheStoredOne() {
        // The form is built by hand because the language has to be in the options before the
        // constructor reads them.
        boxes = std::make_unique<ScriptedBoxes>();
        picker = std::make_unique<ScriptedPicker>();
        GubraFormOptions o = Options();
        o.language = "en";
        form = std::make_unique<TGubraForm>(*boxes, *picker, o);
        QCOMPARE(A("MMNovaHra")->text(), QStringLiteral("&New game"));
        QVERIFY(A("MMJazykEn")->isChecked());
        QCOMPARE(form->PlayerName(1), std::string("PLR1"));
        A("MMUlozitNastaveni")->trigger();
        QSettings stored(o.settingsFile, QSettings::IniFormat);
        // The run speaks English and its menu item is checked, but saving writes the language that
        // was set before, and the Czech standard names with it.
        QCOMPARE(stored.value("options/language").toString(), QStringLiteral("cs"));
        // Nor are its standard names his, and nothing else holds at the end.
        QCOMPARE(stored.value("name/player1").toString(), QStringLiteral("HRÁČ1"));
        // With the file gone, what is read after close() can only have been written by the close
        // itself.
        QFile::remove(o.settingsFile);
        QVERIFY(form->close());
        const QSettings atEnd(o.settingsFile, QSettings::IniFormat);
        QCOMPARE(atEnd.value("options/saveOnExit").toString(), QStringLiteral("true"));
        QCOMPARE(atEnd.value("options/language").toString(), QStringLiteral("cs"));
        QCOMPARE(atEnd.value("name/player4").toString(), QStringLiteral("HRÁČ4"));
        // Choosing a language makes it the setting.
        A("MMJazykEn")->trigger();
        QCOMPARE(form->Flow().Settings().language, std::string("en"));
    }

    // Takes the way a user takes, through the modal dialog: the timer is set first because the
    // action returns only after the dialog closes, and its callback picks the colour and accepts.
    void coloursFromTheMenuRecolourTheSquarePieces() {
        Make();
        picker->answers = {Colour(0xFFFF00)};
        QTimer::singleShot(0, [this] {
            auto* b = &form->BarvyForm();
            QTest::mouseClick(b->findChild<QWidget*>("ShapeHrac1"), Qt::LeftButton);
            b->accept();
        });
        A("MMBarvy")->trigger();
        A("MMNovaHra")->trigger();
        // This point lies in the body of player 1's piece on (1, 1), where newGameAndEndGame()
        // finds the standard green.
        QCOMPARE(WindowPixel(15, 20), Colour(0xFFFF00));
    }

    // The fields turn what is typed into capitals and cut it at five characters. Closing with
    // reject() drops the edits, while accept() passes the names on to the colours dialog and the
    // flow.
    void namesDialog() {
        Make();
        TJmenaForm& j = form->JmenaForm();
        QCOMPARE(j.windowTitle(), QStringLiteral("Gubra - Jména"));
        j.Tag = 2;
        j.show();
        QCOMPARE(j.Edit(2)->text(), QStringLiteral("HRÁČ2"));
        // With two players seat 2 has no visible field, but its name is kept, and accept() must
        // not lose it.
        QVERIFY(!j.Edit(2)->isVisible());
        j.Edit(1)->clear();
        QTest::keyClicks(j.Edit(1), QStringLiteral("abcdef"));
        QCOMPARE(j.Edit(1)->text(), QStringLiteral("ABCDE"));
        // The cut is said where the name is typed, in the language in use.
        QCOMPARE(j.Edit(1)->toolTip(),
                 QStringLiteral("Jméno má nejvýše 5 znaků; delší se zkrátí."));
        A("MMJazykEn")->trigger();
        QCOMPARE(j.Edit(4)->toolTip(),
                 QStringLiteral("A name has at most 5 characters; a longer one is cut."));
        A("MMJazykCs")->trigger();
        j.Edit(3)->clear();
        // QTest::keyClicks() works from Latin characters and their key codes, so letters such as
        // "č" are sent as events that carry their text. Six characters go in and five stay.
        for (QChar ch : QStringLiteral("hráč12"))
            QTest::sendKeyEvent(QTest::Click, j.Edit(3), Qt::Key_unknown, QString(ch),
                                Qt::NoModifier);
        QCOMPARE(j.Edit(3)->text(), QStringLiteral("HRÁČ1"));
        j.reject();
        QCOMPARE(form->BarvyForm().LabelCaption(1), QStringLiteral("HRÁČ1"));
        j.show();
        QCOMPARE(j.Edit(1)->text(), QStringLiteral("HRÁČ1"));
        j.Edit(1)->setText(QStringLiteral("EVA"));
        j.accept();
        QCOMPARE(form->BarvyForm().LabelCaption(1), QStringLiteral("EVA"));
        QCOMPARE(form->BarvyForm().LabelCaption(2), QStringLiteral("HRÁČ2"));
        QCOMPARE(form->Flow().PlayerName(1), std::string("EVA"));
    }

    // A first click selects and a second, with either button, moves. After player 1's step the
    // turn goes to player 2, for the standard game has four.
    void mouseSelectsAndMoves() {
        Make();
        A("MMNovaHra")->trigger();
        ClickCell(4, 2);
        QCOMPARE(form->View().Board()->cursor().shape(), Qt::CrossCursor);
        // The pixel (97, 33) lies just inside the upper left corner of cell (4, 2), which begins
        // at (96, 32), where the selection's frame is drawn.
        QCOMPARE(WindowPixel(3 * 32 + 1, 32 + 1), Colour(0xFFFF00)); // the frame
        QTest::mouseClick(form->View().Board(), Qt::RightButton, {},
                          QPoint(4 * 32 + 16, 2 * 32 + 16));
        QCOMPARE(form->Flow().Tahy.Occupied[5][3], std::uint8_t(1));
        QCOMPARE(form->Flow().Tahy.CurrentPlayer, std::uint8_t(2));
        QCOMPARE(WindowPixel(4 * 32 + 15, 2 * 32 + 20), Colour(0x008000));
    }

    // Keys are handled as Windows virtual-key codes, so Qt's codes have to be translated. The
    // keypad flag matters: 8 gives 0x68 on the keypad and 0x38 in the top row. A key the game does
    // not use, such as F5, gives 0.
    void keyCodes() {
        struct Row {
            int key;
            bool keypad;
            std::uint16_t vk;
        };
        const Row rows[] = {{Qt::Key_Up, false, 0x26},   {Qt::Key_Down, false, 0x28},
                            {Qt::Key_Left, false, 0x25}, {Qt::Key_Right, false, 0x27},
                            {Qt::Key_End, false, 0x23},  {Qt::Key_8, true, 0x68},
                            {Qt::Key_0, true, 0x60},     {Qt::Key_8, false, 0x38},
                            {Qt::Key_I, false, 0x49},    {Qt::Key_Return, false, 0x0D},
                            {Qt::Key_Enter, true, 0x0D}, {Qt::Key_Space, false, 0x20},
                            {Qt::Key_W, false, 0x57},    {Qt::Key_F5, false, 0}};
        for (const Row& r : rows) QCOMPARE(VirtualKeyFromQt(r.key, r.keypad), r.vk);
    }

    void keyboardCursorAndMove() {
        Make(1025); // CellSize 48
        A("MMNovaHra")->trigger();
        // Player 3's Enter on player 1's turn does nothing at all.
        QTest::keyClick(form->View().Board(), Qt::Key_Return);
        QCOMPARE(form->Flow().Entry.CursorShown, std::uint8_t(0));
        for (int i = 0; i < 3; ++i) QTest::keyClick(form->View().Board(), Qt::Key_Right);
        // The cursor starts in column 8, so three presses take it to 11. Seven to the left and six
        // up then lead from (11, 8) to (4, 2).
        QCOMPARE(form->Flow().Entry.CursorX, 11);
        QCOMPARE(WindowPixel(10 * 48 + 11, 7 * 48 + 11), Colour(0xFFFF00));
        // To (4, 2), select, then down-right to (5, 3) and confirm.
        for (int i = 0; i < 7; ++i) QTest::keyClick(form->View().Board(), Qt::Key_Left);
        for (int i = 0; i < 6; ++i) QTest::keyClick(form->View().Board(), Qt::Key_Up);
        QTest::keyClick(form->View().Board(), Qt::Key_End);
        // End is player 1's confirming key: the first press selects the piece under the cursor,
        // and the next one makes the move to the cell reached.
        QCOMPARE(form->Flow().Entry.SelX, 4);
        QTest::keyClick(form->View().Board(), Qt::Key_Right);
        QTest::keyClick(form->View().Board(), Qt::Key_Down);
        QTest::keyClick(form->View().Board(), Qt::Key_End);
        QCOMPARE(form->Flow().Tahy.Occupied[5][3], std::uint8_t(1));
        QCOMPARE(form->Flow().Entry.CursorShown, std::uint8_t(0));
        // After a move the cursor is hidden and put back to its starting column for the next
        // player.
        QCOMPARE(form->Flow().Entry.CursorX, 8);
        QCOMPARE(form->Flow().Tahy.CurrentPlayer, std::uint8_t(2));
    }

    // After the person's move it is a computer's turn, and its answer comes through the event
    // loop, the same loop a modal dialog keeps running. While the dialog is open, the answer has
    // to wait.
    void computersWaitWhileAQuestionIsOpen() {
        Make();
        for (int p = 2; p <= 4; ++p) A(QString("MMPocitac%1").arg(p).toLatin1())->trigger();
        A("MMNovaHra")->trigger();
        ClickCell(4, 2);
        ClickCell(5, 3);
        // A real box runs its own event loop; the computers must not move under it.
        QDialog question(form.get());
        question.setModal(true);
        // A copy of the positions, compared 300 milliseconds later inside the dialog's loop. The
        // flag starts as false, so the test also fails if the timer never gets to run.
        const auto before = form->Flow().Tahy.Pieces;
        bool unchanged = false;
        QTimer::singleShot(300, &question, [&] {
            unchanged = form->Flow().Tahy.Pieces == before;
            question.reject();
        });
        question.exec();
        QVERIFY(unchanged);
        // Once the question is closed, the waiting computers must go on by themselves until the
        // person is on turn again.
        QTRY_COMPARE_WITH_TIMEOUT(int(form->Flow().Tahy.CurrentPlayer), 1, 5000);
    }

    void computersMoveThroughTheEventLoop() {
        Make();
        for (int p = 1; p <= 4; ++p) A(QString("MMPocitac%1").arg(p).toLatin1())->trigger();
        A("MMNovaHra")->trigger();
        // The new game returns at once; the moves follow from the event loop.
        QCOMPARE(form->Flow().Tag, gubra::BoardShape::Square);
        QTRY_COMPARE_WITH_TIMEOUT(form->Flow().Tag, gubra::BoardShape::None, 10000);
        QVERIFY(boxes->shown.size() >= 4); // the four resignations or places
    }

    void endingTheGameWhileTheMasterThinksDropsHisMove() {
        Make();
        // Every thread of the computer service is held, so that the master's
        // search is surely still to come when the game ends, however fast
        // the machine.
        ComputerService& service = ComputerService::Shared();
        // The callbacks below hold a reference to this gate, so it must outlive them; the wait for
        // no running searches near the end sees to that.
        test::Gate gate;
        ComputerAsk quick;
        quick.board = form->Flow().SearchPosition();
        quick.strength = Strength::Pokrocily;
        // Starts one quick search for each thread. Its callback runs on that thread and blocks at
        // the gate, so none is left free for the master's search.
        for (int i = 0; i < service.Threads(); ++i)
            service.Go(quick, [&gate](const ComputerAnswer&) { gate.Wait(); });
        QTRY_COMPARE_WITH_TIMEOUT(int(service.Running()), service.Threads(), 10000);
        A("MMSilaMistr")->trigger();
        QVERIFY(A("MMSilaMistr")->isChecked());
        for (int p = 2; p <= 4; ++p) A(QString("MMPocitac%1").arg(p).toLatin1())->trigger();
        A("MMNovaHra")->trigger();
        QVERIFY(!A("MMSilaZacatecnik")->isEnabled() || !A("MMNastaveni")->isEnabled());
        ClickCell(4, 2);
        ClickCell(5, 3);
        // Player 2's search waits for a thread; the window still answers.
        QCOMPARE(int(form->Flow().Tahy.CurrentPlayer), 2);
        QTRY_COMPARE_WITH_TIMEOUT(int(service.Waiting()), 1, 5000);
        A("MMUkoncitHra")->trigger();
        QCOMPARE(form->Flow().Tag, gubra::BoardShape::None);
        // Ending the game takes the search out of the queue at once, while the threads are still
        // held, so it never starts.
        QCOMPARE(int(service.Waiting()), 0);
        const auto after = form->Flow().Tahy.Pieces;
        gate.Open();
        QTRY_COMPARE_WITH_TIMEOUT(int(service.Running()), 0, 10000);
        // Leaves time for a late answer to arrive through the event loop. The pieces and the
        // player on turn must then be as they were when the game ended.
        QTest::qWait(600);
        QVERIFY(form->Flow().Tahy.Pieces == after);
        QCOMPARE(int(form->Flow().Tahy.CurrentPlayer), 2);
    }

    // With "Animace tahů" on, a computer's move is shown landing by landing
    // before it is made: the frames follow its path through the jumps.
    void computerMovesAnimatedLandingByLanding() {
        // Built by hand, as the step of 1 millisecond must be in the options before the form is
        // constructed; at a normal pace thirty rounds would take far too long.
        boxes = std::make_unique<ScriptedBoxes>();
        picker = std::make_unique<ScriptedPicker>();
        GubraFormOptions o = Options();
        o.animationStepMs = 1;
        form = std::make_unique<TGubraForm>(*boxes, *picker, o);
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        A("MMHraci2")->trigger();
        A("MMPocitac3")->trigger();
        A("MMAnimace")->trigger();
        A("MMNovaHra")->trigger();
        TurnFlow& f = form->Flow();
        MoveGenScratch gen;
        MoveList list;
        // The human: the step or jump of most progress; then the computer.
        auto round = [&] {
            QCOMPARE(int(f.Tahy.CurrentPlayer), 1);
            const SearchBoard board = f.SearchPosition();
            gen.Generate(board, list);
            // The table gives the way still to go from each cell for player 1, so the move with
            // the greatest drop is chosen: from 20 to 16 beats from 20 to 18. This opens the board
            // and gives the computer chains to jump.
            const auto& cost = board.Geometry().cost[1];
            SearchMove best = list.moves[0];
            for (SearchMove m : list)
                if (cost[m.from] - cost[m.to] > cost[best.from] - cost[best.to]) best = m;
            const MoveRecord m = ToMoveRecord(best);
            const Pixel a = form->View().Picture().CellCentre(m.FromX, m.FromY);
            const Pixel b = form->View().Picture().CellCentre(m.ToX, m.ToY);
            QTest::mouseClick(form->View().Board(), Qt::LeftButton, {}, QPoint(a.X, a.Y));
            QTest::mouseClick(form->View().Board(), Qt::LeftButton, {}, QPoint(b.X, b.Y));
            QCOMPARE(int(f.Tahy.CurrentPlayer), 3);
            QTRY_COMPARE_WITH_TIMEOUT(int(f.Tahy.CurrentPlayer), 1, 5000);
        };
        std::size_t longest = 0;
        // Rounds go on until the computer has made a move with two landings, as single steps would
        // not show that the frames follow a chain. Thirty is a limit, so that a game without one
        // fails and does not run on.
        for (int k = 0; k < 30 && f.GameRunning() && longest < 2; ++k) {
            round();
            // The computer's move just made, and what the animation showed.
            const std::vector<CellPos> path = form->View().Lines().LastPath(f);
            // The path begins with the cell the piece left, where no landing is shown, so that
            // entry is dropped: start, a, b leaves a and b.
            const std::vector<CellPos> landings(path.begin() + 1, path.end());
            QCOMPARE(form->View().AnimatedLandings(), landings);
            longest = std::max(longest, landings.size());
        }
        QVERIFY2(longest >= 2, "a chain of jumps was animated");
        // Off: the next computer move is not animated.
        A("MMAnimace")->trigger();
        const auto shown = form->View().AnimatedLandings();
        round();
        // The list from the last animated move must still be there unchanged; a new one would mean
        // that the move was animated with the option off.
        QCOMPARE(form->View().AnimatedLandings(), shown);
        // Ending the game mid-animation drops the move.
        A("MMAnimace")->trigger();
        // A slow step of 300 milliseconds ensures that the game can be ended between two frames.
        form->View().SetAnimationStep(300);
        const auto pieces = f.Tahy.Pieces[3];
        const int frames = form->View().AnimationFrames();
        // The position has changed since the last list was made, so a new one is needed before a
        // legal move can be taken from it.
        gen.Generate(f.SearchPosition(), list);
        QVERIFY(list.size > 0);
        const MoveRecord m = ToMoveRecord(list.moves[0]);
        ClickCell(m.FromX, m.FromY);
        ClickCell(m.ToX, m.ToY);
        QCOMPARE(int(f.Tahy.CurrentPlayer), 3);
        // Waits for the first new frame, so the game is ended when the animation has begun and not
        // while the computer is still searching.
        QTRY_VERIFY_WITH_TIMEOUT(form->View().AnimationFrames() > frames, 2000);
        A("MMUkoncitHra")->trigger();
        QCOMPARE(f.Tag, gubra::BoardShape::None);
        // Longer than two steps, so a move that was merely delayed would have been made by now.
        QTest::qWait(700);
        QVERIFY(f.Tahy.Pieces[3] == pieces);
    }

    // One computer alone on the star has nobody to wait for and must cross on its own moves, so
    // the end of the game and first place show that the searches kept coming back to the window.
    void strongerComputersPlayThroughTheWindow() {
        Make();
        A("MMSilaPokrocily")->trigger();
        A("MMDeskaHvezda")->trigger();
        A("MMHraci1")->trigger();
        A("MMPocitac1")->trigger();
        A("MMNovaHra")->trigger();
        // A solo crossing to its end, every move from the thinking thread.
        QTRY_COMPARE_WITH_TIMEOUT(form->Flow().Tag, gubra::BoardShape::None, 30000);
        QCOMPARE(int(form->Flow().Place[1]), 1);
    }

    // Here the height limits the cell as well as the width. At 1366 by 728 the width would allow
    // 48, but a board of 768 is too high, so 32 is taken; at a height of 520 the 512 of that size
    // leaves no room for the menu bar, and 24 is left.
    void theWindowFitsTheScreen_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("availableHeight");
        QTest::addColumn<int>("cell");
        QTest::newRow("laptop 1366x768") << 1366 << 728 << 32;
        QTest::newRow("full HD") << 1920 << 1040 << 48;
        QTest::newRow("1280x1024") << 1280 << 984 << 48;
        QTest::newRow("1024x768") << 1024 << 728 << 32;
        QTest::newRow("1024 wide, 520 high") << 1024 << 520 << 24;
        QTest::newRow("800 wide, 500 high") << 800 << 500 << 24;
    }
    void theWindowFitsTheScreen() {
        QFETCH(int, width);
        QFETCH(int, availableHeight);
        QFETCH(int, cell);
        boxes = std::make_unique<ScriptedBoxes>();
        picker = std::make_unique<ScriptedPicker>();
        GubraFormOptions o = Options(width);
        o.availableWidth = width;
        o.availableHeight = availableHeight;
        form = std::make_unique<TGubraForm>(*boxes, *picker, o);
        QCOMPARE(form->View().Scale().CellSize, cell);
        // For cells above 24 the whole window with its menu bar must fit the height. At 24 this is
        // not asked for, as the rows have no smaller size to fall back on.
        if (cell > 24) QVERIFY(form->sizeHint().height() <= availableHeight);
    }

    // A seat can be given to a computer only if it plays: the star has no fourth seat, and with
    // one player only the first is left.
    void computerSeatsFollowThePlayers() {
        Make();
        A("MMDeskaHvezda")->trigger();
        QVERIFY(A("MMPocitac3")->isEnabled());
        QVERIFY(!A("MMPocitac4")->isEnabled());
        A("MMHraci1")->trigger();
        QVERIFY(A("MMPocitac1")->isEnabled());
        QVERIFY(!A("MMPocitac2")->isEnabled());
        QVERIFY(!A("MMPocitac3")->isEnabled());
    }

    void missingImagesAreReportedAndTheGameStops() {
        // Takes the compiled-in pictures away, so that RunGame() meets the same state as a program
        // without them.
        Q_CLEANUP_RESOURCE(gubra_images);
        ScriptedBoxes b;
        ScriptedPicker p;
        const int status = RunGame(b, p, Options());
        // Registered again before the first check, since a failed QCOMPARE leaves the function at
        // once and the tests that follow would then find no pictures.
        Q_INIT_RESOURCE(gubra_images);
        QCOMPARE(status, 1);
        QCOMPARE(b.shown.size(), std::size_t(1));
        QCOMPARE(QString::fromStdString(b.shown[0]),
                 QStringLiteral("info: Obrázky hry se nepodařilo načíst.\nGubra se ukončí."));
    }

    // The hosting dialog's refused greetings: the reason in words in either
    // language, the whole text inside its label, shown before or after the
    // dialog and at its smallest.
    void hostingAttemptsFitAndSpeak() {
        // Goes through two reasons in both languages and measures the labels each time, as the
        // texts differ in length. The dialog stays open while the language changes, so it has to
        // translate and lay out what it already shows.
        Make();
        HostDialog dialog(form.get());
        // Five entries for four seats, with entry 0 unused; seats 1 and 3 make a game of two.
        std::array<HostDialog::SeatState, 5> seats{};
        seats[1] = {HostDialog::Seat::Here, QStringLiteral("HRÁČ1")};
        seats[3] = {HostDialog::Seat::Waiting, QStringLiteral("HRÁČ3")};
        dialog.Propose(HostRequest{}, seats);
        dialog.ShowHosting(seats, 47474, QStringLiteral("127.0.0.1, 127.168.10.20, ::1"), true);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        auto* label = dialog.findChild<QLabel*>(QStringLiteral("attempts"));
        auto* message = dialog.findChild<QLabel*>(QStringLiteral("message"));
        QVERIFY(label && message);
        // A why of some length under the fields too.
        dialog.ShowMessage(QStringLiteral("Síťovou hru se nepodařilo založit: The address is "
                                          "protected and may not be listened on by this user."));
        // Checks both labels after the pending layout work is done: visible, high enough for the
        // text, and wholly inside the dialog. A failure tells the place, the label and the sizes.
        auto fits = [&](const char* where) {
            QApplication::processEvents();
            for (QLabel* l : {label, message}) {
                // The height of its width for a label that wraps.
                const int need =
                    l->hasHeightForWidth() ? l->heightForWidth(l->width()) : l->sizeHint().height();
                const QRect inDialog(l->mapTo(&dialog, QPoint()), l->size());
                QVERIFY2(l->isVisible() && l->height() >= need && dialog.rect().contains(inDialog),
                         qPrintable(QStringLiteral("%1, %2: %3x%4, %5 high needed")
                                        .arg(where, l->objectName())
                                        .arg(l->width())
                                        .arg(l->height())
                                        .arg(need)));
            }
        };
        // A menu item that sets the language, the reason as the bare word the program uses, and
        // the phrase a person should read for it.
        struct Case {
            const char* item;
            const char* reason;
            const char* word;
        } cases[] = {
            {"MMJazykCs", "code", "špatný kód hry"},
            {"MMJazykEn", "code", "a wrong game code"},
            {"MMJazykEn", "greeting", "a faulty greeting"},
            {"MMJazykCs", "greeting", "chybný pozdrav"},
        };
        for (const Case& c : cases) {
            A(c.item)->trigger();
            dialog.ShowAttempts(3, QStringLiteral("[2001:db8:1234:5678::42]:54321"),
                                QString::fromLatin1(c.reason), 1);
            fits(c.item);
            QVERIFY2(label->text().contains(QString::fromUtf8(c.word)), qPrintable(label->text()));
            // The bare word after a colon would mean that the reason was passed through without
            // being put into words.
            QVERIFY(!label->text().contains(QStringLiteral(": ") + c.reason));
            dialog.resize(dialog.minimumSize());
            // Measured again at the smallest size, where narrow labels wrap into the most lines.
            fits("at its smallest");
        }
        // Shown again from the start, with the attempts already there.
        dialog.hide();
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        fits("shown again");
        A("MMJazykCs")->trigger();
    }
};

// Supplies main(), which creates the application object and runs the private slots as tests. The
// class is defined in a source file, so the generated code is included below it.
QTEST_MAIN(WindowTest)
#include "WindowTest.moc"
