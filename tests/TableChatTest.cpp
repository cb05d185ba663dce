// A table's chat on its own: who said what under the names the board shows
// and, between games, the table's own; the watchers' names; "Odveta"; the
// player's own lines going out.
#include "TableChat.h"
#include "ChatPanel.h"
#include "FormFixture.h"
#include "MovesPanel.h"
#include "SidePanels.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest>

using namespace gubra;

class TableChatTest : public QObject, public gubra::test::FormFixture {
    Q_OBJECT

  private slots:
    void cleanup() { Clear(); }

    void namesNewsAndRematch() {
        Make();
        // On in the standard settings; this window's own chat reaches nobody.
        QVERIFY(form->Flow().Settings().chat);
        SidePanels panels(*form, *form->Moves());
        panels.hooks = {[] { return QList<QDockWidget*>{}; }, [] { return QList<QWidget*>{}; },
                        [] { return false; }, [] { return 0; }};
        TableChat chat(*form, form->Flow(), panels, *form->Moves());
        bool shown = true;
        QString names[5] = {"", "ADA", "BOB", "CID", "DAN"};
        QStringList sent, notes;
        int rematches = 0;
        chat.hooks = {[&] { return shown; },
                      [&](int p) { return names[p]; },
                      [](int) { return QColor(Qt::red); },
                      [] { return true; },
                      [&](const QString& text) { sent << text; },
                      [&] { ++rematches; },
                      [&](const QString& text) { notes << text; },
                      [] {},
                      [] { return QSize(260, 200); }};
        chat.Said(QStringLiteral("1"), QStringLiteral("before"));
        QVERIFY(!chat.Panel()); // nothing until it is shown
        chat.Apply();
        ChatPanel* panel = chat.Panel();
        QVERIFY(panel && panel->isVisible() && panel->isFloating());
        auto log = [&] { return panel->Log()->toPlainText(); };

        chat.Said(QStringLiteral("1"), QStringLiteral("ahoj"));
        QVERIFY2(log().contains("ADA") && log().contains("ahoj"), qPrintable(log()));
        // Between games the table's names, not the board's.
        chat.KeepSeats();
        shown = false;
        names[2] = QStringLiteral("HRÁČ2");
        chat.Said(QStringLiteral("2"), QStringLiteral("gg"));
        QVERIFY(log().contains("BOB") && !log().contains(QStringLiteral("HRÁČ2")));
        // Watchers by their names once known; the host that plays no seat.
        chat.Said(QStringLiteral("w9"), QStringLiteral("hi"));
        QVERIFY(log().contains(QStringLiteral("divák 9")));
        chat.WatcherCame(3, QStringLiteral("EVA"));
        QVERIFY(log().contains(QStringLiteral("EVA se dívá.")));
        chat.Said(QStringLiteral("w3"), QStringLiteral("nice"));
        chat.Said(QStringLiteral("w0"), QStringLiteral("welcome"));
        QVERIFY(log().contains(QStringLiteral("Hostitel")));
        // No seat 7: nothing.
        const QString before = log();
        chat.Said(QStringLiteral("7"), QStringLiteral("x"));
        QCOMPARE(log(), before);

        // His own line goes out through the table.
        panel->Input()->setText(QStringLiteral("moje"));
        QTest::keyClick(panel->Input(), Qt::Key_Return);
        QCOMPARE(sent, QStringList{"moje"});

        // "Odveta": offered with a note naming the button below the chat,
        // agreed by a seat under the table's name, asked once.
        chat.RematchOffered(true, true);
        QVERIFY(panel->Rematch()->isVisible());
        QCOMPARE(notes.size(), 1);
        QVERIFY(notes.back().contains(QStringLiteral("Odveta")));
        chat.RematchAgreed(2);
        QVERIFY(log().contains(QStringLiteral("BOB chce odvetu.")));
        panel->Rematch()->click();
        QCOMPARE(rematches, 1);
        chat.RematchBegan();
        QVERIFY(log().contains(QStringLiteral("Začíná odveta.")));

        // A new table begins empty and forgets its watchers.
        chat.Clear();
        QVERIFY(log().isEmpty());
        chat.Said(QStringLiteral("w3"), QStringLiteral("again"));
        QVERIFY(log().contains(QStringLiteral("divák 3")));
    }
};

QTEST_MAIN(TableChatTest)
#include "TableChatTest.moc"
