// What the window keeps: settings between runs and saved games, through the
// menus and the file dialogs, in a scratch folder of the test's own.
#include "BoardView.h"
#include "KeptNote.h"
#include "Language.h"
#include "PlayerNames.h"
#include "SavedGamesView.h"
#include "ScriptedUi.h"
#include "ServerDialog.h"
#include "ServerTablesView.h"
#include "Settings.h"
#include "TGubraForm.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QSettings>
#include <QTcpServer>
#include <QtTest>

using namespace gubra;
using gubra::test::ScriptedBoxes;
using gubra::test::ScriptedPicker;

// Drives the real main window through its menu actions, with scripted message boxes and a scripted
// picker standing where a person would answer. A test changes something, destroys or closes the
// window, builds another with Make() on the same settings and autosave paths, and checks what came
// back. The scratch folder is therefore the only link between two windows besides the process-wide
// language. Answers, file names and joins are queued in the boxes before the action that asks for
// them. After each test the window and the settings file go, but other files in the scratch folder
// stay for the tests that follow.
class KeepTest : public QObject {
    Q_OBJECT

  private:
    // Members are destroyed in reverse order, so the window goes first, then the picker and the
    // boxes it was given, and the folder holding its files last. Keep form declared after the
    // other three.
    QTemporaryDir scratch;
    ScriptedBoxes boxes;
    ScriptedPicker picker;
    std::unique_ptr<TGubraForm> form;

