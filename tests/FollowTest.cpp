// Servers that share one lobby, played by the test on loopback: a join
// answered `moved` goes to the named server at once with the same greeting,
// session and token; servers that send a client round in a ring, and a
// `moved` that is malformed or comes at a table, are refused; a window whose
// server dies finds its table again through the `servers` it was told.
// Every wait has a bound.
#include "LinePeer.h"
#include "NetClient.h"
#include "NetworkGame.h"
#include "NetworkRoom.h"
#include "ScriptedUi.h"
#include "TGubraForm.h"

#include <QLabel>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>

using namespace gubra;
using namespace gubra::net;
using gubra::test::ScriptedBoxes;
using gubra::test::ScriptedPicker;
using gubra::test::WaitMs;

namespace {

// A server of the lobby, as little of one as the test needs: it greets
// every lobby greeting and a kept session, and answers each join, watch or
// version-1 greeting with what `answer` gives (a line "drop" ends the
// connection there).
struct LobbyServer {
    QTcpServer server;
    QByteArrayList heard;
    int connections = 0;
    QList<QTcpSocket*> peers;
    std::function<QByteArrayList(const QByteArray&)> answer;
    // Told after the lobby's greeting, when not empty.
    QByteArray servers;

    bool Listen(quint16 port = 0) {
        if (!server.listen(QHostAddress::LocalHost, port)) return false;
        QObject::connect(&server, &QTcpServer::newConnection, &server, [this] {
            while (QTcpSocket* peer = server.nextPendingConnection()) {
                ++connections;
                peers << peer;
                QObject::connect(peer, &QTcpSocket::readyRead, peer, [this, peer] { Read(peer); });
            }
        });
        return true;
    }
    void Read(QTcpSocket* peer) {
        while (peer->canReadLine()) {
            const QByteArray line = peer->readLine().trimmed();
            heard << line;
            QByteArrayList reply;
            if (line.startsWith("hello gubra 2 ") || line.startsWith("hello gubra 3 ")) {
                reply << "lobby " + line.mid(14);
                if (!servers.isEmpty()) reply << "servers " + servers;
            } else if (line.startsWith("session "))
                reply << "account EVA " + line.mid(8);
            else if (line != "pong")
                reply = answer(line);
            for (const QByteArray& r : reply) {
                if (r == "drop") {
                    peer->flush();
                    peer->disconnectFromHost();
                    return;
                }
                peer->write(r + '\n');
            }
        }
    }
    // Gone as a killed server is: every connection cut, nobody listening.
    void Die() {
        server.close();
        for (QTcpSocket* p : peers) p->abort();
        peers.clear();
    }
    quint16 Port() const { return server.serverPort(); }
    QByteArray Address() const { return "127.0.0.1:" + QByteArray::number(Port()); }
};

// A port nobody listens at: taken and let go.
quint16 DeadPort() {
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost, 0)) return 0;
    const quint16 port = probe.serverPort();
    probe.close();
    return port;
}

// A seat of a square game of two, seat 1 having moved once.
QByteArrayList SeatAndGame(int seat, const QByteArray& servers) {
    return {"welcome " + QByteArray::number(seat) + " TOK",
            "servers " + servers,
            "board square",
            "players 2",
            "move 1 5 1 6 1",
            "ready"};
}

} // namespace

class FollowTest : public QObject {
    Q_OBJECT

