// Three gubra-servers over one PostgreSQL of the test's own, on loopback:
// one lobby across them, clients sent where their table is, watchers
// there, a server killed in mid-game at seeded moments with its tables
// going on at another, and the database restarted under them.
#include "LinePeer.h"
#include "TestPostgres.h"

#include <QtTest>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <memory>
#include <random>

using gubra::test::FreeLoopbackPort;
using gubra::test::NthEndlessMove;
using gubra::test::Peer;
using gubra::test::Server;
using gubra::test::WaitMs;

namespace {

constexpr int LeaseSeconds = 2;

// The lines every line the peer received so far holds of moves.
int MovesSeen(const Peer& p) {
    return int(p.seen.filter(QRegularExpression("^move [13] ")).size());
}

// A player of the test's own who finds his table as a window does: he
// greets it with his token at a server he knows, follows `moved` at once,
// and tries the servers of the last `servers` line in turn while the one
// he knew is gone. Bounded in tries; the line that ended it, or empty.
QString Rejoin(Peer& p, QStringList servers, const QByteArray& greeting) {
    for (int attempt = 0; attempt < 600 && !servers.isEmpty(); ++attempt) {
        const QString at = servers.takeFirst();
        servers << at;
        p.socket.abort();
        p.seen.clear();
        const quint16 port = quint16(at.section(':', 1).toUInt());
        p.socket.connectToHost(QHostAddress::LocalHost, port);
        if (!p.socket.waitForConnected(WaitMs / 10)) {
            // A server that is gone answers no connection: the next one,
            // after a pause.
            QTest::qWait(25);
            continue;
        }
        p.Say(greeting);
        const QString first = p.Next();
        if (first.startsWith("moved ")) {
            // Sent to the table's server: tried next, as often as it is named.
            servers.removeAll(first.mid(6));
            servers.prepend(first.mid(6));
            continue;
        }
        if (first.startsWith("welcome ")) {
            const QString ready = p.Until("ready");
            return ready == "ready" ? first : QString();
        }
        if (first.isEmpty()) {
            QTest::qWait(50);
            continue;
        }
        return first;
    }
    return {};
}

} // namespace

class ClusterTest : public QObject {
    Q_OBJECT
    std::unique_ptr<gubra::test::TestPostgres> postgres;
    int databases = 0;

    struct Node {
        std::unique_ptr<Server> server;
        QString name;
        quint16 port = 0;
        QString Address() const { return QString("127.0.0.1:%1").arg(port); }
    };
    std::string uri;
    QString database;
    Node nodes[3];
    int lease = LeaseSeconds;

    bool StartNode(int i) {
        Node& n = nodes[i];
        if (!n.port) n.port = FreeLoopbackPort();
        n.name = QString("node%1").arg(i + 1);
        n.server = std::make_unique<Server>();
        return n.server->Start({"--lobby", "--db", QString::fromStdString(uri), "--node", n.name,
                                "--public", n.Address(), "--lease-seconds", QString::number(lease),
                                "--port", QString::number(n.port)});
    }
    bool StartAll() {
        database = QString("cluster_%1").arg(++databases);
        if (!postgres->CreateDatabase(database)) return false;
        uri = postgres->Uri(database);
        for (int i = 0; i < 3; ++i) {
            nodes[i].port = 0;
            if (!StartNode(i)) return false;
        }
        return true;
    }
    void StopAll() {
        for (Node& n : nodes) n.server.reset();
    }

