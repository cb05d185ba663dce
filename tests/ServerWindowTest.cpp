// Windows at the real gubra-server's tables on loopback: one opens a public
// table from "Hrát na serveru…", another finds it listed and sits down, a
// third watches; the moves reach all three, everybody reads the chat, the
// watcher never moves. And the chat of a game hosted by a window. Every
// wait has a bound.
#include "ChatPanel.h"
#include "HostedGame.h"
#include "LinePeer.h"
#include "MovesPanel.h"
#include "NetworkGame.h"
#include "NetworkRoom.h"
#include "SavedGamesView.h"
#include "ScriptedWindow.h"
#include "ServerDialog.h"
#include "ServerTablesView.h"
#include "SmallDisk.h"
#include "StatusLine.h"
#include "TableChat.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTreeWidget>
#include <QtTest>

#include <memory>
#include <vector>

using namespace gubra;
using gubra::test::Peer;
using gubra::test::WaitMs;

namespace {

using gubra::test::Server;

struct Window : gubra::test::ScriptedWindow {
    Window(const QTemporaryDir& scratch, const char* name, int lobbyRefreshMs = 15'000)
        : ScriptedWindow(
              scratch.filePath(QString::fromLatin1(name) + ".ini"), [&](GubraFormOptions& o) {
                  o.statisticsFile = scratch.filePath(QString::fromLatin1(name) + ".statistics");
                  // A restarted server is looked for every tenth of a second.
                  o.rejoinPausesMs = std::vector<int>(40, 100);
                  o.lobbyRefreshMs = lobbyRefreshMs;
              }) {}
    QAction* A(const char* name) { return form->findChild<QAction*>(QLatin1String(name)); }
    void ClickCell(int x, int y) {
        const int c = form->View().CellSizeOnScreen();
        QTest::mouseClick(form->View().Board(), Qt::LeftButton, {},
                          QPoint((x - 1) * c + c / 2, (y - 1) * c + c / 2));
    }
    ServerDialog* Dialog() { return form->Tables().Dialog(); }
    QPushButton* Button(const char* name) {
        return Dialog()->findChild<QPushButton*>(QLatin1String(name));
    }
    void Say(const QString& text) {
        form->Chat().Panel()->Input()->setText(text);
        QTest::keyClick(form->Chat().Panel()->Input(), Qt::Key_Return);
    }
    // Opens a public table of two from the server's dialog, shown already.
    bool OpenTableOfTwo() {
        if (!QTest::qWaitFor([&] { return Button("ServerOpen")->isEnabled(); }, WaitMs))
            return false;
        TableRequest table;
        table.players = 2;
        table.listed = true;
        boxes.tables.push_back(table);
        Button("ServerOpen")->click();
        return QTest::qWaitFor([&] { return form->Room().NetworkGameShown(); }, WaitMs);
    }
    QString ChatText() {
        return form->Chat().Panel() ? form->Chat().Panel()->Log()->toPlainText() : QString();
    }
    // The colour of the square before the chat's first line that holds `who`.
    QColor ChatSquare(const QString& who) {
        const QTextDocument* d = form->Chat().Panel()->Log()->document();
        for (QTextBlock b = d->begin(); b.isValid(); b = b.next())
            if (b.text().contains(who))
                return b.begin().fragment().charFormat().foreground().color();
        return {};
    }
    bool ChatShown() { return form->Chat().Panel() && form->Chat().Panel()->isVisible(); }
};

} // namespace

class ServerWindowTest : public QObject {
    Q_OBJECT
    QTemporaryDir scratch;