  private slots:
    // However the client came, the server it is sent to hears exactly what
    // the first one heard, and the game comes from there.
    void aMovedJoinIsSentAgainThere_data() {
        QTest::addColumn<int>("how");
        QTest::addColumn<QByteArray>("session");
        QTest::newRow("a seat, with its token") << 0 << QByteArray();
        QTest::newRow("a seat, logged in") << 0 << QByteArray("SESSIONTOKEN");
        QTest::newRow("a watcher") << 1 << QByteArray();
        QTest::newRow("a greeting of version 1") << 2 << QByteArray();
    }
    void aMovedJoinIsSentAgainThere() {
        QFETCH(int, how);
        QFETCH(QByteArray, session);
        LobbyServer a, b;
        QVERIFY(a.Listen());
        QVERIFY(b.Listen());
        a.answer = [&](const QByteArray&) {
            return QByteArrayList{"moved " + b.Address(), "drop"};
        };
        b.answer = [&](const QByteArray& line) {
            QByteArrayList game = SeatAndGame(1, b.Address() + ' ' + a.Address());
            if (line.startsWith("watch ")) game[0] = "watching ABCD";
            return game;
        };
        NetClient client;
        QSignalSpy followed(&client, &NetClient::followed),
            ready(&client, &NetClient::gameReceived), servers(&client, &NetClient::serversListed),
            gone(&client, &NetClient::disconnected), failed(&client, &NetClient::cannotConnect),
            faults(&client, &NetClient::protocolError);
        client.UseSession(QString::fromUtf8(session));
        if (how == 0) client.JoinWithChat("127.0.0.1", a.Port(), "ABCD", "EVA", "TOK");
        if (how == 1) client.Watch("127.0.0.1", a.Port(), "ABCD", "EVA");
        if (how == 2) client.Join("127.0.0.1", a.Port(), "ABCD", "EVA", "TOK");
        QTRY_COMPARE_WITH_TIMEOUT(ready.size(), 1, WaitMs);
        QCOMPARE(followed.size(), 1);
        QCOMPARE(followed.first().first().toString(), QString::fromUtf8(b.Address()));
        QCOMPARE(b.heard, a.heard);
        if (how != 1) QVERIFY2(b.heard.back().endsWith(" TOK"), b.heard.back().constData());
        if (!session.isEmpty()) QVERIFY(b.heard.contains("session " + session));
        QCOMPARE(client.Port(), b.Port());
        QCOMPARE(servers.size(), 1);
        QCOMPARE(servers.first().first().toStringList(),
                 (QStringList{QString::fromUtf8(b.Address()), QString::fromUtf8(a.Address())}));
        QCOMPARE(client.Game().moves.size(), std::size_t(1));
        QCOMPARE(gone.size() + failed.size() + faults.size(), 0);
    }

    // Two servers that send a join to each other: the client goes round a
    // few times, then gives up with the reason and the last address.
    void serversSendingInARingAreLeft() {
        LobbyServer a, b;
        QVERIFY(a.Listen());
        QVERIFY(b.Listen());
        a.answer = [&](const QByteArray&) {
            return QByteArrayList{"moved " + b.Address(), "drop"};
        };
        b.answer = [&](const QByteArray&) {
            return QByteArrayList{"moved " + a.Address(), "drop"};
        };
        NetClient client;
        QSignalSpy followed(&client, &NetClient::followed),
            failed(&client, &NetClient::cannotConnect), welcomed(&client, &NetClient::welcomed);
        client.JoinWithChat("127.0.0.1", a.Port(), "ABCD", "EVA", "TOK");
        QTRY_COMPARE_WITH_TIMEOUT(failed.size(), 1, WaitMs);
        QCOMPARE(failed.first().at(0).toInt(), int(NetClient::MovedAround));
        QVERIFY2(failed.first().at(1).toString().contains(QString::fromUtf8(a.Address())),
                 qPrintable(failed.first().at(1).toString()));
        QCOMPARE(followed.size(), NetClient::MostMoves);
        QCOMPARE(a.connections + b.connections, NetClient::MostMoves + 1);
        // Nothing more: no connection goes on by itself.
        QTest::qWait(200);
        QCOMPARE(a.connections + b.connections, NetClient::MostMoves + 1);
        QCOMPARE(welcomed.size(), 0);
    }