    QString Ini() const { return scratch.filePath(QStringLiteral("gubra.ini")); }
    QString Path(const char* name) const { return scratch.filePath(QString::fromUtf8(name)); }
    // A start of the game; `language` as --lang gives it.
    void Make(const std::string& language = {}) {
        // The old window has to be gone before the new one is built, or two of them would be at
        // work on the same files. This destroys the window without close(), so a test of what is
        // stored at the end calls form->close() itself before the next Make().
        form.reset();
        GubraFormOptions o;
        o.computerDelayMs = 0;
        o.settingsFile = Ini();
        o.autosaveFile = Path("autosave.gubra");
        o.language = language;
        form = std::make_unique<TGubraForm>(boxes, picker, o);
        form->show();
        // A failed QVERIFY returns from this helper only; the test that called it is marked failed
        // but runs on.
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    }
    // Looks the action up by its object name, so that tests do not depend on the menu texts, which
    // change with the language. The name must exist: findChild gives null otherwise, and the
    // callers use the result at once.
    QAction* A(const char* name) { return form->findChild<QAction*>(QLatin1String(name)); }
    // Cells count from 1 at the top left, and the click lands in the middle of the cell. With
    // cells of 32 pixels, cell (3, 4) is clicked at 2 * 32 + 16 = 80 across and 3 * 32 + 16 = 112
    // down. The size is asked for at each click, because the window can be resized.
    void ClickCell(int x, int y) {
        const int c = form->View().Scale().CellSize;
        QTest::mouseClick(form->View().Board(), Qt::LeftButton, {},
                          QPoint((x - 1) * c + c / 2, (y - 1) * c + c / 2));
    }
    // Replaces the whole settings file, so a test sees only the keys it wrote. The file is closed
    // when f goes out of scope, which puts the text on disk before the Make() that follows.
    void WriteIni(const QString& text) {
        QFile f(Ini());
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text.toUtf8());
    }
    void WriteFile(const QString& path, const QByteArray& bytes) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }
    // A file that cannot be opened reads as empty, the same as an empty file. A check that
    // something is absent from the result therefore needs another check that the file is there.
    QByteArray ReadFile(const QString& path) {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly)) return {};
        return f.readAll();
    }

  private slots:
    // Qt Test calls this slot after every test function and after every row of a data-driven one,
    // also when it failed. The window is dropped before its settings file is removed, and without
    // that file the next Make() is a fresh installation. The autosave file is not removed here.
    void cleanup() {
        form.reset();
        boxes.shown.clear();
        boxes.files.clear();
        QFile::remove(Ini());
    }

    void settingsAreStoredAndComeBack() {
        Make();
        A("MMDeskaHvezda")->trigger();
        A("MMHraci1")->trigger();
        A("MMPocitac1")->trigger();
        A("MMSilaMistr")->trigger();
        A("MMPosledniTah")->trigger();
        // Colours and names are indexed by player number from 1 to 4; entry 0 belongs to no player
        // and only fills the place.
        form->Flow().SetColours({0, Rgb(1, 2, 3), Rgb(0, 0, 128), Rgb(255, 0, 0), Rgb(9, 9, 9)});
        form->Flow().SetNames({"", "EVA", "HRÁČ2", "HRÁČ3", "ŽOFKA"});
        A("MMUlozitNastaveni")->trigger();
        QVERIFY(boxes.shown.empty());
        QSettings stored(Ini(), QSettings::IniFormat);
        QCOMPARE(stored.value("game/board").toString(), QStringLiteral("star"));
        // A colour is stored as six hexadecimal digits, two each for red, green and blue, so
        // Rgb(1, 2, 3) becomes 010203.
        QCOMPARE(stored.value("colour/player1").toString(), QStringLiteral("010203"));
        QCOMPARE(stored.value("name/player4").toString(), QStringLiteral("ŽOFKA"));
        // The next start: standard settings first, then the stored ones.
        Make();
        QVERIFY(A("MMDeskaHvezda")->isChecked());
        QVERIFY(A("MMHraci1")->isChecked());
        QCOMPARE(form->Flow().Tahy.PlayerCount, std::uint8_t(1));
        QVERIFY(A("MMPocitac1")->isChecked());
        QVERIFY(A("MMSilaMistr")->isChecked());
        QCOMPARE(form->Flow().Level[1], Strength::Mistr);
        QVERIFY(A("MMPosledniTah")->isChecked());
        // Never touched above, so it has to come back as the standard setting leaves it: storing
        // one view option must not turn on its neighbour.
        QVERIFY(!A("MMMozneTahy")->isChecked());
        QCOMPARE(form->BarvyForm().FillColour(1), Rgb(1, 2, 3));
        QCOMPARE(form->PlayerName(4), std::string("ŽOFKA"));
        QVERIFY(A("MMUkladatNastaveni")->isChecked());
    }

    // Runs once for each row of the _data slot below. Each value is judged on its own: a bad one
    // falls back to its standard while the good ones beside it still count, except that board and
    // players are judged as a pair.
    void damagedSettingsAreIgnoredOneByOne() {
        QFETCH(QString, ini);
        QFETCH(bool, square);
        QFETCH(int, players);
        QFETCH(bool, computer1);
        QFETCH(QString, name1);
        QFETCH(uint, colour1);
        QFETCH(bool, lastMove);
        WriteIni(ini);
        Make();
        QCOMPARE(A("MMDeskaCtverec")->isChecked(), square);
        QCOMPARE(int(form->Flow().Tahy.PlayerCount), players);
        QCOMPARE(form->Flow().IsComputer[1] != 0, computer1);
        QCOMPARE(QString::fromStdString(form->PlayerName(1)), name1);
        QCOMPARE(form->BarvyForm().FillColour(1), Colour(colour1));
        QCOMPARE(A("MMPosledniTah")->isChecked(), lastMove);
        // No row holds a valid strength (7 and 0 are both outside the range), so every row must
        // end at the standard one. Nor may a damaged file raise a message box at the start.
        QVERIFY(A("MMSilaPokrocily")->isChecked());
        QVERIFY(boxes.shown.empty());
    }
    void damagedSettingsAreIgnoredOneByOne_data() {
        QTest::addColumn<QString>("ini");
        QTest::addColumn<bool>("square");
        QTest::addColumn<int>("players");
        QTest::addColumn<bool>("computer1");
        QTest::addColumn<QString>("name1");
        QTest::addColumn<uint>("colour1");
        QTest::addColumn<bool>("lastMove");
        const uint green = Rgb(0, 128, 0);
        // The baseline: square board, four players, no computer, the standard name and green. The
        // rows with damaged values expect exactly this again.
        QTest::newRow("empty file") << "" << true << 4 << false << "HRÁČ1" << green << false;
        QTest::newRow("not an INI")
            << "\x01\x02 garbage ][ =\n=" << true << 4 << false << "HRÁČ1" << green << false;
        // The one row in which every value is accepted. The name also shows the cleaning: petříček
        // is turned to capitals and cut to five characters, PETŘÍ. The lower-case hexadecimal
        // digits of the colour are accepted too.
        QTest::newRow("good values") << "[game]\nboard=star\nplayers=3\n[computer]\nplayer1=true\n"
                                        "[name]\nplayer1=petříček\n[colour]\nplayer1=0000ff\n"
                                        "[view]\nlastMove=true\n"
                                     << false << 3 << true << "PETŘÍ" << Rgb(0, 0, 255) << true;
        // Each value is valid alone, but the star is not played by four, so both are dropped and
        // the board goes back to the square. The next row does the same with three players on the
        // square.
        QTest::newRow("a pair the game does not play")
            << "[game]\nboard=star\nplayers=4\n"
            << true << 4 << false << "HRÁČ1" << green << false;
        QTest::newRow("square with three") << "[game]\nboard=square\nplayers=3\n"
                                           << true << 4 << false << "HRÁČ1" << green << false;
        // Switches are on only for the word true: neither yes nor 1 counts.
        QTest::newRow("wrong values")
            << "[game]\nboard=round\nplayers=many\nstrength=7\n[computer]\nplayer1=yes\n"
               "[colour]\nplayer1=GGGGGG\n[view]\nlastMove=1\n"
            << true << 4 << false << "HRÁČ1" << green << false;
        QTest::newRow("out of range")
            << "[game]\nplayers=9\nstrength=0\n[colour]\nplayer1=1234567\n"
            << true << 4 << false << "HRÁČ1" << green << false;
        // QSettings reads an unquoted value with commas as a list of strings, not as one string.
        // Such a value is dropped whole; its first item is not taken, or the board would be the
        // star here.
        QTest::newRow("a list for a value")
            << "[game]\nboard=star, square\n[view]\nlastMove=true, false\n[name]\nplayer1=A, B\n"
            << true << 4 << false << "HRÁČ1" << green << false;
        // With the player count missing, the standard four would not fit the star, so the count
        // becomes three and the board that was asked for is kept.
        QTest::newRow("star alone") << "[game]\nboard=star\n"
                                    << false << 3 << false << "HRÁČ1" << green << false;
        QTest::newRow("players alone") << "[game]\nplayers=2\n"
                                       << true << 2 << false << "HRÁČ1" << green << false;
    }

    // The game's own tables of dropped characters and capitals agree with
    // Qt's for every character, so a name is cleaned alike everywhere.
    void nameTablesAgreeWithQt() {
        // Goes through every code point up to the last, U+10FFFF, leaving out the surrogates,
        // which are no characters by themselves. The first disagreement ends the test and is named
        // in hexadecimal, so a change to either table, or a Qt with newer Unicode data, shows
        // where they part.
        for (char32_t c = 0; c <= 0x10FFFF; ++c) {
            if (c >= 0xD800 && c <= 0xDFFF) continue;
            const auto cat = QChar::category(c);
            const bool dropped = cat == QChar::Other_Control || cat == QChar::Other_Format ||
                                 cat == QChar::Separator_Line || cat == QChar::Separator_Paragraph;
            if (DroppedFromName(c) != dropped || NameCapital(c) != QChar::toUpper(c))
                QFAIL(qPrintable(QStringLiteral("U+%1").arg(uint(c), 4, 16, QLatin1Char('0'))));
        }
    }

    void namesAreTakenAsTheDialogTakesThem() {
        // The file holds a quoted value with the two characters \n in it, which QSettings turns
        // into a real line break. The break is dropped and the rest made capitals, so x, break, y
        // becomes XY.
        WriteIni(QStringLiteral("[name]\nplayer2=\"x\\ny\"\n"));
        Make();
        QCOMPARE(form->PlayerName(2), std::string("XY"));
    }

    // A file as the previous version of the game wrote it: every value is
    // read as it was meant, so an update loses nobody's settings.
    void settingsOfThePreviousVersionAreRead() {
        WriteIni(QStringLiteral("[colour]\nplayer1=008000\nplayer2=000080\nplayer3=FF0000\n"
                                "player4=FF00FF\n\n[computer]\nplayer1=false\nplayer2=true\n"
                                "player3=true\nplayer4=false\n\n[game]\nboard=star\nplayers=3\n"
                                "strength=2\n\n[name]\nplayer1=EVA\nplayer2=HRÁČ2\n"
                                "player3=PETR\nplayer4=ŽOFKA\n\n[options]\nsaveOnExit=true\n\n"
                                "[view]\nanimation=true\nlastMove=false\npossibleMoves=true\n"));
        Make();
        const GameSettings& s = form->Flow().Settings();
        QVERIFY(!s.square);
        QCOMPARE(s.players, 3);
        QCOMPARE(s.strength, Strength::Pokrocily);
        QVERIFY(A("MMSilaPokrocily")->isChecked());
        QVERIFY(A("MMDeskaHvezda")->isChecked() && A("MMHraci3")->isChecked());
        QVERIFY(A("MMPocitac2")->isChecked() && A("MMPocitac3")->isChecked());
        QVERIFY(!A("MMPocitac1")->isChecked());
        QCOMPARE(s.names[3], std::string("PETR"));
        QCOMPARE(s.names[4], std::string("ŽOFKA"));
        QCOMPARE(s.colours[4], Rgb(255, 0, 255));
        QVERIFY(A("MMMozneTahy")->isChecked() && A("MMAnimace")->isChecked());
        QVERIFY(!A("MMPosledniTah")->isChecked());
        QVERIFY(A("MMUkladatNastaveni")->isChecked());
        // The file above has no language key, so this checks that a missing one means Czech.
        QCOMPARE(s.language, std::string("cs"));
    }

    void storingAtTheEndIsItselfKept() {
        // Opens the file anew for each question, so the answer is what is stored at that moment
        // and not what an object opened earlier had read.
        auto stored = [&](const char* key) {
            return QSettings(Ini(), QSettings::IniFormat).value(key).toString();
        };
        // A fresh installation stores at the end.
        Make();
        QVERIFY(A("MMUkladatNastaveni")->isChecked());
        A("MMHraci2")->trigger();
        // Closing asks the player first, and the scripted OK lets it go on. The answer must be set
        // before close(), which returns false when the window refuses to close.
        boxes.answers = {MessageButton::OK};
        QVERIFY(form->close());
        QCOMPARE(stored("game/players"), QStringLiteral("2"));
        QCOMPARE(stored("options/saveOnExit"), QStringLiteral("true"));
        Make();
        QVERIFY(A("MMUkladatNastaveni")->isChecked());
        QVERIFY(A("MMHraci2")->isChecked());
        // Turned off, it is kept off at once, and the end stores nothing more.
        A("MMUkladatNastaveni")->trigger();
        QVERIFY(!A("MMUkladatNastaveni")->isChecked());
        QCOMPARE(stored("options/saveOnExit"), QStringLiteral("false"));
        // A change made after storing was turned off: the file still says two players, so the next
        // start must show two and not one.
        A("MMHraci1")->trigger();
        boxes.answers = {MessageButton::OK};
        QVERIFY(form->close());
        Make();
        QVERIFY(!A("MMUkladatNastaveni")->isChecked());
        QVERIFY(A("MMHraci2")->isChecked());
        // The standard settings turn it on again, and that is kept at once.
        A("MMNactiStandard")->trigger();
        QVERIFY(A("MMUkladatNastaveni")->isChecked());
        QCOMPARE(stored("options/saveOnExit"), QStringLiteral("true"));
        // Quitting with "Storno" stores nothing.
        A("MMHraci1")->trigger();
        // One player has just been chosen, but the cancelled close must leave the stored two as it
        // was: the storing belongs to a close that goes through, not to the question.
        boxes.answers = {MessageButton::Storno};
        QVERIFY(!form->close());
        QCOMPARE(stored("game/players"), QStringLiteral("2"));
    }

    // A fresh installation keeps at the end what the player changed: the
    // language, the view, the window's size and the dialogs' fields (never
    // a game's code, which lets anybody in), and a start brings them back;
    // a language of one run (--lang) is not kept.
    void theEndKeepsTheLanguageViewSizeAndFields() {
        QTcpServer nobody; // a loopback port nobody listens on
        QVERIFY(nobody.listen(QHostAddress::LocalHost));
        // The system picked a free port for the listener. It has to be read before close(), as
        // serverPort() gives 0 once nothing listens. The join below then meets a closed port, and
        // only the fields it was given matter.
        const quint16 port = nobody.serverPort();
        nobody.close();
        Make();
        A("MMJazykEn")->trigger();
        A("MMPosledniTah")->trigger();
        A("MMVelikostOkna")->trigger();
        form->resize(16 * 40 + 60, 16 * 40 + 120);
        // The window learns its new size through an event, so the settings follow a little later
        // than resize(); hence the wait. The size is 16 * 40 + 60 = 700 by 16 * 40 + 120 = 760.
        QTRY_COMPARE(form->Flow().Settings().windowWidth, 16 * 40 + 60);
        JoinRequest join;
        join.host = QStringLiteral("127.0.0.1");
        join.port = port;
        join.code = QStringLiteral("KOD-ABC-123");
        join.name = QStringLiteral("eva");
        boxes.joins = {join};
        A("MMPripojitSe")->trigger();
        form->Tables().Open();
        form->Tables().Dialog()->NameField()->setText(QStringLiteral("ŽOFKA"));
        boxes.answers = {MessageButton::OK};
        QVERIFY(form->close());
        {
            const QSettings stored(Ini(), QSettings::IniFormat);
            // Each key is checked as the text in the file. The name of player 1 was never edited:
            // PLR1 is the standard name in English, which took the place of the Czech one when the
            // language changed.
            const std::pair<const char*, QString> kept[] = {
                {"options/language", QStringLiteral("en")},
                {"view/lastMove", QStringLiteral("true")},
                {"view/resizable", QStringLiteral("true")},
                {"window/width", QString::number(16 * 40 + 60)},
                {"window/height", QString::number(16 * 40 + 120)},
                {"name/player1", QStringLiteral("PLR1")},
                {"join/host", QStringLiteral("127.0.0.1")},
                {"join/port", QString::number(port)},
                {"join/name", QStringLiteral("eva")},
                {"server/name", QStringLiteral("ŽOFKA")},
            };
            for (const auto& [key, value] : kept) QCOMPARE(stored.value(key).toString(), value);
            // Searches the raw file instead of one key, so the code is found wherever it might
            // have been written. ABC is its middle part and would be found even if the dashes were
            // changed.
            QVERIFY(!ReadFile(Ini()).contains("ABC"));
        }
        Make();
        QCOMPARE(CurrentLanguage(), std::string("en"));
        QVERIFY(A("MMJazykEn")->isChecked() && A("MMPosledniTah")->isChecked());
        QTRY_COMPARE(form->size(), QSize(16 * 40 + 60, 16 * 40 + 120));
        // The queued join was used up by the first window, so the dialog is cancelled this time.
        // The boxes still record what it proposed, and that is what the lines below compare.
        A("MMPripojitSe")->trigger(); // and cancelled
        QCOMPARE(boxes.proposedJoin.host, QStringLiteral("127.0.0.1"));
        QCOMPARE(boxes.proposedJoin.port, port);
        QCOMPARE(boxes.proposedJoin.name, QStringLiteral("eva"));
        QVERIFY(boxes.proposedJoin.code.isEmpty());
        form->Tables().Open();
        QCOMPARE(form->Tables().Dialog()->NameField()->text(), QStringLiteral("ŽOFKA"));
        form->Tables().Dialog()->close();
        // Czech for this run: the stored English stays, names and all.
        boxes.answers = {MessageButton::OK};
        QVERIFY(form->close());
        // The standard name follows the language of the run, so player 1 is shown as HRÁČ1
        // although PLR1 is stored. The close that follows must write neither the Czech language
        // nor the Czech name.
        Make("cs");
        QCOMPARE(CurrentLanguage(), std::string("cs"));
        QCOMPARE(form->PlayerName(1), std::string("HRÁČ1"));
        boxes.answers = {MessageButton::OK};
        QVERIFY(form->close());
        const QSettings stored(Ini(), QSettings::IniFormat);
        QCOMPARE(stored.value("options/language").toString(), QStringLiteral("en"));
        QCOMPARE(stored.value("name/player1").toString(), QStringLiteral("PLR1"));
        // The language is set for the whole process and outlives the window, so it is put back to
        // Czech for the tests that follow, which compare Czech texts.
        form.reset();
        UseLanguage("cs");
    }

    // Quit in the middle of a game, started again: the kept game is offered
    // below the board and goes on with one click, in either language; once
    // another game is under way, or with nothing kept, nothing is offered.
    void theKeptGameIsOfferedAtEachStart() {
        // The tests share one autosave path and cleanup() leaves that file, so a game kept by an
        // earlier test has to go first.
        QFile::remove(Path("autosave.gubra"));
        Make();
        A("MMHraci2")->trigger();
        A("MMPocitac3")->trigger();
        A("MMSilaZacatecnik")->trigger();
        A("MMNovaHra")->trigger();
        ClickCell(3, 4);
        ClickCell(4, 5);
        // One move by hand, (3, 4) to (4, 5), then the computer in seat 3 replies when the event
        // loop runs. Waiting for the second move makes the picture below that of a settled
        // position.
        QTRY_COMPARE(form->Flow().History.size(), std::size_t(2));
        // A deep copy, because the picture is compared after this window is destroyed.
        const QImage played = form->View().WindowImage().Image().copy();
        boxes.answers = {MessageButton::OK};
        QVERIFY(form->close());
        // Each round resumes the game and quits again, which keeps it once more. Without that
        // close the second language would find nothing to offer.
        for (const char* language : {"MMJazykCs", "MMJazykEn"}) {
            Make();
            A(language)->trigger();
            const int height = form->height();
            form->Games().OfferKeptGame();
            KeptNote* note = form->Games().KeptOffer();
            QVERIFY(note && note->isVisible());
            QTRY_VERIFY(form->height() > height); // below the board, which keeps its size
            QCOMPARE(form->View().Board()->size(), QSize(512, 512));
            // Compared through std::string, since == between two char pointers would compare
            // addresses and not the text.
            const bool czech = language == std::string("MMJazykCs");
            QCOMPARE(note->ResumeButton()->text(),
                     czech ? QStringLiteral("Po&kračovat") : QStringLiteral("&Continue"));
            QVERIFY(!form->Flow().GameRunning());
            note->ResumeButton()->click();
            QVERIFY(form->Flow().GameRunning());
            QVERIFY(!note->isVisible());
            QCOMPARE(form->Flow().History.size(), std::size_t(2));
            QCOMPARE(form->View().WindowImage().Image(), played);
            // The kept game carries who plays each seat and how strongly as well as the moves, so
            // the computer goes on in seat 3 at the level chosen before.
            QCOMPARE(form->Flow().Kind(3), SeatKind::Computer);
            QCOMPARE(form->Flow().Level[3], Strength::Zacatecnik);
            boxes.answers = {MessageButton::OK};
            QVERIFY(form->close());
        }
        // Another game instead: the offer goes, and does not come back.
        Make();
        form->Games().OfferKeptGame();
        QVERIFY(form->Games().KeptOffer()->isVisible());
        A("MMNovaHra")->trigger();
        QVERIFY(!form->Games().KeptOffer()->isVisible());
        boxes.answers = {MessageButton::OK};
        A("MMUkoncitHra")->trigger();
        QVERIFY(!form->Flow().GameRunning());
        QVERIFY(!form->Games().KeptOffer()->isVisible());
        // Nothing kept: nothing offered.
        QVERIFY(!QFile::exists(Path("autosave.gubra")));
        // The other game was ended through the menu and the autosave file is gone, so this start
        // has nothing to read.
        Make();
        form->Games().OfferKeptGame();
        QVERIFY(!form->Games().KeptOffer()->isVisible());
        form.reset();
        UseLanguage("cs");
    }

    void aSavedGameOpensAsItWas() {
        Make();
        A("MMHraci1")->trigger();
        A("MMNovaHra")->trigger();
        // Saving is possible only while a game runs and opening only while none does, which is why
        // the game is ended before it is opened again.
        QVERIFY(A("MMUlozitHru")->isEnabled() && !A("MMOtevritHru")->isEnabled());
        // Two moves of a single player: (4, 2) to (5, 3), then (4, 1) into the cell just left. The
        // second is legal only after the first, so the opened file must replay them in order.
        ClickCell(4, 2);
        ClickCell(5, 3);
        ClickCell(4, 1);
        ClickCell(4, 2);
        const QImage played = form->View().WindowImage().Image().copy();
        boxes.files = {Path("hra.gubra")};
        A("MMUlozitHru")->trigger();
        QCOMPARE(boxes.fileDialogs.size(), std::size_t(1));
        // The exact bytes of the format: a header line, the board, the number of players, a name
        // and a colour for the one player there is, then a move on each line as from x, from y, to
        // x, to y. A change here also affects files already saved.
        QCOMPARE(ReadFile(Path("hra.gubra")),
                 QByteArray("# Gubra\nboard square\nplayers 1\nname 1 HRÁČ1\ncolour 1 008000\n"
                            "4 2 5 3\n4 1 4 2\n"));
        boxes.answers = {MessageButton::OK};
        A("MMUkoncitHra")->trigger();
        QVERIFY(!form->Flow().GameRunning());
        // Opened in a fresh window with other settings.
        Make();
        // A different board than the saved one, so the square found later can only have come from
        // the file.
        A("MMDeskaHvezda")->trigger();
        boxes.shown.clear();
        boxes.files = {Path("hra.gubra")};
        A("MMOtevritHru")->trigger();
        // The text of the box is used as the failure message. It is read only when a box was
        // shown, since an empty list has no first element.
        QVERIFY2(boxes.shown.empty(), boxes.shown.empty() ? "" : boxes.shown[0].c_str());
        QVERIFY(form->Flow().GameRunning());
        QVERIFY(A("MMDeskaCtverec")->isChecked());
        QCOMPARE(form->View().WindowImage().Image(), played);
        QCOMPARE(form->windowTitle(), QStringLiteral("Gubra - Preview – na tahu HRÁČ1"));
        QVERIFY(A("MMZpetTah")->isEnabled());
        A("MMZpetTah")->trigger();
        QCOMPARE(form->Flow().History.size(), std::size_t(1));
        QVERIFY(A("MMVpredTah")->isEnabled());
        A("MMVpredTah")->trigger();
        QCOMPARE(form->View().WindowImage().Image(), played);
    }

    // A line break and a tab pasted into the names dialog never reach a
    // saved game: what is saved opens again to the same game.
    void aPastedNameSavesAndOpensAgain() {
        Make();
        A("MMHraci2")->trigger();
        // The names dialog runs its own event loop inside trigger(), which returns only when the
        // dialog is closed. The steps are therefore queued beforehand and run in that loop; queued
        // after the trigger they would never be reached.
        QTimer::singleShot(0, [this] {
            TJmenaForm& j = form->JmenaForm();
            j.Edit(1)->selectAll();
            QGuiApplication::clipboard()->setText(QStringLiteral("ev\na\tx"));
            // Pasted with the real key, so the text takes the way a player's paste takes through
            // the field: the break and the tab vanish and ev, a, x become EVAX.
            QTest::keyClick(j.Edit(1), Qt::Key_V, Qt::ControlModifier);
            QCOMPARE(j.Edit(1)->text(), QStringLiteral("EVAX"));
            j.Edit(3)->selectAll();
            // A line separator and a tab are both characters that names drop, so this paste holds
            // nothing that can be kept. The saved game has to open again all the same.
            QGuiApplication::clipboard()->setText(QStringLiteral("\u2028\t"));
            QTest::keyClick(j.Edit(3), Qt::Key_V, Qt::ControlModifier);
            j.accept();
        });
        A("MMJmena")->trigger();
        QCOMPARE(form->PlayerName(1), std::string("EVAX"));
        A("MMNovaHra")->trigger();
        ClickCell(4, 2);
        ClickCell(5, 3);
        const QImage played = form->View().WindowImage().Image().copy();
        boxes.files = {Path("jmena.gubra")};
        A("MMUlozitHru")->trigger();
        QVERIFY(boxes.shown.empty());
        Make();
        boxes.files = {Path("jmena.gubra")};
        A("MMOtevritHru")->trigger();
        QVERIFY2(boxes.shown.empty(), boxes.shown.empty() ? "" : boxes.shown[0].c_str());
        QCOMPARE(form->View().WindowImage().Image(), played);
        QCOMPARE(form->PlayerName(1), std::string("EVAX"));
        QCOMPARE(form->Flow().History.size(), std::size_t(1));
    }

    void aDamagedGameIsRefusedAndNothingChanges() {
        Make();
        A("MMDeskaHvezda")->trigger();
        const QImage preview = form->View().WindowImage().Image().copy();
        WriteFile(Path("zla.gubra"), "# Gubra\nboard square\nplayers 2\n4 2 9 9\n");
        // The picker's answers for four openings in a row, in the order of the messages expected
        // below, with the folder itself as the last. The second file is never written, and the
        // third is written before the first dialog opens.
        boxes.files = {Path("zla.gubra"), Path("chybi.gubra"), Path("velka.gubra"), scratch.path()};
        // One byte over the limit: 1024 * 1024 is 1048576 bytes, and this file has 1048577.
        WriteFile(Path("velka.gubra"), QByteArray(1024 * 1024 + 1, '#'));
        const std::string expected[] = {
            "info: Hru ze souboru „zla.gubra“ nelze otevřít:\nřádek 4: tah (4, 2) → (9, 9) hráč "
            "1 táhnout nesmí.",
            "info: Hru ze souboru „chybi.gubra“ nelze otevřít:\nsoubor neexistuje.",
            "info: Hru ze souboru „velka.gubra“ nelze otevřít:\nsoubor je větší než 1 MB.",
        };
        for (const std::string& text : expected) {
            boxes.shown.clear();
            A("MMOtevritHru")->trigger();
            QCOMPARE(boxes.shown.size(), std::size_t(1));
            QCOMPARE(QString::fromStdString(boxes.shown[0]), QString::fromStdString(text));
            // Checked after each refusal: the first file names the square board and is wrong only
            // in its fourth line, so a reader that applied lines as it went would have left the
            // star by then.
            QVERIFY(!form->Flow().GameRunning());
            QVERIFY(A("MMDeskaHvezda")->isChecked());
            QCOMPARE(form->View().WindowImage().Image(), preview);
        }
        boxes.shown.clear();
        A("MMOtevritHru")->trigger();
        QCOMPARE(boxes.shown.size(), std::size_t(1));
        QVERIFY(boxes.shown[0].find("to není soubor") != std::string::npos);
        // Cancelled dialogs do nothing at all.
        boxes.shown.clear();
        A("MMOtevritHru")->trigger();
        QVERIFY(boxes.shown.empty());
    }

    void aFailedSaveSaysSo() {
        Make();
        A("MMNovaHra")->trigger();
        // The folder chybi does not exist and saving does not create it, so the write must fail.
        boxes.files = {Path("chybi/hra.gubra")};
        A("MMUlozitHru")->trigger();
        QCOMPARE(boxes.shown.size(), std::size_t(1));
        // Only the beginning of the message is compared, which leaves the text after it free.
        // rfind with position 0 looks at the start alone, so 0 means the message begins with this
        // text.
        QVERIFY(boxes.shown[0].rfind("info: Hru se nepodařilo uložit do souboru „hra.gubra“.", 0) ==
                0);
        QVERIFY(form->Flow().GameRunning());
    }
};

// Sets up the GUI application before the test object is built; the windows, the clicks and the
// clipboard used above cannot do without one.
QTEST_MAIN(KeepTest)
#include "KeepTest.moc"
