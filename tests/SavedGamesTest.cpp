// The game kept while it is played, continued as a person meets it in the
// window.
#include "FormFixture.h"
#include "GameFile.h"
#include "SavedGamesView.h"

#include <QtTest>

using namespace gubra;

class SavedGamesTest : public QObject, public gubra::test::FormFixture {
    Q_OBJECT

  private slots:
    void cleanup() { Clear(); }

    // The game in progress is kept as it is played: the file as a kill
    // would leave it after any move resumes with every move made by then,
    // exactly as "Otevřít hru" opens it; take-back and redo cut and grow it;
    // the game's end removes it; a damaged one is refused with the file box
    // and deleted only once the player agrees.
    void theGameInProgressIsKept() {
        Make();
        const QString kept = scratch.filePath(QStringLiteral("autosave.gubra"));
        auto read = [&] {
            QFile f(kept);
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        };
        QVERIFY(!A("MMPokracovat")->isEnabled());
        A("MMNovaHra")->trigger();
        TurnFlow* f = &form->Flow();
        std::vector<QByteArray> after{read()};
        QVERIFY(after[0].startsWith("# Gubra\n"));
        for (int i = 0; i < 30; ++i) {
            QCOMPARE(f->PlayRecordedMove(f->ChooseComputerMove()), MoveFault::None);
            after.push_back(read());
        }
        std::vector<MoveRecord> moves;
        for (const PlayedMove& m : f->History) moves.push_back(m.move);
        QCOMPARE(A("MMPokracovat")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_R));
        for (const std::size_t k :
             {std::size_t(0), std::size_t(1), std::size_t(13), std::size_t(30)}) {
            form.reset();
            QFile::remove(kept);
            QFile file(kept);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(after[k]);
            file.close();
            Make();
            f = &form->Flow();
            QVERIFY(A("MMPokracovat")->isEnabled());
            A("MMPokracovat")->trigger();
            QVERIFY(f->GameRunning());
            QCOMPARE(f->History.size(), k);
            for (std::size_t i = 0; i < k; ++i) QVERIFY(f->History[i].move == moves[i]);
            QVERIFY(!A("MMPokracovat")->isEnabled());
        }
        // Ended: nothing is kept.
        A("MMUkoncitHra")->trigger();
        QVERIFY(!QFile::exists(kept));
        QVERIFY(!A("MMPokracovat")->isEnabled());
        // Against the computer: take-back and redo cut the file back and let
        // it grow again; it is always the game as "Uložit hru" writes it.
        auto saved = [&] {
            return QByteArray::fromStdString(
                WriteGameFile(*f, f->Settings().names, f->Settings().colours));
        };
        A("MMDeskaCtverec")->trigger();
        A("MMHraci2")->trigger();
        A("MMPocitac3")->trigger();
        A("MMNovaHra")->trigger();
        QCOMPARE(f->PlayRecordedMove(f->ChooseComputerMove()), MoveFault::None);
        QTRY_COMPARE(f->History.size(), std::size_t(2));
        QCOMPARE(read(), saved());
        A("MMZpetTah")->trigger();
        QCOMPARE(f->History.size(), std::size_t(0));
        QCOMPARE(read(), saved());
        A("MMVpredTah")->trigger();
        QTRY_COMPARE(f->History.size(), std::size_t(2));
        QCOMPARE(read(), saved());
        A("MMUkoncitHra")->trigger();
        QVERIFY(!QFile::exists(kept));
        // Damaged: the usual box, then the question; Storno keeps the file.
        {
            QFile file(kept);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("# Gubra\nboard round\n");
        }
        form.reset();
        Make();
        boxes->answers = {MessageButton::OK, MessageButton::Storno};
        A("MMPokracovat")->trigger();
        QVERIFY(!form->Flow().GameRunning());
        QCOMPARE(boxes->shown.size(), std::size_t(2));
        QVERIFY(boxes->shown[0].rfind("info: ", 0) == 0);
        QVERIFY(boxes->shown[1].rfind("confirm: ", 0) == 0);
        QVERIFY(QFile::exists(kept));
        boxes->answers = {MessageButton::OK, MessageButton::OK};
        A("MMPokracovat")->trigger();
        QVERIFY(!QFile::exists(kept));
        QVERIFY(!A("MMPokracovat")->isEnabled());
    }
};

QTEST_MAIN(SavedGamesTest)
#include "SavedGamesTest.moc"
