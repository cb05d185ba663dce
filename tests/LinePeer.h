// The real gubra-server and players of its game that speak raw lines over
// blocking sockets, each from a loopback address of its own: for the tests
// and the benchmarks. Every wait is bounded.
#pragma once

#include <QCoreApplication>
#include <QFile>
#include <QHostAddress>
#include <QProcess>
#include <QStringList>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>

#include <functional>

namespace gubra::test {

// Long enough for a busy machine; nothing waits for them unless broken.
constexpr int WaitMs = 30'000;
constexpr int MaxLines = 20000;

struct Peer {
    QTcpSocket socket;
    QStringList seen; // every line received

    bool Connect(quint16 port, const QString& from = "127.0.0.1") {
        socket.bind(QHostAddress(from));
        socket.connectToHost(QHostAddress::LocalHost, port);
        if (!socket.waitForConnected(WaitMs)) return false;
        socket.setSocketOption(QAbstractSocket::LowDelayOption, 1);
        return true;
    }
    void Say(const QByteArray& line) {
        socket.write(line + '\n');
        socket.waitForBytesWritten(WaitMs);
    }
    // The next line; empty when the host closed or nothing came in time.
    QString Next() {
        for (int i = 0; i < 100 && !socket.canReadLine(); ++i)
            if (!socket.waitForReadyRead(WaitMs / 100) &&
                socket.state() != QAbstractSocket::ConnectedState)
                break;
        if (!socket.canReadLine()) return {};
        const QString l = QString::fromUtf8(socket.readLine()).chopped(1);
        seen << l;
        return l;
    }
    // Reads up to the first line starting with `prefix` and returns it.
    QString Until(const QString& prefix) {
        for (int i = 0; i < MaxLines; ++i) {
            const QString l = Next();
            if (l.isEmpty() || l.startsWith(prefix)) return l;
        }
        return {};
    }
    // The same while this process's own event loop runs, for a window (or
    // a host) in this process.
    QString UntilPumping(const QString& prefix) {
        for (int i = 0; i < 3000; ++i) {
            while (socket.canReadLine()) {
                const QString l = QString::fromUtf8(socket.readLine()).chopped(1);
                seen << l;
                if (l.startsWith(prefix)) return l;
            }
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            socket.waitForReadyRead(5);
        }
        return {};
    }
    bool Closed() {
        for (int i = 0; i < MaxLines && socket.state() == QAbstractSocket::ConnectedState; ++i)
            if (!socket.waitForReadyRead(WaitMs / 100)) {
                if (socket.state() != QAbstractSocket::ConnectedState) break;
            } else {
                while (socket.canReadLine())
                    seen << QString::fromUtf8(socket.readLine()).chopped(1);
            }
        while (socket.canReadLine()) seen << QString::fromUtf8(socket.readLine()).chopped(1);
        return socket.state() != QAbstractSocket::ConnectedState;
    }
    QString Token() const {
        for (const QString& l : seen)
            if (l.startsWith("welcome ")) return l.section(' ', 2);
        return {};
    }
};

// The real host, on 127.0.0.1 at a port the system chose. Its notes go to
// a file: a pipe nobody reads would fill and stop it.
struct ServerProcess {
    QProcess process;
    quint16 port = 0;
    QString code;
    // A server speaking TLS prints its certificate's SHA-256.
    QString pin;
    QStringList transcript;
    QTemporaryDir notesDir;

