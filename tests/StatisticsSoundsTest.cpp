// The statistics of the games played here and the game's sounds, as a
// person meets them in the window.
#include "FormFixture.h"
#include "HelpWindow.h"
#include "LanguageView.h"
#include "SavedGamesView.h"
#include "Sounds.h"
#include "StatisticsView.h"
#include "StatisticsWindow.h"

#include <QPushButton>
#include <QTableWidget>
#include <QtTest>

#include <algorithm>

using namespace gubra;

class StatisticsSoundsTest : public QObject, public gubra::test::FormFixture {
    Q_OBJECT

  private slots:
    void cleanup() { Clear(); }

    // A game that ends by itself counts for its person (a standard name by
    // its seat, shown in the language in use), against the computer's
    // strength too; "Ukončit hru" counts nothing; "Vynulovat" clears all
    // after its question.
    void statisticsCountFinishedGames() {
        Make();
        A("MMDeskaCtverec")->trigger();
        A("MMHraci2")->trigger();
        A("MMPocitac3")->trigger();
        A("MMNovaHra")->trigger();
        const TurnFlow& f = form->Flow();
        ClickCell(3, 4);
        ClickCell(4, 5);
        QTRY_COMPARE(f.History.size(), std::size_t(2));
        // Back where it came from: he resigns, and the game is over.
        ClickCell(4, 5);
        ClickCell(3, 4);
        QVERIFY(boxes->shown.back().rfind("confirm: ", 0) == 0);
        QTRY_VERIFY(!f.GameRunning());
        Statistics s = form->GameStatistics().Load();
        QCOMPARE(s.Players().size(), std::size_t(1));
        QCOMPARE(s.Players().at({"#1", true}), (PlayerRecord{1, {0, 0, 0, 0}, 1, 0, 0}));
        QCOMPARE(s.Versus().at({"#1", 2}), (VersusRecord{1, 0, 1}));
        // Ended by hand: nothing more.
        A("MMNovaHra")->trigger();
        A("MMUkoncitHra")->trigger();
        QVERIFY(!f.GameRunning());
        QCOMPARE(form->GameStatistics().Load().Players().at({"#1", true}).played, 1);
        A("MMStatistika")->trigger();
        StatisticsWindow* w = form->GameStatistics().Panel();
        QVERIFY(w && w->isVisible());
        QCOMPARE(w->Players()->rowCount(), 1);
        QCOMPARE(w->Players()->item(0, 0)->text(), QStringLiteral("HRÁČ1"));
        QCOMPARE(w->Versus()->item(0, 1)->text(), QStringLiteral("Pokročilý"));
        form->Lang().Choose("en");
        QCOMPARE(w->Players()->item(0, 0)->text(), QStringLiteral("PLR1"));
        QCOMPARE(w->windowTitle(), QStringLiteral("Statistics"));
        form->Lang().Choose("cs");
        boxes->answers = {MessageButton::Storno};
        w->ResetButton()->click();
        QVERIFY(!form->GameStatistics().Load().Empty());
        w->ResetButton()->click();
        QVERIFY(form->GameStatistics().Load().Empty());
        QCOMPARE(w->Players()->rowCount(), 0);
        QVERIFY(!w->ResetButton()->isEnabled());
    }

    // "Zvuky": a step, each landing of a jump, "your turn" for the person
    // here after the computer moved, the end; nothing while it is off or a
    // saved game is replayed. This computer's own player plays them, or
    // stays silent without a device, and never holds the game up.
    void soundsFollowTheGame() {
        struct Recording : SoundPlayer {
            std::vector<Sound> played;
            void Play(Sound s) override { played.push_back(s); }
        } heard;
        Make();
        form->Sounds().UsePlayer(heard);
        A("MMDeskaCtverec")->trigger();
        A("MMHraci2")->trigger();
        A("MMPocitac3")->trigger();
        A("MMNovaHra")->trigger();
        TurnFlow& f = form->Flow();
        QCOMPARE(f.PlayRecordedMove({5, 1, 6, 2}), MoveFault::None);
        QTRY_COMPARE(f.History.size(), std::size_t(2));
        QVERIFY(heard.played.empty()); // off in the standard settings
        A("MMZvuky")->trigger();
        QVERIFY(A("MMZvuky")->isChecked());
        QCOMPARE(f.PlayRecordedMove({3, 3, 3, 5}), MoveFault::None); // a jump over (3, 4)
        QTRY_COMPARE(f.History.size(), std::size_t(4));
        QVERIFY2(heard.played.size() >= 3,
                 qPrintable(QString::number(heard.played.size()) + " " +
                            QString::number(heard.played.empty() ? -1 : int(heard.played.back()))));
        QCOMPARE(heard.played.front(), Sound::Landing);
        QVERIFY(heard.played[1] == Sound::Step || heard.played[1] == Sound::Landing);
        QCOMPARE(heard.played.back(), Sound::YourTurn);
        // Back where it came from: he resigns, and the game is over.
        heard.played.clear();
        ClickCell(3, 5);
        ClickCell(3, 3);
        QTRY_VERIFY(!f.GameRunning());
        QCOMPARE(heard.played.back(), Sound::End);
        // A saved game replayed is silent.
        const QString file = scratch.filePath(QStringLiteral("replayed.gubra"));
        {
            QFile out(file);
            QVERIFY(out.open(QIODevice::WriteOnly));
            out.write("board square\nplayers 2\n3 4 4 5\n14 13 13 12\n");
        }
        heard.played.clear();
        QVERIFY(form->Games().OpenGameFile(file));
        QVERIFY(heard.played.empty());
        // This computer's own player: every sound asked for and let go at
        // once, with or without a device.
        {
            AlsaSounds own;
            for (Sound s : {Sound::Step, Sound::Landing, Sound::YourTurn, Sound::Place, Sound::End})
                own.Play(s);
        }
        for (Sound s : {Sound::Step, Sound::Landing, Sound::YourTurn, Sound::Place, Sound::End}) {
            const std::vector<short> samples = SoundSamples(s);
            QVERIFY(!samples.empty() && samples.size() < std::size_t(SoundRate)); // under a second
            QVERIFY(*std::max_element(samples.begin(), samples.end()) <= 32767 / 4);
        }
    }
};

QTEST_MAIN(StatisticsSoundsTest)
#include "StatisticsSoundsTest.moc"
