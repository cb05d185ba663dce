/*
 * Carries one connection at a time from the dial to live play. Connect() wipes the state of the
 * connection before, so its callers set what the new one needs only after it returns; Connected()
 * then sends the greeting, and Proceed() the waiting request once the lobby has answered. Read()
 * cuts the bytes into lines and Handle() parses them, giving them first to Replay() while the game
 * is still arriving and otherwise to the Live() for their kind. gone_ keeps an ended connection
 * from being told twice, and joins_ tells Read() that a handler connected anew.
 */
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
        // Set before abort(), which can emit disconnected() at once when TCP is up and the TLS
        // handshake still runs: its handler then stays silent, and only cannotConnect() is told.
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
        // toHex() writes lower-case digits, and UseTls() lowers the pin to match: AB12 given as a
        // pin is compared as ab12. No greeting, and so no name or token, goes out before this
        // check.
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
        // Set here so that the socket's disconnected(), which follows an error on a live
        // connection, does not tell the loss a second time.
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

// The socket is a child, deleted by the QObject base when the members of this class are already
// gone. Cutting its signals first keeps the handlers above out of the teardown.
NetClient::~NetClient() {
    socket_->disconnect(this);
}

// To be called before connecting: tls_ is read when Connect() dials and again when the socket
// reports connected. A followed move dials through Connect() too, so the pin must match the
// certificate there as well.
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
    Connect(host, port, client::Hello::AtLobby(name.toStdString()).Write());
    olderHello_ = client::Hello::AtLobby(name.toStdString(), LobbyVersion).Write();
    greetsPeople_ = true;
}

void NetClient::JoinWithChat(const QString& host, quint16 port, const QString& code,
                             const QString& name, const QString& token) {
    EnterLobby(host, port, name);
    // then_ is used up when Proceed() sends it; request_ stays, to be asked again where a moved
    // line leads.
    then_ = request_ = client::Join{code.toStdString(), token.toStdString()}.Write();
    fallback_ = Fallback{host, code, name, token, port};
}

void NetClient::Watch(const QString& host, quint16 port, const QString& code, const QString& name) {
    EnterLobby(host, port, name);
    then_ = request_ = client::Watch{code.toStdString()}.Write();
}

// Unlike a join or a watch this leaves request_ empty, so a moved line in answer to an opening is
// a protocol error and is not followed.
void NetClient::Open(const QString& host, quint16 port, const QString& how, const QString& name) {
    EnterLobby(host, port, name);
    // Words no lobby would take open nothing: the lobby is entered only.
    then_ = OpenLine(how).value_or(std::string());
}

void NetClient::ListTables() {
    tables_.clear();
    SendLine(client::List{}.Write());
}

void NetClient::OpenTable(const QString& how) {
    if (const auto line = OpenLine(how))
        SendLine(*line);
    else
        emit illegal(QString::fromUtf8(Reason::Line.data(), qsizetype(Reason::Line.size())));
}

void NetClient::JoinTable(const QString& code, const QString& token) {
    request_ = client::Join{code.toStdString(), token.toStdString()}.Write();
    SendLine(request_);
}

void NetClient::WatchTable(const QString& code) {
    request_ = client::Watch{code.toStdString()}.Write();
    SendLine(request_);
}

void NetClient::Say(const QString& text) {
    // One line: whatever would break it goes, and it fits the line limit.
    const std::string clean = CleanChat(text.toStdString());
    if (!clean.empty()) SendLine(client::Say{clean}.Write());
}

void NetClient::ComeBack() {
    SendLine(client::Back{}.Write());
}

void NetClient::Who() {
    people_.clear();
    SendLine(client::Who{}.Write());
}

void NetClient::Invite(const QString& name, const QString& code) {
    SendLine(client::Invite{name.toStdString(), code.toStdString()}.Write());
}

void NetClient::AskRematch() {
    SendLine(client::Rematch{}.Write());
}

void NetClient::Register(const QString& name, const QString& password) {
    SendLine(client::Register{name.toStdString(), password.toStdString()}.Write());
}

void NetClient::LogIn(const QString& name, const QString& password) {
    SendLine(client::Login{name.toStdString(), password.toStdString()}.Write());
}

void NetClient::LogOut() {
    SendLine(client::Logout{}.Write());
}

void NetClient::AskGames(const QString& name, int count) {
    SendLine(client::Games{name.toStdString(), count}.Write());
}

void NetClient::AskGame(qint64 id) {
    SendLine(client::Game{id}.Write());
}

void NetClient::AskTop(const QString& variant) {
    SendLine(client::Top{variant.toStdString()}.Write());
}