    // A lobby client greeted at node i; the `servers` line after its answer.
    QStringList Greet(Peer& p, int i, const QString& name, const QString& from) {
        if (!p.Connect(nodes[i].port, from)) return {};
        p.Say("hello gubra 2 " + name.toUtf8());
        if (!p.Next().startsWith("lobby ")) return {};
        const QString servers = p.Next();
        if (!servers.startsWith("servers ")) return {};
        return servers.mid(8).split(' ');
    }
    // Opens a public table of two at node i; its code.
    QByteArray Open(Peer& a, int i, const QString& from) {
        if (Greet(a, i, "eva", from).isEmpty()) return {};
        a.Say("open square 2 public");
        const QString opened = a.Until("opened ");
        if (!opened.startsWith("opened ") || a.Until("ready") != "ready") return {};
        return opened.mid(7).toUtf8();
    }
    // `b` asks node i for the table; it is sent on and seated there.
    bool JoinThrough(Peer& b, int i, const QByteArray& code, const QString& from,
                     const QString& expectedAt) {
        if (Greet(b, i, "adam", from).isEmpty()) return false;
        b.Say("join " + code);
        const QString moved = b.Next();
        if (moved != "moved " + expectedAt) {
            qWarning() << "join through node" << i + 1 << "answered" << moved;
            return false;
        }
        if (!b.Closed()) return false;
        b.socket.abort();
        b.seen.clear();
        const quint16 port = quint16(expectedAt.section(':', 1).toUInt());
        if (!b.Connect(port, from)) return false;
        b.Say("hello gubra 2 adam");
        if (!b.Until("servers ").startsWith("servers ")) return false;
        b.Say("join " + code);
        return b.Until("ready") == "ready";
    }

    // Node i names all three servers, itself first, within a few renewals.
    bool AllKnown(int i) {
        for (int round = 0; round < 200; ++round) {
            Peer fresh;
            const QStringList s = Greet(fresh, i, "iva", "127.0.2.2");
            if (s.size() == 3 && s.front() == nodes[i].Address()) return true;
            QTest::qWait(50);
        }
        return false;
    }

  private slots:
    void initTestCase() {
        postgres = std::make_unique<gubra::test::TestPostgres>();
        if (!postgres->Running()) QSKIP(qPrintable(postgres->error));
    }
    void cleanup() {
        // What the servers noted, to tell why.
        if (QTest::currentTestFailed())
            for (const Node& n : nodes)
                if (n.server)
                    for (const QString& l : n.server->Notes().filter(
                             QRegularExpression("taken over|given up|lease|moved|cannot|refused")))
                        qInfo("%s: %s", qPrintable(n.name), qPrintable(l));
        StopAll();
        lease = LeaseSeconds;
    }

    // Wrong options of a server among several: status 2 and the option named.
    void optionsOfSeveralServers() {
        const QString db = QString::fromStdString(postgres->Uri());
        const struct {
            QStringList args;
            const char* named;
        } cases[] = {
            {{"--node", "a", "--public", "127.0.0.1:7000"}, "need --db postgresql://"},
            {{"--data", "/nonexistent", "--node", "a", "--public", "h:1"}, "need --db"},
            {{"--db", db, "--node", "a"}, "--node and --public go together"},
            {{"--db", db, "--public", "h:1"}, "--node and --public go together"},
            {{"--db", db, "--node", "a b", "--public", "h:1"}, "--node takes"},
            {{"--db", db, "--node", QString(33, 'a'), "--public", "h:1"}, "--node takes"},
            {{"--db", db, "--node", "a", "--public", "h"}, "--public takes HOST:PORT"},
            {{"--db", db, "--node", "a", "--public", "h:0"}, "--public takes HOST:PORT"},
            {{"--db", db, "--node", "a", "--public", "h:1", "--lease-seconds", "21"},
             "--lease-seconds takes 2 to 20"},
            {{"--db", db, "--node", "a", "--node", "b", "--public", "h:1"}, "given twice"},
        };
        for (const auto& c : cases) {
            QProcess p;
            p.start(QStringLiteral(GUBRA_SERVER), QStringList{"--lobby"} + c.args);
            QVERIFY(p.waitForFinished(WaitMs));
            QCOMPARE(p.exitCode(), 2);
            const QByteArray err = p.readAllStandardError();
            QVERIFY2(err.startsWith("gubra-server: ") && err.contains(c.named),
                     qPrintable(c.args.join(' ') + ": " + err));
        }
    }

