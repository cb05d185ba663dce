// The side panels: the move list docked or a window of its own, and the
// past boards it shows, as a person meets them in the window.
#include "SidePanels.h"
#include "FormFixture.h"
#include "MoveNotation.h"
#include "MovesPanel.h"
#include "ResultsWindow.h"
#include "SavedGamesView.h"
#include "StatusLine.h"
#include <QListWidget>
#include <QScrollBar>

#include <QtTest>

using namespace gubra;
using MI = gubra::MenuItem;

class SidePanelsTest : public QObject, public gubra::test::FormFixture {
    Q_OBJECT

  private slots:
    void cleanup() { Clear(); }

    // "Seznam tahů": a row a move in words; choosing a row shows the board
    // as the game had it after that move, pixel for pixel, and takes no
    // input meanwhile; the last row or the next move bring the game's own
    // board back; the rows stay after the game (and can still be gone
    // through), fill when a saved game is opened and go with a new game.
    // Beside the fixed window in a window of its own, docked in the
    // resizable one.
    void moveListShowsThePastBoards() {
        Make();
        A("MMSeznamTahu")->trigger();
        MovesPanel* list = form->Moves();
        QVERIFY(list->isVisible() && list->isFloating());
        QCOMPARE(form->View().Board()->size(), QSize(512, 512));
        A("MMNovaHra")->trigger();
        TurnFlow& f = form->Flow();
        std::vector<QImage> seen{form->View().WindowImage().Image().copy()};
        for (int i = 0; i < 8; ++i) {
            QCOMPARE(f.PlayRecordedMove(f.ChooseComputerMove()), MoveFault::None);
            seen.push_back(form->View().WindowImage().Image().copy());
        }
        QListWidget* rows = list->Rows();
        QCOMPARE(rows->count(), 8);
        for (int k = 0; k < 8; ++k) {
            const QString text = rows->item(k)->text();
            const QString start =
                QStringLiteral("%1. %2: ")
                    .arg(k + 1)
                    .arg(QString::fromStdString(f.PlayerName(f.History[std::size_t(k)].player)));
            QVERIFY2(text.startsWith(start), qPrintable(text));
            const auto path =
                ParseMoveText(f.Tahy.IsSquareBoard(), text.mid(start.size()).toStdString());
            QVERIFY2(path && path->front() == (CellPos{f.History[std::size_t(k)].move.FromX,
                                                       f.History[std::size_t(k)].move.FromY}),
                     qPrintable(text));
        }
        auto choose = [&](int row) {
            QTest::mouseClick(rows->viewport(), Qt::LeftButton, {},
                              rows->visualItemRect(rows->item(row)).center());
        };
        for (int k = 0; k < 8; ++k) {
            choose(k);
            QCOMPARE(form->View().Previewed(), k + 1 < 8 ? k + 1 : -1);
            QCOMPARE(form->View().WindowImage().Image(), seen[std::size_t(k + 1)]);
            QVERIFY(!rows->hasFocus());
        }
        choose(2);
        QCOMPARE(form->windowTitle(), QStringLiteral("Gubra - Preview – Tah 3 z 8 — prohlížení"));
        const CellPos piece = f.Tahy.Pieces[f.Tahy.CurrentPlayer][1];
        ClickCell(piece.x, piece.y);
        QCOMPARE(f.Entry.SelX, 0); // a past board takes no input
        QCOMPARE(f.PlayRecordedMove(f.ChooseComputerMove()), MoveFault::None);
        QCOMPARE(form->View().Previewed(), -1);
        QCOMPARE(form->windowTitle(), "Gubra - Preview – na tahu " +
                                          QString::fromStdString(f.PlayerName(f.TitlePlayer())));
        QCOMPARE(rows->count(), 9);
        // Kept and opened again: the same rows.
        const QString file = scratch.filePath(QStringLiteral("list.gubra"));
        {
            QFile out(file);
            QVERIFY(out.open(QIODevice::WriteOnly));
            out.write(QByteArray::fromStdString(
                WriteGameFile(f, f.Settings().names, f.Settings().colours)));
        }
        QStringList before;
        for (int k = 0; k < rows->count(); ++k) before << rows->item(k)->text();
        A("MMUkoncitHra")->trigger();
        // After the game the rows stay and can be gone through.
        QCOMPARE(rows->count(), 9);
        choose(0);
        QCOMPARE(form->View().WindowImage().Image(), seen[1]);
        QVERIFY(form->Games().OpenGameFile(file));
        QCOMPARE(form->View().Previewed(), -1);
        QStringList after;
        for (int k = 0; k < rows->count(); ++k) after << rows->item(k)->text();
        QCOMPARE(after, before);
        A("MMUkoncitHra")->trigger();
        A("MMNovaHra")->trigger();
        QCOMPARE(rows->count(), 0);
        // Docked beside the board in the resizable window; a small window
        // keeps most of its width for the board.
        A("MMSeznamTahu")->trigger();
        form->resize(520, 420);
        A("MMVelikostOkna")->trigger();
        A("MMSeznamTahu")->trigger();
        QTRY_VERIFY(list->isVisible() && !list->isFloating());
        QTRY_VERIFY2(form->View().CellSizeOnScreen() >= 20 && list->width() < 200,
                     qPrintable(QStringLiteral("cell %1, list %2 of %3")
                                    .arg(form->View().CellSizeOnScreen())
                                    .arg(list->width())
                                    .arg(form->width())));
        A("MMSeznamTahu")->trigger();
        QVERIFY(!list->isVisible());
    }

