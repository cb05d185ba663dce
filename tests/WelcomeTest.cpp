// "Vítejte", as a person meets it at the first start and from "Úvod…".
#include "FormFixture.h"
#include "HelpWindow.h"
#include "LanguageView.h"
#include "WelcomeView.h"
#include "WelcomeWindow.h"

#include <QPushButton>
#include <QSettings>
#include <QtTest>

using namespace gubra;

class WelcomeTest : public QObject, public gubra::test::FormFixture {
    Q_OBJECT

  private slots:
    void cleanup() { Clear(); }

    // The first start's "Vítejte": shown once (that alone stored at once),
    // its buttons set what the menu would and start the game they name;
    // "Úvod…" shows it again, its games offered only where a new game is.
    void welcomeShowsOnceAndStartsItsGames() {
        Make();
        form->Welcome().Offer();
        WelcomeWindow* w = form->Welcome().Window();
        QVERIFY(w && w->isVisible());
        QCOMPARE(w->windowTitle(), QStringLiteral("Vítejte"));
        {
            QSettings ini(scratch.filePath(QStringLiteral("gubra.ini")), QSettings::IniFormat);
            QCOMPARE(ini.allKeys(), QStringList{"options/welcomeShown"});
            QCOMPARE(ini.value("options/welcomeShown").toString(), QStringLiteral("true"));
        }
        A("MMDeskaHvezda")->trigger();
        A("MMPocitac1")->trigger();
        A("MMSilaMistr")->trigger();
        QTest::mouseClick(w->ComputerButton(), Qt::LeftButton);
        const TurnFlow& f = form->Flow();
        QVERIFY(f.GameRunning());
        QCOMPARE(f.Tag, gubra::BoardShape::Square);
        QCOMPARE(int(f.Tahy.PlayerCount), 2);
        QVERIFY(!f.IsComputer[1] && f.IsComputer[3]);
        QCOMPARE(f.ChosenStrength(), Strength::Pokrocily);
        QVERIFY(A("MMDeskaCtverec")->isChecked() && A("MMHraci2")->isChecked() &&
                A("MMPocitac3")->isChecked() && !A("MMPocitac1")->isChecked());
        QVERIFY(!w->isVisible());
        // During the game the menu offers no new settings, nor does the window.
        A("MMUvod")->trigger();
        QVERIFY(w->isVisible() && !w->ComputerButton()->isEnabled());
        A("MMUkoncitHra")->trigger();
        QVERIFY(w->ComputerButton()->isEnabled());
        QTest::mouseClick(w->TwoPlayersButton(), Qt::LeftButton);
        QVERIFY(f.GameRunning());
        QVERIFY(!f.IsComputer[1] && !f.IsComputer[3]);
        QCOMPARE(int(f.Tahy.PlayerCount), 2);
        form->Lang().Choose("en");
        QCOMPARE(w->windowTitle(), QStringLiteral("Welcome"));
        QTest::mouseClick(w->HelpButton(), Qt::LeftButton);
        QVERIFY(form->Lang().Help() && form->Lang().Help()->isVisible());
        // Once shown, never offered again by itself.
        form.reset();
        Make();
        form->Welcome().Offer();
        QVERIFY(!form->Welcome().Window());
    }
};

QTEST_MAIN(WelcomeTest)
#include "WelcomeTest.moc"