    // Tables opened on each server; every server lists them all; a join
    // and a watch through the wrong server are sent to the right one and
    // played there, the watcher seeing every move and chat line.
    void oneLobbyAcrossServers() {
        QVERIFY(StartAll());
        Peer openers[3];
        QByteArray codes[3];
        for (int i = 0; i < 3; ++i) {
            codes[i] = Open(openers[i], i, QString("127.0.1.%1").arg(i + 1));
            QVERIFY2(!codes[i].isEmpty(), qPrintable(QString("node %1").arg(i + 1)));
        }
        // The servers' line names them all, the one greeted first.
        Peer asker;
        const QStringList servers = Greet(asker, 1, "iva", "127.0.2.1");
        QVERIFY(AllKnown(1));
        QVERIFY(!servers.isEmpty());
        // Each server's list holds every table, within a few renewals.
        for (int i = 0; i < 3; ++i) {
            Peer lister;
            QVERIFY(!Greet(lister, i, "olga", QString("127.0.3.%1").arg(i + 1)).isEmpty());
            bool all = false;
            for (int round = 0; round < 200 && !all; ++round) {
                lister.Say("list");
                QStringList tables;
                for (QString l = lister.Next(); !l.isEmpty() && l != "listed"; l = lister.Next())
                    tables << l;
                all = true;
                for (const QByteArray& code : codes)
                    all = all && !tables.filter("table " + QString::fromUtf8(code) + ' ').isEmpty();
                if (!all) QTest::qWait(50);
            }
            QVERIFY2(all, qPrintable(QString("the list at node %1").arg(i + 1)));
        }
        // Node 1's table joined through node 2, watched through node 3.
        Peer b, w;
        QVERIFY(JoinThrough(b, 1, codes[0], "127.0.4.1", nodes[0].Address()));
        QVERIFY(Greet(w, 2, "ola", "127.0.4.2").size() > 0);
        w.Say("watch " + codes[0]);
        QCOMPARE(w.Next(), "moved " + nodes[0].Address());
        QVERIFY(w.Closed());
        w.socket.abort();
        QVERIFY(w.Connect(nodes[0].port, "127.0.4.2"));
        w.Say("hello gubra 2 ola");
        w.Say("watch " + codes[0]);
        QVERIFY(w.Until("watching ").startsWith("watching "));
        Peer& a = openers[0];
        for (long n = 0; n < 8; ++n) {
            Peer& mover = n % 2 == 0 ? a : b;
            mover.Say(QByteArray("move ") + NthEndlessMove(n));
            const QString line = QString(n % 2 == 0 ? "move 1 " : "move 3 ") + NthEndlessMove(n);
            QCOMPARE(w.Until(line), line);
        }
        a.Say("say dobrý tah");
        QVERIFY(w.Until("said ").contains(QString::fromUtf8("dobrý tah")));
        // A code no server holds is refused as before.
        Peer c;
        QVERIFY(!Greet(c, 2, "ivo", "127.0.4.3").isEmpty());
        c.Say("join ABCDEFGH");
        QCOMPARE(c.Next(), QString("refused code"));
    }

    // Failed greetings from one address spread over two servers lock it
    // out at the third too, which it never failed at.
    void lockOutsAreShared() {
        QVERIFY(StartAll());
        const QString guesser = "127.0.9.9";
        for (const int at : {1, 1, 2}) {
            Peer p;
            QVERIFY(p.Connect(nodes[at].port, guesser));
            p.Say("hello gubra 1 WRONGCODE1 eva");
            QCOMPARE(p.Next(), QString("refused code"));
        }
        bool locked = false;
        for (int round = 0; round < 200 && !locked; ++round) {
            Peer p;
            QVERIFY(p.Connect(nodes[0].port, guesser));
            // Refused as it connects, or not: then it leaves at once,
            // ungreeted, which counts for nothing.
            p.socket.waitForReadyRead(200);
            locked = p.socket.canReadLine() && p.socket.readLine().trimmed() == "refused locked";
            p.socket.abort();
            if (!locked) QTest::qWait(50);
        }
        QVERIFY(locked);
        // Another address is not.
        Peer other;
        QVERIFY(!Greet(other, 0, "ivo", "127.0.9.10").isEmpty());
    }

