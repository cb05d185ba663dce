// gubra-server on loopback: whole games through its sockets, with scripted
// players (raw lines, and the client the window uses), every refusal, a
// player cut off and back with his token, a waiting seat taken by another,
// and the host going away. Every wait has a bound.
#include "LinePeer.h"
#include "NetClient.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QSslSocket>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QtTest>

#include <QDateTime>
#include <QTcpServer>

#include <csignal>
#include <random>

using namespace gubra;
using namespace gubra::net;

namespace {

using gubra::test::FakeHost;
using gubra::test::MaxLines;
using gubra::test::NthEndlessMove;
using gubra::test::Peer;
using gubra::test::Server;
using gubra::test::TableOfTwo;
using gubra::test::WaitMs;

QStringList Golden(const QString& name) {
    QFile f(QStringLiteral(GUBRA_GOLDEN_DIR "/") + name);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts);
}

QStringList EventsOf(const QStringList& lines) {
    QStringList out;
    for (const QString& l : lines)
        if (l.startsWith("move ") || l.startsWith("place ") || l.startsWith("resign ") ||
            l == "over")
            out << l;
    return out;
}

// Plays a seat's moves of a kept game as it is asked for them.
bool PlayKeptMoves(std::map<int, Peer*>& peers, const QStringList& golden) {
    for (const QString& line : golden) {
        if (!line.startsWith("move ")) continue;
        const int p = line.section(' ', 1, 1).toInt();
        Peer* peer = peers[p];
        if (!peer) continue; // a computer's move
        if (peer->Until("turn " + QString::number(p)).isEmpty()) return false;
        peer->Say(("move " + line.section(' ', 2)).toUtf8());
    }
    return true;
}

// A host saving to `save` with seats 1 and 3 remote, joined by `a` at seat 1
// and then by `b` at seat 3 from another address.
bool StartWithTwo(Server& s, Peer& a, Peer& b, const QString& save) {
    if (!s.Start({"--board", "square", "--players", "2", "--remote", "1", "--remote", "3", "--save",
                  save}) ||
        !a.Connect(s.port))
        return false;
    a.Say(("hello gubra 1 " + s.code + " EVA").toUtf8());
    if (a.Until("ready") != "ready" || !b.Connect(s.port, "127.0.0.3")) return false;
    b.Say(("hello gubra 1 " + s.code + " ADAM").toUtf8());
    return true;
}

// Waits for the turn of the seat whose move it is and sends the endless
// game's n-th move; false when the turn did not come.
bool PlayEndless(Peer& peer, long n) {
    const QString turn = n % 2 == 0 ? "turn 1" : "turn 3";
    if (peer.Until(turn) != turn) return false;
    peer.Say(QByteArray("move ") + NthEndlessMove(n));
    return true;
}

// The host's saved game, when it opens as a whole game.
std::optional<GameFile> OpenedGame(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    auto parsed = ParseGameFile(file.readAll().toStdString());
    auto* game = std::get_if<GameFile>(&parsed);
    if (!game || CheckGame(*game)) return std::nullopt;
    return std::move(*game);
}

} // namespace

class ServerTest : public QObject {
    Q_OBJECT

  private slots:
    // A server of tables: a whole game at a public table between two
    // players of the lobby, a watcher seeing every event and the chat, a
    // version-1 greeting to the full table refused as at a direct host, and
    // a table against the server's computer.
    void aServerOfTables() {
        Server s;
        QVERIFY(s.Start({"--lobby"}));
        Peer ada, bob, eve, old, solo;
        QVERIFY(ada.Connect(s.port));
        ada.Say("hello gubra 2 eva");
        QCOMPARE(ada.Next(), QString("lobby EVA"));
        ada.Say("open square 2 public");
        const QString opened = ada.Next();
        QVERIFY2(opened.startsWith("opened "), qPrintable(opened));
        const QByteArray code = opened.mid(7).toUtf8();
        QCOMPARE(ada.Until("ready"), QString("ready"));
        QVERIFY(bob.Connect(s.port, "127.0.0.2"));
        bob.Say("hello gubra 2 adam");
        bob.Say("list");
        QCOMPARE(bob.Until("table "), QString("table " + code + " square 2 1 0 waiting"));
        QCOMPARE(bob.Next(), QString("listed"));
        QVERIFY(eve.Connect(s.port, "127.0.0.3"));
        eve.Say("hello gubra 2 iva");
        eve.Say("watch " + code);
        QCOMPARE(eve.Until("watching"), QString("watching " + code));
        bob.Say("join " + code);
        QVERIFY(bob.Until("welcome 3 ").startsWith("welcome 3 "));
        bob.Say("say Ahoj");
        QCOMPARE(eve.Until("said"), QString("said 3 Ahoj"));
        QVERIFY(old.Connect(s.port, "127.0.0.4"));
        old.Say("hello gubra 1 " + code + " otto");
        QCOMPARE(old.Next(), QString("refused full"));

        std::map<int, Peer*> peers{{1, &ada}, {3, &bob}};
        const QStringList golden = Golden("square2.txt");
        QVERIFY(PlayKeptMoves(peers, golden));
        QCOMPARE(eve.Until("over"), QString("over"));
        QCOMPARE(EventsOf(eve.seen), golden);
        QCOMPARE(bob.Until("over"), QString("over"));
        QCOMPARE(EventsOf(bob.seen), golden);

        QVERIFY(solo.Connect(s.port, "127.0.0.5"));
        solo.Say("hello gubra 3 ota");
        // With a clock of 5 minutes and 3 seconds a move: his alone, the
        // computer has none.
        solo.Say("open square 2 clock 5 3 computer 3 2");
        QVERIFY(solo.Until("opened ").startsWith("opened "));
        QCOMPARE(solo.Until("clock "), QString("clock 0 300000 - - -"));
        QCOMPARE(solo.Next(), QString("clock 1 300000 - - -"));
        QCOMPARE(solo.Next(), QString("turn 1"));
        // Nobody stands in for him: no seat to ask back.
        solo.Say("back");
        QCOMPARE(solo.Next(), QString("illegal line"));
        solo.Say("move 5 1 6 1");
        QVERIFY(solo.Until("move 1 ").startsWith("move 1 "));
        QVERIFY(QRegularExpression("^clock 0 \\d+ - - -$").match(solo.Next()).hasMatch());
        QVERIFY(solo.Until("move 3 ").startsWith("move 3 "));
        QVERIFY(QRegularExpression("^clock 1 \\d+ - - -$").match(solo.Next()).hasMatch());
        QCOMPARE(solo.Next(), QString("turn 1"));
        QVERIFY(s.Notes().filter("opened by EVA").size() == 1);
    }