    // A `moved` that names no server, answers nothing asked, or comes at a
    // table whose game is here is a fault of the host's: nothing goes.
    void aMovedThatIsNoneIsNotFollowed_data() {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<bool>("seated");
        QTest::addColumn<bool>("ask");
        QTest::newRow("without a port") << QByteArray("moved 127.0.0.1") << false << true;
        QTest::newRow("port 0") << QByteArray("moved 127.0.0.1:0") << false << true;
        QTest::newRow("a port too large") << QByteArray("moved 127.0.0.1:65536") << false << true;
        QTest::newRow("two addresses")
            << QByteArray("moved 127.0.0.1:1 127.0.0.1:2") << false << true;
        QTest::newRow("a path in it") << QByteArray("moved 127.0.0.1/ws:7000") << false << true;
        QTest::newRow("unasked, in the lobby")
            << QByteArray("moved 127.0.0.1:%1") << false << false;
        QTest::newRow("at the table, in its game")
            << QByteArray("moved 127.0.0.1:%1") << true << true;
    }
    void aMovedThatIsNoneIsNotFollowed() {
        QFETCH(QByteArray, line);
        QFETCH(bool, seated);
        QFETCH(bool, ask);
        LobbyServer a, b;
        QVERIFY(a.Listen());
        QVERIFY(b.Listen());
        line.replace("%1", QByteArray::number(b.Port()));
        a.answer = [&](const QByteArray& heard) {
            if (heard == "list") return QByteArrayList{line};
            if (!seated) return QByteArrayList{line};
            return SeatAndGame(1, a.Address()) << line;
        };
        NetClient client;
        QSignalSpy faults(&client, &NetClient::protocolError),
            gone(&client, &NetClient::disconnected), entered(&client, &NetClient::lobbyEntered),
            followed(&client, &NetClient::followed);
        if (ask) {
            client.JoinWithChat("127.0.0.1", a.Port(), "ABCD", "EVA", "TOK");
        } else {
            client.EnterLobby("127.0.0.1", a.Port(), "EVA");
            QTRY_COMPARE_WITH_TIMEOUT(entered.size(), 1, WaitMs);
            client.ListTables();
        }
        QTRY_COMPARE_WITH_TIMEOUT(faults.size(), 1, WaitMs);
        QVERIFY2(faults.first().first().toString().contains(QString::fromUtf8(line)),
                 qPrintable(faults.first().first().toString()));
        QTest::qWait(100);
        QCOMPARE(followed.size(), 0);
        QCOMPARE(b.connections, 0);
        QCOMPARE(gone.size(), 0);
        QCOMPARE(client.Port(), a.Port());
        if (seated) QVERIFY(client.Ready());
    }

