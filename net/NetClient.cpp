#include "NetClient.h"

#include <QCryptographicHash>
#include <QSslSocket>
#include <QTimer>

namespace gubra::net {

namespace {
// The host's lines are short (the longest a table of the list or a chat
// line with its speaker): one far longer, or bytes without a line end, come
// from a broken or hostile host, and what it sends is bounded so.
constexpr std::size_t MaxHostLineBytes = 5 * MaxLineBytes;
} // namespace

NetClient::NetClient(QObject* parent)
    : QObject(parent), socket_(new QSslSocket(this)), connectTimer_(new QTimer(this)) {
    connectTimer_->setSingleShot(true);
    connectTimer_->setInterval(ConnectTimeout);
    connect(connectTimer_, &QTimer::timeout, this, [this] {
        if (gone_ || connected_) return;
        gone_ = true;
        socket_->abort();
        emit cannotConnect(NoAnswer, QStringLiteral("no answer within 10 s"));
    });
    // What the host sends waits in the system, not here, until it is read.
    socket_->setReadBufferSize(64 * 1024);
    // Over TLS the greeting waits for the handshake, and for the pin.
    connect(socket_, &QSslSocket::connected, this, [this] {
        if (!tls_) Connected();
    });
    connect(socket_, &QSslSocket::encrypted, this, [this] {
        if (!pin_.isEmpty() &&
            !SameSecret(
                socket_->peerCertificate().digest(QCryptographicHash::Sha256).toHex().toStdString(),
                pin_.toStdString())) {
            gone_ = true;
            connectTimer_->stop();
            socket_->abort();
            emit cannotConnect(Untrusted,
                               QStringLiteral("the server's certificate is not the pinned one"));
            return;
        }
        Connected();
    });
    connect(socket_, &QSslSocket::sslErrors, this, [this](const QList<QSslError>&) {
        // A pinned certificate is trusted for itself alone; `encrypted`
        // checks that it is that one.
        if (!pin_.isEmpty()) socket_->ignoreSslErrors();
    });
    connect(socket_, &QTcpSocket::readyRead, this, &NetClient::Read);
    connect(socket_, &QTcpSocket::disconnected, this, [this] {
        if (!gone_) emit disconnected(QStringLiteral("the host closed the connection"));
        gone_ = true;
    });
    connect(socket_, &QTcpSocket::errorOccurred, this, [this](QAbstractSocket::SocketError e) {
        // A close by the host also comes as an error; disconnected() says it.
        if (e == QAbstractSocket::RemoteHostClosedError || gone_) return;
        gone_ = true;
        connectTimer_->stop();
        if (!connected_) {
            const int failure = e == QAbstractSocket::ConnectionRefusedError    ? NobodyListens
                                : e == QAbstractSocket::HostNotFoundError       ? UnknownHost
                                : e == QAbstractSocket::SocketTimeoutError      ? NoAnswer
                                : e == QAbstractSocket::SslHandshakeFailedError ? Untrusted
                                                                                : OtherFailure;
            emit cannotConnect(failure, socket_->errorString());
            return;
        }
        emit disconnected(socket_->errorString());
    });
}

NetClient::~NetClient() {
    socket_->disconnect(this);
}

void NetClient::UseTls(bool on, const QByteArray& pin) {
    tls_ = on;
    pin_ = on ? pin.toLower() : QByteArray();
}

std::pair<QString, bool> NetClient::SplitTls(const QString& address) {
    const QString prefix = QStringLiteral("tls:");
    if (address.startsWith(prefix, Qt::CaseInsensitive)) return {address.mid(4), true};
    return {address, false};
}

void NetClient::EnterLobby(const QString& host, quint16 port, const QString& name) {
    Connect(host, port, LobbyHelloLine(name.toStdString()));
    olderHello_ = LobbyHelloLine(name.toStdString(), LobbyVersion);
    greetsPeople_ = true;
}

void NetClient::JoinWithChat(const QString& host, quint16 port, const QString& code,
                             const QString& name, const QString& token) {
    EnterLobby(host, port, name);
    then_ = "join " + NormalizeCode(code.toStdString()) +
            (token.isEmpty() ? std::string() : ' ' + token.toStdString());
    fallback_ = Fallback{host, code, name, token, port};
}

void NetClient::Watch(const QString& host, quint16 port, const QString& code, const QString& name) {
    EnterLobby(host, port, name);
    then_ = "watch " + NormalizeCode(code.toStdString());
}

void NetClient::Open(const QString& host, quint16 port, const QString& how, const QString& name) {
    EnterLobby(host, port, name);
    then_ = "open " + how.toStdString();
}

void NetClient::ListTables() {
    tables_.clear();
    SendLine("list");
}

void NetClient::OpenTable(const QString& how) {
    SendLine("open " + how.toStdString());
}

void NetClient::JoinTable(const QString& code, const QString& token) {
    SendLine("join " + NormalizeCode(code.toStdString()) +
             (token.isEmpty() ? std::string() : ' ' + token.toStdString()));
}

void NetClient::WatchTable(const QString& code) {
    SendLine("watch " + NormalizeCode(code.toStdString()));
}

void NetClient::Say(const QString& text) {
    // One line: whatever would break it goes, and it fits the line limit.
    const std::string clean = CleanChat(text.toStdString());
    if (!clean.empty()) SendLine("say " + clean);
}

void NetClient::ComeBack() {
    SendLine("back");
}

void NetClient::Who() {
    people_.clear();
    SendLine("who");
}

void NetClient::Invite(const QString& name, const QString& code) {
    SendLine("invite " + NameWord(name.toStdString()) + ' ' + NormalizeCode(code.toStdString()));
}

void NetClient::AskRematch() {
    SendLine("rematch");
}

void NetClient::Join(const QString& host, quint16 port, const QString& code, const QString& name,
                     const QString& token) {
    Connect(host, port, HelloLine(code.toStdString(), name.toStdString(), token.toStdString()));
}

void NetClient::Connect(const QString& host, quint16 port, std::string hello) {
    // Whatever the connection before says as it goes is not told.
    ++joins_;
    gone_ = true;
    socket_->abort();
    hello_ = std::move(hello);
    olderHello_.clear();
    greetsPeople_ = false;
    host_ = host;
    port_ = port;
    then_.clear();
    fallback_.reset();
    seat_ = 0;
    ready_ = gone_ = connected_ = chatting_ = false;
    buffer_.clear();
    replay_.clear();
    game_ = {};
    connectTimer_->start();
    if (tls_)
        socket_->connectToHostEncrypted(host, port);
    else
        socket_->connectToHost(host, port);
}

void NetClient::Connected() {
    connected_ = true;
    connectTimer_->stop();
    socket_->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    SendLine(hello_);
}

void NetClient::SendMove(const MoveRecord& m) {
    SendLine("move " + std::to_string(m.FromX) + ' ' + std::to_string(m.FromY) + ' ' +
             std::to_string(m.ToX) + ' ' + std::to_string(m.ToY));
}

void NetClient::Leave() {
    SendLine("bye");
    gone_ = true;
    connectTimer_->stop();
    // Out now: a window that closes runs no event loop to send it later.
    socket_->flush();
    socket_->disconnectFromHost();
}

void NetClient::Abort() {
    gone_ = true;
    connectTimer_->stop();
    socket_->abort();
}

void NetClient::SendLine(const std::string& line) {
    if (socket_->state() != QAbstractSocket::ConnectedState) return;
    socket_->write(QByteArray::fromStdString(line + '\n'));
}

void NetClient::Read() {
    const QByteArray bytes = socket_->readAll();
    buffer_.append(bytes.constData(), std::size_t(bytes.size()));
    const std::uint64_t join = joins_;
    std::size_t start = 0;
    for (std::size_t end; (end = buffer_.find('\n', start)) != std::string::npos; start = end + 1) {
        if (end - start > MaxHostLineBytes) return LineTooLong();
        Handle(
            std::string(TrimCarriageReturn(std::string_view(buffer_).substr(start, end - start))));
        // A line's receiver may have joined anew: the rest is not this join's.
        if (join != joins_) return;
        if (gone_ || socket_->state() == QAbstractSocket::UnconnectedState) break;
    }
    buffer_.erase(0, start);
    if (buffer_.size() > MaxHostLineBytes) LineTooLong();
}

void NetClient::LineTooLong() {
    buffer_.clear();
    emit protocolError(QStringLiteral("a line too long from the host"));
    Abort();
}

void NetClient::TooLarge() {
    if (replay_.size() <= MaxGameBytes) return;
    replay_.clear();
    replay_.shrink_to_fit();
    emit gameTooLarge();
    Leave();
}

void NetClient::Handle(const std::string& line) {
    const std::optional<HostLine> h = ParseHostLine(line);
    if (!h) {
        emit protocolError(QStringLiteral("unknown line from the host: ") +
                           QString::fromUtf8(line.data(), qsizetype(line.size())));
        return;
    }
    const QString text = QString::fromStdString(h->text);
    // The host's next game comes as the first one did, from its `board` line.
    if (ready_ && h->kind == HostLine::Header && line.rfind("board ", 0) == 0) {
        ready_ = false;
        replay_.clear();
    }
    if (!ready_) {
        // The game so far, read back by the saved-game reader.
        switch (h->kind) {
        case HostLine::Header:
        case HostLine::Computer:
            (replay_ += line) += '\n';
            return TooLarge();
        case HostLine::Move:
            (replay_ += line.substr(line.find(' ', 5) + 1)) += '\n';
            return TooLarge();
        case HostLine::Place:
        case HostLine::Resign:
        case HostLine::Over:
            return; // the moves decide them again
        case HostLine::Ready: {
            auto parsed = ParseGameFile(replay_);
            replay_.clear();
            if (auto* fault = std::get_if<FileFault>(&parsed)) {
                emit protocolError(QStringLiteral("the game from the host: ") +
                                   QString::fromStdString(fault->English()));
                Abort();
                return;
            }
            game_ = std::move(std::get<GameFile>(parsed));
            ready_ = true;
            emit gameReceived();
            return;
        }
        default:
            break;
        }
    }
    switch (h->kind) {
    case HostLine::Lobby:
        chatting_ = true;
        if (then_.empty())
            emit lobbyEntered(text);
        else
            SendLine(std::exchange(then_, {}));
        break;
    case HostLine::Table:
        if (tables_.size() < 10'000) tables_ << text;
        break;
    case HostLine::Listed:
        emit tablesListed(std::exchange(tables_, {}));
        break;
    case HostLine::Opened:
        emit tableOpened(text);
        break;
    case HostLine::Watching:
        emit watching(text);
        break;
    case HostLine::Said:
        emit said(text.section(QLatin1Char(' '), 0, 0), text.section(QLatin1Char(' '), 1));
        break;
    case HostLine::Watcher:
        emit watcherCame(h->number, text);
        break;
    case HostLine::Rematch:
        if (h->player)
            emit rematchAgreed(h->player);
        else
            emit rematchOffered();
        break;
    case HostLine::Person:
        if (people_.size() < MaxWhoNames) people_ << text;
        break;
    case HostLine::People:
        emit peopleListed(std::exchange(people_, {}), h->number);
        break;
    case HostLine::Chat:
        emit lobbySaid(text.section(QLatin1Char(' '), 0, 0), text.section(QLatin1Char(' '), 1));
        break;
    case HostLine::Invited:
        emit invited(text.section(QLatin1Char(' '), 0, 0), text.section(QLatin1Char(' '), 1));
        break;
    case HostLine::Inviting:
        emit inviting(text);
        break;
    case HostLine::Unsaved:
        emit unsaved();
        break;
    case HostLine::Welcome:
        seat_ = h->player;
        token_ = text;
        emit welcomed(seat_, token_);
        break;
    case HostLine::Refused:
        // A server of the version before: the same again in its words.
        if (!olderHello_.empty() && !chatting_ && h->text == Reason::Version) {
            const std::string then = then_, older = std::exchange(olderHello_, {});
            const std::optional<Fallback> fallback = fallback_;
            Connect(host_, port_, older);
            then_ = then;
            fallback_ = fallback;
            return;
        }
        // A host of version 1 only: the same join without chat.
        if (fallback_ && !chatting_ && h->text == Reason::Version) {
            const Fallback f = *fallback_;
            return Join(f.host, f.port, f.code, f.name, f.token);
        }
        emit refused(text);
        break;
    case HostLine::Move:
        emit moved(h->player, h->move.FromX, h->move.FromY, h->move.ToX, h->move.ToY);
        break;
    case HostLine::Place:
        emit placeTaken(h->player, h->number);
        break;
    case HostLine::Resign:
        emit resigned(h->player);
        break;
    case HostLine::Over:
        emit gameOver();
        break;
    case HostLine::Turn:
        emit turn(h->player);
        break;
    case HostLine::Joined:
        emit joined(h->player, text);
        break;
    case HostLine::Left:
        emit left(h->player);
        break;
    case HostLine::Computer:
        emit computerSeat(h->player, h->number);
        break;
    case HostLine::Ended:
        emit ended(text);
        break;
    case HostLine::Closing:
        emit closing();
        break;
    case HostLine::Ping:
        SendLine("pong");
        break;
    case HostLine::Illegal:
        emit illegal(text);
        break;
    case HostLine::StandIn:
        emit standIn(h->player, h->number, text);
        break;
    case HostLine::StandInSoon:
        emit standInSoon(h->player, h->number, text);
        break;
    case HostLine::Back:
        emit back(h->player);
        break;
    case HostLine::Clocks: {
        std::array<qint64, 5> left{};
        for (std::size_t p = 0; p < 5; ++p) left[p] = h->clocks[p];
        emit clocks(h->player, left);
        break;
    }
    case HostLine::Header:
    case HostLine::Ready:
        emit protocolError(QStringLiteral("the game sent twice"));
        break;
    }
}

} // namespace gubra::net