    // A server keeping its tables in --data is killed in mid-game and
    // started again: the table comes back with its code, the players rejoin
    // with their tokens and receive every move, and the game goes on to its
    // end. A table file of an earlier server that is damaged is left out
    // with a note when the files are brought into the store, once.
    void aServerOfTablesRestarted() {
        QTemporaryDir data;
        QByteArray code;
        QString tokenA, tokenB;
        const QStringList golden = Golden("square2.txt");
        int played = 0;
        const QString damaged = QDir(data.path()).filePath("ZZZZZZZZZZZZ.seats");
        {
            QFile f(damaged);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("remote 9\n");
        }
        {
            Server s;
            QVERIFY(s.Start({"--lobby", "--data", data.path()}));
            QVERIFY(s.Notes().filter("ZZZZZZZZZZZZ.seats left out").size() == 1);
            Peer a, b;
            code = TableOfTwo(s, a, b);
            QVERIFY(!code.isEmpty());
            tokenA = a.Token();
            tokenB = b.Token();
            QVERIFY(!tokenA.isEmpty() && !tokenB.isEmpty());
            // Ten moves, each seen by the other before the next.
            std::map<int, Peer*> peers{{1, &a}, {3, &b}};
            for (const QString& line : golden) {
                if (!line.startsWith("move ") || played == 10) continue;
                const int p = line.section(' ', 1, 1).toInt();
                peers[p]->Say(("move " + line.section(' ', 2)).toUtf8());
                QCOMPARE(peers[4 - p]->Until(line), line);
                ++played;
            }
            s.process.kill();
            QVERIFY(s.process.waitForFinished(WaitMs));
        }
        Server s;
        QVERIFY(s.Start({"--lobby", "--data", data.path()}));
        Peer a, b;
        QVERIFY(a.Connect(s.port));
        a.Say("hello gubra 2 eva");
        a.Say("join " + code + ' ' + tokenA.toUtf8());
        QVERIFY(a.Until("welcome 1 ").startsWith("welcome 1 "));
        QCOMPARE(a.Until("ready"), QString("ready"));
        // The events before the eleventh move: the ten and what they caused.
        QStringList before, rest;
        int moves = 0;
        for (const QString& line : golden)
            ((moves += line.startsWith("move ")) > played ? rest : before) << line;
        QCOMPARE(EventsOf(a.seen), before);
        QVERIFY(b.Connect(s.port, "127.0.0.2"));
        b.Say("hello gubra 1 " + code + " adam " + tokenB.toUtf8());
        QVERIFY(b.Until("welcome 3 ").startsWith("welcome 3 "));
        QCOMPARE(b.Until("ready"), QString("ready"));
        std::map<int, Peer*> peers{{1, &a}, {3, &b}};
        QVERIFY(PlayKeptMoves(peers, rest));
        QCOMPARE(a.Until("over"), QString("over"));
        QCOMPARE(EventsOf(a.seen), golden);
        QVERIFY(s.Notes().filter("ZZZZZZZZZZZZ").isEmpty());
    }

