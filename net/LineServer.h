// A line server: accepts TCP connections, hands each one's bytes to
// whatever decides (a host's session, a server's lobby) by a connection
// number, sends its lines, closes with a bounded linger, and reports how
// much each connection has not read yet. The sockets run on Qt's loop (a
// window's own host) or on an epoll loop of their own (the servers without
// a window); the rules at the door are the same on both.
#pragma once

#include "HostSession.h"
#include "Sockets.h"

#include <QElapsedTimer>
#include <QHostAddress>
#include <QObject>

#include <functional>
#include <map>
#include <memory>

namespace gubra::net {

class LineServer : public QObject, protected HostLink, private SocketsUser {
    Q_OBJECT
  public:
    enum class Loop { Qt, Epoll };
    explicit LineServer(QObject* parent = nullptr, Loop loop = Loop::Qt);
    ~LineServer() override;

    // From now on only TLS, with this certificate and private key (PEM
    // files); false with the reason in `error`. The handshake runs on the
    // connection's own time: one that never finishes it never greets, and
    // is refused as any connection that does not greet.
    bool UseTls(const QString& certificateFile, const QString& keyFile, QString* error);
    // The SHA-256 of the certificate in hex, for clients to pin; empty
    // without TLS.
    QByteArray Pin() const { return pin_; }

    // Listens on `address` (QHostAddress::Any for all) at `port`, 0 for one
    // the system chooses. False with the reason in `error`.
    bool Listen(const QHostAddress& address, quint16 port, QString* error = nullptr);
    quint16 Port() const { return sockets_->Port(); }
    // Also the web client over HTTP and its WebSocket on the same port,
    // upgrades allowed from the server's own origin and `origins`; false on
    // Qt's loop, which has none.
    bool ServeWeb(std::vector<std::string> origins) {
        return sockets_->ServeWeb(std::move(origins));
    }
    // Every connection has gone and nothing is still being sent.
    bool Closed() const { return sockets_->Closed(); }

    // The sockets' loop, for whoever runs the server: runs it until
    // EndLoop(); `what` after `ms` on it.
    void RunLoop() { sockets_->Run(); }
    void EndLoop() { sockets_->End(); }
    void After(Millis ms, std::function<void()> what) { sockets_->Later(ms, std::move(what)); }

  protected:
    // Who hears the sockets' news; set once, in the derived constructor.
    void Serve(Connections& decider) { decider_ = &decider; }
    // After each piece of network news: what is due, and what comes next.
    void Settle() override = 0;
    // Once a second, after the decider's own look at the time.
    virtual void Ticked() {}
    // Files the derived server holds open besides the sockets (kept games).
    virtual std::size_t FilesHeld() const { return 0; }
    // Stops accepting and ticking.
    void StopListening();
    // The server's own time: monotonic, without the time the process did
    // not run (stopped, or never given the processor), so that nobody is
    // blamed for the server's silence.
    Millis Now() const override;
    // `what` once the news at hand is handled.
    void Later(std::function<void()> what) { sockets_->Later(0, std::move(what)); }
    // How answers from other threads reach the loop (ComputerPool).
    std::function<void(std::function<void()>)> Poster() { return sockets_->Poster(); }

    void Send(ConnectionId id, std::string_view line) override { sockets_->Send(id, line); }
    void Close(ConnectionId id) override { sockets_->Close(id); }
    void WebNote(std::string_view text) override { Note(text); }

  private:
    Connections& Decider() override { return *decider_; }
    bool RefusedAtDoor(int fd, const std::string& address, bool tls) override;
    void Tick() override;
    // The refusals at the door, noted once a second per address.
    void NoteDoorRefusals();

    Connections* decider_ = nullptr;
    QElapsedTimer clock_;
    // The clock's last reading, and the time left out so far.
    mutable Millis lastRaw_ = 0, stopped_ = 0;
    QByteArray pin_;
    // Refused at the door since last noted: per address, by reason.
    std::map<std::pair<std::string, std::string>, long> doorRefused_;
    long doorRefusedElsewhere_ = 0;
    // The open-file limit, and the files held when listening began: near
    // the limit a newcomer is refused `full` rather than never answered.
    std::size_t fileLimit_ = 0, filesAtStart_ = 0;
    // Last, so that no socket outlives what it tells.
    std::unique_ptr<Sockets> sockets_;
};

} // namespace gubra::net