    // A server killed in mid-game at seeded moments, ten times, started
    // again after each: its table goes on at another server, with every
    // move either player was told, both players back at their seats by
    // themselves; the server that comes back does not take it back.
    void aKilledServersTablesGoOn() {
        QVERIFY(StartAll());
        std::mt19937 seeded(20270102);
        QElapsedTimer took;
        qint64 slowest = 0;
        for (int seed = 0; seed < 10; ++seed) {
            const int victim = std::uniform_int_distribution<int>(0, 2)(seeded);
            QVERIFY(AllKnown(victim));
            Peer a, b;
            // Addresses of their own: each server allows an address a few tables.
            const QString from = QString("127.0.5.%1").arg(3 * seed + 1);
            const QByteArray code = Open(a, victim, from);
            QVERIFY(!code.isEmpty());
            QVERIFY(b.Connect(nodes[victim].port, QString("127.0.5.%1").arg(3 * seed + 2)));
            b.Say("hello gubra 2 adam");
            const QStringList servers = b.Until("servers ").mid(8).split(' ');
            QCOMPARE(servers.size(), 3);
            b.Say("join " + code);
            QCOMPARE(b.Until("ready"), QString("ready"));
            const QString tokenA = a.Token(), tokenB = b.Token();
            const int count = std::uniform_int_distribution<int>(1, 12)(seeded);
            for (long n = 0; n < count; ++n) {
                Peer& mover = n % 2 == 0 ? a : b;
                Peer& other = n % 2 == 0 ? b : a;
                mover.Say(QByteArray("move ") + NthEndlessMove(n));
                if (n + 1 == count) break;
                const QString line =
                    QString(n % 2 == 0 ? "move 1 " : "move 3 ") + NthEndlessMove(n);
                QCOMPARE(other.Until(line), line);
            }
            nodes[victim].server->process.kill();
            QVERIFY(nodes[victim].server->process.waitForFinished(WaitMs));
            took.start();
            a.Closed();
            b.Closed();
            const int told = std::max(MovesSeen(a), MovesSeen(b));
            const QString backA =
                Rejoin(a, servers, "hello gubra 1 " + code + " eva " + tokenA.toUtf8());
            QVERIFY2(backA.startsWith("welcome 1 "), qPrintable(backA));
            const QString backB =
                Rejoin(b, servers, "hello gubra 1 " + code + " adam " + tokenB.toUtf8());
            QVERIFY2(backB.startsWith("welcome 3 "), qPrintable(backB));
            slowest = std::max(slowest, took.elapsed());
            const int back = MovesSeen(a);
            QVERIFY2(
                back >= told && back <= told + 1,
                qPrintable(QString("seed %1: %2 back, %3 told").arg(seed).arg(back).arg(told)));
            QCOMPARE(MovesSeen(b), back);
            // Play goes on where it was.
            Peer& mover = back % 2 == 0 ? a : b;
            Peer& other = back % 2 == 0 ? b : a;
            mover.Say(QByteArray("move ") + NthEndlessMove(back));
            const QString line =
                QString(back % 2 == 0 ? "move 1 " : "move 3 ") + NthEndlessMove(back);
            QCOMPARE(other.Until(line), line);
            // Back under its name, the killed server sends the table's
            // players to the server that holds it now.
            QVERIFY(StartNode(victim));
            const quint16 now = a.socket.peerPort();
            QVERIFY(now != nodes[victim].port);
            Peer c;
            QVERIFY(c.Connect(nodes[victim].port, QString("127.0.5.%1").arg(3 * seed + 3)));
            c.Say("hello gubra 1 " + code + " eva " + tokenA.toUtf8());
            QCOMPARE(c.Next(), QString("moved 127.0.0.1:%1").arg(now));
        }
        qInfo("the slowest way back took %lld ms (leases of %d s)", slowest, LeaseSeconds);
    }