    bool Start(const QString& program, QStringList args) {
        // A port of the caller's (a server started again where it was), or
        // one the system chooses.
        if (!args.contains("--port"))
            args << "--port"
                 << "0";
        args << "--listen"
             << "127.0.0.1";
        process.setStandardErrorFile(notesDir.filePath("notes.txt"));
        process.start(program, args);
        if (!process.waitForStarted(WaitMs)) return false;
        // A server of tables has no code of its own.
        const bool lobby = args.contains("--lobby");
        const QString listening = Line(), codeLine = lobby ? QString() : Line();
        if (!listening.startsWith("listening ") || (!lobby && !codeLine.startsWith("code ")))
            return false;
        port = quint16(listening.mid(10).toUInt());
        code = codeLine.mid(5);
        if (args.contains("--tls-cert")) {
            const QString pinLine = Line();
            if (!pinLine.startsWith("pin ")) return false;
            pin = pinLine.mid(4);
        }
        return port != 0;
    }
    QString Line() {
        for (int i = 0; i < 100 && !process.canReadLine(); ++i)
            if (!process.waitForReadyRead(WaitMs / 100)) {
                if (process.state() != QProcess::Running) break;
            }
        return QString::fromUtf8(process.readLine()).trimmed();
    }
    // Takes in what the host has written, so that a long transcript never
    // fills the pipe and stops it; waits up to `quietMs` for more each time.
    void Drain(int quietMs = 0) {
        for (int i = 0; i < 100'000 && process.waitForReadyRead(quietMs); ++i) {
        }
    }
    // What the host has told whoever runs it so far.
    QStringList Notes() const {
        QFile f(notesDir.filePath("notes.txt"));
        if (!f.open(QIODevice::ReadOnly)) return {};
        return QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts);
    }
    // Exit status once it has ended; the rest of its output read.
    int Finish() {
        if (process.state() != QProcess::NotRunning && !process.waitForFinished(WaitMs)) return -1;
        for (const QByteArray& l : process.readAllStandardOutput().split('\n'))
            if (!l.isEmpty()) transcript << QString::fromUtf8(l);
        return process.exitCode();
    }
    ~ServerProcess() {
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished(WaitMs);
        }
    }
};

// A host of the test's own making on 127.0.0.1, broken or hostile as the
// test needs: it keeps every connection it takes in `peers`; with `answer`
// set it reads each line a peer sends into `heard` and writes back what
// `answer` makes of it (nothing for an empty answer).
struct FakeHost {
    QTcpServer server;
    QList<QTcpSocket*> peers;
    QByteArrayList heard;
    std::function<QByteArray(const QByteArray&)> answer;

    bool Listen() {
        if (!server.listen(QHostAddress::LocalHost, 0)) return false;
        QObject::connect(&server, &QTcpServer::newConnection, &server, [this] {
            QTcpSocket* peer = server.nextPendingConnection();
            peers << peer;
            if (!answer) return;
            QObject::connect(peer, &QTcpSocket::readyRead, peer, [this, peer] {
                while (peer->canReadLine()) {
                    heard << peer->readLine().trimmed();
                    const QByteArray reply = answer(heard.back());
                    if (!reply.isEmpty()) peer->write(reply + '\n');
                }
            });
        });
        return true;
    }
    quint16 Port() const { return server.serverPort(); }
};

// A square/2 game that never ends, for runs of any length: each side's
// opening, then one piece round a triangle, never a move that reverses the
// one before. The n-th move (from 0) of `side` (0 or 1).
inline const char* EndlessMove(int side, long n) {
    static const char* const opening[2] = {"3 2 5 4", "15 14 13 12"};
    static const char* const round[2][3] = {{"5 4 6 4", "6 4 6 5", "6 5 5 4"},
                                            {"13 12 12 12", "12 12 12 11", "12 11 13 12"}};
    return n == 0 ? opening[side] : round[side][(n - 1) % 3];
}

// The endless game's n-th move of both sides together (from 0), the sides
// in turn.
inline const char* NthEndlessMove(long n) {
    return EndlessMove(int(n % 2), n / 2);
}

// A table of two at `s`: `a` opens it from 127.0.0.1, `b` joins from
// 127.0.0.2; the code as printed.
inline QByteArray TableOfTwo(ServerProcess& s, Peer& a, Peer& b, const QString& from = "127.0.0.1",
                             const QString& other = "127.0.0.2") {
    if (!a.Connect(s.port, from)) return {};
    a.Say("hello gubra 2 eva");
    a.Say("open square 2");
    const QString opened = a.Until("opened ");
    if (!opened.startsWith("opened ") || a.Until("ready") != "ready") return {};
    const QByteArray code = opened.mid(7).toUtf8();
    if (!b.Connect(s.port, other)) return {};
    b.Say("hello gubra 2 adam");
    b.Say("join " + code);
    if (b.Until("ready") != "ready") return {};
    return code;
}

#ifdef GUBRA_SERVER
// The gubra-server built with the test.
struct Server : ServerProcess {
    bool Start(const QStringList& args) { return ServerProcess::Start(GUBRA_SERVER, args); }
};
#endif

} // namespace gubra::test