    // The window at a table the lobby sent it to: its server dies, the
    // server it asks first sends it back there while the table's lease
    // holds, cannot seat it while its store is away, and takes the table
    // over once it has run out; the window is
    // back at its seat with its token and the game as it was, then gives up
    // in time once every server is gone.
    void aWindowFindsItsTableAtAnotherServer() {
        QTemporaryDir scratch;
        ScriptedBoxes boxes;
        ScriptedPicker picker;
        GubraFormOptions o;
        o.computerDelayMs = 0;
        o.rejoinPausesMs = {50, 50, 50, 50};
        o.settingsFile = scratch.filePath(QStringLiteral("gubra.ini"));
        o.autosaveFile = scratch.filePath(QStringLiteral("autosave.gubra"));
        o.statisticsFile = scratch.filePath(QStringLiteral("statistics.txt"));
        TGubraForm form(boxes, picker, o);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));

        LobbyServer a, b;
        QVERIFY(a.Listen());
        QVERIFY(b.Listen());
        const QByteArray dead = "127.0.0.1:" + QByteArray::number(DeadPort());
        int asked = 0;
        a.answer = [&](const QByteArray&) {
            // The owner's lease holds the first time it is asked again; the
            // next time its store is away.
            ++asked;
            if (asked < 3) return QByteArrayList{"moved " + b.Address(), "drop"};
            if (asked == 3) return QByteArrayList{"refused full"};
            return SeatAndGame(3, a.Address() + ' ' + dead);
        };
        b.answer = [&](const QByteArray&) {
            return SeatAndGame(3, b.Address() + ' ' + dead + ' ' + a.Address());
        };
        form.Room().JoinNetworkGame({"127.0.0.1", a.Port(), "ABCD", "EVA", {}});
        QTRY_VERIFY_WITH_TIMEOUT(form.Room().NetworkGameShown() && form.Room().Network()->Playing(),
                                 WaitMs);
        QCOMPARE(form.Room().Network()->Seat(), 3);
        QVERIFY2(form.Note()->text().contains(QString::fromUtf8(b.Address())),
                 qPrintable(form.Note()->text()));
        QCOMPARE(form.Flow().History.size(), std::size_t(1));

        b.Die();
        QTRY_VERIFY_WITH_TIMEOUT(form.Room().Network()->Rejoining(), WaitMs);
        QTRY_VERIFY_WITH_TIMEOUT(
            !form.Room().Network()->Rejoining() && form.Room().Network()->Connected(), WaitMs);
        QCOMPARE(asked, 4);
        QCOMPARE(a.heard.back(), QByteArray("join ABCD TOK"));
        QCOMPARE(form.Room().Network()->Seat(), 3);
        QCOMPARE(form.Flow().History.size(), std::size_t(1));
        QVERIFY(form.Flow().GameRunning());
        QVERIFY(boxes.shown.empty());

        a.Die();
        QTRY_VERIFY_WITH_TIMEOUT(form.Note()->text().contains("nepodařilo obnovit"), WaitMs);
        QVERIFY(!form.Room().Network()->Rejoining());
        QVERIFY(form.Flow().GameRunning());
        QVERIFY(boxes.shown.empty());
    }

    // A server that says it is closing (it stops, or gave the table up) is
    // asked last: the window finds its table at the other servers first,
    // among them one that the closing server no longer named (it was down
    // then) but the lobby did before.
    void aClosingServerIsAskedLast() {
        QTemporaryDir scratch;
        ScriptedBoxes boxes;
        ScriptedPicker picker;
        GubraFormOptions o;
        o.computerDelayMs = 0;
        o.rejoinPausesMs = {50, 50};
        o.settingsFile = scratch.filePath(QStringLiteral("gubra.ini"));
        o.autosaveFile = scratch.filePath(QStringLiteral("autosave.gubra"));
        o.statisticsFile = scratch.filePath(QStringLiteral("statistics.txt"));
        TGubraForm form(boxes, picker, o);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));

        LobbyServer a, b, c;
        QVERIFY(a.Listen());
        QVERIFY(b.Listen());
        QVERIFY(c.Listen());
        a.answer = [&](const QByteArray&) {
            return SeatAndGame(3, a.Address()) << "closing"
                                               << "drop";
        };
        b.answer = [&](const QByteArray&) { return SeatAndGame(3, b.Address()); };
        // The server typed: it names all three, sends the join on, and later
        // cannot seat anybody.
        int asked = 0;
        c.servers = c.Address() + ' ' + b.Address() + ' ' + a.Address();
        c.answer = [&](const QByteArray&) {
            return ++asked == 1 ? QByteArrayList{"moved " + a.Address(), "drop"}
                                : QByteArrayList{"refused full"};
        };
        form.Room().JoinNetworkGame({"127.0.0.1", c.Port(), "ABCD", "EVA", {}});
        QTRY_VERIFY_WITH_TIMEOUT(b.connections == 1 && form.Room().Network()->Connected() &&
                                     !form.Room().Network()->Rejoining(),
                                 WaitMs);
        QCOMPARE(b.heard.back(), QByteArray("join ABCD TOK"));
        QCOMPARE(a.connections, 1);
        QCOMPARE(form.Room().Network()->Seat(), 3);
        QCOMPARE(form.Flow().History.size(), std::size_t(1));
    }
};

QTEST_MAIN(FollowTest)
#include "FollowTest.moc"
