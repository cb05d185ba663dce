// The sockets on Qt's event loop: the loop a window runs anyway, so that a
// game hosted from it needs no thread of its own. Qt polls every socket at
// each wake-up, which is nothing for a few players and too much for a
// server of thousands (EpollSockets).
#include "Sockets.h"

#include <QCoreApplication>
#include <QSslConfiguration>
#include <QSslSocket>
#include <QTcpServer>
#include <QTimer>

#include <map>
#include <optional>

#include <sys/socket.h>
#include <unistd.h>

namespace gubra::net {

namespace {

constexpr Millis LingerMs = 5000;
constexpr Millis TickMs = 1000;

class QtSockets : public QObject, public Sockets {
  public:
    QtSockets(SocketsUser& user, QObject* owner);
    ~QtSockets() override;

    bool UseTls(const QList<QSslCertificate>& chain, const QSslKey& key, QString* error) override;
    bool Tls() const override { return server_.tls.has_value(); }
    bool Listen(const QHostAddress& address, quint16 port, QString* error) override;
    quint16 Port() const override { return server_.serverPort(); }
    bool Listening() const override { return server_.isListening(); }
    void StopListening() override;
    std::size_t Held() const override { return sockets_.size() + closing_.size(); }
    bool Closed() const override { return !server_.isListening() && closing_.empty(); }
    void Send(ConnectionId id, std::string_view line) override;
    void Close(ConnectionId id) override;
    std::vector<std::pair<ConnectionId, std::size_t>> Backlog(std::size_t over) const override;
    void Later(Millis ms, std::function<void()> what) override {
        QTimer::singleShot(int(ms), owner_, std::move(what));
    }
    void Run() override { QCoreApplication::exec(); }
    void End() override { QCoreApplication::quit(); }

  private:
    void Accept();
    void Read(ConnectionId id);
    void Gone(ConnectionId id);
    // Closing connections whose linger is over, or all of them.
    void Reap(bool all);

    // Hands out plain sockets, or sockets that begin TLS at once.
    class Listener : public QTcpServer {
      public:
        QtSockets* owner = nullptr;
        std::optional<QSslConfiguration> tls;