    // A server stopped on purpose gives its leases up as it goes: another
    // takes its table at once, however long the leases would still run.
    void aStoppedServerHandsOver() {
        lease = 20;
        QVERIFY(StartAll());
        QVERIFY(AllKnown(0));
        Peer a, b;
        const QByteArray code = Open(a, 0, "127.0.10.1");
        QVERIFY(!code.isEmpty());
        QVERIFY(b.Connect(nodes[0].port, "127.0.10.2"));
        b.Say("hello gubra 2 adam");
        const QStringList servers = b.Until("servers ").mid(8).split(' ');
        b.Say("join " + code);
        QCOMPARE(b.Until("ready"), QString("ready"));
        a.Say(QByteArray("move ") + NthEndlessMove(0));
        QCOMPARE(b.Until("move 1 "), QString("move 1 ") + NthEndlessMove(0));
        const QString tokenA = a.Token(), tokenB = b.Token();
        nodes[0].server->process.terminate();
        QCOMPARE(nodes[0].server->Finish(), 0);
        QVERIFY(a.seen.contains("closing") || a.Until("closing") == "closing");
        // Nothing of it is held any longer.
        QVERIFY(postgres->Sql(database, "DO $$ BEGIN IF EXISTS (SELECT 1 FROM leases WHERE "
                                        "owner = 'node1' AND expires > 0) THEN RAISE "
                                        "EXCEPTION 'still held'; END IF; END $$"));
        const QString backA =
            Rejoin(a, servers, "hello gubra 1 " + code + " eva " + tokenA.toUtf8());
        QVERIFY2(backA.startsWith("welcome 1 "), qPrintable(backA));
        const QString backB =
            Rejoin(b, servers, "hello gubra 1 " + code + " adam " + tokenB.toUtf8());
        QVERIFY2(backB.startsWith("welcome 3 "), qPrintable(backB));
        QCOMPARE(MovesSeen(a), 1);
        b.Say(QByteArray("move ") + NthEndlessMove(1));
        QCOMPARE(a.Until("move 3 "), QString("move 3 ") + NthEndlessMove(1));
    }

    // PostgreSQL stopped and started again under three running servers:
    // the players are told their game can no longer be saved, play on,
    // and no table is lost: each is kept again and reached from any server.
    void theDatabaseRestartsUnderThem() {
        QVERIFY(StartAll());
        Peer a[3], b[3];
        QByteArray codes[3];
        for (int i = 0; i < 3; ++i) {
            codes[i] = Open(a[i], i, QString("127.0.6.%1").arg(i + 1));
            QVERIFY(!codes[i].isEmpty());
            QVERIFY(b[i].Connect(nodes[i].port, QString("127.0.7.%1").arg(i + 1)));
            b[i].Say("hello gubra 2 adam");
            b[i].Say("join " + codes[i]);
            QCOMPARE(b[i].Until("ready"), QString("ready"));
        }
        long n = 0;
        auto move = [&](int i) {
            Peer& mover = n % 2 == 0 ? a[i] : b[i];
            Peer& other = n % 2 == 0 ? b[i] : a[i];
            mover.Say(QByteArray("move ") + NthEndlessMove(n));
            const QString line = QString(n % 2 == 0 ? "move 1 " : "move 3 ") + NthEndlessMove(n);
            return other.Until(line) == line;
        };
        auto round = [&] {
            for (int i = 0; i < 3; ++i)
                if (!move(i)) return false;
            ++n;
            return true;
        };
        for (int i = 0; i < 4; ++i) QVERIFY(round());
        QVERIFY(postgres->Stop());
        for (int i = 0; i < 200 && !a[0].seen.contains("unsaved"); ++i) QVERIFY(round());
        for (int i = 0; i < 3; ++i) QVERIFY(a[i].seen.contains("unsaved"));
        // Longer away than a lease: the servers keep their own tables.
        QTest::qWait(LeaseSeconds * 1000 + 500);
        QVERIFY(round());
        QVERIFY(postgres->Start());
        for (int i = 0; i < 4; ++i) QVERIFY(round());
        for (int i = 0; i < 3; ++i)
            QTRY_VERIFY_WITH_TIMEOUT(!nodes[i].server->Notes().filter(" kept again in ").isEmpty(),
                                     WaitMs);
        // Each table is still its own server's, and found from the others.
        for (int i = 0; i < 3; ++i) {
            Peer c;
            const int through = (i + 1) % 3;
            QVERIFY(!Greet(c, through, "ivo", QString("127.0.8.%1").arg(i + 1)).isEmpty());
            c.Say("watch " + codes[i]);
            QCOMPARE(c.Next(), "moved " + nodes[i].Address());
        }
        QVERIFY(round());
    }
};

QTEST_GUILESS_MAIN(ClusterTest)
#include "ClusterTest.moc"
