// What the window keeps: settings between runs and saved games, through the
// menus and the file dialogs, in a scratch folder of the test's own.
#include "ScriptedUi.h"
#include "Settings.h"
#include "TGubraForm.h"

#include <QAction>
#include <QMenuBar>
#include <QSettings>
#include <QtTest>

using namespace gubra;
using gubra::test::ScriptedBoxes;
using gubra::test::ScriptedPicker;

class KeepTest : public QObject {
    Q_OBJECT

  private:
    QTemporaryDir scratch;
    ScriptedBoxes boxes;
    ScriptedPicker picker;
    std::unique_ptr<TGubraForm> form;

    QString Ini() const { return scratch.filePath(QStringLiteral("gubra.ini")); }
    QString Path(const char* name) const { return scratch.filePath(QString::fromUtf8(name)); }
    void Make() {
        form.reset();
        GubraFormOptions o;
        o.computerDelayMs = 0;
        o.settingsFile = Ini();
        form = std::make_unique<TGubraForm>(boxes, picker, o);
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    }
    QAction* A(const char* name) { return form->findChild<QAction*>(QLatin1String(name)); }
    void ClickCell(int x, int y) {
        const int c = form->Flow().Scale.CellSize;
        QTest::mouseClick(form->Board(), Qt::LeftButton, {},
                          QPoint((x - 1) * c + c / 2, (y - 1) * c + c / 2));
    }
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
    QByteArray ReadFile(const QString& path) {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly)) return {};
        return f.readAll();
    }

  private slots:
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
        form->SetStandardColours({0, Rgb(1, 2, 3), Rgb(0, 0, 128), Rgb(255, 0, 0), Rgb(9, 9, 9)});
        form->SetPlayerNames({"", "EVA", "HRÁČ2", "HRÁČ3", "ŽOFKA"});
        A("MMUlozitNastaveni")->trigger();
        QVERIFY(boxes.shown.empty());
        QSettings stored(Ini(), QSettings::IniFormat);
        QCOMPARE(stored.value("game/board").toString(), QStringLiteral("star"));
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
        QVERIFY(!A("MMMozneTahy")->isChecked());
        QCOMPARE(form->BarvyForm().FillColour(1), Rgb(1, 2, 3));
        QCOMPARE(form->PlayerName(4), std::string("ŽOFKA"));
        QVERIFY(!A("MMUkladatNastaveni")->isChecked());
    }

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
        QVERIFY(A("MMSilaZacatecnik")->isChecked());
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
        QTest::newRow("empty file") << "" << true << 4 << false << "HRÁČ1" << green << false;
        QTest::newRow("not an INI")
            << "\x01\x02 garbage ][ =\n=" << true << 4 << false << "HRÁČ1" << green << false;
        QTest::newRow("good values") << "[game]\nboard=star\nplayers=3\n[computer]\nplayer1=true\n"
                                        "[name]\nplayer1=petříček\n[colour]\nplayer1=0000ff\n"
                                        "[view]\nlastMove=true\n"
                                     << false << 3 << true << "PETŘÍ" << Rgb(0, 0, 255) << true;
        QTest::newRow("a pair the game does not play")
            << "[game]\nboard=star\nplayers=4\n"
            << true << 4 << false << "HRÁČ1" << green << false;
        QTest::newRow("square with three") << "[game]\nboard=square\nplayers=3\n"
                                           << true << 4 << false << "HRÁČ1" << green << false;
        QTest::newRow("wrong values")
            << "[game]\nboard=round\nplayers=many\nstrength=7\n[computer]\nplayer1=yes\n"
               "[colour]\nplayer1=GGGGGG\n[view]\nlastMove=1\n"
            << true << 4 << false << "HRÁČ1" << green << false;
        QTest::newRow("out of range")
            << "[game]\nplayers=9\nstrength=0\n[colour]\nplayer1=1234567\n"
            << true << 4 << false << "HRÁČ1" << green << false;
        QTest::newRow("a list for a value")
            << "[game]\nboard=star, square\n[view]\nlastMove=true, false\n[name]\nplayer1=A, B\n"
            << true << 4 << false << "HRÁČ1" << green << false;
        QTest::newRow("star alone") << "[game]\nboard=star\n"
                                    << false << 3 << false << "HRÁČ1" << green << false;
        QTest::newRow("players alone") << "[game]\nplayers=2\n"
                                       << true << 2 << false << "HRÁČ1" << green << false;
    }

    void namesAreTakenAsTheDialogTakesThem() {
        QCOMPARE(PlayerNameFrom(QStringLiteral("petříček")), QStringLiteral("PETŘÍ"));
        QCOMPARE(PlayerNameFrom(QStringLiteral("a\tb\nc\x7f")), QStringLiteral("ABC"));
        WriteIni(QStringLiteral("[name]\nplayer2=\"x\\ny\"\n"));
        Make();
        QCOMPARE(form->PlayerName(2), std::string("XY"));
    }

    void storingAtTheEndIsItselfKept() {
        Make();
        A("MMUkladatNastaveni")->trigger();
        QVERIFY(A("MMUkladatNastaveni")->isChecked());
        QCOMPARE(QSettings(Ini(), QSettings::IniFormat).value("options/saveOnExit").toString(),
                 QStringLiteral("true"));
        A("MMHraci2")->trigger();
        boxes.answers = {MessageButton::OK};
        QVERIFY(form->close());
        QCOMPARE(QSettings(Ini(), QSettings::IniFormat).value("game/players").toString(),
                 QStringLiteral("2"));
        Make();
        QVERIFY(A("MMUkladatNastaveni")->isChecked());
        QVERIFY(A("MMHraci2")->isChecked());
        // Turned off, it stays off, and the end stores nothing more.
        A("MMUkladatNastaveni")->trigger();
        A("MMHraci1")->trigger();
        boxes.answers = {MessageButton::OK};
        QVERIFY(form->close());
        Make();
        QVERIFY(!A("MMUkladatNastaveni")->isChecked());
        QVERIFY(A("MMHraci2")->isChecked());
        // The standard settings turn it off for good too.
        A("MMUkladatNastaveni")->trigger();
        A("MMNactiStandard")->trigger();
        QVERIFY(!A("MMUkladatNastaveni")->isChecked());
        QCOMPARE(QSettings(Ini(), QSettings::IniFormat).value("options/saveOnExit").toString(),
                 QStringLiteral("false"));
        // Quitting with "Storno" stores nothing either.
        A("MMUkladatNastaveni")->trigger();
        A("MMHraci1")->trigger();
        boxes.answers = {MessageButton::Storno};
        QVERIFY(!form->close());
        QCOMPARE(QSettings(Ini(), QSettings::IniFormat).value("game/players").toString(),
                 QStringLiteral("2"));
    }

    void aSavedGameOpensAsItWas() {
        Make();
        A("MMHraci1")->trigger();
        A("MMNovaHra")->trigger();
        QVERIFY(A("MMUlozitHru")->isEnabled() && !A("MMOtevritHru")->isEnabled());
        ClickCell(4, 2);
        ClickCell(5, 3);
        ClickCell(4, 1);
        ClickCell(4, 2);
        const QImage played = form->WindowImage().Image().copy();
        boxes.files = {Path("hra.gubra")};
        A("MMUlozitHru")->trigger();
        QCOMPARE(boxes.fileDialogs.size(), std::size_t(1));
        QCOMPARE(ReadFile(Path("hra.gubra")),
                 QByteArray("# Gubra\nboard square\nplayers 1\nname 1 HRÁČ1\ncolour 1 008000\n"
                            "4 2 5 3\n4 1 4 2\n"));
        boxes.answers = {MessageButton::OK};
        A("MMUkoncitHra")->trigger();
        QVERIFY(!form->Flow().GameRunning());
        // Opened in a fresh window with other settings.
        Make();
        A("MMDeskaHvezda")->trigger();
        boxes.shown.clear();
        boxes.files = {Path("hra.gubra")};
        A("MMOtevritHru")->trigger();
        QVERIFY2(boxes.shown.empty(), boxes.shown.empty() ? "" : boxes.shown[0].c_str());
        QVERIFY(form->Flow().GameRunning());
        QVERIFY(A("MMDeskaCtverec")->isChecked());
        QCOMPARE(form->WindowImage().Image(), played);
        QCOMPARE(form->windowTitle(), QStringLiteral("Gubra - Preview – na tahu HRÁČ1"));
        QVERIFY(A("MMZpetTah")->isEnabled());
        A("MMZpetTah")->trigger();
        QCOMPARE(form->Flow().History.size(), std::size_t(1));
        QVERIFY(A("MMVpredTah")->isEnabled());
        A("MMVpredTah")->trigger();
        QCOMPARE(form->WindowImage().Image(), played);
    }

    void aDamagedGameIsRefusedAndNothingChanges() {
        Make();
        A("MMDeskaHvezda")->trigger();
        const QImage preview = form->WindowImage().Image().copy();
        WriteFile(Path("zla.gubra"), "# Gubra\nboard square\nplayers 2\n4 2 9 9\n");
        boxes.files = {Path("zla.gubra"), Path("chybi.gubra"), Path("velka.gubra"), scratch.path()};
        WriteFile(Path("velka.gubra"), QByteArray(1024 * 1024 + 1, '#'));
        const std::string expected[] = {
            "info: Hru ze souboru „zla.gubra“ nelze otevřít:\rřádek 4: tah (4, 2) → (9, 9) hráč "
            "1 táhnout nesmí.",
            "info: Hru ze souboru „chybi.gubra“ nelze otevřít:\rsoubor neexistuje.",
            "info: Hru ze souboru „velka.gubra“ nelze otevřít:\rsoubor je větší než 1 MB.",
        };
        for (const std::string& text : expected) {
            boxes.shown.clear();
            A("MMOtevritHru")->trigger();
            QCOMPARE(boxes.shown.size(), std::size_t(1));
            QCOMPARE(QString::fromStdString(boxes.shown[0]), QString::fromStdString(text));
            QVERIFY(!form->Flow().GameRunning());
            QVERIFY(A("MMDeskaHvezda")->isChecked());
            QCOMPARE(form->WindowImage().Image(), preview);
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
        boxes.files = {Path("chybi/hra.gubra")};
        A("MMUlozitHru")->trigger();
        QCOMPARE(boxes.shown.size(), std::size_t(1));
        QVERIFY(boxes.shown[0].rfind("info: Hru se nepodařilo uložit do souboru „hra.gubra“.", 0) ==
                0);
        QVERIFY(form->Flow().GameRunning());
    }
};

QTEST_MAIN(KeepTest)
#include "KeepTest.moc"
