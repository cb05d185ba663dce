#include "LineServer.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>

#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

namespace gubra::net {

namespace {

constexpr Millis TickMs = 1000;
// The addresses whose refusals at the door are noted each by name in a
// second; the rest are counted together, so a storm from many addresses
// cannot grow the notes or the memory.
constexpr std::size_t DoorNotesPerSecond = 64;
// Files kept free below the open-file limit: for the data files, a
// rewrite's temporary file, and a refusal's own accepted socket.
constexpr std::size_t FileReserve = 64;

} // namespace

LineServer::LineServer(QObject* parent, Loop loop) : QObject(parent) {
    clock_.start();
    sockets_ = loop == Loop::Epoll ? MakeEpollSockets(*this) : MakeQtSockets(*this, this);
}

LineServer::~LineServer() = default;

void LineServer::Tick() {
    Now(); // a stop is left out before anybody's time is looked at
    decider_->Tick();
    // A peer that reads nothing sends no news: looked for once a second
    // (telling may close sockets, so they are listed first).
    for (const auto& [id, bytes] : sockets_->Backlog(MaxUnreadOutput)) decider_->Unsent(id, bytes);
    NoteDoorRefusals();
    Ticked();
    Settle();
}

Millis LineServer::Now() const {
    const Millis raw = clock_.elapsed();
    // The loop wakes at least once a tick: a gap longer than a ping's is
    // time the process did not run, and counts as one tick.
    if (raw - lastRaw_ > PingInterval) stopped_ += raw - lastRaw_ - TickMs;
    lastRaw_ = raw;
    return raw - stopped_;
}

bool LineServer::UseTls(const QString& certificateFile, const QString& keyFile, QString* error) {
    auto fail = [&](const QString& why) {
        if (error) *error = why;
        return false;
    };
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
    if (!sockets_->UseTls(chain, key, error)) return false;
    pin_ = chain.front().digest(QCryptographicHash::Sha256).toHex();
    return true;
}

bool LineServer::RefusedAtDoor(int fd, const std::string& address, bool tls) {
    std::string_view reason = decider_->DoorRefusal(address);
    if (reason.empty() && fileLimit_ > 0 &&
        filesAtStart_ + sockets_->Held() + FilesHeld() + FileReserve >= fileLimit_)
        reason = Reason::Full;
    if (reason.empty()) return false;
    // What the peer sent already is read first, so that the close is a
    // plain one and the refusal reaches it; a fresh socket takes a line
    // this short whole. Before a TLS handshake there is no way to say it:
    // such a peer is only closed.
    char discard[4096];
    for (int i = 0; i < 4 && recv(fd, discard, sizeof discard, MSG_DONTWAIT) > 0; ++i) {
    }
    if (!tls) {
        const std::string line = "refused " + std::string(reason) + '\n';
        [[maybe_unused]] const auto sent =
            send(fd, line.data(), line.size(), MSG_DONTWAIT | MSG_NOSIGNAL);
    }
    const auto key = std::make_pair(address, std::string(reason));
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
    rlimit files{};
    if (getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur != RLIM_INFINITY)
        fileLimit_ = std::size_t(files.rlim_cur);
    filesAtStart_ = std::size_t(QDir(QStringLiteral("/proc/self/fd"))
                                    .entryList(QDir::AllEntries | QDir::NoDotAndDotDot)
                                    .size());
    return sockets_->Listen(address, port, error);
}

void LineServer::StopListening() {
    sockets_->StopListening();
    NoteDoorRefusals();
}

} // namespace gubra::net
