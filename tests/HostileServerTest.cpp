// gubra-server --lobby against hostile peers on loopback: storms of
// connections from locked-out addresses, a disk that fills, data files
// damaged between runs, a server stopped and resumed. Every loop is
// bounded in count and every wait in time.
#include "LinePeer.h"
#include "LockedStorm.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using gubra::test::LockedStorm;
using gubra::test::NthEndlessMove;
using gubra::test::Peer;
using gubra::test::WaitMs;

namespace {

struct Server : gubra::test::ServerProcess {
    bool Start(const QStringList& args) { return ServerProcess::Start(GUBRA_SERVER, args); }
};

// A table of two at `s`: `a` opens it from 127.0.0.1, `b` joins from
// 127.0.0.2; the code as printed.
QByteArray TableOfTwo(Server& s, Peer& a, Peer& b) {
    if (!a.Connect(s.port)) return {};
    a.Say("hello gubra 2 eva");
    a.Say("open square 2");
    const QString opened = a.Until("opened ");
    if (!opened.startsWith("opened ") || a.Until("ready") != "ready") return {};
    const QByteArray code = opened.mid(7).toUtf8();
    if (!b.Connect(s.port, "127.0.0.2")) return {};
    b.Say("hello gubra 2 adam");
    b.Say("join " + code);
    if (b.Until("ready") != "ready") return {};
    return code;
}

// The n-th move of the endless game, sent by the seat to move and seen by
// the other.
bool Move(Peer& a, Peer& b, long n) {
    Peer& mover = n % 2 == 0 ? a : b;
    Peer& other = n % 2 == 0 ? b : a;
    const QString turn = n % 2 == 0 ? "turn 1" : "turn 3";
    if (mover.Until(turn) != turn) return false;
    mover.Say(QByteArray("move ") + NthEndlessMove(n));
    const QString line = QString(n % 2 == 0 ? "move 1 " : "move 3 ") + NthEndlessMove(n);
    return other.Until(line) == line;
}

} // namespace

class HostileServerTest : public QObject {
    Q_OBJECT

  private slots:
    // Eight locked-out addresses connect as fast as they can while a table
    // plays: each connection is told `refused locked`, the notes count
    // them a second at a time instead of a line each, the table's moves go
    // on, and a newcomer is answered as soon as the storm ends.
    void aStormFromLockedAddresses() {
        Server s;
        QVERIFY(s.Start({"--lobby"}));
        Peer a, b;
        QVERIFY(!TableOfTwo(s, a, b).isEmpty());
        constexpr int Addresses = 8;
        for (int i = 0; i < Addresses; ++i) {
            for (int k = 0; k < 3; ++k)
                QCOMPARE(LockedStorm::Ask(s.port, LockedStorm::Address(i),
                                          "hello gubra 1 AAAABBBBCCCC X\n"),
                         std::string("refused code"));
            QCOMPARE(LockedStorm::Ask(s.port, LockedStorm::Address(i), ""),
                     std::string("refused locked"));
        }
        long n = 0;
        {
            LockedStorm storm(s.port, Addresses, 2500);
            for (; n < 40 || (!storm.Over() && n < 100'000); ++n) QVERIFY(Move(a, b, n));
            storm.Stop();
            QCOMPARE(storm.Refused(), storm.Made());
            QCOMPARE(storm.Made(), long(Addresses) * 2500);
        }
        Peer newcomer;
        QVERIFY(newcomer.Connect(s.port, "127.0.0.9"));
        newcomer.Say("hello gubra 2 nova");
        QCOMPARE(newcomer.Next(), QString("lobby NOVA"));
        QVERIFY(Move(a, b, n));
        // A second's refusals of an address are one note.
        const QRegularExpression counted("refused 127.0.4.1 \\(locked\\) \\d+ times");
        QTRY_VERIFY_WITH_TIMEOUT(!s.Notes().filter(counted).isEmpty(), WaitMs);
        const QStringList notes = s.Notes();
        QVERIFY2(notes.filter("(locked)").size() < 2000, qPrintable(QString::number(notes.size())));
    }
};

QTEST_GUILESS_MAIN(HostileServerTest)
#include "HostileServerTest.moc"