void NetClient::AskProfile(const QString& name) {
    SendLine(client::Profile{name.toStdString()}.Write());
}

// The greeting itself asks for the table, so nothing waits in then_ or request_; helloJoins_
// records that a join was asked all the same, and lets a moved line be followed.
void NetClient::Join(const QString& host, quint16 port, const QString& code, const QString& name,
                     const QString& token) {
    Connect(host, port,
            client::Hello::AtTable(code.toStdString(), name.toStdString(), token.toStdString())
                .Write());
    helloJoins_ = true;
}

std::optional<std::pair<QString, quint16>> NetClient::SplitAddress(const QString& address) {
    if (!host::IsServerAddress(address.toStdString())) return std::nullopt;
    // The last colon, since an IPv6 host has its own: [::1]:4000 splits into [::1] and 4000, and
    // the brackets then go, leaving ::1.
    const qsizetype colon = address.lastIndexOf(':');
    QString host = address.left(colon);
    if (host.startsWith('[')) host = host.mid(1, host.size() - 2);
    return std::pair{host, quint16(address.mid(colon + 1).toUInt())};
}

// Connect() clears what has to be repeated, so it is copied out first and put back after. The
// request goes into then_ again because Proceed() has used that up; after a join by greeting it is
// empty, and the greeting alone asks.
void NetClient::Follow(const std::string& address) {
    const auto to = SplitAddress(QString::fromStdString(address));
    if (!to) return;
    // The same greeting and request again, there: a new connection in all
    // but what it asks for.
    const std::string hello = hello_, older = olderHello_, request = request_;
    const bool people = greetsPeople_, joins = helloJoins_;
    std::optional<Fallback> fallback = fallback_;
    // Carried over the reset, or servers sending in a ring would never reach MostMoves.
    const int moves = moves_;
    Connect(to->first, to->second, hello);
    olderHello_ = older;
    greetsPeople_ = people;
    helloJoins_ = joins;
    then_ = request_ = request;
    // The fallback must name the new server, or a version refusal there would lead back to the old
    // one.
    if (fallback) {
        fallback->host = to->first;
        fallback->port = to->second;
    }
    fallback_ = fallback;
    moves_ = moves;
    emit followed(QString::fromStdString(address));
}

// Leaves alone what outlasts a connection: session_, token_, the TLS mode and the pin. It may be
// called from a handler inside Read(), whose buffer_ is cleared here; the new value of joins_
// makes that loop stop.
void NetClient::Connect(const QString& host, quint16 port, std::string hello) {
    // Whatever the connection before says as it goes is not told.
    ++joins_;
    gone_ = true;
    socket_->abort();
    hello_ = std::move(hello);
    request_.clear();
    helloJoins_ = atTable_ = false;
    moves_ = 0;
    olderHello_.clear();
    greetsPeople_ = false;
    // host may be host_ itself, when a refused greeting is repeated to the same server, so host_
    // must not be cleared before this.
    host_ = host;
    port_ = port;
    then_.clear();
    fallback_.reset();
    seat_ = 0;
    ready_ = gone_ = connected_ = chatting_ = false;
    awaitingSession_ = false;
    account_.clear();
    played_.clear();
    ranked_.clear();
    ratings_.clear();
    archiveLeft_ = 0;
    archive_.clear();
    buffer_.clear();
    replay_.clear();
    game_ = {};
    // Restarts a timer still running, so each server a join is sent on to has the full
    // ConnectTimeout of its own.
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
    SendLine(client::Move{m}.Write());
}

