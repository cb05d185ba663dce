// gubra-server --lobby to browsers on loopback: the web client's page and
// nothing else over HTTP, a WebSocket at /ws carrying the lines, and the
// hostile cases: paths outside the client, oversized headers and frames, a
// slow request, a wrong origin, binary frames, a flood of upgrades. Every
// loop is bounded in count and every wait in time.
#include "LinePeer.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QSslSocket>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using gubra::test::Peer;
using gubra::test::WaitMs;

namespace {

using gubra::test::Server;

struct Reply {
    int status = 0;
    QByteArray head, body;
    QByteArray Header(const QByteArray& name) const {
        for (const QByteArray& l : head.split('\n'))
            if (l.toLower().startsWith(name.toLower() + ":"))
                return l.mid(name.size() + 1).trimmed();
        return {};
    }
};

// `tls`: over TLS, trusting the test's own certificate.
QTcpSocket* Open(quint16 port, const QString& from, QObject* parent, bool tls = false) {
    if (tls) {
        auto* s = new QSslSocket(parent);
        s->bind(QHostAddress(from));
        s->setPeerVerifyMode(QSslSocket::VerifyNone);
        s->connectToHostEncrypted("127.0.0.1", port);
        return s->waitForEncrypted(WaitMs) ? s : nullptr;
    }
    auto* s = new QTcpSocket(parent);
    s->bind(QHostAddress(from));
    s->connectToHost(QHostAddress::LocalHost, port);
    if (!s->waitForConnected(WaitMs)) return nullptr;
    return s;
}

// Reads until the server closes (a reply ends the connection) or `ms` pass.
QByteArray ReadToEnd(QTcpSocket& s, int ms = WaitMs) {
    QByteArray all;
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms && s.state() == QAbstractSocket::ConnectedState) {
        s.waitForReadyRead(100);
        all += s.readAll();
    }
    return all + s.readAll();
}

Reply Parse(const QByteArray& bytes) {
    Reply r;
    const qsizetype end = bytes.indexOf("\r\n\r\n");
    r.head = bytes.left(end);
    r.body = end < 0 ? QByteArray() : bytes.mid(end + 4);
    const QList<QByteArray> first = r.head.left(r.head.indexOf('\r')).split(' ');
    r.status = first.size() > 1 ? first[1].toInt() : 0;
    return r;
}

Reply Get(quint16 port, const QByteArray& request, const QString& from = "127.0.0.1",
          bool tls = false) {
    QObject owner;
    QTcpSocket* s = Open(port, from, &owner, tls);
    if (!s) return {};
    s->write(request);
    return Parse(ReadToEnd(*s));
}

QByteArray Request(const QByteArray& target, quint16 port, const QByteArray& more = {}) {
    return "GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1:" + QByteArray::number(port) + "\r\n" +
           more + "\r\n";
}

// A WebSocket client of the protocol's lines, as a browser's would be.
struct Socket {
    QObject owner;
    QTcpSocket* s = nullptr;
    QByteArray in;
    int status = 0;
    // The close frame's code, once one came.
    int closeCode = 0;

