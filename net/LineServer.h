// The sockets of a line server: accepts TCP connections, hands each one's
// bytes to whatever decides (a host's session, a server's lobby) by a
// connection number, sends its lines, closes with a bounded linger, and
// reports how much each connection has not read yet.
#pragma once

#include "HostSession.h"

#include <QElapsedTimer>
#include <QHostAddress>
#include <QObject>
#include <QSslConfiguration>
#include <QTcpServer>
#include <QTimer>

#include <optional>

#include <map>

class QTcpSocket;

namespace gubra::net {

class LineServer : public QObject, protected HostLink {
    Q_OBJECT
  public:
    explicit LineServer(QObject* parent = nullptr);
    ~LineServer() override;

    // From now on only TLS, with this certificate and private key (PEM
    // files); false with the reason in `error`. The handshake runs on the
    // connection's own time: one that never finishes it never greets, and
    // is refused as any connection that does not greet.
    bool UseTls(const QString& certificateFile, const QString& keyFile, QString* error);
    // The SHA-256 of the certificate in hex, for clients to pin; empty
    // without TLS.
    QByteArray Pin() const;

    // Listens on `address` (QHostAddress::Any for all) at `port`, 0 for one
    // the system chooses. False with the reason in `error`.
    bool Listen(const QHostAddress& address, quint16 port, QString* error = nullptr);
    quint16 Port() const { return server_.serverPort(); }
    // Every connection has gone and nothing is still being sent.
    bool Closed() const { return server_.isListening() == false && closing_.empty(); }

  protected:
    // Who hears the sockets' news; set once, in the derived constructor.
    void Serve(Connections& decider) { decider_ = &decider; }
    // After each piece of network news: what is due, and what comes next.
    virtual void Settle() = 0;
    // Once a second, after the decider's own look at the time.
    virtual void Ticked() {}
    // Files the derived server holds open besides the sockets (kept games).
    virtual std::size_t FilesHeld() const { return 0; }
    // Stops accepting and ticking.
    void StopListening();
    // The server's own time: monotonic, without the time the process did
    // not run (stopped, or never given the processor), so that nobody is
    // blamed for the server's silence.
    Millis Now() const;

    void Send(ConnectionId id, std::string_view line) override;
    void Close(ConnectionId id) override;

  private:
    void Accept();
    void Read(ConnectionId id);
    void Gone(ConnectionId id);
    // A connection the decider refuses as it arrives: told so on its bare
    // descriptor and closed, nothing made for it. False lets it in.
    bool RefusedAtDoor(qintptr descriptor);
    // The refusals at the door, noted once a second per address.
    void NoteDoorRefusals();
    // Closing connections whose linger is over, or all of them.
    void Reap(bool all);

    // Hands out plain sockets, or sockets that begin TLS at once.
    class Listener : public QTcpServer {
      public:
        LineServer* owner = nullptr;
        std::optional<QSslConfiguration> tls;

      protected:
        void incomingConnection(qintptr descriptor) override;
    };
    Listener server_;
    Connections* decider_ = nullptr;
    QElapsedTimer clock_;
    // The clock's last reading, and the time left out so far.
    mutable Millis lastRaw_ = 0, stopped_ = 0;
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
    // Refused at the door since last noted: per address, by reason.
    std::map<std::pair<std::string, std::string>, long> doorRefused_;
    long doorRefusedElsewhere_ = 0;
    ConnectionId next_ = 1;
    // The open-file limit, and the files held when listening began: near
    // the limit a newcomer is refused `full` rather than never answered.
    std::size_t fileLimit_ = 0, filesAtStart_ = 0;
};

} // namespace gubra::net