  private slots:
    void aTableOpenedJoinedAndWatched() {
        Server server;
        QVERIFY(server.Start({"--lobby"}));
        const QString where = QStringLiteral("127.0.0.1:%1").arg(server.port);
        Window ada(scratch, "ada"), eva(scratch, "eva"), ivo(scratch, "ivo");

        // Ada opens a public table of two at the server.
        ada.form->Tables().Open(where);
        // Without a name of his own, the first seat's.
        QCOMPARE(ada.Dialog()->NameField()->placeholderText(), QString("HRÁČ1"));
        ada.Dialog()->NameField()->setText("ada");
        QTRY_VERIFY_WITH_TIMEOUT(ada.Button("ServerOpen")->isEnabled(), WaitMs);
        QVERIFY(ada.Dialog()->Status()->text().contains("žádný veřejný stůl"));
        QVERIFY(ada.OpenTableOfTwo());
        QCOMPARE(ada.form->Room().Network()->Seat(), 1);
        QTRY_VERIFY_WITH_TIMEOUT(ada.Dialog()->OwnTable()->isVisible(), WaitMs);
        const QString own = ada.Dialog()->OwnTable()->text();
        QVERIFY2(own.contains(QRegularExpression("[A-Z0-9]{4}-[A-Z0-9]{4}-[A-Z0-9]{4}")),
                 qPrintable(own));
        // The server answered there: remembered for the next time.
        const QSettings kept(scratch.filePath("ada.ini"), QSettings::IniFormat);
        QCOMPARE(kept.value("server/address").toString(), where);
        QVERIFY(ada.ChatShown());

        // Eva finds it listed, waiting for one player, and sits down.
        eva.form->Tables().Open(where);
        eva.Dialog()->NameField()->setText("eva");
        QTreeWidget* list = eva.Dialog()->Tables();
        QTRY_COMPARE_WITH_TIMEOUT(list->topLevelItemCount(), 1, WaitMs);
        QTreeWidgetItem* row = list->topLevelItem(0);
        QVERIFY(own.contains(row->text(0)));
        QCOMPARE(row->text(3), QString("1"));
        QCOMPARE(row->text(5), QString("čeká na hráče"));
        // The first table is chosen already.
        QVERIFY(row->isSelected());
        QCOMPARE(eva.Dialog()->windowTitle(), "Hrát na serveru – " + where);
        // In English the list says the same, without asking the server again.
        eva.A("MMJazykEn")->trigger();
        QCOMPARE(list->topLevelItem(0)->text(5), QString("waiting for players"));
        QCOMPARE(eva.Dialog()->Status()->text(), QString("Public tables: 1"));
        eva.A("MMJazykCs")->trigger();
        QCOMPARE(list->topLevelItem(0)->text(5), QString("čeká na hráče"));
        QVERIFY(list->topLevelItem(0)->isSelected());
        eva.Button("ServerSeat")->click();
        QTRY_VERIFY_WITH_TIMEOUT(eva.form->Room().NetworkGameShown(), WaitMs);
        QCOMPARE(eva.form->Room().Network()->Seat(), 3);
        // A game running here: no other table until it ends.
        QTRY_VERIFY_WITH_TIMEOUT(!eva.Button("ServerSeat")->isEnabled(), WaitMs);

        // Ivo watches it.
        ivo.form->Tables().Open(where);
        ivo.Dialog()->NameField()->setText("ivo");
        QTRY_COMPARE_WITH_TIMEOUT(ivo.Dialog()->Tables()->topLevelItemCount(), 1, WaitMs);
        ivo.Button("ServerWatch")->click();
        QTRY_VERIFY_WITH_TIMEOUT(ivo.form->Room().NetworkGameShown(), WaitMs);
        QVERIFY(ivo.form->Room().Network()->Watching());
        QCOMPARE(ivo.form->Room().Network()->Seat(), 0);
        QTRY_VERIFY_WITH_TIMEOUT(ada.ChatText().contains("se dívá"), WaitMs);

        // Ada's move reaches Eva and the watcher; the watcher's clicks do nothing.
        QTRY_VERIFY_WITH_TIMEOUT(ada.form->MayMove(), WaitMs);
        ada.ClickCell(5, 1);
        ada.ClickCell(6, 1);
        for (Window* w : {&eva, &ivo})
            QTRY_COMPARE_WITH_TIMEOUT(w->form->Flow().History.size(), std::size_t(1), WaitMs);
        QVERIFY(!ivo.form->MayMove());
        ivo.ClickCell(12, 16);
        ivo.ClickCell(11, 16);
        QTRY_VERIFY_WITH_TIMEOUT(eva.form->MayMove(), WaitMs);
        eva.ClickCell(12, 16);
        eva.ClickCell(11, 16);
        for (Window* w : {&ada, &ivo})
            QTRY_COMPARE_WITH_TIMEOUT(w->form->Flow().History.size(), std::size_t(2), WaitMs);

        // Everybody reads the chat, under the names of the table.
        ada.Say("Ahoj <b>všichni</b>");
        ivo.Say("Hezký tah");
        for (Window* w : {&ada, &eva, &ivo}) {
            QTRY_VERIFY2_WITH_TIMEOUT(w->ChatText().contains("ADA: Ahoj <b>všichni</b>") &&
                                          w->ChatText().contains("IVO: Hezký tah"),
                                      qPrintable(w->ChatText()), WaitMs);
        }
        // A watcher's square is the watchers' grey, a player's his colour.
        QCOMPARE(ada.ChatSquare("IVO:"), ChatPanel::WatcherColour());
        QVERIFY(ada.ChatSquare("ADA:") != ChatPanel::WatcherColour());
        // A line too long for the host is refused here with a word and kept
        // to be shortened; the others never see it.
        const QString tooLong = QString(61, QChar(u'č'));
        ada.Say(tooLong);
        QVERIFY(ada.ChatText().endsWith(ChatPanel::TooLongNote()));
        QCOMPARE(ada.form->Chat().Panel()->Input()->text(), tooLong);
        ada.Say(QString(60, QChar(u'č')));
        QTRY_VERIFY_WITH_TIMEOUT(eva.ChatText().contains("ADA: " + QString(60, QChar(u'č'))),
                                 WaitMs);
        QVERIFY(!eva.ChatText().contains(tooLong));
        QVERIFY(ada.form->Chat().Panel()->Input()->text().isEmpty());
        // One click hides it, the menu brings it back.
        eva.form->Chat().Panel()->close();
        QVERIFY(!eva.ChatShown());
        QVERIFY(!eva.A("MMChat")->isChecked());
        eva.A("MMChat")->trigger();
        QVERIFY(eva.ChatShown());
        // Both resign: the game is over everywhere, counted by the players
        // and not by the watcher; the chat stays at the table.
        QTRY_VERIFY_WITH_TIMEOUT(ada.form->MayMove(), WaitMs);
        ada.ClickCell(6, 1);
        ada.ClickCell(5, 1);
        QTRY_VERIFY_WITH_TIMEOUT(eva.form->MayMove(), WaitMs);
        eva.ClickCell(11, 16);
        eva.ClickCell(12, 16);
        for (Window* w : {&ada, &eva, &ivo})
            QTRY_VERIFY_WITH_TIMEOUT(!w->form->Flow().GameRunning(), WaitMs);
        QVERIFY(QFile::exists(scratch.filePath("ada.statistics")));
        QVERIFY(QFile::exists(scratch.filePath("eva.statistics")));
        QVERIFY(!QFile::exists(scratch.filePath("ivo.statistics")));
        QVERIFY(ivo.ChatShown());
        eva.Say("Dobrá hra");
        QTRY_VERIFY_WITH_TIMEOUT(ivo.ChatText().contains("EVA: Dobrá hra"), WaitMs);
        // Listed as over, the table has nothing to sit down to or watch.
        eva.Dialog()->Refresh();
        QTRY_COMPARE_WITH_TIMEOUT(list->topLevelItem(0)->text(5), QString("dohráno"), WaitMs);
        QVERIFY(list->topLevelItem(0)->isSelected());
        QVERIFY(eva.Button("ServerOpen")->isEnabled());
        QVERIFY(!eva.Button("ServerWatch")->isEnabled());
        QVERIFY(!eva.Button("ServerSeat")->isEnabled());
        // A game of his own leaves the table, and its chat with it.
        ivo.A("MMNovaHra")->trigger();
        QTRY_VERIFY_WITH_TIMEOUT(!ivo.ChatShown(), WaitMs);
        QVERIFY(ivo.boxes.shown.empty());
    }