    // Against the computer the list follows the game through a take-back,
    // also one made while an earlier board is shown, and through redo.
    void moveListFollowsATakeBack() {
        Make();
        A("MMSeznamTahu")->trigger();
        A("MMDeskaCtverec")->trigger();
        A("MMHraci2")->trigger();
        A("MMPocitac3")->trigger();
        A("MMNovaHra")->trigger();
        TurnFlow& f = form->Flow();
        QCOMPARE(f.PlayRecordedMove(f.ChooseComputerMove()), MoveFault::None);
        QTRY_COMPARE(f.History.size(), std::size_t(2));
        QListWidget* rows = form->Moves()->Rows();
        QCOMPARE(rows->count(), 2);
        const QStringList before{rows->item(0)->text(), rows->item(1)->text()};
        QTest::mouseClick(rows->viewport(), Qt::LeftButton, {},
                          rows->visualItemRect(rows->item(0)).center());
        QCOMPARE(form->View().Previewed(), 1);
        A("MMZpetTah")->trigger();
        QCOMPARE(f.History.size(), std::size_t(0));
        QCOMPARE(rows->count(), 0);
        QCOMPARE(form->View().Previewed(), -1);
        A("MMVpredTah")->trigger();
        QTRY_COMPARE(f.History.size(), std::size_t(2));
        QCOMPARE(rows->count(), 2);
        QCOMPARE((QStringList{rows->item(0)->text(), rows->item(1)->text()}), before);
    }