      protected:
        void incomingConnection(qintptr descriptor) override;
    };
    SocketsUser& user_;
    QObject* owner_;
    Listener server_;
    QTimer tick_;
    std::map<ConnectionId, QTcpSocket*> sockets_;
    // Closed connections that are still sending their last lines. Keyed by
    // the connection, never by the socket: a socket made later at the same
    // address must not be taken for a closing one.
    struct Closing {
        QTcpSocket* socket;
        Millis until;
    };
    std::map<ConnectionId, Closing> closing_;
    // One timer for every lingering connection: a close arms nothing of
    // its own, so a storm of closes leaves no timers behind.
    QTimer linger_;
    ConnectionId next_ = 1;
};

QtSockets::QtSockets(SocketsUser& user, QObject* owner) : user_(user), owner_(owner) {
    server_.owner = this;
    connect(&server_, &QTcpServer::newConnection, this, &QtSockets::Accept);
    linger_.setInterval(250);
    connect(&linger_, &QTimer::timeout, this, [this] { Reap(false); });
    tick_.setInterval(int(TickMs));
    connect(&tick_, &QTimer::timeout, this, [this] { user_.Tick(); });
    tick_.start();
}

QtSockets::~QtSockets() {
    for (auto& [id, s] : sockets_) s->disconnect(this);
    for (auto& [id, c] : closing_) c.socket->disconnect(this);
}

bool QtSockets::UseTls(const QList<QSslCertificate>& chain, const QSslKey& key, QString* error) {
    if (!QSslSocket::supportsSsl()) {
        if (error) *error = QStringLiteral("this system has no TLS library");
        return false;
    }
    QSslConfiguration config = QSslConfiguration::defaultConfiguration();
    config.setLocalCertificateChain(chain);
    config.setPrivateKey(key);
    config.setPeerVerifyMode(QSslSocket::VerifyNone);
    server_.tls = config;
    return true;
}

void QtSockets::Listener::incomingConnection(qintptr descriptor) {
    const std::string address = [&] {
        sockaddr_storage peer{};
        socklen_t size = sizeof peer;
        if (getpeername(int(descriptor), reinterpret_cast<sockaddr*>(&peer), &size) != 0)
            return std::string();
        return QHostAddress(reinterpret_cast<sockaddr*>(&peer)).toString().toStdString();
    }();
    if (!address.empty() && owner->user_.RefusedAtDoor(int(descriptor), address, tls.has_value())) {
        ::close(int(descriptor));
        return;
    }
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

bool QtSockets::Listen(const QHostAddress& address, quint16 port, QString* error) {
    // Bad peers cost a socket each until refused; they are refused quickly,
    // the backlog only smooths bursts. The system's queue is long enough
    // that a storm of refused connections leaves room for a newcomer.
    server_.setMaxPendingConnections(64);
    server_.setListenBacklogSize(1024);
    if (server_.listen(address, port)) return true;
    if (error) *error = server_.errorString();
    return false;
}

void QtSockets::StopListening() {
    server_.close();
    tick_.stop();
}

std::vector<std::pair<ConnectionId, std::size_t>> QtSockets::Backlog(std::size_t over) const {
    std::vector<std::pair<ConnectionId, std::size_t>> backlog;
    for (const auto& [id, s] : sockets_)
        if (std::size_t(s->bytesToWrite()) > over)
            backlog.emplace_back(id, std::size_t(s->bytesToWrite()));
    return backlog;
}

void QtSockets::Accept() {
    while (QTcpSocket* s = server_.nextPendingConnection()) {
        const ConnectionId id = next_++;
        s->setParent(this);
        s->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        sockets_[id] = s;
        connect(s, &QTcpSocket::readyRead, this, [this, id] { Read(id); });
        connect(s, &QTcpSocket::disconnected, this, [this, id] { Gone(id); });
        connect(s, &QTcpSocket::bytesWritten, this, [this, id, s] {
            if (sockets_.count(id)) user_.Decider().Unsent(id, std::size_t(s->bytesToWrite()));
            user_.Settle();
        });
        user_.Decider().Opened(id, s->peerAddress().toString().toStdString());
        if (sockets_.count(id) && s->bytesAvailable() > 0) Read(id);
        user_.Settle();
    }
}

void QtSockets::Read(ConnectionId id) {
    for (int chunks = 0; chunks < 64; ++chunks) {
        const auto it = sockets_.find(id);
        if (it == sockets_.end() || it->second->bytesAvailable() <= 0) break;
        const QByteArray bytes = it->second->read(4096);
        user_.Decider().Received(id,
                                 std::string_view(bytes.constData(), std::size_t(bytes.size())));
    }
    // Whatever is left comes with the next readyRead, or now if none will.
    const auto it = sockets_.find(id);
    if (it != sockets_.end() && it->second->bytesAvailable() > 0)
        QTimer::singleShot(0, this, [this, id] { Read(id); });
    user_.Settle();
}

void QtSockets::Gone(ConnectionId id) {
    const auto it = sockets_.find(id);
    if (it == sockets_.end()) return;
    QTcpSocket* s = it->second;
    sockets_.erase(it);
    s->deleteLater();
    user_.Decider().Closed(id);
    user_.Settle();
}

void QtSockets::Send(ConnectionId id, std::string_view line) {
    const auto it = sockets_.find(id);
    if (it == sockets_.end()) return;
    QByteArray bytes(line.data(), qsizetype(line.size()));
    bytes += '\n';
    it->second->write(bytes);
}

void QtSockets::Close(ConnectionId id) {
    const auto it = sockets_.find(id);
    if (it == sockets_.end()) return;
    QTcpSocket* s = it->second;
    sockets_.erase(it);
    s->disconnect(this);
    const Millis now = user_.Now();
    closing_[id] = {s, now + LingerMs};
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
        closing_[id].until = now;
    else
        s->disconnectFromHost();
    if (closing_.count(id) && closing_[id].until <= now) Reap(false);
}

void QtSockets::Reap(bool all) {
    const Millis now = user_.Now();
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

} // namespace

std::unique_ptr<Sockets> MakeQtSockets(SocketsUser& user, QObject* owner) {
    return std::make_unique<QtSockets>(user, owner);
}

} // namespace gubra::net
