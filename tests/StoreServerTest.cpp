// gubra-server --lobby and its store, each test against SQLite in a
// scratch folder and against a PostgreSQL the test starts itself: killed
// at seeded moments, the database stopped and started under it, a store
// that turns read-only.
#include "LinePeer.h"
#include "SmallDisk.h"
#include "TestPostgres.h"

#include <QtTest>

#include <unistd.h>

#include <memory>
#include <random>

using gubra::test::NthEndlessMove;
using gubra::test::Peer;
using gubra::test::TableOfTwo;
using gubra::test::WaitMs;

namespace {

using gubra::test::Server;

// The lines every line the peer received so far holds of moves.
int MovesSeen(const Peer& p) {
    return int(p.seen.filter(QRegularExpression("^move [13] ")).size());
}

// What is left in the peer's socket once its server is gone.
void ReadToTheEnd(Peer& p) {
    for (int i = 0; i < gubra::test::MaxLines && !p.Next().isEmpty(); ++i) {
    }
}

} // namespace

class StoreServerTest : public QObject {
    Q_OBJECT
    std::unique_ptr<gubra::test::TestPostgres> postgres;
    int databases = 0;
    QTemporaryDir scratch;

    // The options of a server keeping its tables in the test's store, a
    // fresh one for each call.
    QStringList FreshStore() {
        QFETCH_GLOBAL(bool, pg);
        if (!pg) {
            const QString dir = scratch.filePath(QString("data%1").arg(++databases));
            return {"--lobby", "--data", dir};
        }
        const QString name = QString("server_%1").arg(++databases);
        if (!postgres->CreateDatabase(name)) return {};
        return {"--lobby", "--db", QString::fromStdString(postgres->Uri(name)),
                // Beside a database the folder keeps no tables.
                "--data", scratch.filePath("unused")};
    }
    bool SkipWithoutPostgres() {
        QFETCH_GLOBAL(bool, pg);
        if (!pg) return false;
        if (!postgres) postgres = std::make_unique<gubra::test::TestPostgres>();
        return !postgres->Running();
    }

  private slots:
    void initTestCase_data() {
        QTest::addColumn<bool>("pg");
        QTest::newRow("sqlite") << false;
        QTest::newRow("postgresql") << true;
    }

    // Tables at play, the server killed at seeded moments, twelve times:
    // after each restart every table is back with every move either of
    // its players was told, and play goes on where it was.
    void killedAtSeededMoments() {
        if (SkipWithoutPostgres()) QSKIP(qPrintable(postgres->error));
        const QStringList args = FreshStore();
        QVERIFY(!args.isEmpty());
        constexpr int Tables = 4, Kills = 12;
        std::mt19937 seeded(20270102);
        QByteArray codes[Tables];
        QString tokens[Tables][2];
        int told[Tables] = {};
        for (int round = 0; round <= Kills; ++round) {
            Server s;
            QVERIFY(s.Start(args));
            std::unique_ptr<Peer> a[Tables], b[Tables];
            int moves[Tables];
            for (int t = 0; t < Tables; ++t) {
                a[t] = std::make_unique<Peer>();
                b[t] = std::make_unique<Peer>();
                const QString from = QString("127.0.7.%1").arg(t + 1);
                const QString other = QString("127.0.8.%1").arg(t + 1);
                QVERIFY(a[t]->Connect(s.port, from));
                QVERIFY(b[t]->Connect(s.port, other));
                if (round == 0) {
                    a[t]->Say("hello gubra 2 eva");
                    a[t]->Say("open square 2");
                    const QString opened = a[t]->Until("opened ");
                    QVERIFY2(opened.startsWith("opened "), qPrintable(opened));
                    codes[t] = opened.mid(7).toUtf8();
                    QCOMPARE(a[t]->Until("ready"), QString("ready"));
                    b[t]->Say("hello gubra 2 adam");
                    b[t]->Say("join " + codes[t]);
                    QCOMPARE(b[t]->Until("ready"), QString("ready"));
                    tokens[t][0] = a[t]->Token();
                    tokens[t][1] = b[t]->Token();
                    moves[t] = 0;
                    continue;
                }
                a[t]->Say("hello gubra 1 " + codes[t] + " eva " + tokens[t][0].toUtf8());
                b[t]->Say("hello gubra 1 " + codes[t] + " adam " + tokens[t][1].toUtf8());
                QCOMPARE(a[t]->Until("ready"), QString("ready"));
                QCOMPARE(b[t]->Until("ready"), QString("ready"));
                moves[t] = MovesSeen(*a[t]);
                QVERIFY2(moves[t] >= told[t],
                         qPrintable(QString("round %1 table %2: %3 back, %4 told")
                                        .arg(round)
                                        .arg(t)
                                        .arg(moves[t])
                                        .arg(told[t])));
                // At most the move sent as the server was killed, untold.
                QVERIFY(moves[t] <= told[t] + 1);
                QCOMPARE(MovesSeen(*b[t]), moves[t]);
            }
            if (round == Kills) break;
            // Moves at random tables, the last one sent and the server
            // killed at once, with its lines maybe on their way.
            const int count = std::uniform_int_distribution<int>(1, 25)(seeded);
            for (int i = 0; i < count; ++i) {
                const int t = std::uniform_int_distribution<int>(0, Tables - 1)(seeded);
                const long n = moves[t]++;
                Peer& mover = n % 2 == 0 ? *a[t] : *b[t];
                mover.Say(QByteArray("move ") + NthEndlessMove(n));
                if (i + 1 == count) break;
                const QString line =
                    QString(n % 2 == 0 ? "move 1 " : "move 3 ") + NthEndlessMove(n);
                Peer& other = n % 2 == 0 ? *b[t] : *a[t];
                QCOMPARE(other.Until(line), line);
            }
            s.process.kill();
            QVERIFY(s.process.waitForFinished(WaitMs));
            for (int t = 0; t < Tables; ++t) {
                ReadToTheEnd(*a[t]);
                ReadToTheEnd(*b[t]);
                // Lines of the greeting's replay count as told too.
                told[t] = std::max(MovesSeen(*a[t]), MovesSeen(*b[t]));
            }
        }
    }