    // A finished table kept across a restart still offers its rematch: the
    // players come back with their tokens, both agree, and the new game
    // comes one seat on over the sockets. Meanwhile the lobby's `who` names
    // them at their public table, and the lobby's chat reaches the lobby.
    void aRematchAfterARestartAndTheLobbysPeople() {
        QTemporaryDir data;
        QByteArray code;
        QString tokenA, tokenB;
        {
            Server s;
            QVERIFY(s.Start({"--lobby", "--data", data.path()}));
            Peer a, b;
            QVERIFY(a.Connect(s.port));
            a.Say("hello gubra 3 eva");
            a.Say("open square 2 public");
            code = a.Until("opened ").mid(7).toUtf8();
            QCOMPARE(a.Until("ready"), QString("ready"));
            QVERIFY(b.Connect(s.port, "127.0.0.2"));
            b.Say("hello gubra 3 adam");
            b.Say("join " + code);
            QCOMPARE(b.Until("turn"), QString("turn 1"));
            tokenA = a.Token();
            tokenB = b.Token();
            // Both resign.
            a.Say("move 5 1 6 1");
            QCOMPARE(b.Until("move 1 "), QString("move 1 5 1 6 1"));
            b.Say("move 12 16 11 16");
            QCOMPARE(a.Until("move 3 "), QString("move 3 12 16 11 16"));
            a.Say("move 6 1 5 1");
            QCOMPARE(b.Until("resign"), QString("resign 1"));
            b.Say("move 11 16 12 16");
            QCOMPARE(a.Until("over"), QString("over"));
            QCOMPARE(a.Next(), QString("rematch"));
            // The table's files are written before its lines go out.
            s.process.kill();
            QVERIFY(s.process.waitForFinished(WaitMs));
        }
        Server s;
        QVERIFY(s.Start({"--lobby", "--data", data.path()}));
        Peer a, b, c;
        QVERIFY(a.Connect(s.port));
        a.Say("hello gubra 3 eva");
        a.Say("join " + code + ' ' + tokenA.toUtf8());
        QCOMPARE(a.Until("rematch"), QString("rematch"));
        QVERIFY(b.Connect(s.port, "127.0.0.2"));
        b.Say("hello gubra 3 adam");
        b.Say("join " + code + ' ' + tokenB.toUtf8());
        QCOMPARE(b.Until("rematch"), QString("rematch"));

        QVERIFY(c.Connect(s.port, "127.0.0.3"));
        c.Say("hello gubra 3 iva");
        c.Say("who");
        QCOMPARE(c.Until("people "), QString("people 3"));
        for (const QString& l :
             QStringList{"person IVA lobby", "person EVA " + code, "person ADAM " + code})
            QVERIFY2(c.seen.contains(l), qPrintable(l));
        c.Say("say Ahoj");
        QCOMPARE(c.Next(), QString("chat IVA Ahoj"));

        a.Say("rematch");
        QCOMPARE(b.Until("rematch 1"), QString("rematch 1"));
        b.Say("rematch");
        QCOMPARE(a.Until("welcome "), "welcome 3 " + tokenA);
        QCOMPARE(b.Until("welcome "), "welcome 1 " + tokenB);
        QCOMPARE(b.Until("turn"), QString("turn 1"));
        QVERIFY(b.seen.contains("name 1 ADAM"));
        b.Say("move 5 1 6 1");
        QCOMPARE(a.Until("move "), QString("move 1 5 1 6 1"));
    }

