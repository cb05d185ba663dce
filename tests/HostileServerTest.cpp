// gubra-server --lobby against hostile peers on loopback: storms of
// connections from locked-out addresses, a disk that fills, data files
// damaged between runs, a server stopped and resumed. Every loop is
// bounded in count and every wait in time.
#include "Accounts.h"
#include "GameFile.h"
#include "KeptFiles.h"
#include "LinePeer.h"
#include "Lobby.h"
#include "LockedStorm.h"
#include "SmallDisk.h"
#include "TableStore.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <QElapsedTimer>

#include <sched.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>
#include <vector>

using gubra::test::LockedStorm;
using gubra::test::NthEndlessMove;
using gubra::test::Peer;
using gubra::test::SmallDisk;
using gubra::test::TableOfTwo;
using gubra::test::WaitMs;

namespace {

using gubra::test::Server;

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

bool Write(const QString& path, const QByteArray& text) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(text) == text.size();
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

    // Tables play on until the disk is full: their players are told, the
    // store stays whole (no torn move, no seats half written), and after a
    // kill every table comes back with every move stored before it was told.
    void aFullDiskIsTold() {
        SmallDisk disk("1m");
        if (!disk.mounted) QSKIP(qPrintable(disk.error));
        const QString data = disk.dir.filePath("data");
        constexpr int Tables = 3;
        QByteArray codes[Tables];
        QString tokens[Tables];
        long saved[Tables], told[Tables];
        {
            Server s;
            QVERIFY(s.Start({"--lobby", "--data", data}));
            Peer a[Tables], b[Tables];
            for (int t = 0; t < Tables; ++t) {
                codes[t] = TableOfTwo(s, a[t], b[t], QString("127.0.5.%1").arg(t + 1),
                                      QString("127.0.6.%1").arg(t + 1));
                QVERIFY(!codes[t].isEmpty());
                codes[t].replace("-", ""); // as the store keeps them
                tokens[t] = a[t].Token();
            }
            disk.Fill();
            for (int t = 0; t < Tables; ++t) {
                long n = 0, more = -1;
                for (; n < 3000 && more != 0; ++n, more -= more > 0) {
                    QVERIFY(Move(a[t], b[t], n));
                    if (more < 0 && a[t].seen.contains("unsaved")) {
                        // Read behind the turn of the move after: the move
                        // kept last is one of the two before.
                        saved[t] = n;
                        more = 10;
                    }
                }
                QVERIFY2(more == 0, qPrintable(codes[t]));
                QVERIFY(b[t].seen.contains("unsaved"));
                told[t] = n;
            }
            QVERIFY(!s.Notes().filter("can no longer be saved").isEmpty());
            s.process.kill();
            QVERIFY(s.process.waitForFinished(WaitMs));
        }
        {
            auto store =
                gubra::net::SqliteStore(QFile::encodeName(data + "/tables.db").toStdString());
            std::string why;
            QVERIFY2(store->Open(&why), why.c_str());
            const auto kept = store->Tables(&why);
            QVERIFY2(kept, why.c_str());
            for (int t = 0; t < Tables; ++t) {
                const auto it = std::find_if(kept->begin(), kept->end(), [&](const auto& k) {
                    return k.code == codes[t].toStdString();
                });
                QVERIFY2(it != kept->end(), codes[t].constData());
                const long moves = long(it->moves.size());
                QVERIFY2(moves >= saved[t] - 2 && moves < told[t],
                         qPrintable(QString("%1 saved, %2 before unsaved, %3 told")
                                        .arg(moves)
                                        .arg(saved[t])
                                        .arg(told[t])));
                QVERIFY2(gubra::net::ParseKeptTable(it->code, it->seats, &why), why.c_str());
                // The seat's token is kept only as its hash.
                QVERIFY(it->seats.find(tokens[t].toStdString()) == std::string::npos);
                QVERIFY(it->seats.find(gubra::net::TokenHash(tokens[t].toStdString())) !=
                        std::string::npos);
                saved[t] = moves;
            }
        }
        QVERIFY(QFile::remove(disk.dir.filePath("filler")));
        Server s;
        QVERIFY(s.Start({"--lobby", "--data", data}));
        for (int t = 0; t < Tables; ++t) {
            Peer back;
            QVERIFY(back.Connect(s.port, "127.0.5.9"));
            back.Say("hello gubra 1 " + codes[t] + " eva " + tokens[t].toUtf8());
            QVERIFY(back.Until("welcome 1").startsWith("welcome 1"));
            QCOMPARE(back.Until("ready"), QString("ready"));
            QCOMPARE(long(back.seen.filter("move ").size()), saved[t]);
        }
    }

