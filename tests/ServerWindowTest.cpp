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
#include "ScriptedWindow.h"
#include "ServerDialog.h"
#include "SmallDisk.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QtTest>

#include <memory>
#include <vector>

using namespace gubra;
using gubra::test::Peer;
using gubra::test::WaitMs;

namespace {

struct Server : gubra::test::ServerProcess {
    bool Start(const QStringList& args) { return ServerProcess::Start(GUBRA_SERVER, args); }
};

struct Window : gubra::test::ScriptedWindow {
    Window(const QTemporaryDir& scratch, const char* name)
        : ScriptedWindow(
              scratch.filePath(QString::fromLatin1(name) + ".ini"), [&](GubraFormOptions& o) {
                  o.statisticsFile = scratch.filePath(QString::fromLatin1(name) + ".statistics");
                  // A restarted server is looked for every tenth of a second.
                  o.rejoinPausesMs = std::vector<int>(40, 100);
              }) {}
    QAction* A(const char* name) { return form->findChild<QAction*>(QLatin1String(name)); }
    void ClickCell(int x, int y) {
        const int c = form->CellSizeOnScreen();
        QTest::mouseClick(form->Board(), Qt::LeftButton, {},
                          QPoint((x - 1) * c + c / 2, (y - 1) * c + c / 2));
    }
    ServerDialog* Dialog() { return form->ServerPanel(); }
    QPushButton* Button(const char* name) {
        return Dialog()->findChild<QPushButton*>(QLatin1String(name));
    }
    void Say(const QString& text) {
        form->Chat()->Input()->setText(text);
        QTest::keyClick(form->Chat()->Input(), Qt::Key_Return);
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
        return QTest::qWaitFor([&] { return form->NetworkGameShown(); }, WaitMs);
    }
    QString ChatText() { return form->Chat() ? form->Chat()->Log()->toPlainText() : QString(); }
    bool ChatShown() { return form->Chat() && form->Chat()->isVisible(); }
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
        ada.form->OpenServerDialog(where);
        // Without a name of his own, the first seat's.
        QCOMPARE(ada.Dialog()->NameField()->placeholderText(), QString("HRÁČ1"));
        ada.Dialog()->NameField()->setText("ada");
        QTRY_VERIFY_WITH_TIMEOUT(ada.Button("ServerOpen")->isEnabled(), WaitMs);
        QVERIFY(ada.Dialog()->Status()->text().contains("žádný veřejný stůl"));
        QVERIFY(ada.OpenTableOfTwo());
        QCOMPARE(ada.form->Network()->Seat(), 1);
        QTRY_VERIFY_WITH_TIMEOUT(ada.Dialog()->OwnTable()->isVisible(), WaitMs);
        const QString own = ada.Dialog()->OwnTable()->text();
        QVERIFY2(own.contains(QRegularExpression("[A-Z0-9]{4}-[A-Z0-9]{4}-[A-Z0-9]{4}")),
                 qPrintable(own));
        // The server answered there: remembered for the next time.
        const QSettings kept(scratch.filePath("ada.ini"), QSettings::IniFormat);
        QCOMPARE(kept.value("server/address").toString(), where);
        QVERIFY(ada.ChatShown());

        // Eva finds it listed, waiting for one player, and sits down.
        eva.form->OpenServerDialog(where);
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
        QTRY_VERIFY_WITH_TIMEOUT(eva.form->NetworkGameShown(), WaitMs);
        QCOMPARE(eva.form->Network()->Seat(), 3);
        // A game running here: no other table until it ends.
        QTRY_VERIFY_WITH_TIMEOUT(!eva.Button("ServerSeat")->isEnabled(), WaitMs);

        // Ivo watches it.
        ivo.form->OpenServerDialog(where);
        ivo.Dialog()->NameField()->setText("ivo");
        QTRY_COMPARE_WITH_TIMEOUT(ivo.Dialog()->Tables()->topLevelItemCount(), 1, WaitMs);
        ivo.Button("ServerWatch")->click();
        QTRY_VERIFY_WITH_TIMEOUT(ivo.form->NetworkGameShown(), WaitMs);
        QVERIFY(ivo.form->Network()->Watching());
        QCOMPARE(ivo.form->Network()->Seat(), 0);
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
        // One click hides it, the menu brings it back.
        eva.form->Chat()->close();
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
    // and the game goes on for all three.
    void aRestartedServerKeepsOpenerPlayerAndWatcher() {
        QTemporaryDir data;
        auto server = std::make_unique<Server>();
        QVERIFY(server->Start({"--lobby", "--data", data.path()}));
        const QString port = QString::number(server->port);
        const QString where = "127.0.0.1:" + port;
        Window ada(scratch, "ada3"), eva(scratch, "eva3"), ivo(scratch, "ivo3");
        ada.form->OpenServerDialog(where);
        QVERIFY(ada.OpenTableOfTwo());
        for (Window* w : {&eva, &ivo}) {
            w->form->OpenServerDialog(where);
            QTRY_COMPARE_WITH_TIMEOUT(w->Dialog()->Tables()->topLevelItemCount(), 1, WaitMs);
        }
        // One after the other: all three come from one address, which may
        // hold only four connections in the lobby.
        eva.Button("ServerSeat")->click();
        QTRY_VERIFY_WITH_TIMEOUT(eva.form->NetworkGameShown(), WaitMs);
        ivo.Button("ServerWatch")->click();
        QTRY_VERIFY_WITH_TIMEOUT(ivo.form->NetworkGameShown(), WaitMs);
        QTRY_VERIFY_WITH_TIMEOUT(ada.form->MayMove(), WaitMs);
        ada.ClickCell(5, 1);
        ada.ClickCell(6, 1);
        for (Window* w : {&eva, &ivo})
            QTRY_COMPARE_WITH_TIMEOUT(w->form->Flow().History.size(), std::size_t(1), WaitMs);

        server->process.kill();
        QVERIFY(server->process.waitForFinished(WaitMs));
        for (Window* w : {&ada, &eva, &ivo})
            QTRY_VERIFY_WITH_TIMEOUT(w->form->Network()->Rejoining(), WaitMs);
        server = std::make_unique<Server>();
        QVERIFY(server->Start({"--lobby", "--data", data.path(), "--port", port}));
        for (Window* w : {&ada, &eva, &ivo})
            QTRY_VERIFY_WITH_TIMEOUT(
                !w->form->Network()->Rejoining() && w->form->NetworkGameShown(), WaitMs);
        QCOMPARE(ada.form->Network()->Seat(), 1);
        QCOMPARE(eva.form->Network()->Seat(), 3);
        QVERIFY(ivo.form->Network()->Watching());
        QCOMPARE(ivo.form->Network()->Seat(), 0);
        QTRY_VERIFY_WITH_TIMEOUT(eva.form->MayMove(), WaitMs);
        eva.ClickCell(12, 16);
        eva.ClickCell(11, 16);
        for (Window* w : {&ada, &ivo})
            QTRY_COMPARE_WITH_TIMEOUT(w->form->Flow().History.size(), std::size_t(2), WaitMs);
        QVERIFY(!ivo.form->MayMove());
        for (Window* w : {&ada, &eva, &ivo}) QVERIFY(w->boxes.shown.empty());
    }

