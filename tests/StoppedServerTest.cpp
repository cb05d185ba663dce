// gubra-server --lobby stopped (SIGSTOP) for longer than a client may be
// silent, then resumed: only the server did not run, so nobody is dropped
// as silent; the lobby client lists, the players play on. On its own, as
// the stop itself takes most of a minute.
#include "LinePeer.h"

#include <QtTest>

#include <csignal>

using gubra::test::NthEndlessMove;
using gubra::test::Peer;
using gubra::test::WaitMs;

class StoppedServerTest : public QObject {
    Q_OBJECT

  private slots:
    void aStoppedServerForgives() {
        gubra::test::ServerProcess s;
        QVERIFY(s.Start(GUBRA_SERVER, {"--lobby"}));
        Peer a, b, lobby;
        QVERIFY(a.Connect(s.port));
        a.Say("hello gubra 2 eva");
        a.Say("open square 2");
        const QString opened = a.Until("opened ");
        QVERIFY2(opened.startsWith("opened "), qPrintable(opened));
        QVERIFY(b.Connect(s.port, "127.0.0.2"));
        b.Say("hello gubra 2 adam");
        b.Say("join " + opened.mid(7).toUtf8());
        QCOMPARE(b.Until("turn 1"), QString("turn 1"));
        QVERIFY(lobby.Connect(s.port, "127.0.0.3"));
        lobby.Say("hello gubra 2 iva");
        QCOMPARE(lobby.Next(), QString("lobby IVA"));
        a.Say(QByteArray("move ") + NthEndlessMove(0));
        QCOMPARE(b.Until("move 1"), QString("move 1 ") + NthEndlessMove(0));

        // The stop is the fault's own condition, not a wait for an outcome:
        // longer than the 45 s of silence that end a client.
        QCOMPARE(::kill(pid_t(s.process.processId()), SIGSTOP), 0);
        QTest::qSleep(47'000);
        QCOMPARE(::kill(pid_t(s.process.processId()), SIGCONT), 0);

        // Each is pinged in its time, as if nothing had happened.
        for (Peer* p : {&a, &b, &lobby}) {
            QCOMPARE(p->Until("ping"), QString("ping"));
            p->Say("pong");
        }
        lobby.Say("list");
        QCOMPARE(lobby.Until("listed"), QString("listed"));
        b.Say(QByteArray("move ") + NthEndlessMove(1));
        QCOMPARE(a.Until("move 3"), QString("move 3 ") + NthEndlessMove(1));
        for (Peer* p : {&a, &b}) QVERIFY(p->seen.filter("left ").isEmpty());
        QVERIFY(s.Notes().filter("silent").isEmpty());
    }
};

QTEST_GUILESS_MAIN(StoppedServerTest)
#include "StoppedServerTest.moc"