    // Data files damaged between runs: a torn last line, junk and an
    // illegal move each lose only what follows them; a seats file whose
    // last change is torn keeps the change before; a game without its
    // seats file, or with a FIFO for one, comes back with its seats free;
    // a FIFO for a game is refused, not waited on. Each is noted.
    void damagedDataFiles() {
        QTemporaryDir data;
        QByteArray game = "board square\nplayers 2\n";
        for (long n = 0; n < 6; ++n) game += QByteArray(gubra::test::NthEndlessMove(n)) + '\n';
        const QByteArray seats = "public 0\nopener 127.0.0.1\nremote 1 3\ntoken 1 TOKENONE\n";
        enum Seats { Kept, Torn, None, Fifo };
        struct Case {
            const char* code;
            QByteArray tail;
            Seats seats;
            const char* note;
        };
        const Case cases[] = {
            {"TORNTORNTORN", "3 2 5", Kept, "TORNTORNTORN.gubra: line 9 and after left out"},
            {"JUNKJUNKJUNK", "\x01junk\n5 4 6 4\n", Kept,
             "JUNKJUNKJUNK.gubra: line 9 and after left out"},
            {"MOVEMOVEMOVE", "1 1 16 16\n", Kept, "MOVEMOVEMOVE.gubra: line 9 and after left out"},
            {"SEATSTORNSEA", "", Torn, "table SEAT-STOR-NSEA back with 6 moves"},
            {"SEATSSEATSSE", "", None, "SEATSSEATSSE.gubra has no seats file: its seats are free"},
            {"FIFOSFIFOSFI", "", Fifo, "FIFOSFIFOSFI.seats not read: it is no regular file"},
        };
        for (const Case& c : cases) {
            const QString base = data.filePath(QString(c.code));
            QVERIFY(Write(base + ".gubra", game + c.tail));
            if (c.seats == Kept) QVERIFY(Write(base + ".seats", seats));
            // The change after the first cut off in its middle.
            if (c.seats == Torn)
                QVERIFY(Write(base + ".seats", seats + "end\npublic 1\nremote 1 3\ntoken 1 OT"));
            if (c.seats == Fifo)
                QCOMPARE(mkfifo(QFile::encodeName(base + ".seats").constData(), 0600), 0);
        }
        QCOMPARE(mkfifo(QFile::encodeName(data.filePath("FIFOGFIFOGFI.gubra")).constData(), 0600),
                 0);
        QVERIFY(Write(data.filePath("FIFOGFIFOGFI.seats"), seats));
        Server s;
        QVERIFY(s.Start({"--lobby", "--data", data.path()}));
        const QStringList notes = s.Notes();
        for (const Case& c : cases) QVERIFY2(!notes.filter(c.note).isEmpty(), c.note);
        QVERIFY(!notes.filter("FIFOGFIFOGFI.gubra left out: it is no regular file").isEmpty());
        for (const Case& c : cases) {
            Peer p;
            QVERIFY(p.Connect(s.port));
            // With the kept token where the seats were read, without where
            // they are free.
            const bool token = c.seats == Kept || c.seats == Torn;
            p.Say(QByteArray("hello gubra 1 ") + c.code + " eva" + (token ? " TOKENONE" : ""));
            QVERIFY2(p.Next().startsWith("welcome 1 "), c.code);
            QCOMPARE(p.Until("ready"), QString("ready"));
            QCOMPARE(p.seen.filter("move ").size(), 6);
            p.Say("bye");
        }
    }