    // A table with all the watchers it may have: one more watching from a
    // window is told so in a box, and the window is back in the lobby of
    // nothing, free to try another table.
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
        ivo.form->OpenServerDialog(QStringLiteral("127.0.0.1:%1").arg(server.port));
        QTRY_COMPARE_WITH_TIMEOUT(ivo.Dialog()->Tables()->topLevelItemCount(), 1, WaitMs);
        ivo.Button("ServerWatch")->click();
        QTRY_COMPARE_WITH_TIMEOUT(ivo.boxes.shown.size(), std::size_t(1), WaitMs);
        QCOMPARE(ivo.boxes.shown.front(),
                 std::string("info: U stolu se už dívá tolik diváků, kolik jich smí být."));
        QVERIFY(!ivo.form->NetworkGameShown());
        QVERIFY(ivo.Button("ServerOpen")->isEnabled());
    }

    // A server whose disk fills: the window at the table says in its note
    // line and its chat that the game can no longer be saved, and plays on.
    void aFullDiskIsSaidAtTheTable() {
        gubra::test::SmallDisk disk("64k");
        if (!disk.mounted) QSKIP(qPrintable(disk.error));
        Server server;
        QVERIFY(server.Start({"--lobby", "--data", disk.dir.filePath("data")}));
        Window ada(scratch, "ada5");
        ada.form->OpenServerDialog(QStringLiteral("127.0.0.1:%1").arg(server.port));
        QVERIFY(ada.OpenTableOfTwo());
        const QDir data(disk.dir.filePath("data"));
        QTRY_VERIFY_WITH_TIMEOUT(data.entryList({"*.seats"}).size() == 1, WaitMs);
        const QString code = data.entryList({"*.seats"}).front().section('.', 0, 0);
        disk.Fill();
        // His seat's token cannot be kept.
        Peer bob;
        QVERIFY(bob.Connect(server.port, "127.0.0.2"));
        bob.Say("hello gubra 2 bob");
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
        QCOMPARE(host.form->HostNetworkGame(r), TGubraForm::HostStart::Hosting);
        // A window of its own beside the fixed window.
        QVERIFY(host.ChatShown());
        QVERIFY(host.form->Chat()->isFloating());
        // In the resizable window, docked under the move list.
        guest.A("MMVelikostOkna")->trigger();
        guest.A("MMSeznamTahu")->trigger();
        guest.form->JoinNetworkGame(
            {"127.0.0.1", host.form->Hosted()->Port(), "abc-123", "EVA", {}});
        QTRY_VERIFY_WITH_TIMEOUT(guest.form->NetworkGameShown(), WaitMs);
        QTRY_VERIFY_WITH_TIMEOUT(guest.ChatShown(), WaitMs);
        QVERIFY(!guest.form->Chat()->isFloating());
        QCOMPARE(guest.form->dockWidgetArea(guest.form->Chat()), Qt::RightDockWidgetArea);
        QVERIFY(guest.form->Chat()->y() > guest.form->Moves()->y());
        guest.Say("Dobrý den");
        host.Say("Vítejte");
        for (Window* w : {&host, &guest}) {
            QTRY_VERIFY_WITH_TIMEOUT(w->ChatText().contains("EVA: Dobrý den"), WaitMs);
            QTRY_VERIFY_WITH_TIMEOUT(w->ChatText().contains("HRÁČ1: Vítejte"), WaitMs);
        }
        // Looking for a server's tables at the host: said so at once, and no
        // failed greeting counted against the address there.
        Window ivo(scratch, "ivo2");
        ivo.form->OpenServerDialog(QStringLiteral("127.0.0.1:%1").arg(host.form->Hosted()->Port()));
        QTRY_VERIFY_WITH_TIMEOUT(ivo.Dialog()->Status()->text().contains("hra jednoho hostitele"),
                                 WaitMs);
        QVERIFY(!ivo.Button("ServerOpen")->isEnabled());
        QTRY_COMPARE_WITH_TIMEOUT(host.form->Hosted()->Session().Connections(), std::size_t(1),
                                  WaitMs);
        QCOMPARE(host.form->Hosted()->Session().FailedAttempts().failed, 0);
    }
};

QTEST_MAIN(ServerWindowTest)
#include "ServerWindowTest.moc"