    // The store stops taking writes under a running server (PostgreSQL
    // stopped, then started again; SQLite's disk full): the players are
    // told the game can no longer be saved and play on; once the store
    // is back the table is kept whole again, and a restart brings back
    // every move.
    void theStoreGoesAndComesBack() {
        if (SkipWithoutPostgres()) QSKIP(qPrintable(postgres->error));
        QFETCH_GLOBAL(bool, pg);
        std::unique_ptr<gubra::test::SmallDisk> disk;
        QStringList args = FreshStore();
        QVERIFY(!args.isEmpty());
        if (!pg) {
            disk = std::make_unique<gubra::test::SmallDisk>("1m");
            if (!disk->mounted) QSKIP(qPrintable(disk->error));
            args = QStringList{"--lobby", "--data", disk->dir.filePath("data")};
        }
        QByteArray code;
        QString token;
        long n = 0;
        {
            Server s;
            QVERIFY(s.Start(args));
            Peer a, b;
            code = TableOfTwo(s, a, b);
            QVERIFY(!code.isEmpty());
            token = a.Token();
            auto move = [&] {
                Peer& mover = n % 2 == 0 ? a : b;
                Peer& other = n % 2 == 0 ? b : a;
                mover.Say(QByteArray("move ") + NthEndlessMove(n));
                const QString line =
                    QString(n % 2 == 0 ? "move 1 " : "move 3 ") + NthEndlessMove(n);
                ++n;
                return other.Until(line) == line;
            };
            for (int i = 0; i < 6; ++i) QVERIFY(move());
            if (pg)
                QVERIFY(postgres->Stop());
            else
                disk->Fill();
            for (int i = 0; i < 200 && !a.seen.contains("unsaved"); ++i) QVERIFY(move());
            QVERIFY(a.seen.contains("unsaved"));
            QVERIFY(move());
            if (pg)
                QVERIFY(postgres->Start());
            else
                QVERIFY(QFile::remove(disk->dir.filePath("filler")));
            for (int i = 0; i < 6; ++i) QVERIFY(move());
            QTRY_VERIFY_WITH_TIMEOUT(!s.Notes().filter(" kept again in ").isEmpty(), WaitMs);
            QVERIFY(!s.Notes().filter("failed: ").isEmpty());
            s.process.kill();
            QVERIFY(s.process.waitForFinished(WaitMs));
        }
        Server s;
        QVERIFY(s.Start(args));
        Peer back;
        QVERIFY(back.Connect(s.port));
        back.Say("hello gubra 1 " + code + " eva " + token.toUtf8());
        QCOMPARE(back.Until("ready"), QString("ready"));
        QCOMPARE(long(MovesSeen(back)), n);
    }