    bool Upgrade(quint16 port, const QByteArray& origin, const QString& from = "127.0.0.1",
                 bool tls = false) {
        s = Open(port, from, &owner, tls);
        if (!s) return false;
        s->write(Request("/ws", port,
                         "Connection: Upgrade\r\nUpgrade: websocket\r\nSec-WebSocket-Version: "
                         "13\r\nSec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\n" +
                             (origin.isEmpty() ? QByteArray() : "Origin: " + origin + "\r\n")));
        QElapsedTimer t;
        t.start();
        while (!in.contains("\r\n\r\n") && t.elapsed() < WaitMs &&
               s->state() == QAbstractSocket::ConnectedState) {
            s->waitForReadyRead(100);
            in += s->readAll();
        }
        in += s->readAll();
        const qsizetype end = in.indexOf("\r\n\r\n");
        status = Parse(in).status;
        // Refused before any HTTP (a waiting place): the refusal's line kept.
        if (end >= 0) in = in.mid(end + 4);
        return status == 101;
    }
    void Frame(const QByteArray& data, int opcode = 1) {
        QByteArray f;
        f += char(0x80 | opcode);
        if (data.size() < 126) {
            f += char(0x80 | data.size());
        } else {
            f += char(0x80 | 126);
            f += char(data.size() >> 8);
            f += char(data.size() & 0xff);
        }
        const quint32 mask = QRandomGenerator::global()->generate();
        for (int i = 0; i < 4; ++i) f += char(mask >> (8 * i));
        for (qsizetype i = 0; i < data.size(); ++i)
            f += char(data[i] ^ char(mask >> (8 * (i % 4))));
        s->write(f);
        s->flush();
    }
    void Say(const QByteArray& line) { Frame(line); }
    // The next text message; empty once the server closed or nothing came.
    QByteArray Next(int ms = WaitMs) {
        QElapsedTimer t;
        t.start();
        for (;;) {
            if (in.size() >= 2) {
                const int opcode = in[0] & 0x0f;
                qsizetype length = in[1] & 0x7f, at = 2;
                if (length == 126 && in.size() >= 4) {
                    length = (quint8(in[2]) << 8) | quint8(in[3]);
                    at = 4;
                }
                if (length < 126 && in.size() >= at + length) {
                    const QByteArray data = in.mid(at, length);
                    in.remove(0, at + length);
                    if (opcode == 8) {
                        closeCode = data.size() >= 2 ? (quint8(data[0]) << 8) | quint8(data[1]) : 0;
                        return {};
                    }
                    if (opcode == 1) return data;
                    continue;
                }
            }
            if (t.elapsed() > ms || s->state() != QAbstractSocket::ConnectedState) return {};
            s->waitForReadyRead(100);
            in += s->readAll();
        }
    }
    QByteArray Until(const QByteArray& prefix) {
        for (int i = 0; i < 2000; ++i) {
            const QByteArray l = Next();
            if (l.isEmpty() || l.startsWith(prefix)) return l;
        }
        return {};
    }
};

} // namespace

class WebServerTest : public QObject {
    Q_OBJECT

  private slots:
    void onlyTheClientsFilesAreServed();
    void theLogHoldsRefusalsNotEveryFile();
    void badRequestsCostTheAllowanceNotAGreeting();
    void oversizedAndSlowRequestsAreClosed();
    void upgradesComeOnlyFromAllowedOrigins();
    void aBrowserAndAWindowPlayAtOneTable();
    void framesThatBreakTheRulesCloseTheSocket();
    void aFloodOfUpgradesKeepsTheWaitingPlaces();
    void overTlsHttpsAndWss();
    void aDirectHostWithWeb();
};

