#include "LineServer.h"

#include <QCryptographicHash>
#include <QFile>
#include <QSslKey>
#include <QSslSocket>

#include <QDir>

#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

namespace gubra::net {

namespace {

// What a closing connection may take to send its last lines.
constexpr Millis LingerMs = 5000;
constexpr Millis TickMs = 1000;
// The addresses whose refusals at the door are noted each by name in a
// second; the rest are counted together, so a storm from many addresses
// cannot grow the notes or the memory.
constexpr std::size_t DoorNotesPerSecond = 64;
// Files kept free below the open-file limit: for the data files, a
// rewrite's temporary file, and a refusal's own accepted socket.
constexpr std::size_t FileReserve = 64;

} // namespace

LineServer::LineServer(QObject* parent) : QObject(parent) {
    clock_.start();
    server_.owner = this;
    connect(&server_, &QTcpServer::newConnection, this, &LineServer::Accept);
    linger_.setInterval(250);
    connect(&linger_, &QTimer::timeout, this, [this] { Reap(false); });
    tick_.setInterval(int(TickMs));
    connect(&tick_, &QTimer::timeout, this, [this] {
        Now(); // a stop is left out before anybody's time is looked at
        decider_->Tick();
        // A peer that reads nothing sends no news: looked for once a second
        // (telling may close sockets, so they are listed first).
        std::vector<std::pair<ConnectionId, std::size_t>> backlog;
        for (const auto& [id, s] : sockets_)
            if (std::size_t(s->bytesToWrite()) > MaxUnreadOutput)
                backlog.emplace_back(id, std::size_t(s->bytesToWrite()));
        for (const auto& [id, bytes] : backlog) decider_->Unsent(id, bytes);
        NoteDoorRefusals();
        Ticked();
        Settle();
    });
    tick_.start();
}

Millis LineServer::Now() const {
    const Millis raw = clock_.elapsed();
    // The loop wakes at least once a tick: a gap longer than a ping's is
    // time the process did not run, and counts as one tick.
    if (raw - lastRaw_ > PingInterval) stopped_ += raw - lastRaw_ - TickMs;
    lastRaw_ = raw;
    return raw - stopped_;
}

LineServer::~LineServer() {
    for (auto& [id, s] : sockets_) s->disconnect(this);
    for (auto& [id, c] : closing_) c.socket->disconnect(this);
}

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
    const QList<QSslCertificate> chain =
        QSslCertificate::fromData(certificateText.read(1024 * 1024), QSsl::Pem);
    if (chain.isEmpty() || chain.front().isNull())
        return fail(certificateFile + QStringLiteral(": no PEM certificate"));
    const QByteArray keyBytes = keyText.read(1024 * 1024);
    QSslKey key;
    for (QSsl::KeyAlgorithm algorithm : {QSsl::Rsa, QSsl::Ec, QSsl::Dsa})
        if (key.isNull()) key = QSslKey(keyBytes, algorithm, QSsl::Pem);
    if (key.isNull()) return fail(keyFile + QStringLiteral(": no PEM private key"));
    QSslConfiguration config = QSslConfiguration::defaultConfiguration();
    config.setLocalCertificateChain(chain);
    config.setPrivateKey(key);
    config.setPeerVerifyMode(QSslSocket::VerifyNone);
    server_.tls = config;
    return true;
}

QByteArray LineServer::Pin() const {
    if (!server_.tls) return {};
    return server_.tls->localCertificate().digest(QCryptographicHash::Sha256).toHex();
}