    // The server restarts with its tables kept: the window that opened the
    // table, the one that sat down and the watcher all come back by
    // themselves, the first two to their seats, the watcher to watching,
    // and the game goes on for all three; their dialogs list it again.
    void aRestartedServerKeepsOpenerPlayerAndWatcher() {
        QTemporaryDir data;
        auto server = std::make_unique<Server>();
        QVERIFY(server->Start({"--lobby", "--data", data.path()}));
        const QString port = QString::number(server->port);
        const QString where = "127.0.0.1:" + port;
        Window ada(scratch, "ada3"), eva(scratch, "eva3"), ivo(scratch, "ivo3");
        ada.form->Tables().Open(where);
        QVERIFY(ada.OpenTableOfTwo());
        for (Window* w : {&eva, &ivo}) {
            w->form->Tables().Open(where);
            QTRY_COMPARE_WITH_TIMEOUT(w->Dialog()->Tables()->topLevelItemCount(), 1, WaitMs);
        }
        // One after the other: all three come from one address, which may
        // hold only four connections in the lobby.
        eva.Button("ServerSeat")->click();
        QTRY_VERIFY_WITH_TIMEOUT(eva.form->Room().NetworkGameShown(), WaitMs);
        ivo.Button("ServerWatch")->click();
        QTRY_VERIFY_WITH_TIMEOUT(ivo.form->Room().NetworkGameShown(), WaitMs);
        QTRY_VERIFY_WITH_TIMEOUT(ada.form->MayMove(), WaitMs);
        ada.ClickCell(5, 1);
        ada.ClickCell(6, 1);
        for (Window* w : {&eva, &ivo})
            QTRY_COMPARE_WITH_TIMEOUT(w->form->Flow().History.size(), std::size_t(1), WaitMs);

        server->process.kill();
        QVERIFY(server->process.waitForFinished(WaitMs));
        for (Window* w : {&ada, &eva, &ivo})
            QTRY_VERIFY_WITH_TIMEOUT(w->form->Room().Network()->Rejoining(), WaitMs);
        server = std::make_unique<Server>();
        QVERIFY(server->Start({"--lobby", "--data", data.path(), "--port", port}));
        for (Window* w : {&ada, &eva, &ivo})
            QTRY_VERIFY_WITH_TIMEOUT(!w->form->Room().Network()->Rejoining() &&
                                         w->form->Room().NetworkGameShown(),
                                     WaitMs);
        QCOMPARE(ada.form->Room().Network()->Seat(), 1);
        QCOMPARE(eva.form->Room().Network()->Seat(), 3);
        QVERIFY(ivo.form->Room().Network()->Watching());
        QCOMPARE(ivo.form->Room().Network()->Seat(), 0);
        QTRY_VERIFY_WITH_TIMEOUT(eva.form->MayMove(), WaitMs);
        eva.ClickCell(12, 16);
        eva.ClickCell(11, 16);
        for (Window* w : {&ada, &ivo})
            QTRY_COMPARE_WITH_TIMEOUT(w->form->Flow().History.size(), std::size_t(2), WaitMs);
        QVERIFY(!ivo.form->MayMove());
        // Their dialogs, left open, list the table again by themselves.
        for (Window* w : {&ada, &eva, &ivo}) {
            QTRY_COMPARE_WITH_TIMEOUT(w->Dialog()->Tables()->topLevelItemCount(), 1, WaitMs);
            QCOMPARE(w->Dialog()->Status()->text(), QString("Veřejné stoly: 1"));
        }
        for (Window* w : {&ada, &eva, &ivo}) QVERIFY(w->boxes.shown.empty());
    }