    // A game that ended by itself, gone through once its results are
    // closed, after the board was drawn anew in another look: each row
    // chosen shows its position, the last one the final position, and the
    // title and the status line say which move is shown, in either
    // language, until a new game.
    void moveListStepsAFinishedGame() {
        Make();
        A("MMVelikostOkna")->trigger();
        A("MMSeznamTahu")->trigger();
        A("MMVysledky")->trigger();
        A("MMStavovyRadek")->trigger();
        A("MMDeskaHvezda")->trigger();
        A("MMHraci1")->trigger();
        A("MMNovaHra")->trigger();
        TurnFlow& f = form->Flow();
        std::vector<QImage> seen{form->View().WindowImage().Image().copy()};
        for (int i = 0; i < 2000 && f.GameRunning(); ++i) {
            QCOMPARE(f.PlayRecordedMove(f.ChooseComputerMove()), MoveFault::None);
            seen.push_back(form->View().WindowImage().Image().copy());
        }
        QVERIFY(!f.GameRunning());
        const int n = int(f.History.size());
        QVERIFY(n >= 3);
        QTRY_VERIFY(form->Results() && form->Results()->isVisible());
        form->Results()->close();
        // The board drawn anew in another look and back: the picture
        // remembers no game then.
        A("MMVyrazneFigurky")->trigger();
        A("MMVyrazneFigurky")->trigger();
        QTRY_VERIFY(!form->View().BoardPending());
        // The menu sets up another game meanwhile: the list is still of its own.
        A("MMDeskaCtverec")->trigger();
        A("MMHraci2")->trigger();
        QListWidget* rows = form->Moves()->Rows();
        QCOMPARE(rows->count(), n);
        struct Step {
            int row;
            const char* language;
            QString title, status;
        };
        const Step steps[] = {
            {0, "MMJazykCs", QStringLiteral("Gubra - Preview – Tah 1 z %1 — prohlížení").arg(n),
             QStringLiteral("Tah 1 z %1 — prohlížení").arg(n)},
            {n / 2, "MMJazykEn",
             QStringLiteral("Gubra - Preview – Move %1 of %2 — viewing").arg(n / 2 + 1).arg(n),
             QStringLiteral("Move %1 of %2 — viewing").arg(n / 2 + 1).arg(n)},
            {n - 1, "MMJazykCs",
             QStringLiteral("Gubra - Preview – Tah %1 z %1 — prohlížení").arg(n),
             QStringLiteral("Tah %1 z %1 — prohlížení").arg(n)},
        };
        for (const Step& step : steps) {
            A(step.language)->trigger();
            QTest::mouseClick(rows->viewport(), Qt::LeftButton, {},
                              rows->visualItemRect(rows->item(step.row)).center());
            QCOMPARE(form->View().Previewed(), step.row + 1);
            QVERIFY2(form->View().WindowImage().Image() == seen[std::size_t(step.row + 1)],
                     qPrintable(QStringLiteral("row %1").arg(step.row)));
            QCOMPARE(form->windowTitle(), step.title);
            const QString name =
                QString::fromStdString(f.PlayerName(f.History[std::size_t(step.row)].player));
            QCOMPARE(form->Status()->Text(), name + " | " + step.status);
        }
        // Back by the keys from the last row.
        QTest::keyClick(form.get(), Qt::Key_Left, Qt::AltModifier);
        QCOMPARE(form->View().Previewed(), n - 1);
        QCOMPARE(form->View().WindowImage().Image(), seen[std::size_t(n - 1)]);
        A("MMNovaHra")->trigger();
        QCOMPARE(form->View().Previewed(), -1);
        QCOMPARE(form->windowTitle(), QStringLiteral("Gubra - Preview – na tahu HRÁČ1"));
        QCOMPARE(form->Status()->Text(), QStringLiteral("HRÁČ1 | Tah 1"));
    }

    // Docked, the list is as wide as its widest row in a large window and
    // takes at most a quarter of a small one, following the window as it
    // changes.
    void dockedMoveListFollowsTheWindow() {
        Make();
        A("MMVelikostOkna")->trigger();
        A("MMSeznamTahu")->trigger();
        A("MMDeskaHvezda")->trigger();
        A("MMNovaHra")->trigger();
        TurnFlow& f = form->Flow();
        for (int i = 0; i < 30 && f.GameRunning(); ++i)
            QCOMPARE(f.PlayRecordedMove(f.ChooseComputerMove()), MoveFault::None);
        QVERIFY(f.History.size() >= 10);
        MovesPanel* list = form->Moves();
        QListWidget* rows = list->Rows();
        auto whole = [&] {
            for (int r = 0; r < rows->count(); ++r)
                if (rows->sizeHintForIndex(rows->model()->index(r, 0)).width() >
                    rows->viewport()->width())
                    return false;
            return true;
        };
        auto says = [&] {
            return QStringLiteral("list %1 of %2, viewport %3")
                .arg(list->width())
                .arg(form->width())
                .arg(rows->viewport()->width());
        };
        for (const QSize size : {QSize(1300, 740), QSize(520, 420), QSize(1300, 740)}) {
            form->resize(size);
            QTRY_COMPARE(form->size(), size);
            if (size.width() >= 1000) {
                QTRY_VERIFY2(whole() && list->width() <= size.width() / 2, qPrintable(says()));
            } else {
                QTRY_VERIFY2(list->width() <= size.width() / 4, qPrintable(says()));
                QVERIFY(form->View().CellSizeOnScreen() >= 20);
            }
            QVERIFY(list->isVisible() && !list->isFloating());
        }
    }
};

QTEST_MAIN(SidePanelsTest)
#include "SidePanelsTest.moc"