    // A full private table reads as a wrong code to whatever would not
    // seat its player: a join with a token of no seat, a watch, a
    // version-1 greeting with such a token. Its player's own token still
    // gets in.
    void aFullPrivateTableReadsAsAWrongCode() {
        Server s;
        QVERIFY(s.Start({"--lobby"}));
        Peer a, b;
        const QByteArray code = TableOfTwo(s, a, b);
        QVERIFY(!code.isEmpty());
        const QByteArray probes[] = {"join %1 SOMETOKEN", "watch %1", "join %1",
                                     "hello gubra 1 %1 otto SOMETOKEN"};
        int address = 0;
        for (const QByteArray& probe : probes)
            for (const QByteArray& tried : {code, QByteArray("AAAA-BBBB-CCCC")}) {
                Peer p;
                QVERIFY(p.Connect(s.port, QString("127.0.7.%1").arg(++address)));
                if (!probe.startsWith("hello")) {
                    p.Say("hello gubra 2 otto");
                    QCOMPARE(p.Next(), QString("lobby OTTO"));
                }
                p.Say(QByteArray(probe).replace("%1", tried));
                QVERIFY2(p.Next() == "refused code", probe.constData());
            }
        Peer back;
        QVERIFY(back.Connect(s.port, "127.0.7.99"));
        back.Say("hello gubra 2 eva");
        back.Say("join " + code + ' ' + a.Token().toUtf8());
        QVERIFY(back.Until("welcome 1 ").startsWith("welcome 1 "));
    }

    // Forty watchers arriving at once from forty addresses: the players
    // are told of a burst of them and then a few a second, not of each.
    void watchersArrivingAtOnceAreToldInMeasure() {
        Server s;
        QVERIFY(s.Start({"--lobby"}));
        Peer a;
        QVERIFY(a.Connect(s.port));
        a.Say("hello gubra 2 eva");
        a.Say("open square 2 public");
        const QString opened = a.Until("opened ");
        QVERIFY2(opened.startsWith("opened "), qPrintable(opened));
        QElapsedTimer clock;
        clock.start();
        std::vector<std::unique_ptr<Peer>> watchers;
        for (int i = 0; i < 40; ++i) {
            watchers.push_back(std::make_unique<Peer>());
            QVERIFY(watchers.back()->Connect(s.port, QString("127.0.8.%1").arg(i + 1)));
            watchers.back()->Say("hello gubra 2 w");
            watchers.back()->Say("watch " + opened.mid(7).toUtf8());
            QCOMPARE(watchers.back()->Until("watching "), "watching " + opened.mid(7));
        }
        const qint64 seconds = clock.elapsed() / 1000 + 1;
        a.Say("say done");
        QCOMPARE(a.Until("said 1"), QString("said 1 done"));
        const qsizetype told = a.seen.filter(QRegularExpression("^watcher \\d+ W$")).size();
        QVERIFY2(told >= 10 && told <= 10 + 5 * seconds, qPrintable(QString::number(told)));
    }

    // The computers' threads are as many as the cores the server may run
    // on: one more for a second allowed core.
    void theComputersThreadsFollowTheAffinity() {
        cpu_set_t mine;
        CPU_ZERO(&mine);
        QCOMPARE(sched_getaffinity(0, sizeof mine, &mine), 0);
        std::vector<int> cores;
        for (int c = 0; c < CPU_SETSIZE && cores.size() < 2; ++c)
            if (CPU_ISSET(c, &mine)) cores.push_back(c);
        if (cores.size() < 2) QSKIP("this test may run on one core only");
        auto threadsOn = [&](std::size_t allowed) {
            Server s;
            s.process.setChildProcessModifier([&cores, allowed] {
                cpu_set_t set;
                CPU_ZERO(&set);
                for (std::size_t i = 0; i < allowed; ++i) CPU_SET(cores[i], &set);
                sched_setaffinity(0, sizeof set, &set);
            });
            if (!s.Start({"--lobby"})) return -1;
            return int(QDir(QString("/proc/%1/task").arg(s.process.processId()))
                           .entryList(QDir::Dirs | QDir::NoDotAndDotDot)
                           .size());
        };
        const int one = threadsOn(1), two = threadsOn(2);
        QVERIFY(one > 0);
        QCOMPARE(two - one, 1);
    }