    // The list in the server's dialog follows the tables by itself: a table
    // whose seats all fill while Eva looks on reads "hraje se" without her
    // pressing "Obnovit", her choice of it kept.
    void theServersListFollowsTheTables() {
        Server server;
        QVERIFY(server.Start({"--lobby"}));
        const QString where = "127.0.0.1:" + QString::number(server.port);
        Window ada(scratch, "ada8"), eva(scratch, "eva8", 200);
        ada.form->Tables().Open(where);
        QVERIFY(ada.OpenTableOfTwo());
        eva.form->Tables().Open(where);
        QTreeWidget* list = eva.Dialog()->Tables();
        QTRY_COMPARE_WITH_TIMEOUT(list->topLevelItemCount(), 1, WaitMs);
        QCOMPARE(list->topLevelItem(0)->text(5), QString("čeká na hráče"));
        QVERIFY(list->topLevelItem(0)->isSelected());
        const QString code = list->topLevelItem(0)->text(0);
        Peer bob;
        QVERIFY(bob.Connect(server.port, "127.0.0.2"));
        bob.Say("hello gubra 1 " + code.toUtf8() + " bob");
        QVERIFY(bob.UntilPumping("welcome 3 ").startsWith("welcome 3 "));
        QTRY_COMPARE_WITH_TIMEOUT(list->topLevelItem(0)->text(5), QString("hraje se"), WaitMs);
        QCOMPARE(list->topLevelItemCount(), 1);
        QVERIFY(list->topLevelItem(0)->isSelected());
        QVERIFY(eva.boxes.shown.empty());
    }

    // The server shuts down and starts again with its tables kept: the
    // dialog of a window without a game says so meanwhile (in either
    // language) and lists nothing, then lists the tables again and offers
    // a table of its own, by itself; the window whose game came back lists
    // them too, and a seat taken from the list anew joins that game.
    void theServersDialogFollowsARestart() {
        QTemporaryDir data;
        auto server = std::make_unique<Server>();
        QVERIFY(server->Start({"--lobby", "--data", data.path()}));
        const QString port = QString::number(server->port);
        const QString where = "127.0.0.1:" + port;
        Window ada(scratch, "ada5"), eva(scratch, "eva5");
        ada.form->Tables().Open(where);
        QVERIFY(ada.OpenTableOfTwo());
        eva.form->Tables().Open(where);
        QTreeWidget* list = eva.Dialog()->Tables();
        QTRY_COMPARE_WITH_TIMEOUT(list->topLevelItemCount(), 1, WaitMs);
        const QString code = list->topLevelItem(0)->text(0);
        QVERIFY(eva.Button("ServerOpen")->isEnabled());

        server->process.terminate();
        QVERIFY(server->process.waitForFinished(WaitMs));
        QTRY_COMPARE_WITH_TIMEOUT(eva.Dialog()->Status()->text(),
                                  QString("Server skončil; zkouším se připojit znovu…"), WaitMs);
        QCOMPARE(list->topLevelItemCount(), 0);
        QCOMPARE(eva.Dialog()->windowTitle(), QString("Hrát na serveru"));
        QVERIFY(!eva.Button("ServerOpen")->isEnabled());
        QVERIFY(!eva.Button("ServerSeat")->isEnabled());
        eva.A("MMJazykEn")->trigger();
        QCOMPARE(eva.Dialog()->Status()->text(),
                 QString("The server has shut down; trying to connect again…"));
        eva.A("MMJazykCs")->trigger();
        QCOMPARE(eva.Dialog()->Status()->text(),
                 QString("Server skončil; zkouším se připojit znovu…"));

        server = std::make_unique<Server>();
        QVERIFY(server->Start({"--lobby", "--data", data.path(), "--port", port}));
        QTRY_COMPARE_WITH_TIMEOUT(list->topLevelItemCount(), 1, WaitMs);
        QCOMPARE(list->topLevelItem(0)->text(0), code);
        QCOMPARE(list->topLevelItem(0)->text(5), QString("čeká na hráče"));
        QTRY_VERIFY_WITH_TIMEOUT(eva.Button("ServerOpen")->isEnabled(), WaitMs);
        QVERIFY(eva.Button("ServerSeat")->isEnabled());
        QCOMPARE(eva.Dialog()->Status()->text(), QString("Veřejné stoly: 1"));
        QCOMPARE(eva.Dialog()->windowTitle(), "Hrát na serveru – " + where);
        QTRY_VERIFY_WITH_TIMEOUT(!ada.form->Room().Network()->Rejoining() &&
                                     ada.form->Room().NetworkGameShown(),
                                 WaitMs);
        QTRY_COMPARE_WITH_TIMEOUT(ada.Dialog()->Tables()->topLevelItemCount(), 1, WaitMs);
        eva.Button("ServerSeat")->click();
        QTRY_VERIFY_WITH_TIMEOUT(eva.form->Room().NetworkGameShown(), WaitMs);
        QCOMPARE(eva.form->Room().Network()->Seat(), 3);
        QTRY_VERIFY_WITH_TIMEOUT(ada.form->MayMove(), WaitMs);
        ada.ClickCell(5, 1);
        ada.ClickCell(6, 1);
        QTRY_COMPARE_WITH_TIMEOUT(eva.form->Flow().History.size(), std::size_t(1), WaitMs);
        for (Window* w : {&ada, &eva}) QVERIFY(w->boxes.shown.empty());
    }

