#include "HostServer.h"

#include <QTcpSocket>

namespace gubra::net {

namespace {

// What a closing connection may take to send its last lines.
constexpr int LingerMs = 5000;

} // namespace

HostServer::HostServer(HostSetup setup, QObject* parent)
    : QObject(parent), session_(std::move(setup), *this, [this] { return clock_.elapsed(); }) {
    clock_.start();
    connect(&server_, &QTcpServer::newConnection, this, &HostServer::Accept);
    tick_.setInterval(1000);
    connect(&tick_, &QTimer::timeout, this, [this] {
        session_.Tick();
        Settle();
    });
    tick_.start();
}

HostServer::~HostServer() {
    for (auto& [id, s] : sockets_) s->disconnect(this);
    for (auto& [id, s] : closing_) s->disconnect(this);
}

void HostServer::SaveTo(const std::string& path) {
    journal_.emplace(path);
    journalDue_ = true;
}

bool HostServer::Listen(const QHostAddress& address, quint16 port, QString* error) {
    // Bad peers cost a socket each until refused; the session refuses them
    // quickly, the backlog only smooths bursts.
    server_.setMaxPendingConnections(64);
    if (server_.listen(address, port)) return true;
    if (error) *error = server_.errorString();
    return false;
}

void HostServer::Begin() {
    session_.Begin();
    Settle();
}

void HostServer::Quit() {
    session_.Shutdown();
    server_.close();
    tick_.stop();
}

void HostServer::Accept() {
    while (QTcpSocket* s = server_.nextPendingConnection()) {
        const ConnectionId id = next_++;
        s->setParent(this);
        s->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        sockets_[id] = s;
        connect(s, &QTcpSocket::readyRead, this, [this, id] { Read(id); });
        connect(s, &QTcpSocket::disconnected, this, [this, id] { Lost(id); });
        connect(s, &QTcpSocket::bytesWritten, this, [this, id, s] {
            if (sockets_.count(id)) session_.Unsent(id, std::size_t(s->bytesToWrite()));
            Settle();
        });
        session_.Opened(id, s->peerAddress().toString().toStdString());
        if (sockets_.count(id) && s->bytesAvailable() > 0) Read(id);
        Settle();
    }
}

void HostServer::Read(ConnectionId id) {
    for (int chunks = 0; chunks < 64; ++chunks) {
        const auto it = sockets_.find(id);
        if (it == sockets_.end() || it->second->bytesAvailable() <= 0) break;
        const QByteArray bytes = it->second->read(4096);
        session_.Received(id, std::string_view(bytes.constData(), std::size_t(bytes.size())));
    }
    // Whatever is left comes with the next readyRead, or now if none will.
    const auto it = sockets_.find(id);
    if (it != sockets_.end() && it->second->bytesAvailable() > 0)
        QTimer::singleShot(0, this, [this, id] { Read(id); });
    Settle();
}

void HostServer::Lost(ConnectionId id) {
    const auto it = sockets_.find(id);
    if (it == sockets_.end()) return;
    QTcpSocket* s = it->second;
    sockets_.erase(it);
    s->deleteLater();
    session_.Closed(id);
    Settle();
}

void HostServer::Send(ConnectionId id, std::string_view line) {
    const auto it = sockets_.find(id);
    if (it == sockets_.end()) return;
    QByteArray bytes(line.data(), qsizetype(line.size()));
    bytes += '\n';
    it->second->write(bytes);
}

void HostServer::Close(ConnectionId id) {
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
    if (s->bytesToWrite() > qint64(MaxUnreadOutput))
        done();
    else
        s->disconnectFromHost();
}

void HostServer::Told(const HostLine& event, std::string_view line) {
    if (event.kind != HostLine::Turn) {
        journalDue_ = true;
        emit transcriptLine(QString::fromUtf8(line.data(), qsizetype(line.size())));
    }
    emit told(event);
}

void HostServer::Note(std::string_view text) {
    emit note(QString::fromUtf8(text.data(), qsizetype(text.size())));
}

void HostServer::SeatsChanged() {
    journalDue_ = true;
    emit seatsChanged();
}

void HostServer::Settle() {
    if (journal_ && journalDue_) {
        journalDue_ = false;
        const TurnFlow& flow = session_.Flow();
        if (!journal_->Update(flow, flow.Settings().names, flow.Settings().colours) &&
            !saveFailed_) {
            saveFailed_ = true;
            Note("cannot write the saved game '" + journal_->Path() + "'");
        }
    }
    std::vector<std::pair<ConnectionId, std::size_t>> backlog;
    for (const auto& [id, s] : sockets_)
        if (std::size_t(s->bytesToWrite()) > MaxUnreadOutput)
            backlog.emplace_back(id, std::size_t(s->bytesToWrite()));
    for (const auto& [id, bytes] : backlog) session_.Unsent(id, bytes);
    if (!session_.ComputersByOwner() && session_.ComputerToMove() && !stepQueued_) {
        stepQueued_ = true;
        // Each computer move leaves the event loop first, so that the lines
        // of the move before are sent and nobody waits for a whole round.
        QTimer::singleShot(0, this, [this] {
            stepQueued_ = false;
            session_.PlayComputerMove();
            Settle();
        });
    }
    if (!session_.Finished()) finishedTold_ = false; // the next game
    if (session_.Finished() && !finishedTold_) {
        finishedTold_ = true;
        QTimer::singleShot(0, this, [this] { emit finished(); });
    }
}

} // namespace gubra::net