    // A server of tables speaking TLS only, with a certificate the test
    // makes: a raw TLS client opens a table, the window's client joins it
    // with the pinned certificate; a wrong pin, no pin (the certificate is
    // no authority's) and plain TCP get nowhere.
    void aServerOfTablesOverTls() {
        QTemporaryDir dir;
        const QString cert = dir.filePath("cert.pem"), key = dir.filePath("key.pem");
        QProcess openssl;
        openssl.start("openssl", {"req", "-x509", "-newkey", "ec", "-pkeyopt",
                                  "ec_paramgen_curve:prime256v1", "-nodes", "-keyout", key, "-out",
                                  cert, "-days", "2", "-subj", "/CN=localhost"});
        QVERIFY(openssl.waitForFinished(WaitMs));
        QCOMPARE(openssl.exitCode(), 0);
        Server s;
        QVERIFY(s.Start({"--lobby", "--tls-cert", cert, "--tls-key", key}));
        QCOMPARE(s.pin.size(), 64);

        QSslSocket opener;
        connect(&opener, &QSslSocket::sslErrors, &opener, [&] {
            if (opener.peerCertificate().digest(QCryptographicHash::Sha256).toHex() == s.pin)
                opener.ignoreSslErrors();
        });
        opener.connectToHostEncrypted("127.0.0.1", s.port);
        QVERIFY(opener.waitForEncrypted(WaitMs));
        opener.write("hello gubra 2 eva\nopen square 2\n");
        QByteArray code;
        for (int i = 0; i < 100 && code.isEmpty(); ++i) {
            if (!opener.canReadLine() && !opener.waitForReadyRead(WaitMs / 100)) continue;
            const QByteArray line = opener.readLine().trimmed();
            if (line.startsWith("opened ")) code = line.mid(7);
        }
        QVERIFY(!code.isEmpty());

        auto tryJoin = [&](const QByteArray& pin, QSignalSpy*& failed) {
            auto* client = new NetClient(this);
            failed = new QSignalSpy(client, &NetClient::cannotConnect);
            client->UseTls(true, pin);
            client->Join("127.0.0.1", s.port, QString::fromUtf8(code), "adam");
            return client;
        };
        QSignalSpy* failed = nullptr;
        NetClient* wrong = tryJoin(QByteArray(64, 'a'), failed);
        QVERIFY(failed->wait(WaitMs));
        QCOMPARE(failed->first().first().toInt(), int(NetClient::Untrusted));
        delete failed;
        NetClient* unpinned = tryJoin({}, failed);
        QVERIFY(failed->wait(WaitMs));
        QCOMPARE(failed->first().first().toInt(), int(NetClient::Untrusted));
        delete failed;
        NetClient* pinned = tryJoin(s.pin.toUpper().toUtf8(), failed);
        QSignalSpy welcomed(pinned, &NetClient::welcomed);
        QVERIFY(welcomed.wait(WaitMs));
        QCOMPARE(welcomed.first().first().toInt(), 3);
        QVERIFY(failed->isEmpty());
        delete failed;
        // Plain TCP to a TLS server: no greeting is ever read from it.
        Peer plain;
        QVERIFY(plain.Connect(s.port, "127.0.0.2"));
        plain.Say("hello gubra 2 otto");
        QVERIFY(plain.Closed());
        QVERIFY(!plain.seen.contains("lobby OTTO"));
        delete wrong;
        delete unpinned;
        delete pinned;
    }

    // The window's client in a server's lobby: one opens a table, another
    // finds it listed and joins, a third watches; the chat reaches all.
    void theClientInTheLobby() {
        Server s;
        QVERIFY(s.Start({"--lobby"}));
        NetClient eva, adam, iva;
        QSignalSpy entered(&eva, &NetClient::lobbyEntered), opened(&eva, &NetClient::tableOpened),
            evaReady(&eva, &NetClient::gameReceived), evaSaid(&eva, &NetClient::said);
        eva.EnterLobby("127.0.0.1", s.port, "eva");
        QVERIFY(entered.wait(WaitMs));
        QCOMPARE(entered.first().first().toString(), QString("EVA"));
        eva.OpenTable("square 2 public");
        QVERIFY(opened.wait(WaitMs));
        const QString code = opened.first().first().toString();
        QVERIFY(evaReady.count() == 1 || evaReady.wait(WaitMs));
        QCOMPARE(eva.Seat(), 1);

        QSignalSpy listed(&adam, &NetClient::tablesListed), adamIn(&adam, &NetClient::lobbyEntered),
            welcomed(&adam, &NetClient::welcomed);
        adam.EnterLobby("127.0.0.1", s.port, "adam");
        QVERIFY(adamIn.wait(WaitMs));
        adam.ListTables();
        QVERIFY(listed.wait(WaitMs));
        QCOMPARE(listed.first().first().toStringList(),
                 QStringList{code + " square 2 1 0 waiting"});
        adam.JoinTable(code.toLower());
        QVERIFY(welcomed.wait(WaitMs));
        QCOMPARE(adam.Seat(), 3);

        QSignalSpy ivaIn(&iva, &NetClient::lobbyEntered), watching(&iva, &NetClient::watching),
            ivaReady(&iva, &NetClient::gameReceived), ivaSaid(&iva, &NetClient::said),
            evaWatcher(&eva, &NetClient::watcherCame);
        iva.EnterLobby("127.0.0.1", s.port, "iva");
        QVERIFY(ivaIn.wait(WaitMs));
        iva.WatchTable(code);
        QVERIFY(watching.wait(WaitMs));
        QVERIFY(ivaReady.count() == 1 || ivaReady.wait(WaitMs));
        QCOMPARE(iva.Seat(), 0);
        QVERIFY(evaWatcher.count() == 1 || evaWatcher.wait(WaitMs));
        QCOMPARE(evaWatcher.first().at(1).toString(), QString("IVA"));
        adam.Say(QString::fromUtf8("Ahoj\tvšem"));
        QVERIFY(ivaSaid.wait(WaitMs));
        QCOMPARE(ivaSaid.first().at(0).toString(), QString("3"));
        QCOMPARE(ivaSaid.first().at(1).toString(), QString::fromUtf8("Ahojvšem"));
        QVERIFY(evaSaid.count() == 1 || evaSaid.wait(WaitMs));
    }