    // Windows at a server's table go as in a crash and are taken up again
    // with "Pokračovat v rozehrané hře": the table's opener sits at his
    // seat again with its token, the watcher watches again, and both have
    // the server's game, moves made meanwhile included.
    void keptTableGamesAreTakenUpAgain() {
        Server server;
        QVERIFY(server.Start({"--lobby"}));
        const QString where = "127.0.0.1:" + QString::number(server.port);
        auto ada = std::make_unique<Window>(scratch, "ada7");
        auto ivo = std::make_unique<Window>(scratch, "ivo7");
        Window eva(scratch, "eva7");
        ada->form->Tables().Open(where);
        QVERIFY(ada->OpenTableOfTwo());
        for (Window* w : {&eva, ivo.get()}) {
            w->form->Tables().Open(where);
            QTRY_COMPARE_WITH_TIMEOUT(w->Dialog()->Tables()->topLevelItemCount(), 1, WaitMs);
        }
        eva.Button("ServerSeat")->click();
        QTRY_VERIFY_WITH_TIMEOUT(eva.form->Room().NetworkGameShown(), WaitMs);
        ivo->Button("ServerWatch")->click();
        QTRY_VERIFY_WITH_TIMEOUT(ivo->form->Room().NetworkGameShown(), WaitMs);
        QTRY_VERIFY_WITH_TIMEOUT(ada->form->MayMove(), WaitMs);
        ada->ClickCell(5, 1);
        ada->ClickCell(6, 1);
        for (Window* w : {ada.get(), &eva, ivo.get()})
            QTRY_COMPARE_WITH_TIMEOUT(w->form->Flow().History.size(), std::size_t(1), WaitMs);
        const QString token = ada->form->Room().Network()->Client().Token();

        ada.reset();
        ivo.reset();
        QTRY_VERIFY_WITH_TIMEOUT(eva.form->MayMove(), WaitMs);
        eva.ClickCell(12, 16);
        eva.ClickCell(11, 16);
        QTRY_COMPARE_WITH_TIMEOUT(eva.form->Flow().History.size(), std::size_t(2), WaitMs);
        ada = std::make_unique<Window>(scratch, "ada7");
        ivo = std::make_unique<Window>(scratch, "ivo7");
        for (Window* w : {ada.get(), ivo.get()}) {
            QVERIFY(w->form->Games().ResumeGame());
            QTRY_VERIFY_WITH_TIMEOUT(w->form->Room().NetworkGameShown(), WaitMs);
            QCOMPARE(w->form->Flow().History.size(), std::size_t(2));
        }
        QCOMPARE(ada->form->Room().Network()->Seat(), 1);
        QCOMPARE(ada->form->Room().Network()->Client().Token(), token);
        QVERIFY(ivo->form->Room().Network()->Watching());
        QTRY_VERIFY_WITH_TIMEOUT(ada->form->MayMove(), WaitMs);
        QVERIFY(!ivo->form->MayMove());
        ada->ClickCell(6, 1);
        ada->ClickCell(7, 1);
        for (Window* w : {&eva, ivo.get()})
            QTRY_COMPARE_WITH_TIMEOUT(w->form->Flow().History.size(), std::size_t(3), WaitMs);
        for (Window* w : {ada.get(), &eva, ivo.get()}) QVERIFY(w->boxes.shown.empty());
    }

    // A table with all the watchers it may have: one more watching from a
    // window is told so in a box, and the window is back in the lobby of
    // nothing, free to try another table.
    // A table opened with a clock from "Založit stůl…": both windows at it
    // show each player's time beside his name, counted at the server.
    void aTableWithAClock() {
        Server server;
        QVERIFY(server.Start({"--lobby"}));
        const QString where = QStringLiteral("127.0.0.1:%1").arg(server.port);
        Window ada(scratch, "clockada"), eva(scratch, "clockeva");
        ada.form->Tables().Open(where);
        ada.Dialog()->NameField()->setText("ada");
        QTRY_VERIFY_WITH_TIMEOUT(ada.Button("ServerOpen")->isEnabled(), WaitMs);
        TableRequest table;
        table.players = 2;
        table.listed = true;
        table.clockMinutes = 5;
        table.clockSeconds = 2;
        ada.boxes.tables.push_back(table);
        ada.Button("ServerOpen")->click();
        QTRY_VERIFY_WITH_TIMEOUT(ada.form->Room().NetworkGameShown(), WaitMs);
        eva.form->Tables().Open(where);
        eva.Dialog()->NameField()->setText("eva");
        QTRY_COMPARE_WITH_TIMEOUT(eva.Dialog()->Tables()->topLevelItemCount(), 1, WaitMs);
        eva.Button("ServerSeat")->click();
        QTRY_VERIFY_WITH_TIMEOUT(eva.form->Room().NetworkGameShown(), WaitMs);
        const QRegularExpression running("ADA [45]:[0-5][0-9]  EVA 5:00$");
        QTRY_VERIFY_WITH_TIMEOUT(running.match(ada.form->Status()->Text()).hasMatch(), WaitMs);
        QTRY_VERIFY_WITH_TIMEOUT(running.match(eva.form->Status()->Text()).hasMatch(), WaitMs);
        QVERIFY(ada.form->Status()->isVisible());
        // After her move his clock runs down, in both windows.
        QTRY_VERIFY_WITH_TIMEOUT(ada.form->MayMove(), WaitMs);
        ada.ClickCell(5, 1);
        ada.ClickCell(6, 1);
        const QRegularExpression after("ADA [45]:[0-5][0-9]  EVA 4:[0-5][0-9]$");
        QTRY_VERIFY_WITH_TIMEOUT(after.match(ada.form->Status()->Text()).hasMatch(), WaitMs);
        QTRY_VERIFY_WITH_TIMEOUT(after.match(eva.form->Status()->Text()).hasMatch(), WaitMs);
        // Going through the moves so far, she still sees both clocks.
        QTRY_VERIFY_WITH_TIMEOUT(eva.form->MayMove(), WaitMs);
        eva.ClickCell(12, 16);
        eva.ClickCell(11, 16);
        QTRY_VERIFY_WITH_TIMEOUT(ada.form->MayMove(), WaitMs);
        ada.A("MMSeznamTahu")->trigger();
        QListWidget* rows = ada.form->Moves()->Rows();
        QTRY_COMPARE_WITH_TIMEOUT(rows->count(), 2, WaitMs);
        QTest::mouseClick(rows->viewport(), Qt::LeftButton, {},
                          rows->visualItemRect(rows->item(0)).center());
        QVERIFY(ada.form->Status()->Text().contains(QStringLiteral("Tah 1 z 2 — prohlížení")));
        QVERIFY2(QRegularExpression("ADA [45]:[0-5][0-9]  EVA [45]:[0-5][0-9]$")
                     .match(ada.form->Status()->Text())
                     .hasMatch(),
                 qPrintable(ada.form->Status()->Text()));
    }