    // A store that takes no writes at the start is said, and the server
    // does not start.
    void aReadOnlyStoreIsRefusedAtTheStart() {
        if (SkipWithoutPostgres()) QSKIP(qPrintable(postgres->error));
        QFETCH_GLOBAL(bool, pg);
        QStringList args = FreshStore();
        QTemporaryDir readOnly;
        // Unmounted however the test ends.
        struct Unmount {
            QString path;
            ~Unmount() {
                if (!path.isEmpty()) QProcess::execute("umount", {path});
            }
        } unmount;
        if (pg) {
            QVERIFY(postgres->Sql("postgres", "ALTER DATABASE " + args[2].section('/', -1) +
                                                  " SET default_transaction_read_only = on"));
        } else {
            {
                Server first;
                QVERIFY(first.Start(args));
            }
            // The folder seen through a read-only mount of its own (root
            // writes into any file whatever its mode), or its mode.
            if (geteuid() == 0) {
                QCOMPARE(QProcess::execute("mount", {"--bind", args[2], readOnly.path()}), 0);
                unmount.path = readOnly.path();
                QCOMPARE(QProcess::execute("mount", {"-o", "remount,bind,ro", readOnly.path()}), 0);
                args[2] = readOnly.path();
            } else {
                QVERIFY(QFile::setPermissions(args[2] + "/tables.db", QFile::ReadOwner));
                QVERIFY(QFile::setPermissions(args[2], QFile::ReadOwner | QFile::ExeOwner));
            }
        }
        QProcess p;
        p.start(GUBRA_SERVER, args + QStringList{"--port", "0", "--listen", "127.0.0.1"});
        QVERIFY(p.waitForFinished(WaitMs));
        QCOMPARE(p.exitCode(), 1);
        const QByteArray said = p.readAllStandardError();
        QVERIFY2(said.contains("gubra-server: cannot keep the tables in "), said.constData());
        QVERIFY2(said.contains("read-only") || said.contains("readonly"), said.constData());
    }

    // The real server answers the accounts' lines from its store's thread,
    // and what it keeps holds across a restart: a session's token logs in
    // from another address, a logout ends it, a finished game is archived.
    void accountsAndTheArchiveAcrossARestart() {
        if (SkipWithoutPostgres()) QSKIP(qPrintable(postgres->error));
        const QStringList args = FreshStore();
        QVERIFY(!args.isEmpty());
        QString token, archived;
        {
            Server s;
            QVERIFY(s.Start(args));
            Peer a;
            QVERIFY(a.Connect(s.port));
            a.Say("hello gubra 3 ada");
            a.Say("register Ada_1 correct-horse");
            const QString account = a.Until("account ");
            QVERIFY2(account.startsWith("account Ada_1 "), qPrintable(account));
            token = account.section(' ', 2);
            // Resigned at once against the computer: the game is over.
            a.Say("open square 2 rated computer 3 1");
            QCOMPARE(a.Until("turn 1"), QString("turn 1"));
            a.Say("move 5 1 6 1");
            QCOMPARE(a.Until("turn 1"), QString("turn 1"));
            a.Say("move 6 1 5 1");
            archived = a.Until("archived ");
            QVERIFY2(archived.startsWith("archived "), qPrintable(a.seen.join('|')));
            QVERIFY(a.seen.filter(QRegularExpression("^rated 1 1500/350 ")).size() == 1);
        }
        Server s;
        QVERIFY(s.Start(args));
        Peer b, c;
        QVERIFY(b.Connect(s.port, "127.0.0.2"));
        b.Say("hello gubra 3 eva");
        b.Say(("session " + token).toUtf8());
        QCOMPARE(b.Until("account "), "account Ada_1 " + token);
        b.Say(("game " + archived.mid(9)).toUtf8());
        QVERIFY(b.Until("game ").startsWith("game " + archived.mid(9) + " "));
        QCOMPARE(b.Until("gameline name 1"), QString("gameline name 1 Ada_1"));
        b.Say("logout");
        QCOMPARE(b.Until("loggedout"), QString("loggedout"));
        QVERIFY(c.Connect(s.port, "127.0.0.3"));
        c.Say("hello gubra 3 eva");
        c.Say(("session " + token).toUtf8());
        QCOMPARE(c.Until("refused"), QString("refused session"));
        // No secret in the server's notes.
        for (const QString& note : s.Notes()) {
            QVERIFY2(!note.contains("correct-horse"), qPrintable(note));
            QVERIFY2(!note.contains(token), qPrintable(note));
        }
    }

    void cleanupTestCase() { postgres.reset(); }
};

QTEST_GUILESS_MAIN(StoreServerTest)
#include "StoreServerTest.moc"