void WebServerTest::onlyTheClientsFilesAreServed() {
    Server server;
    QVERIFY(server.Start({"--lobby"}));
    const Reply page = Get(server.port, Request("/", server.port));
    QCOMPARE(page.status, 200);
    QVERIFY(page.Header("Content-Type").startsWith("text/html"));
    QVERIFY(page.Header("Content-Security-Policy").contains("default-src 'self'"));
    QCOMPARE(page.Header("X-Content-Type-Options"), QByteArray("nosniff"));
    QVERIFY(page.body.contains("<html"));
    QCOMPARE(Get(server.port, Request("/index.html?lang=en", server.port)).body, page.body);
    // Paths outside the client, in every spelling, and a browser's own
    // icon: never the page, never a file of the system.
    const QByteArray outside[] = {"/favicon.ico",
                                  "/../etc/passwd",
                                  "/%2e%2e/%2e%2e/etc/passwd",
                                  "/..%2f..%2fetc%2fpasswd",
                                  "/%252e%252e/etc/passwd",
                                  "//etc/passwd",
                                  "/index.html/..",
                                  "/.%2e/index.html",
                                  "/ws",
                                  "/INDEX.HTML",
                                  "*"};
    int address = 10;
    for (const QByteArray& target : outside) {
        // Each from an address of its own, within its allowance.
        const Reply r = Get(server.port, Request(target, server.port),
                            QStringLiteral("127.0.3.%1").arg(address++));
        QVERIFY2(r.status == 404 || r.status == 400, target.constData());
        QVERIFY2(!r.body.contains("<html") && !r.body.contains("root:"), target.constData());
    }
    const Reply post =
        Get(server.port, "POST / HTTP/1.1\r\nHost: x\r\nContent-Length: 0\r\n\r\n", "127.0.3.200");
    QCOMPARE(post.status, 405);
    // HEAD as GET, the headers alone: a body after them would be read as
    // the next answer.
    const struct {
        QByteArray target;
        int status;
    } heads[] = {{"/", 200}, {"/app.js?x=1", 200}, {"/favicon.ico", 404}};
    for (const auto& h : heads) {
        const Reply get = Get(server.port, Request(h.target, server.port), "127.0.3.201");
        QByteArray request = Request(h.target, server.port);
        request.replace(0, 3, "HEAD");
        const Reply head = Get(server.port, request, "127.0.3.202");
        QCOMPARE(head.status, h.status);
        QCOMPARE(head.Header("Content-Type"), get.Header("Content-Type"));
        QCOMPARE(head.Header("Content-Length"), QByteArray::number(get.body.size()));
        QVERIFY(head.Header("Content-Security-Policy").contains("default-src 'self'"));
        QVERIFY2(head.body.isEmpty(), h.target.constData());
    }
}

void WebServerTest::theLogHoldsRefusalsNotEveryFile() {
    Server server;
    QVERIFY(server.Start({"--lobby"}));
    // A page's files, as a browser loads them: nothing in the log.
    for (const QByteArray target : {"/", "/app.js", "/style.css"})
        QCOMPARE(Get(server.port, Request(target, server.port), "127.0.12.1").status, 200);
    // Forty wrong paths from four addresses, within their allowances, a
    // secret in each query: a few noted each second, the rest counted.
    constexpr int Wrong = 40;
    for (int i = 0; i < Wrong; ++i)
        QCOMPARE(Get(server.port, Request("/no/such/file?token=SECRET", server.port),
                     QStringLiteral("127.0.12.%1").arg(10 + i % 4))
                     .status,
                 404);
    QFile file(server.notesDir.filePath("notes.txt"));
    QStringList notes;
    int noted = 0, counted = 0;
    QElapsedTimer t;
    t.start();
    // Bounded: two ticks of the server's at most, each a second.
    while (noted + counted < Wrong && t.elapsed() < WaitMs) {
        QTest::qWait(100);
        QVERIFY(file.open(QIODevice::ReadOnly));
        notes = QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
        file.close();
        noted = counted = 0;
        for (const QString& n : notes) {
            noted += n.contains(" 404: GET /no/such/file");
            const qsizetype more = n.indexOf(" more refused or broken requests");
            if (more > 0) counted += n.left(more).section(' ', -1).toInt();
        }
    }
    QCOMPARE(noted + counted, Wrong);
    QVERIFY(noted <= 2 * 16);
    QVERIFY(counted > 0);
    for (const QString& n : notes) {
        QVERIFY2(!n.contains("SECRET"), qPrintable(n));
        QVERIFY2(!n.contains("127.0.12.1 ") && !n.contains("(127.0.12.1)"), qPrintable(n));
    }
}

void WebServerTest::badRequestsCostTheAllowanceNotAGreeting() {
    Server server;
    QVERIFY(server.Start({"--lobby"}));
    // Far more wrong paths than the failed greetings that lock an address
    // out: answered until the allowance is spent, then refused 429.
    int notFound = 0, tooMany = 0;
    for (int i = 0; i < 25; ++i) {
        const int status =
            Get(server.port, Request("/favicon.ico", server.port), "127.0.4.1").status;
        notFound += status == 404;
        tooMany += status == 429;
    }
    QVERIFY(notFound >= 10);
    QVERIFY(tooMany > 0);
    // Another address is served meanwhile, and the first is not locked out:
    // its line client greets.
    QCOMPARE(Get(server.port, Request("/", server.port), "127.0.4.2").status, 200);
    Peer peer;
    QVERIFY(peer.Connect(server.port, "127.0.4.1"));
    peer.Say("hello gubra 2 eva");
    QCOMPARE(peer.Next(), QString("lobby EVA"));
}