    // 64 addresses hold every lobby place: a newcomer from another address
    // still gets one (the oldest of an address holding the most is
    // refused `full`), and a player who dropped comes back the window's
    // way, greeting the lobby and joining with his token.
    void lobbyPlacesAreGivenFairly() {
        Server s;
        QVERIFY(s.Start({"--lobby"}));
        Peer a, b;
        const QByteArray code = TableOfTwo(s, a, b);
        QVERIFY(!code.isEmpty());
        const QByteArray token = b.Token().toUtf8();
        b.socket.abort();
        QCOMPARE(a.Until("left 3"), QString("left 3"));
        std::vector<std::unique_ptr<Peer>> holders;
        for (int i = 0; i < 256; ++i) {
            holders.push_back(std::make_unique<Peer>());
            QVERIFY(holders.back()->Connect(s.port, QString("127.0.10.%1").arg(i / 4 + 1)));
            holders.back()->Say("hello gubra 2 w");
            QCOMPARE(holders.back()->Next(), QString("lobby W"));
        }
        Peer newcomer, back;
        QVERIFY(newcomer.Connect(s.port, "127.0.11.1"));
        newcomer.Say("hello gubra 2 nova");
        QCOMPARE(newcomer.Next(), QString("lobby NOVA"));
        QCOMPARE(holders.front()->Next(), QString("refused full"));
        // From an address whose four lobby places are taken (his own
        // list open in four windows, say).
        std::vector<std::unique_ptr<Peer>> his;
        for (int i = 0; i < 4; ++i) {
            his.push_back(std::make_unique<Peer>());
            QVERIFY(his.back()->Connect(s.port, "127.0.0.2"));
            his.back()->Say("hello gubra 2 adam");
            QCOMPARE(his.back()->Next(), QString("lobby ADAM"));
        }
        QVERIFY(back.Connect(s.port, "127.0.0.2"));
        back.Say("hello gubra 2 adam");
        QCOMPARE(back.Next(), QString("lobby ADAM"));
        back.Say("join " + code + ' ' + token);
        QCOMPARE(back.Next(), "welcome 3 " + token);
        // Anything else without a place is refused.
        Peer more;
        QVERIFY(more.Connect(s.port, "127.0.0.2"));
        more.Say("hello gubra 2 adam");
        QCOMPARE(more.Next(), QString("lobby ADAM"));
        more.Say("list");
        QCOMPARE(more.Next(), QString("refused full"));
    }

    // One address watching: four at a table, sixteen in all; the next is
    // refused `full` and stays in the lobby.
    void oneAddressWatchesInMeasure() {
        Server s;
        QVERIFY(s.Start({"--lobby"}));
        std::vector<std::unique_ptr<Peer>> peers;
        auto peer = [&](const QString& from) {
            peers.push_back(std::make_unique<Peer>());
            return peers.back()->Connect(s.port, from) ? peers.back().get() : nullptr;
        };
        QByteArray codes[5];
        for (int t = 0; t < 5; ++t) {
            Peer* opener = peer(QString("127.0.13.%1").arg(t + 1));
            QVERIFY(opener);
            opener->Say("hello gubra 2 eva");
            opener->Say("open square 2 public");
            codes[t] = opener->Until("opened ").mid(7).toUtf8();
            QVERIFY(!codes[t].isEmpty());
        }
        auto watch = [&](int t) {
            Peer* w = peer("127.0.12.1");
            if (!w) return QString();
            w->Say("hello gubra 2 w");
            if (w->Next() != "lobby W") return QString();
            w->Say("watch " + codes[t]);
            return w->Next();
        };
        for (int t = 0; t < 4; ++t)
            for (int i = 0; i < 4; ++i) QCOMPARE(watch(t), "watching " + codes[t]);
        QCOMPARE(watch(0), QString("refused full"));
        QCOMPARE(watch(4), QString("refused full"));
    }