    // Without a name typed in the dialog, a player at a table is in the
    // lobby under his own name, never the first seat's of the table's game
    // (his opponent's, there).
    void aPlayerAtATableKeepsHisNameInTheLobby() {
        Server server;
        QVERIFY(server.Start({"--lobby"}));
        const QString where = QStringLiteral("127.0.0.1:%1").arg(server.port);
        Window ada(scratch, "ownada"), eva(scratch, "owneva");
        ada.form->Tables().Open(where);
        ada.Dialog()->NameField()->setText("ada");
        QVERIFY(ada.OpenTableOfTwo());
        GameSettings own = eva.form->Flow().Settings();
        own.names[1] = "EVA";
        eva.form->Flow().ApplySettings(own);
        eva.form->Tables().Open(where);
        QCOMPARE(eva.Dialog()->Name(), QString("EVA"));
        QTRY_COMPARE_WITH_TIMEOUT(eva.Dialog()->Tables()->topLevelItemCount(), 1, WaitMs);
        eva.Button("ServerSeat")->click();
        QTRY_VERIFY_WITH_TIMEOUT(eva.form->Room().NetworkGameShown(), WaitMs);
        QCOMPARE(QString::fromStdString(eva.form->Flow().PlayerName(1)), QString("ADA"));
        // Back in the dialog from the menu, she enters the lobby as herself.
        eva.form->Tables().Open(where);
        QCOMPARE(eva.Dialog()->Name(), QString("EVA"));
        QCOMPARE(eva.Dialog()->NameField()->placeholderText(), QString("EVA"));
    }

    void aTableFullOfWatchersSaysSo() {
        Server server;
        QVERIFY(server.Start({"--lobby"}));
        Peer ada;
        QVERIFY(ada.Connect(server.port, "127.0.0.2"));
        ada.Say("hello gubra 2 ada");
        ada.Say("open square 2 public");
        const QString opened = ada.Until("opened ");
        QVERIFY2(opened.startsWith("opened "), qPrintable(opened));
        std::vector<std::unique_ptr<Peer>> watchers;
        for (int i = 0; i < 50; ++i) {
            watchers.push_back(std::make_unique<Peer>());
            QVERIFY(watchers.back()->Connect(server.port, QStringLiteral("127.0.3.%1").arg(i + 1)));
            watchers.back()->Say("hello gubra 2 w");
            watchers.back()->Say("watch " + opened.mid(7).toUtf8());
            QCOMPARE(watchers.back()->Until("watching "), "watching " + opened.mid(7));
        }
        Window ivo(scratch, "ivo4");
        ivo.form->Tables().Open(QStringLiteral("127.0.0.1:%1").arg(server.port));
        QTRY_COMPARE_WITH_TIMEOUT(ivo.Dialog()->Tables()->topLevelItemCount(), 1, WaitMs);
        ivo.Button("ServerWatch")->click();
        QTRY_COMPARE_WITH_TIMEOUT(ivo.boxes.shown.size(), std::size_t(1), WaitMs);
        QCOMPARE(ivo.boxes.shown.front(),
                 std::string("info: U stolu se už dívá tolik diváků, kolik jich smí být."));
        QVERIFY(!ivo.form->Room().NetworkGameShown());
        QVERIFY(ivo.Button("ServerOpen")->isEnabled());
    }