    void twoRemotePlayersPlayAWholeGame() {
        QTemporaryDir dir;
        const QString save = dir.filePath("game.gubra");
        Server s;
        Peer a, b;
        QVERIFY(StartWithTwo(s, a, b, save));
        std::map<int, Peer*> peers{{1, &a}, {3, &b}};
        const QStringList golden = Golden("square2.txt");
        QVERIFY(PlayKeptMoves(peers, golden));
        QCOMPARE(a.Until("over"), QString("over"));
        QCOMPARE(b.Until("over"), QString("over"));
        QCOMPARE(s.Finish(), 0);
        QCOMPARE(s.transcript, golden);
        QCOMPARE(EventsOf(a.seen), golden);
        QVERIFY(a.Closed());
        QVERIFY(a.seen.contains("closing"));
        // The saved game holds every move.
        QFile saved(save);
        QVERIFY(saved.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(saved.readAll());
        QVERIFY(text.contains("name 1 EVA\n"));
        int moves = 0;
        for (const QString& l : text.split('\n')) moves += !l.isEmpty() && l.front().isDigit();
        QCOMPARE(moves, int(golden.filter("move ").size()));
    }

    // The client the window uses, against the computer: the computer's moves
    // are those of the kept game, as the same computer made them there.
    void clientAgainstTheComputer() {
        Server s;
        QVERIFY(s.Start({"--board", "square", "--players", "2", "--remote", "3"}));
        NetClient client;
        QSignalSpy welcomed(&client, &NetClient::welcomed),
            ready(&client, &NetClient::gameReceived), over(&client, &NetClient::gameOver),
            moved(&client, &NetClient::moved), refused(&client, &NetClient::refused);
        QStringList mine;
        for (const QString& l : Golden("square2.txt"))
            if (l.startsWith("move 3 ")) mine << l;
        int next = 0;
        connect(&client, &NetClient::turn, &client, [&](int p) {
            if (p != client.Seat() || next >= mine.size()) return;
            const QStringList f = mine[next++].split(' ');
            client.SendMove({f[2].toInt(), f[3].toInt(), f[4].toInt(), f[5].toInt()});
        });
        client.Join("127.0.0.1", s.port, s.code, "eva");
        QVERIFY(welcomed.wait(WaitMs));
        QCOMPARE(client.Seat(), 3);
        QVERIFY(ready.count() == 1 || ready.wait(WaitMs));
        QVERIFY(client.Game().header.square.value_or(false));
        QCOMPARE(client.Game().header.names[3].value_or(""), std::string("EVA"));
        for (int i = 0; i < 1000 && over.isEmpty(); ++i) over.wait(WaitMs / 100);
        QCOMPARE(over.count(), 1);
        QCOMPARE(s.Finish(), 0);
        QCOMPARE(s.transcript, Golden("square2.txt"));
        QCOMPARE(moved.count(), int(Golden("square2.txt").filter("move ").size()));
        QVERIFY(refused.isEmpty());
    }

    void refusals() {
        Server s;
        QVERIFY(
            s.Start({"--board", "square", "--players", "2", "--remote", "1", "--code", "ABC123"}));
        QCOMPARE(s.code, QString("ABC123"));
        struct Case {
            const char* from;
            QByteArray line;
            const char* answer;
        };
        const Case cases[] = {
            {"127.0.0.2", "hello gubra 1 XYZ789 EVA", "refused code"},
            {"127.0.0.3", "hello gubra 2 ABC123 EVA", "refused version"},
            {"127.0.0.4", "GET / HTTP/1.0", "refused greeting"},
            {"127.0.0.5", QByteArray(300, 'x'), "refused greeting"},
            {"127.0.0.6", "hello gubra 1 ABC123 \xFF", "refused greeting"},
        };
        for (const Case& c : cases) {
            Peer p;
            QVERIFY(p.Connect(s.port, c.from));
            p.Say(c.line);
            QCOMPARE(p.Next(), QString(c.answer));
            QVERIFY(p.Closed());
        }
        // Three failures lock the address out, the right code included;
        // another address still gets in, and then the seats are full.
        for (int i = 0; i < 2; ++i) {
            Peer p;
            QVERIFY(p.Connect(s.port, "127.0.0.2"));
            p.Say("hello gubra 1 XYZ789 EVA");
            QCOMPARE(p.Next(), QString("refused code"));
        }
        Peer locked;
        QVERIFY(locked.Connect(s.port, "127.0.0.2"));
        locked.Say("hello gubra 1 ABC123 EVA");
        QCOMPARE(locked.Next(), QString("refused locked"));
        Peer in, full;
        QVERIFY(in.Connect(s.port, "127.0.0.7"));
        in.Say("hello gubra 1 ABC123 EVA");
        QVERIFY(in.Next().startsWith("welcome 1 "));
        QVERIFY(full.Connect(s.port, "127.0.0.8"));
        full.Say("hello gubra 1 ABC123 ADAM");
        QCOMPARE(full.Next(), QString("refused full"));
        // Too many that do not greet from one address.
        std::vector<std::unique_ptr<Peer>> quiet;
        for (int i = 0; i < 4; ++i) {
            quiet.push_back(std::make_unique<Peer>());
            QVERIFY(quiet.back()->Connect(s.port, "127.0.0.9"));
        }
        Peer fifth;
        QVERIFY(fifth.Connect(s.port, "127.0.0.9"));
        QCOMPARE(fifth.Next(), QString("refused full"));
        // The joined player plays on through all this.
        QCOMPARE(in.Until("turn 1"), QString("turn 1"));
        in.Say("move 3 2 5 4");
        QCOMPARE(in.Until("move 1"), QString("move 1 3 2 5 4"));
    }

    void cutOffPlayerComesBackAndAWaitingSeatIsTaken() {
        Server s;
        QVERIFY(s.Start({"--board", "square", "--players", "2", "--remote", "1", "--remote", "3"}));
        Peer a;
        auto b = std::make_unique<Peer>();
        QVERIFY(a.Connect(s.port));
        a.Say(("hello gubra 1 " + s.code + " EVA").toUtf8());
        QVERIFY(b->Connect(s.port));
        b->Say(("hello gubra 1 " + s.code + " ADAM").toUtf8());
        QCOMPARE(a.Until("turn 1"), QString("turn 1"));
        a.Say("move 3 2 5 4");
        QCOMPARE(b->Until("turn 3"), QString("turn 3"));
        const QString token = b->Token();
        QVERIFY(!token.isEmpty());
        b->socket.abort(); // as if its program were killed
        b.reset();
        QCOMPARE(a.Until("left 3"), QString("left 3"));

        Peer back;
        QVERIFY(back.Connect(s.port));
        back.Say(("hello gubra 1 " + s.code + " ADAM " + token).toUtf8());
        QVERIFY(back.Next().startsWith("welcome 3 "));
        QCOMPARE(back.Until("ready"), QString("ready"));
        QCOMPARE(EventsOf(back.seen), QStringList{"move 1 3 2 5 4"});
        QCOMPARE(back.Next(), QString("turn 3"));
        back.Say("bye");
        QVERIFY(back.Closed());
        QCOMPARE(a.Until("left 3"), QString("left 3"));

        Peer other;
        QVERIFY(other.Connect(s.port, "127.0.0.10"));
        other.Say(("hello gubra 1 " + s.code + " OTTO").toUtf8());
        QVERIFY(other.Next().startsWith("welcome 3 "));
        QCOMPARE(other.Until("ready"), QString("ready"));
        QCOMPARE(EventsOf(other.seen), QStringList{"move 1 3 2 5 4"});
        QCOMPARE(other.Next(), QString("turn 3"));
        other.Say("move 15 14 13 12");
        QCOMPARE(a.Until("move 3"), QString("move 3 15 14 13 12"));
    }

    void theHostGoesAway() {
        for (const bool kill : {false, true}) {
            Server s;
            QVERIFY(s.Start({"--board", "square", "--players", "2", "--remote", "3"}));
            NetClient client;
            QSignalSpy ready(&client, &NetClient::gameReceived),
                closing(&client, &NetClient::closing), gone(&client, &NetClient::disconnected);
            client.Join("127.0.0.1", s.port, s.code, "eva");
            QVERIFY(ready.wait(WaitMs));
            if (kill)
                s.process.kill();
            else
                s.process.terminate();
            for (int i = 0; i < 100 && gone.isEmpty(); ++i) gone.wait(WaitMs / 100);
            QCOMPARE(gone.count(), 1);
            QCOMPARE(closing.count(), kill ? 0 : 1);
            const int status = s.Finish();
            if (!kill) QCOMPARE(status, 1);
        }
    }

    void badOptionsAndWaitingInVain() {
        QTemporaryDir dir;
        QFile game(dir.filePath("g.gubra"));
        QVERIFY(game.open(QIODevice::WriteOnly));
        game.write("board square\nplayers 2\ncomputer 3 1\n3 2 5 4\n");
        game.close();
        const QString missing = dir.filePath("missing");
        const QStringList cases[] = {
            {"--board", "square", "--players", "2"},
            {"--board", "square", "--players", "2", "--remote", "2"},
            {"--board", "round", "--players", "2", "--remote", "1"},
            {"--board", "square", "--players", "2", "--remote", "1", "--code", "ABC"},
            {"--board", "square", "--players", "2", "--remote", "1", "--level", "1=2"},
            {"--board", "square", "--players", "2", "--remote", "1", "--listen", "nowhere"},
            {"--board", "square", "--players", "2", "--remote", "1", "--port", "70000"},
            {"--remote", "3", "--moves", game.fileName()},
            {"--remote", "1", "--moves", missing},
            {"--board", "square", "--players", "2", "--remote", "1", "--frobnicate", "1"},
            {"--lobby", "--tables", "0"},
            {"--lobby", "--tables", "many"},
            {"--lobby", "--port", "70000"},
            {"--lobby", "--data"},
            {"--lobby", "--tls-cert", missing},
            {"--lobby", "--tls-cert", missing, "--tls-key", missing},
            {"--lobby", "--remote", "1"},
        };
        for (const QStringList& args : cases) {
            QProcess p;
            p.start(QStringLiteral(GUBRA_SERVER), args);
            QVERIFY(p.waitForFinished(WaitMs));
            QCOMPARE(p.exitCode(), 2);
            QVERIFY2(p.readAllStandardError().startsWith("gubra-server: "),
                     qPrintable(args.join(' ')));
        }
        // A server of tables that cannot keep them where it is told fails.
        QProcess kept;
        kept.start(QStringLiteral(GUBRA_SERVER),
                   {"--lobby", "--port", "0", "--data", game.fileName()});
        QVERIFY(kept.waitForFinished(WaitMs));
        QCOMPARE(kept.exitCode(), 1);
        QVERIFY(kept.readAllStandardError().contains(game.fileName().toUtf8()));
        Server s;
        QVERIFY(s.Start({"--remote", "1", "--moves", game.fileName(), "--wait", "1"}));
        QCOMPARE(s.Finish(), 3);
        QCOMPARE(s.transcript, QStringList{"move 1 3 2 5 4"});
    }

    // Thousands of refused greetings, each answered with its line before
    // the close: a socket made later at the address of a closed one is
    // never taken for it.
    void everyRefusalIsALine() {
        Server s;
        QVERIFY(s.Start({"--board", "square", "--players", "2", "--remote", "1"}));
        Peer in;
        QVERIFY(in.Connect(s.port));
        in.Say(("hello gubra 1 " + s.code + " EVA").toUtf8());
        QCOMPARE(in.Until("ready"), QString("ready"));
        constexpr int Refusals = 2000;
        int answered = 0;
        for (int i = 0; i < Refusals; ++i) {
            Peer p;
            if (!p.Connect(s.port, QStringLiteral("127.0.2.%1").arg(1 + i % 200))) continue;
            p.Say("hello gubra 1 WHATEVER12 OTTO");
            answered += p.Next() == "refused full";
        }
        QCOMPARE(answered, Refusals);
        in.Say("bye");
        // Whoever runs the host reads what happened, a line each with the time.
        QCOMPARE(s.Notes().filter(" (full): no seat is free").size(), qsizetype(Refusals));
        QCOMPARE(s.Notes().filter("seat 1 taken by EVA (127.0.0.1)").size(), 1);
        QVERIFY(QDateTime::fromString(s.Notes().first().section(' ', 0, 0), Qt::ISODate).isValid());
    }

    // A player alone moving round a triangle: the host ends the game at
    // 10,000 moves with `ended limit` and exits 0; the saved game holds them
    // all and opens; a rejoin gets the whole game.
    void aGameEndsAtTheLimit() {
        QTemporaryDir dir;
        const QString save = dir.filePath("long.gubra");
        Server s;
        Peer a, b;
        QVERIFY(StartWithTwo(s, a, b, save));
        QCOMPARE(b.Until("ready"), QString("ready"));
        const QString token = b.Token();
        b.socket.abort();
        // Seat 3's player has gone; the moves go on with him back later.
        Peer back;
        long n = 0;
        for (; n < long(MaxNetworkMoves) + 2; ++n) {
            if (n == 1) {
                QVERIFY(back.Connect(s.port, "127.0.0.4"));
                back.Say(("hello gubra 1 " + s.code + " ADAM " + token).toUtf8());
                QCOMPARE(back.Until("welcome"), "welcome 3 " + token);
            }
            if (n % 500 == 0) s.Drain();
            if (!PlayEndless(n % 2 == 0 ? a : back, n)) break;
        }
        QCOMPARE(n, long(MaxNetworkMoves));
        QVERIFY(a.Closed());
        QVERIFY(a.seen.contains("ended limit"));
        QCOMPARE(s.Finish(), 0);
        QCOMPARE(s.transcript.size(), qsizetype(MaxNetworkMoves));
        const std::optional<GameFile> game = OpenedGame(save);
        QVERIFY(game);
        QCOMPARE(game->moves.size(), MaxNetworkMoves);
    }

    // SIGKILL of a saving host at varied moments: the file opens as a saved
    // game with every move the players saw, but possibly the last.
    void aSavingHostKilledAtAnyMoment() {
        std::mt19937 pick(20261218);
        for (int round = 0; round < 5; ++round) {
            QTemporaryDir dir;
            const QString save = dir.filePath("kill.gubra");
            Server s;
            Peer a, b;
            QVERIFY(StartWithTwo(s, a, b, save));
            Peer* seat[2] = {&a, &b};
            const long moves = std::uniform_int_distribution<long>(1, 600)(pick);
            for (long n = 0; n < moves; ++n) QVERIFY(PlayEndless(*seat[n % 2], n));
            // The last move seen by the other side, then the kill.
            const int other = int(moves % 2);
            QVERIFY(seat[other]->Until(other == 0 ? "turn 1" : "turn 3").startsWith("turn"));
            s.process.kill();
            s.Finish();
            const std::optional<GameFile> game = OpenedGame(save);
            QVERIFY(game);
            QVERIFY2(long(game->moves.size()) >= moves - 1, qPrintable(QString::number(moves)));
            QVERIFY(long(game->moves.size()) <= moves);
        }
    }

    // A host that sends more before `ready` than any game holds: the
    // client stops keeping it and leaves.
    void aFakeHostFloodsTheClient() {
        FakeHost fake;
        QVERIFY(fake.Listen());
        NetClient client;
        QSignalSpy tooLarge(&client, &NetClient::gameTooLarge);
        client.Join("127.0.0.1", fake.Port(), "ABCDEFGHJK", "EVA");
        QTRY_COMPARE_WITH_TIMEOUT(fake.peers.size(), 1, WaitMs);
        QTcpSocket* victim = fake.peers.front();
        victim->write("welcome 1 TOKEN\nboard square\nplayers 2\n");
        QByteArray chunk;
        for (int i = 0; i < 1000; ++i) chunk += "move 1 3 2 5 4\n";
        qint64 sent = 0;
        for (int i = 0;
             i < 2000 && tooLarge.isEmpty() && victim->state() == QAbstractSocket::ConnectedState;
             ++i) {
            if (victim->bytesToWrite() < 1024 * 1024) sent += victim->write(chunk);
            QTest::qWait(1);
        }
        QCOMPARE(tooLarge.count(), 1);
        QVERIFY(sent < 64 * 1024 * 1024);
    }

    // A host whose line is far longer than any the protocol has (here a
    // table of the list): the client keeps none of it and ends the
    // connection, whether the line has its end or not.
    void aFakeHostsLongLineEndsTheConnection() {
        for (const bool ended : {true, false}) {
            FakeHost fake;
            fake.answer = [](const QByteArray& line) {
                return line == "hello gubra 3 EVA" ? QByteArray("lobby EVA") : QByteArray();
            };
            QVERIFY(fake.Listen());
            NetClient client;
            QSignalSpy entered(&client, &NetClient::lobbyEntered);
            QSignalSpy listed(&client, &NetClient::tablesListed);
            QSignalSpy broken(&client, &NetClient::protocolError);
            client.EnterLobby("127.0.0.1", fake.Port(), "EVA");
            QTRY_COMPARE_WITH_TIMEOUT(entered.count(), 1, WaitMs);
            QTcpSocket* victim = fake.peers.front();
            client.ListTables();
            victim->write("table " + QByteArray(4000, 'A') + (ended ? "\nlisted\n" : ""));
            QTRY_COMPARE_WITH_TIMEOUT(broken.count(), 1, WaitMs);
            QTRY_VERIFY_WITH_TIMEOUT(victim->state() != QAbstractSocket::ConnectedState, WaitMs);
            QCOMPARE(listed.count(), 0);
        }
    }

    // A host of version 1 only refuses the greetings of versions 3 and 2:
    // the client greets it again at once in each version before, at last as
    // version 1 with the same code, name and token, and tells of no refusal.
    void anOlderHostIsJoinedWithVersionOne() {
        FakeHost fake;
        fake.answer = [](const QByteArray& line) {
            return QByteArray(line.startsWith("hello gubra 2 ") || line.startsWith("hello gubra 3 ")
                                  ? "refused version"
                                  : "welcome 3 TOKEN2");
        };
        QVERIFY(fake.Listen());
        NetClient client;
        QSignalSpy refused(&client, &NetClient::refused);
        QSignalSpy welcomed(&client, &NetClient::welcomed);
        client.JoinWithChat("127.0.0.1", fake.Port(), "abcde-fghjk", "EVA", "TOKEN1");
        QTRY_COMPARE_WITH_TIMEOUT(welcomed.count(), 1, WaitMs);
        QCOMPARE(fake.heard, (QByteArrayList{"hello gubra 3 EVA", "hello gubra 2 EVA",
                                             "hello gubra 1 ABCDEFGHJK EVA TOKEN1"}));
        QCOMPARE(fake.peers.size(), 3);
        QCOMPARE(refused.count(), 0);
        QVERIFY(!client.Chatting());
        QCOMPARE(client.Seat(), 3);
    }

    // Nobody hosts at the address and port: said so, not as a socket error.
    void joiningWhereNobodyHosts() {
        QTcpServer probe;
        QVERIFY(probe.listen(QHostAddress::LocalHost, 0));
        const quint16 port = probe.serverPort();
        probe.close();
        NetClient client;
        QSignalSpy failed(&client, &NetClient::cannotConnect);
        client.Join("127.0.0.1", port, "ABCDEFGHJK", "EVA");
        QVERIFY(failed.wait(WaitMs));
        QCOMPARE(failed.first().first().toInt(), int(NetClient::NobodyListens));
    }
};

QTEST_GUILESS_MAIN(ServerTest)
#include "ServerTest.moc"
