/*
 * Owns the sockets and turns their signals into calls on one `Connections` decider, whose answers
 * come back through `Send` and `Close`. A connection lives in `sockets_` from `Accept` until it
 * goes or is closed; a closed one moves to `closing_` while its last bytes leave. The decider may
 * close a connection inside any call made to it, so the code here looks the number up again after
 * each such call. `Serve` has to come before the first tick or connection, since `decider_` is
 * used unchecked.
 */
#include "LineServer.h"

#include <QCryptographicHash>
#include <QFile>
#include <QSslKey>
#include <QSslSocket>

namespace gubra::net {

namespace {

// What a closing connection may take to send its last lines.
constexpr int LingerMs = 5000;

} // namespace

LineServer::LineServer(QObject* parent) : QObject(parent) {
    clock_.start();
    connect(&server_, &QTcpServer::newConnection, this, &LineServer::Accept);
    tick_.setInterval(1000);
    connect(&tick_, &QTimer::timeout, this, [this] {
        decider_->Tick();
        // A peer that reads nothing sends no news: looked for once a second
        // (telling may close sockets, so they are listed first).
        std::vector<std::pair<ConnectionId, std::size_t>> backlog;
        for (const auto& [id, s] : sockets_)
            if (std::size_t(s->bytesToWrite()) > MaxUnreadOutput)
                backlog.emplace_back(id, std::size_t(s->bytesToWrite()));
        for (const auto& [id, bytes] : backlog) decider_->Unsent(id, bytes);
        Ticked();
        Settle();
    });
    tick_.start();
}

// The sockets are children of this object and are deleted after its members are gone. Cut off
// first, their last `disconnected` cannot reach `Gone` then.
LineServer::~LineServer() {
    for (auto& [id, s] : sockets_) s->disconnect(this);
    for (auto& [id, s] : closing_) s->disconnect(this);
}

// `server_.tls` is set only once everything has loaded, so a failure leaves the listener as it
// was. Sockets accepted before the call are not changed.
bool LineServer::UseTls(const QString& certificateFile, const QString& keyFile, QString* error) {
    auto fail = [&](const QString& why) {
        if (error) *error = why;
        return false;
    };
    if (!QSslSocket::supportsSsl()) return fail(QStringLiteral("this system has no TLS library"));
    QFile certificateText(certificateFile), keyText(keyFile);
    if (!certificateText.open(QIODevice::ReadOnly))
        return fail(certificateFile + QStringLiteral(": ") + certificateText.errorString());
    if (!keyText.open(QIODevice::ReadOnly))
        return fail(keyFile + QStringLiteral(": ") + keyText.errorString());
    // Reads at most 1 MiB. The server's own certificate has to be the first in the file, as `Pin`
    // takes its digest from it.
    const QList<QSslCertificate> chain =
        QSslCertificate::fromData(certificateText.read(1024 * 1024), QSsl::Pem);
    if (chain.isEmpty() || chain.front().isNull())
        return fail(certificateFile + QStringLiteral(": no PEM certificate"));
    const QByteArray keyBytes = keyText.read(1024 * 1024);
    QSslKey key;
    // QSslKey has to be told the algorithm, so each is tried until one reads the key.
    for (QSsl::KeyAlgorithm algorithm : {QSsl::Rsa, QSsl::Ec, QSsl::Dsa})
        if (key.isNull()) key = QSslKey(keyBytes, algorithm, QSsl::Pem);
    if (key.isNull()) return fail(keyFile + QStringLiteral(": no PEM private key"));
    QSslConfiguration config = QSslConfiguration::defaultConfiguration();
    config.setLocalCertificateChain(chain);
    config.setPrivateKey(key);
    // Clients are not asked for a certificate of their own.
    config.setPeerVerifyMode(QSslSocket::VerifyNone);
    server_.tls = config;
    return true;
}

QByteArray LineServer::Pin() const {
    if (!server_.tls) return {};
    return server_.tls->localCertificate().digest(QCryptographicHash::Sha256).toHex();
}

// Without `addPendingConnection` the socket would never come out of `nextPendingConnection`. The
// handshake only starts here and goes on in the event loop.
void LineServer::Listener::incomingConnection(qintptr descriptor) {
    if (!tls) return QTcpServer::incomingConnection(descriptor);
    auto* socket = new QSslSocket(this);
    if (!socket->setSocketDescriptor(descriptor)) {
        delete socket;
        return;
    }
    socket->setSslConfiguration(*tls);
    socket->startServerEncryption();
    addPendingConnection(socket);
}

bool LineServer::Listen(const QHostAddress& address, quint16 port, QString* error) {
    // Bad peers cost a socket each until refused; they are refused quickly,
    // the backlog only smooths bursts.
    server_.setMaxPendingConnections(64);
    if (server_.listen(address, port)) return true;
    if (error) *error = server_.errorString();
    return false;
}

void LineServer::StopListening() {
    server_.close();
    tick_.stop();
}

// One `newConnection` can stand for several waiting sockets, hence the loop. The socket is entered
// in `sockets_` before `Opened`, which may already send to it or close it.
void LineServer::Accept() {
    while (QTcpSocket* s = server_.nextPendingConnection()) {
        const ConnectionId id = next_++;
        s->setParent(this);
        s->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        sockets_[id] = s;
        connect(s, &QTcpSocket::readyRead, this, [this, id] { Read(id); });
        connect(s, &QTcpSocket::disconnected, this, [this, id] { Gone(id); });
        connect(s, &QTcpSocket::bytesWritten, this, [this, id, s] {
            if (sockets_.count(id)) decider_->Unsent(id, std::size_t(s->bytesToWrite()));
            Settle();
        });
        decider_->Opened(id, s->peerAddress().toString().toStdString());
        // Bytes that came before `readyRead` was connected have given their signal already and
        // would otherwise lie unread.
        if (sockets_.count(id) && s->bytesAvailable() > 0) Read(id);
        Settle();
    }
}

void LineServer::Read(ConnectionId id) {
    // At most 64 reads of 4096 bytes, 256 KiB, before other connections get a turn.
    for (int chunks = 0; chunks < 64; ++chunks) {
        const auto it = sockets_.find(id);
        if (it == sockets_.end() || it->second->bytesAvailable() <= 0) break;
        const QByteArray bytes = it->second->read(4096);
        decider_->Received(id, std::string_view(bytes.constData(), std::size_t(bytes.size())));
    }
    // Whatever is left comes with the next readyRead, or now if none will.
    const auto it = sockets_.find(id);
    if (it != sockets_.end() && it->second->bytesAvailable() > 0)
        QTimer::singleShot(0, this, [this, id] { Read(id); });
    Settle();
}

void LineServer::Gone(ConnectionId id) {
    const auto it = sockets_.find(id);
    if (it == sockets_.end()) return;
    QTcpSocket* s = it->second;
    sockets_.erase(it);
    s->deleteLater();
    decider_->Closed(id);
    Settle();
}

void LineServer::Send(ConnectionId id, std::string_view line) {
    const auto it = sockets_.find(id);
    if (it == sockets_.end()) return;
    QByteArray bytes(line.data(), qsizetype(line.size()));
    bytes += '\n';
    it->second->write(bytes);
}

// Leaves `sockets_` at once, so nothing more is read and no `Closed` follows. `done` can be called
// by the disconnect and again by the timer; the lookup in `closing_` makes the second call do
// nothing.
void LineServer::Close(ConnectionId id) {
    const auto it = sockets_.find(id);
    if (it == sockets_.end()) return;
    QTcpSocket* s = it->second;
    sockets_.erase(it);
    s->disconnect(this);
    closing_[id] = s;
    auto done = [this, id] {
        const auto c = closing_.find(id);
        if (c == closing_.end()) return;
        QTcpSocket* socket = c->second;
        closing_.erase(c);
        socket->disconnect(this);
        socket->abort();
        socket->deleteLater();
    };
    connect(s, &QTcpSocket::disconnected, this, done);
    // A peer that never reads would keep the socket for ever.
    QTimer::singleShot(LingerMs, this, done);
    // With too much unread already there is no point in lingering: the socket is aborted and its
    // output lost. Otherwise `disconnectFromHost` writes what is pending first.
    if (s->bytesToWrite() > qint64(MaxUnreadOutput))
        done();
    else
        s->disconnectFromHost();
}

} // namespace gubra::net