void NetClient::Leave() {
    SendLine(client::Bye{}.Write());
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

// A line is dropped, not queued, while the socket is not connected, so callers need no check of
// their own but learn nothing either. What must wait for the connection or the lobby is held in
// hello_ and then_.
void NetClient::SendLine(const std::string& line) {
    if (socket_->state() != QAbstractSocket::ConnectedState) return;
    socket_->write(QByteArray::fromStdString(line + '\n'));
}

// Bytes come in pieces of any size, so a line may need several calls. From ab, a line end and cd,
// the loop handles ab, start ends at 3, and the one erase after it leaves cd for the next call.
void NetClient::Read() {
    const QByteArray bytes = socket_->readAll();
    buffer_.append(bytes.constData(), std::size_t(bytes.size()));
    const std::uint64_t join = joins_;
    std::size_t start = 0;
    for (std::size_t end; (end = buffer_.find('\n', start)) != std::string::npos; start = end + 1) {
        if (end - start > MaxHostLineBytes) return LineTooLong();
        // Handle() gets a copy, since a handler that connects anew clears buffer_ while the line
        // is still in use.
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

// The game so far, read back by the saved-game reader; false for a line
// that is no part of it.
bool NetClient::Replay(const host::Message& message) {
    if (const auto* header = std::get_if<host::Header>(&message)) {
        (replay_ += header->Write()) += '\n';
    } else if (const auto* computer = std::get_if<host::Computer>(&message)) {
        (replay_ += computer->Write()) += '\n';
    } else if (const auto* move = std::get_if<host::Move>(&message)) {
        replay_ += MoveFileLine(move->move); // with its '\n'

    } else if (std::holds_alternative<host::Place>(message) ||
               std::holds_alternative<host::Resign>(message) ||
               std::holds_alternative<host::Over>(message)) {
        return true; // the moves decide them again
    } else if (std::holds_alternative<host::Ready>(message)) {
        auto parsed = ParseGameFile(replay_);
        replay_.clear();
        // True is returned also for a game that does not read: the ready line is dealt with, and
        // passing it to Live() would raise a second error.
        if (auto* fault = std::get_if<FileFault>(&parsed)) {
            emit protocolError(QStringLiteral("the game from the host: ") +
                               QString::fromStdString(fault->English()));
            Abort();
            return true;
        }
        // The game and ready_ are in place before the signal, whose receiver may ask Game() and
        // Ready() at once.
        game_ = std::move(std::get<GameFile>(parsed));
        ready_ = true;
        emit gameReceived();
        return true;
    } else {
        return false;
    }
    TooLarge();
    return true;
}

namespace {

QString Text(const std::string& s) {
    return QString::fromStdString(s);
}

} // namespace

// chatting_ also marks the lobby greeting as accepted: a version refusal after this is no longer
// taken as a reason to greet in older words.
template <> void NetClient::Live(const host::Lobby& m) {
    chatting_ = true;
    lobbyName_ = Text(m.name);
    // The kept session first: a table is joined or opened under the account.
    if (!session_.empty()) {
        awaitingSession_ = true;
        return SendLine(client::Session{session_}.Write());
    }
    Proceed();
}

// The exchange empties then_, so the waiting request goes out once a connection. With none waiting
// the lobby is told under the account's name, or for a guest under the one the lobby line gave.
void NetClient::Proceed() {
    if (then_.empty())
        emit lobbyEntered(account_.isEmpty() ? lobbyName_ : account_);
    else
        SendLine(std::exchange(then_, {}));
}

// A login by password comes here too. awaitingSession_ is false then, so Proceed() does not
// announce the lobby a second time. The new token replaces session_ and serves the next lobby
// greeting.
template <> void NetClient::Live(const host::Account& m) {
    account_ = Text(m.name);
    session_ = m.token;
    emit accountIn(account_, Text(m.token));
    if (std::exchange(awaitingSession_, false)) Proceed();
}
template <> void NetClient::Live(const host::LoggedOut&) {
    account_.clear();
    session_.clear();
    emit loggedOut();
}
// Lines beyond 100 are ignored, so a host cannot grow the list without end; the closing line hands
// it over and empties it for the next. Ranked, rating, table and person lines are gathered the
// same way under limits of their own.
template <> void NetClient::Live(const host::Played& m) {
    if (played_.size() < 100) played_.push_back(m);
}
template <> void NetClient::Live(const host::GamesListed& m) {
    emit gamesListed(Text(m.name), std::exchange(played_, {}));
}
template <> void NetClient::Live(const host::Ranked& m) {
    if (ranked_.size() < 100) ranked_.push_back(m);
}
template <> void NetClient::Live(const host::TopListed& m) {
    emit topListed(Text(m.variant), std::exchange(ranked_, {}));
}
template <> void NetClient::Live(const host::RatingLine& m) {
    if (ratings_.size() < 3) ratings_.push_back(m); // one a variant
}
template <> void NetClient::Live(const host::Profiled& m) {
    emit profileShown(Text(m.name), std::exchange(ratings_, {}));
}
template <> void NetClient::Live(const host::GameText& m) {
    archiveId_ = m.id;
    archiveLeft_ = m.lines;
    archive_.clear();
    if (m.lines == 0) emit protocolError(QStringLiteral("an archived game without lines"));
}
// For 3 lines announced archiveLeft_ goes 2, 1, 0, and the third line reads the game.
template <> void NetClient::Live(const host::GameLine& m) {
    // Only the lines announced, and no more than any game holds.
    if (archiveLeft_ <= 0) return;
    (archive_ += m.text) += '\n';
    if (archive_.size() > MaxGameBytes) {
        // At 0 the rest of this game's lines is ignored by the check above. The connection goes
        // on, unlike after a game to play that is too large.
        archiveLeft_ = 0;
        archive_.clear();
        archive_.shrink_to_fit();
        return emit protocolError(QStringLiteral("an archived game larger than any game"));
    }
    if (--archiveLeft_ > 0) return;
    auto parsed = ParseGameFile(std::exchange(archive_, {}));
    if (auto* fault = std::get_if<FileFault>(&parsed))
        return emit protocolError(QStringLiteral("the archived game from the host: ") +
                                  QString::fromStdString(fault->English()));
    emit archivedGame(archiveId_, std::get<GameFile>(parsed));
}
template <> void NetClient::Live(const host::Archived& m) {
    emit gameArchived(m.id);
}
template <> void NetClient::Live(const host::Rated& m) {
    emit ratingChanged(m.seat, Text(m.before), Text(m.after));
}
template <> void NetClient::Live(const host::Table& m) {
    if (tables_.size() < 10'000) tables_ << Text(m.Fields());
}
template <> void NetClient::Live(const host::Listed&) {
    emit tablesListed(std::exchange(tables_, {}));
}
template <> void NetClient::Live(const host::Opened& m) {
    atTable_ = true;
    emit tableOpened(Text(m.code));
}
template <> void NetClient::Live(const host::Watching& m) {
    atTable_ = true;
    moves_ = 0;
    emit watching(Text(m.code));
}
template <> void NetClient::Live(const host::Said& m) {
    emit said(Text(m.who), Text(m.text));
}
template <> void NetClient::Live(const host::Watcher& m) {
    emit watcherCame(m.number, Text(m.name));
}
template <> void NetClient::Live(const host::Rematch& m) {
    if (m.seat)
        emit rematchAgreed(m.seat);
    else
        emit rematchOffered();
}
template <> void NetClient::Live(const host::Person& m) {
    if (people_.size() < MaxWhoNames) people_ << Text(m.name + ' ' + m.where);
}
template <> void NetClient::Live(const host::People& m) {
    emit peopleListed(std::exchange(people_, {}), m.all);
}
template <> void NetClient::Live(const host::Chat& m) {
    emit lobbySaid(Text(m.name), Text(m.text));
}
template <> void NetClient::Live(const host::Invited& m) {
    emit invited(Text(m.from), Text(m.code));
}
template <> void NetClient::Live(const host::Inviting& m) {
    emit inviting(Text(m.name));
}
template <> void NetClient::Live(const host::Unsaved&) {
    emit unsaved();
}
// A window has the rules and never asks where a piece may go.
template <> void NetClient::Live(const host::Targets&) {}
template <> void NetClient::Live(const host::Moved& m) {
    // A server answers a join or a watch so, never a table's game that runs
    // here: one that does is not followed away from it.
    if (atTable_ || ready_ || (request_.empty() && !helloJoins_))
        return emit protocolError(QStringLiteral("a moved line that answers no join: ") +
                                  Text(m.Write()));
    // With MostMoves at 3, the moves 1 to 3 are followed and the fourth ends the attempt. A
    // welcome or a watching line sets the count to 0.
    if (++moves_ > MostMoves) {
        gone_ = true;
        connectTimer_->stop();
        socket_->abort();
        emit cannotConnect(MovedAround,
                           QStringLiteral("the servers sent the join on %1 times without a "
                                          "welcome, last to %2")
                               .arg(moves_)
                               .arg(Text(m.address)));
        return;
    }
    Follow(m.address);
}
template <> void NetClient::Live(const host::Servers& m) {
    QStringList addresses;
    for (const auto& a : m.addresses) addresses << Text(a);
    emit serversListed(addresses);
}
// seat_ ends with the connection, but token_ is kept through Connect(), so that Token() can be
// given to a new Join() after a loss.
template <> void NetClient::Live(const host::Welcome& m) {
    atTable_ = true;
    moves_ = 0;
    seat_ = m.seat;
    token_ = Text(m.token);
    emit welcomed(seat_, token_);
}
// The order of the tests decides what was refused: the session if one is being answered, then the
// greeting's version, and only otherwise something to tell the user.
template <> void NetClient::Live(const host::Refused& m) {
    // The kept session is answered: a guest, and on as one.
    if (std::exchange(awaitingSession_, false)) {
        // Other reasons keep the session for the next greeting.
        if (m.reason == "session") session_.clear();
        emit sessionRefused(Text(m.reason));
        return Proceed();
    }
    // A server of the version before: the same again in its words.
    if (!olderHello_.empty() && !chatting_ && m.reason == Reason::Version) {
        // Connect() leaves olderHello_ empty, so this step happens once: a second version refusal
        // takes the fallback below if there is one, and is told otherwise.
        const std::string then = then_, request = request_, older = std::exchange(olderHello_, {});
        const std::optional<Fallback> fallback = fallback_;
        const int moves = moves_;
        Connect(host_, port_, older);
        then_ = then;
        request_ = request;
        fallback_ = fallback;
        moves_ = moves;
        return;
    }
    // A host of version 1 only: the same join without chat.
    if (fallback_ && !chatting_ && m.reason == Reason::Version) {
        // A copy, since Join() passes these strings by reference and Connect() resets fallback_
        // before it has used them all.
        const Fallback f = *fallback_;
        const int moves = moves_;
        Join(f.host, f.port, f.code, f.name, f.token);
        moves_ = moves;
        return;
    }
    emit refused(Text(m.reason));
}
template <> void NetClient::Live(const host::Move& m) {
    emit moved(m.seat, m.move.FromX, m.move.FromY, m.move.ToX, m.move.ToY);
}
template <> void NetClient::Live(const host::Place& m) {
    emit placeTaken(m.seat, m.place);
}
template <> void NetClient::Live(const host::Resign& m) {
    emit resigned(m.seat);
}
template <> void NetClient::Live(const host::Over&) {
    emit gameOver();
}
template <> void NetClient::Live(const host::Turn& m) {
    emit turn(m.seat);
}
template <> void NetClient::Live(const host::Joined& m) {
    emit joined(m.seat, Text(m.name));
}
template <> void NetClient::Live(const host::Left& m) {
    emit left(m.seat);
}
template <> void NetClient::Live(const host::Computer& m) {
    emit computerSeat(m.seat, m.level);
}
template <> void NetClient::Live(const host::Ended& m) {
    emit ended(Text(m.reason));
}
template <> void NetClient::Live(const host::Closing&) {
    emit closing();
}
// Answered here without a signal. Replay() does not claim a ping, so one is answered during the
// game so far too.
template <> void NetClient::Live(const host::Ping&) {
    SendLine(client::Pong{}.Write());
}
template <> void NetClient::Live(const host::Illegal& m) {
    emit illegal(Text(m.reason));
}
template <> void NetClient::Live(const host::StandIn& m) {
    emit standIn(m.seat, m.level, Text(m.reason));
}
template <> void NetClient::Live(const host::StandInSoon& m) {
    emit standInSoon(m.seat, m.seconds, Text(m.reason));
}
template <> void NetClient::Live(const host::Back& m) {
    emit back(m.seat);
}
template <> void NetClient::Live(const host::Clocks& m) {
    std::array<qint64, 5> left{};
    for (std::size_t p = 0; p < 5; ++p) left[p] = m.left[p];
    emit clocks(m.running, left);
}
// Reached only after ready, and only by a header that does not begin a game: Handle() takes one
// that does as the next game.
template <> void NetClient::Live(const host::Header&) {
    emit protocolError(QStringLiteral("the game sent twice"));
}
template <> void NetClient::Live(const host::Ready&) {
    emit protocolError(QStringLiteral("the game sent twice"));
}

// The words are parsed as a client's open line and written again from its fields, so what goes out
// has the form the protocol gives it.
std::optional<std::string> NetClient::OpenLine(const QString& how) {
    const auto open = client::Open::Parse(SplitLine("open " + how.toStdString()));
    if (!open) return std::nullopt;
    return open->Write();
}

void NetClient::Handle(const std::string& line) {
    const std::optional<host::Message> message = host::Parse(line);
    if (!message) {
        emit protocolError(QStringLiteral("unknown line from the host: ") +
                           QString::fromUtf8(line.data(), qsizetype(line.size())));
        return;
    }
    // The host's next game comes as the first one did, from its `board` line.
    const auto* header = std::get_if<host::Header>(&*message);
    // With ready_ false again, the check below gives this same header to Replay() as the first
    // line of the new text.
    if (ready_ && header && header->Begins()) {
        ready_ = false;
        replay_.clear();
    }
    if (!ready_ && Replay(*message)) return;
    // Live() has no general body, so a new kind of message without its specialization fails to
    // link. The specializations stand above this call because they must be declared before it uses
    // them.
    std::visit([this](const auto& m) { Live(m); }, *message);
}

} // namespace gubra::net