void WebServerTest::oversizedAndSlowRequestsAreClosed() {
    Server server;
    QVERIFY(server.Start({"--lobby"}));
    // Headers beyond the limit: refused, never the page.
    const Reply big =
        Get(server.port, Request("/", server.port, "X-Big: " + QByteArray(10'000, 'a') + "\r\n"),
            "127.0.5.1");
    QVERIFY(big.status != 200);
    QVERIFY(!big.body.contains("<html"));
    const Reply longLine =
        Get(server.port, Request("/" + QByteArray(9000, 'a'), server.port), "127.0.5.2");
    QVERIFY(longLine.status != 200);
    // A request that never ends is closed at its deadline (10 s), while a
    // newcomer is served.
    QObject owner;
    QTcpSocket* slow = Open(server.port, "127.0.5.3", &owner);
    QVERIFY(slow);
    slow->write("GET / HTTP/1.1\r\nHost: 127.0.0.1\r\n");
    QCOMPARE(Get(server.port, Request("/", server.port), "127.0.5.4").status, 200);
    QElapsedTimer t;
    t.start();
    const QByteArray said = ReadToEnd(*slow, 20'000);
    QVERIFY(slow->state() != QAbstractSocket::ConnectedState);
    QVERIFY(!said.contains("<html"));
    QVERIFY(t.elapsed() > 5'000);
}

void WebServerTest::upgradesComeOnlyFromAllowedOrigins() {
    Server server;
    QVERIFY(server.Start({"--lobby", "--web-origin", "https://play.example:8443"}));
    const QByteArray own = "http://127.0.0.1:" + QByteArray::number(server.port);
    struct Case {
        QByteArray origin;
        bool allowed;
    };
    const Case cases[] = {
        {own, true},
        {"HTTP://127.0.0.1:" + QByteArray::number(server.port), true},
        {"https://play.example:8443", true},
        {"", true}, // no browser
        {"http://evil.example", false},
        {"https://127.0.0.1:" + QByteArray::number(server.port), false}, // the wrong scheme
        {"http://127.0.0.1:1", false},
        {"https://play.example", false},
        {"null", false},
    };
    int address = 1;
    for (const Case& c : cases) {
        Socket ws;
        const bool upgraded =
            ws.Upgrade(server.port, c.origin, QStringLiteral("127.0.6.%1").arg(address++));
        QVERIFY2(upgraded == c.allowed, c.origin.constData());
        if (!upgraded) {
            QCOMPARE(ws.status, 403);
            continue;
        }
        ws.Say("hello gubra 2 eva");
        QCOMPARE(ws.Next(), QByteArray("lobby EVA"));
    }
    // The origins it takes are the other servers of its lobby: its page
    // may connect to their sockets, and to no other.
    const QByteArray policy =
        Get(server.port, Request("/", server.port), "127.0.6.99").Header("Content-Security-Policy");
    QVERIFY2(policy.contains("connect-src 'self' wss://play.example:8443;"), policy.constData());
    QVERIFY2(policy.contains("script-src 'self';"), policy.constData());
}

void WebServerTest::aBrowserAndAWindowPlayAtOneTable() {
    Server server;
    QVERIFY(server.Start({"--lobby"}));
    Socket browser;
    QVERIFY(browser.Upgrade(server.port, "http://127.0.0.1:" + QByteArray::number(server.port)));
    browser.Say("hello gubra 3 eva");
    QCOMPARE(browser.Next(), QByteArray("lobby EVA"));
    browser.Say("open square 2 public");
    const QByteArray opened = browser.Until("opened ");
    QVERIFY(opened.startsWith("opened "));
    QCOMPARE(browser.Until("ready"), QByteArray("ready"));
    // The list comes a message a line.
    Socket lister;
    QVERIFY(lister.Upgrade(server.port, {}, "127.0.7.2"));
    lister.Say("hello gubra 2 lis");
    lister.Next();
    lister.Say("list");
    QVERIFY(lister.Next().startsWith("table " + opened.mid(7) + " square 2 1 0"));
    QCOMPARE(lister.Next(), QByteArray("listed"));

    Peer window;
    QVERIFY(window.Connect(server.port, "127.0.7.1"));
    window.Say("hello gubra 2 adam");
    window.Say("join " + opened.mid(7));
    QCOMPARE(window.Until("ready"), QString("ready"));
    QCOMPARE(browser.Until("turn 1"), QByteArray("turn 1"));
    for (long n = 0; n < 6; ++n) {
        const QByteArray move = gubra::test::NthEndlessMove(n);
        const QByteArray told = (n % 2 == 0 ? "move 1 " : "move 3 ") + move;
        if (n % 2 == 0)
            browser.Say("move " + move);
        else
            window.Say("move " + move);
        QCOMPARE(window.Until("move "), QString(told));
        QCOMPARE(browser.Until("move "), told);
    }
    browser.Say("say ahoj");
    QCOMPARE(window.Until("said "), QString("said 1 ahoj"));
}

void WebServerTest::framesThatBreakTheRulesCloseTheSocket() {
    Server server;
    QVERIFY(server.Start({"--lobby"}));
    struct Case {
        const char* what;
        QByteArray data;
        int opcode;
        int closeCode; // 0: the session's own refusal
    };
    const Case cases[] = {
        {"a binary frame", "hello gubra 2 eva", 2, 1003},
        {"two lines in one message", "hello gubra 2 eva\nlist", 1, 1008},
        {"a frame over the message limit", QByteArray(5000, 'a'), 1, 1009},
        {"a line over 200 bytes", "hello gubra 2 " + QByteArray(300, 'a'), 1, 0},
    };
    int address = 1;
    for (const Case& c : cases) {
        Socket ws;
        QVERIFY(ws.Upgrade(server.port, {}, QStringLiteral("127.0.8.%1").arg(address++)));
        ws.Frame(c.data, c.opcode);
        QByteArray said;
        for (int i = 0; i < 10; ++i) {
            const QByteArray l = ws.Next();
            if (l.isEmpty()) break;
            said += l + '\n';
        }
        if (c.closeCode != 0)
            QVERIFY2(ws.closeCode == c.closeCode, c.what);
        else
            QVERIFY2(said.startsWith("refused greeting"), c.what);
        QVERIFY2(!said.contains("lobby"), c.what);
    }
    // The server serves the next one as ever.
    Socket ws;
    QVERIFY(ws.Upgrade(server.port, {}, "127.0.8.100"));
    ws.Say("hello gubra 2 eva");
    QCOMPARE(ws.Next(), QByteArray("lobby EVA"));
}

void WebServerTest::aFloodOfUpgradesKeepsTheWaitingPlaces() {
    Server server;
    QVERIFY(server.Start({"--lobby"}));
    // Twenty upgrades from one address that never greet: a connection holds
    // a waiting place from its first byte to its greeting, over a WebSocket
    // as over TCP, so the address holds 4 at most and the rest are refused
    // as they arrive (or, beyond its allowance of requests, before the
    // upgrade).
    std::vector<std::unique_ptr<Socket>> flood;
    int upgraded = 0, refused = 0;
    for (int i = 0; i < 20; ++i) {
        flood.push_back(std::make_unique<Socket>());
        Socket& ws = *flood.back();
        upgraded += ws.Upgrade(server.port, {}, "127.0.9.1");
        refused += ws.status == 429 || (ws.status == 0 && ws.in.startsWith("refused full"));
    }
    QCOMPARE(upgraded, 4);
    QCOMPARE(refused, 16);
    // Another address is let in and greets, over a WebSocket and over TCP.
    Socket newcomer;
    QVERIFY(newcomer.Upgrade(server.port, {}, "127.0.9.2"));
    newcomer.Say("hello gubra 2 eva");
    QCOMPARE(newcomer.Next(), QByteArray("lobby EVA"));
    Peer peer;
    QVERIFY(peer.Connect(server.port, "127.0.9.3"));
    peer.Say("hello gubra 2 adam");
    QCOMPARE(peer.Next(), QString("lobby ADAM"));
}

void WebServerTest::overTlsHttpsAndWss() {
    QTemporaryDir dir;
    const QString cert = dir.filePath("cert.pem"), key = dir.filePath("key.pem");
    QProcess openssl;
    openssl.start("openssl",
                  {"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1",
                   "-nodes", "-keyout", key, "-out", cert, "-days", "2", "-subj", "/CN=localhost"});
    QVERIFY(openssl.waitForFinished(WaitMs));
    QCOMPARE(openssl.exitCode(), 0);
    Server server;
    QVERIFY(server.Start({"--lobby", "--tls-cert", cert, "--tls-key", key}));
    const Reply page = Get(server.port, Request("/", server.port), "127.0.10.1", true);
    QCOMPARE(page.status, 200);
    QVERIFY(page.body.contains("<html"));
    // The page's own origin is https's; http's is another.
    Socket plain;
    QVERIFY(!plain.Upgrade(server.port, "http://127.0.0.1:" + QByteArray::number(server.port),
                           "127.0.10.2", true));
    QCOMPARE(plain.status, 403);
    Socket ws;
    QVERIFY(ws.Upgrade(server.port, "https://127.0.0.1:" + QByteArray::number(server.port),
                       "127.0.10.3", true));
    ws.Say("hello gubra 2 eva");
    QCOMPARE(ws.Next(), QByteArray("lobby EVA"));
    // Plain HTTP to a TLS server gets nothing.
    QVERIFY(Get(server.port, Request("/", server.port), "127.0.10.4").body.isEmpty());
}

void WebServerTest::aDirectHostWithWeb() {
    // Wrong origins and an origin without --web are refused, status 2.
    const QStringList wrong[] = {
        {"--lobby", "--web-origin", "ftp://play.example"},
        {"--lobby", "--web-origin", "https://play.example/path"},
        {"--lobby", "--web-origin", ""},
        {"--lobby", "--web-origin"},
        {"--board", "square", "--players", "2", "--remote", "1", "--web-origin",
         "https://play.example"},
    };
    for (const QStringList& args : wrong) {
        QProcess p;
        p.start(GUBRA_SERVER, args);
        QVERIFY(p.waitForFinished(WaitMs));
        QCOMPARE(p.exitCode(), 2);
        QVERIFY(p.readAllStandardError().contains("--web-origin"));
    }

    // Without --web a request is a malformed greeting like any other line.
    Server plain;
    QVERIFY(plain.Start({"--board", "square", "--players", "2", "--remote", "1"}));
    QObject owner;
    QTcpSocket* s = Open(plain.port, "127.0.11.1", &owner);
    QVERIFY(s);
    s->write(Request("/", plain.port));
    QVERIFY(ReadToEnd(*s).startsWith("refused greeting"));

    Server server;
    QVERIFY(server.Start({"--board", "square", "--players", "2", "--remote", "1", "--web"}));
    QCOMPARE(Get(server.port, Request("/", server.port), "127.0.11.2").status, 200);
    Socket ws;
    QVERIFY(ws.Upgrade(server.port, "http://127.0.0.1:" + QByteArray::number(server.port),
                       "127.0.11.3"));
    ws.Say("hello gubra 1 " + server.code.toUtf8() + " eva");
    QVERIFY(ws.Next().startsWith("welcome 1 "));
    QCOMPARE(ws.Until("turn 1"), QByteArray("turn 1"));
    ws.Say(QByteArray("move ") + gubra::test::NthEndlessMove(0));
    QCOMPARE(ws.Until("move 1 "), QByteArray("move 1 ") + gubra::test::NthEndlessMove(0));
}

QTEST_GUILESS_MAIN(WebServerTest)
#include "WebServerTest.moc"