void LineServer::Listener::incomingConnection(qintptr descriptor) {
    if (owner->RefusedAtDoor(descriptor)) return;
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

bool LineServer::RefusedAtDoor(qintptr descriptor) {
    sockaddr_storage peer{};
    socklen_t size = sizeof peer;
    if (getpeername(int(descriptor), reinterpret_cast<sockaddr*>(&peer), &size) != 0) return false;
    const QString address = QHostAddress(reinterpret_cast<sockaddr*>(&peer)).toString();
    const std::string text = address.toStdString();
    std::string_view reason = decider_->DoorRefusal(text);
    if (reason.empty() && fileLimit_ > 0 &&
        filesAtStart_ + sockets_.size() + closing_.size() + FilesHeld() + FileReserve >= fileLimit_)
        reason = Reason::Full;
    if (reason.empty()) return false;
    // What the peer sent already is read first, so that the close is a
    // plain one and the refusal reaches it; a fresh socket takes a line
    // this short whole. Before a TLS handshake there is no way to say it:
    // such a peer is only closed.
    char discard[4096];
    for (int i = 0; i < 4 && recv(int(descriptor), discard, sizeof discard, MSG_DONTWAIT) > 0;
         ++i) {
    }
    if (!server_.tls) {
        const std::string line = "refused " + std::string(reason) + '\n';
        [[maybe_unused]] const auto sent =
            send(int(descriptor), line.data(), line.size(), MSG_DONTWAIT | MSG_NOSIGNAL);
    }
    close(int(descriptor));
    const auto key = std::make_pair(text, std::string(reason));
    if (doorRefused_.size() < DoorNotesPerSecond || doorRefused_.count(key))
        ++doorRefused_[key];
    else
        ++doorRefusedElsewhere_;
    return true;
}

void LineServer::NoteDoorRefusals() {
    for (const auto& [key, count] : doorRefused_) {
        std::string note = "refused " + key.first + " (" + key.second + ")";
        if (count > 1) note += " " + std::to_string(count) + " times in the last second";
        Note(note);
    }
    if (doorRefusedElsewhere_ > 0)
        Note("refused " + std::to_string(doorRefusedElsewhere_) +
             " more connections from other addresses in the last second");
    doorRefused_.clear();
    doorRefusedElsewhere_ = 0;
}

bool LineServer::Listen(const QHostAddress& address, quint16 port, QString* error) {
    // Bad peers cost a socket each until refused; they are refused quickly,
    // the backlog only smooths bursts. The system's queue is long enough
    // that a storm of refused connections leaves room for a newcomer.
    server_.setMaxPendingConnections(64);
    server_.setListenBacklogSize(1024);
    rlimit files{};
    if (getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur != RLIM_INFINITY)
        fileLimit_ = std::size_t(files.rlim_cur);
    filesAtStart_ = std::size_t(QDir(QStringLiteral("/proc/self/fd"))
                                    .entryList(QDir::AllEntries | QDir::NoDotAndDotDot)
                                    .size());
    if (server_.listen(address, port)) return true;
    if (error) *error = server_.errorString();
    return false;
}

void LineServer::StopListening() {
    server_.close();
    tick_.stop();
    NoteDoorRefusals();
}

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
        if (sockets_.count(id) && s->bytesAvailable() > 0) Read(id);
        Settle();
    }
}

void LineServer::Read(ConnectionId id) {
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

void LineServer::Close(ConnectionId id) {
    const auto it = sockets_.find(id);
    if (it == sockets_.end()) return;
    QTcpSocket* s = it->second;
    sockets_.erase(it);
    s->disconnect(this);
    closing_[id] = {s, Now() + LingerMs};
    if (!linger_.isActive()) linger_.start();
    // Gone with the socket: nothing outlives the connection.
    connect(s, &QTcpSocket::disconnected, this, [this, id] {
        const auto c = closing_.find(id);
        if (c == closing_.end()) return;
        QTcpSocket* socket = c->second.socket;
        closing_.erase(c);
        socket->disconnect(this);
        socket->deleteLater();
    });
    // A peer that never reads would keep the socket for ever.
    if (s->bytesToWrite() > qint64(MaxUnreadOutput))
        closing_[id].until = Now();
    else
        s->disconnectFromHost();
    if (closing_.count(id) && closing_[id].until <= Now()) Reap(false);
}

void LineServer::Reap(bool all) {
    const Millis now = Now();
    for (auto c = closing_.begin(); c != closing_.end();) {
        if (!all && c->second.until > now) {
            ++c;
            continue;
        }
        QTcpSocket* socket = c->second.socket;
        c = closing_.erase(c);
        socket->disconnect(this);
        socket->abort();
        socket->deleteLater();
    }
    if (closing_.empty()) linger_.stop();
}

} // namespace gubra::net