    // In "Hrát na serveru…" Eva sees who is there and talks in the lobby;
    // Ada, at her table, invites her from the list and Eva accepts. Their
    // game over, "Odveta" below the chat starts the same table again once
    // both have pressed it, each a seat on: Eva now moves first.
    void aRematchAfterAnInvitationFromTheLobby() {
        Server server;
        QVERIFY(server.Start({"--lobby"}));
        const QString where = QStringLiteral("127.0.0.1:%1").arg(server.port);
        Window ada(scratch, "ada5"), eva(scratch, "eva5");
        for (auto [w, name] : {std::pair{&ada, "ada"}, {&eva, "eva"}}) {
            w->form->Tables().Open(where);
            QTRY_VERIFY_WITH_TIMEOUT(w->Button("ServerOpen")->isEnabled(), WaitMs);
            // Named so in the lobby too, once typed.
            w->Dialog()->NameField()->setText(name);
            emit w->Dialog()->NameField()->editingFinished();
        }
        QVERIFY(ada.OpenTableOfTwo());
        const auto names = [](Window& w, const QString& name, const QString& where) {
            w.Dialog()->AskWho();
            const QTreeWidget* people = w.Dialog()->People();
            for (int i = 0; i < people->topLevelItemCount(); ++i)
                if (people->topLevelItem(i)->text(0) == name &&
                    people->topLevelItem(i)->text(1).startsWith(where))
                    return people->topLevelItem(i);
            return static_cast<QTreeWidgetItem*>(nullptr);
        };
        QTRY_VERIFY_WITH_TIMEOUT(names(eva, "ADA", "u stolu "), WaitMs);
        QVERIFY(names(eva, "EVA", "v hale"));
        eva.Dialog()->LobbyInput()->setText("Ahoj <i>všem</i>");
        QTest::keyClick(eva.Dialog()->LobbyInput(), Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(
            ada.Dialog()->LobbyLog()->toPlainText().contains("EVA: Ahoj <i>všem</i>"), WaitMs);
        // Ada invites Eva to her table; Eva sits down by the invitation.
        QTreeWidgetItem* evaHere = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((evaHere = names(ada, "EVA", "v hale")), WaitMs);
        evaHere->setSelected(true);
        QVERIFY(ada.Button("ServerInvite")->isEnabled());
        ada.Button("ServerInvite")->click();
        QTRY_VERIFY_WITH_TIMEOUT(eva.Dialog()->Invitation()->isVisible(), WaitMs);
        const QString code = ada.form->Room().Network()->LastRequest().code;
        QCOMPARE(eva.Dialog()->Invitation()->text(), QString("ADA vás zve ke stolu %1.").arg(code));
        QTRY_VERIFY_WITH_TIMEOUT(ada.Dialog()->Status()->text().contains("Pozvánka pro EVA"),
                                 WaitMs);
        eva.A("MMJazykEn")->trigger();
        QCOMPARE(eva.Dialog()->Invitation()->text(),
                 QString("ADA invites you to table %1.").arg(code));
        eva.A("MMJazykCs")->trigger();
        eva.Button("ServerAccept")->click();
        QTRY_VERIFY_WITH_TIMEOUT(eva.form->Room().NetworkGameShown(), WaitMs);
        QCOMPARE(eva.form->Room().Network()->Seat(), 3);

        // Both resign at once: the table offers the rematch.
        for (auto [w, from, to] :
             {std::tuple{&ada, 5, 6}, {&eva, 12, 11}, {&ada, 6, 5}, {&eva, 11, 12}}) {
            QTRY_VERIFY_WITH_TIMEOUT(w->form->MayMove(), WaitMs);
            w->ClickCell(from, from < 8 ? 1 : 16);
            w->ClickCell(to, to < 8 ? 1 : 16);
        }
        for (Window* w : {&ada, &eva}) {
            QTRY_VERIFY_WITH_TIMEOUT(!w->form->Flow().GameRunning(), WaitMs);
            QTRY_VERIFY_WITH_TIMEOUT(w->form->Chat().Panel()->Rematch()->isVisible(), WaitMs);
            QVERIFY(w->form->Note()->text().contains("Odveta"));
        }
        eva.A("MMJazykEn")->trigger();
        QCOMPARE(eva.form->Chat().Panel()->Rematch()->text(), QString("Rematch"));
        eva.A("MMJazykCs")->trigger();
        QCOMPARE(eva.form->Chat().Panel()->Rematch()->text(), QString("Odveta"));
        ada.form->Chat().Panel()->Rematch()->click();
        QCOMPARE(ada.form->Chat().Panel()->Rematch()->text(),
                 QString("Odveta: čeká se na ostatní…"));
        QTRY_VERIFY_WITH_TIMEOUT(eva.ChatText().contains("ADA chce odvetu."), WaitMs);
        eva.form->Chat().Panel()->Rematch()->click();
        for (Window* w : {&ada, &eva}) {
            QTRY_VERIFY_WITH_TIMEOUT(w->form->Flow().GameRunning(), WaitMs);
            QTRY_VERIFY_WITH_TIMEOUT(w->ChatText().contains("Začíná odveta."), WaitMs);
            QVERIFY(!w->form->Chat().Panel()->Rematch()->isVisible());
        }
        QCOMPARE(eva.form->Room().Network()->Seat(), 1);
        QCOMPARE(ada.form->Room().Network()->Seat(), 3);
        QTRY_VERIFY_WITH_TIMEOUT(eva.form->MayMove(), WaitMs);
        QVERIFY(!ada.form->MayMove());
        eva.ClickCell(5, 1);
        eva.ClickCell(6, 1);
        QTRY_COMPARE_WITH_TIMEOUT(ada.form->Flow().History.size(), std::size_t(1), WaitMs);
        QCOMPARE(QString::fromStdString(ada.form->Flow().PlayerName(1)), QString("EVA"));
        // No box but each one's question before he resigned.
        QCOMPARE(ada.boxes.shown, std::vector<std::string>{"confirm: ADA vzdává?"});
        QCOMPARE(eva.boxes.shown, std::vector<std::string>{"confirm: EVA vzdává?"});
    }

    // A server of the version before refuses version 3: the dialog greets
    // it again as version 2 and lists its tables, asks nobody `who` and
    // says the lobby's people and chat are not there.
    void aServerOfTheVersionBeforeListsTablesAlone() {
        gubra::test::FakeHost fake;
        fake.answer = [](const QByteArray& line) {
            if (line.startsWith("hello gubra 3 ")) return QByteArray("refused version");
            if (line.startsWith("hello gubra 2 ")) return QByteArray("lobby EVA");
            if (line == "list")
                return QByteArray("table ABCD-EFGH-JKLM square 2 1 0 waiting\nlisted");
            return QByteArray("illegal line");
        };
        QVERIFY(fake.Listen());
        Window eva(scratch, "eva6");
        eva.form->Tables().Open(QStringLiteral("127.0.0.1:%1").arg(fake.Port()));
        QTRY_COMPARE_WITH_TIMEOUT(eva.Dialog()->Tables()->topLevelItemCount(), 1, WaitMs);
        QVERIFY(eva.Dialog()->Tabs()->tabText(1).contains("Lidé"));
        QVERIFY(!eva.Dialog()->LobbyInput()->isEnabled());
        QVERIFY(!eva.Button("ServerInvite")->isEnabled());
        QCOMPARE(fake.heard,
                 (QByteArrayList{"hello gubra 3 HRÁČ1", "hello gubra 2 HRÁČ1", "list"}));
        QVERIFY(eva.Button("ServerOpen")->isEnabled());
        const auto labels = eva.Dialog()->findChildren<QLabel*>();
        QVERIFY(std::any_of(labels.begin(), labels.end(), [](const QLabel* l) {
            return l->text().startsWith("Tento server neukazuje, kdo je tu");
        }));
    }

    // A server whose disk fills: the window at the table says in its note
    // line and its chat that the game can no longer be saved, and plays on.
    void aFullDiskIsSaidAtTheTable() {
        gubra::test::SmallDisk disk("1m");
        if (!disk.mounted) QSKIP(qPrintable(disk.error));
        Server server;
        QVERIFY(server.Start({"--lobby", "--data", disk.dir.filePath("data")}));
        Window ada(scratch, "ada5");
        ada.form->Tables().Open(QStringLiteral("127.0.0.1:%1").arg(server.port));
        // Shown once it is stored.
        QVERIFY(ada.OpenTableOfTwo());
        Peer bob;
        QVERIFY(bob.Connect(server.port, "127.0.0.2"));
        bob.Say("hello gubra 2 bob");
        bob.Say("list");
        const QString code = bob.UntilPumping("table ").section(' ', 1, 1);
        QVERIFY(!code.isEmpty());
        disk.Fill();
        // His seat's token cannot be kept.
        bob.Say("join " + code.toUtf8());
        QCOMPARE(bob.Until("unsaved"), QString("unsaved"));
        const QString said = "tuto hru už nelze na serveru uložit";
        QTRY_VERIFY_WITH_TIMEOUT(ada.form->Note()->text().contains(said), WaitMs);
        QTRY_VERIFY_WITH_TIMEOUT(ada.ChatText().contains(said), WaitMs);
        QTRY_VERIFY_WITH_TIMEOUT(ada.form->MayMove(), WaitMs);
        ada.ClickCell(5, 1);
        ada.ClickCell(6, 1);
        QCOMPARE(bob.UntilPumping("move 1"), QString("move 1 5 1 6 1"));
        QVERIFY(ada.boxes.shown.empty());
    }

    // The host's window and a joined one talk over a direct game.
    void aHostedGameHasItsChat() {
        Window host(scratch, "host"), guest(scratch, "guest");
        if (!host.A("MMHraci2")->isChecked()) host.A("MMHraci2")->trigger();
        HostRequest r;
        r.port = 0;
        r.listen = QStringLiteral("127.0.0.1");
        r.remote[3] = true;
        r.code = QStringLiteral("ABC123");
        QCOMPARE(host.form->Room().HostNetworkGame(r), NetworkRoom::HostStart::Hosting);
        // A window of its own beside the fixed window.
        QVERIFY(host.ChatShown());
        QVERIFY(host.form->Chat().Panel()->isFloating());
        // In the resizable window, docked under the move list.
        guest.A("MMVelikostOkna")->trigger();
        guest.A("MMSeznamTahu")->trigger();
        guest.form->Room().JoinNetworkGame(
            {"127.0.0.1", host.form->Room().Hosted()->Port(), "abc-123", "EVA", {}});
        QTRY_VERIFY_WITH_TIMEOUT(guest.form->Room().NetworkGameShown(), WaitMs);
        QTRY_VERIFY_WITH_TIMEOUT(guest.ChatShown(), WaitMs);
        QVERIFY(!guest.form->Chat().Panel()->isFloating());
        QCOMPARE(guest.form->dockWidgetArea(guest.form->Chat().Panel()), Qt::RightDockWidgetArea);
        QVERIFY(guest.form->Chat().Panel()->y() > guest.form->Moves()->y());
        guest.Say("Dobrý den");
        host.Say("Vítejte");
        for (Window* w : {&host, &guest}) {
            QTRY_VERIFY_WITH_TIMEOUT(w->ChatText().contains("EVA: Dobrý den"), WaitMs);
            QTRY_VERIFY_WITH_TIMEOUT(w->ChatText().contains("HRÁČ1: Vítejte"), WaitMs);
        }
        // Looking for a server's tables at the host: said so at once, and no
        // failed greeting counted against the address there.
        Window ivo(scratch, "ivo2");
        ivo.form->Tables().Open(
            QStringLiteral("127.0.0.1:%1").arg(host.form->Room().Hosted()->Port()));
        QTRY_VERIFY_WITH_TIMEOUT(ivo.Dialog()->Status()->text().contains("hra jednoho hostitele"),
                                 WaitMs);
        QVERIFY(!ivo.Button("ServerOpen")->isEnabled());
        QTRY_COMPARE_WITH_TIMEOUT(host.form->Room().Hosted()->Session().Connections(),
                                  std::size_t(1), WaitMs);
        QCOMPARE(host.form->Room().Hosted()->Session().FailedAttempts().failed, 0);
    }
};

QTEST_MAIN(ServerWindowTest)
#include "ServerWindowTest.moc"