    // A server whose open-file limit is low: connections beyond what it
    // can hold are refused `full`, each with its line, never left without
    // an answer.
    void nearTheFileLimitEveryoneIsAnswered() {
        Server s;
        s.process.setChildProcessModifier([] {
            rlimit files{200, 200};
            setrlimit(RLIMIT_NOFILE, &files);
        });
        QVERIFY(s.Start({"--lobby"}));
        // One after the other, each greeting before the next comes, so that
        // only the files bind; each kept open, with a bounded wait for its
        // answer.
        constexpr int Count = 200;
        std::vector<int> held;
        int in = 0, full = 0;
        for (int i = 0; i < Count; ++i) {
            const int fd = socket(AF_INET, SOCK_STREAM, 0);
            QVERIFY(fd >= 0);
            held.push_back(fd);
            timeval timeout{2, 0};
            setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
            setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
            sockaddr_in from{}, to{};
            from.sin_family = to.sin_family = AF_INET;
            from.sin_addr.s_addr = htonl(0x7F000E01u + std::uint32_t(i / 4));
            to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            to.sin_port = htons(s.port);
            QVERIFY(bind(fd, reinterpret_cast<sockaddr*>(&from), sizeof from) == 0);
            std::string answer;
            if (::connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to) == 0 &&
                send(fd, "hello gubra 2 w\n", 16, MSG_NOSIGNAL) == 16) {
                char buffer[64];
                const auto n = recv(fd, buffer, sizeof buffer, 0);
                if (n > 0) answer.assign(buffer, std::size_t(n));
            }
            in += answer == "lobby W\n";
            full += answer == "refused full\n";
        }
        for (int fd : held) close(fd);
        QCOMPARE(in + full, Count);
        QVERIFY2(full > 0 && in > 100, qPrintable(QString("%1 in, %2 full").arg(in).arg(full)));
    }

    // A player drops from a public table: the stranger who polls the list
    // sees no free seat and cannot take his, nor can a watcher; his token
    // takes it back.
    void aDroppedPlayersSeatWaitsForHim() {
        Server s;
        QVERIFY(s.Start({"--lobby"}));
        Peer a, b, stranger, watcher, back;
        QVERIFY(a.Connect(s.port));
        a.Say("hello gubra 2 eva");
        a.Say("open square 2 public");
        const QByteArray code = a.Until("opened ").mid(7).toUtf8();
        QVERIFY(!code.isEmpty());
        QVERIFY(b.Connect(s.port, "127.0.0.2"));
        b.Say("hello gubra 2 adam");
        b.Say("join " + code);
        QCOMPARE(b.Until("ready"), QString("ready"));
        const QByteArray token = b.Token().toUtf8();
        b.socket.abort();
        QCOMPARE(a.Until("left 3"), QString("left 3"));
        QVERIFY(stranger.Connect(s.port, "127.0.0.3"));
        stranger.Say("hello gubra 2 otto");
        stranger.Say("list");
        QCOMPARE(stranger.Until("table "), "table " + code + " square 2 0 0 playing");
        stranger.Say("join " + code);
        QCOMPARE(stranger.Until("refused"), QString("refused full"));
        QVERIFY(watcher.Connect(s.port, "127.0.0.4"));
        watcher.Say("hello gubra 2 iva");
        watcher.Say("watch " + code);
        QCOMPARE(watcher.Until("ready"), QString("ready"));
        watcher.Say(QByteArray("move ") + NthEndlessMove(1));
        QCOMPARE(watcher.Until("illegal"), QString("illegal turn"));
        QVERIFY(back.Connect(s.port, "127.0.0.2"));
        back.Say("hello gubra 1 " + code + " adam " + token);
        QCOMPARE(back.Next(), "welcome 3 " + token);
    }
};

QTEST_GUILESS_MAIN(HostileServerTest)
#include "HostileServerTest.moc"
