// The host's sockets: a Qt Network server that carries HostSession's lines
// over TCP, keeps its clock, lets computers move one move at a time between
// network events, and reports the game's transcript.
#pragma once

#include "GameJournal.h"
#include "HostSession.h"

#include <QElapsedTimer>
#include <QHostAddress>
#include <QObject>
#include <QTcpServer>
#include <QTimer>

#include <map>
#include <optional>

class QTcpSocket;

namespace gubra::net {

class HostServer : public QObject, private HostLink {
    Q_OBJECT
  public:
    explicit HostServer(HostSetup setup, QObject* parent = nullptr);
    ~HostServer() override;

    // Listens on `address` (QHostAddress::Any for all) at `port`, 0 for one
    // the system chooses. False with the reason in `error`.
    bool Listen(const QHostAddress& address, quint16 port, QString* error = nullptr);
    quint16 Port() const { return server_.serverPort(); }
    // Keeps the game in `path` as it is played (GameJournal); call before
    // Begin(). SaveFailed() once it could not be written.
    void SaveTo(const std::string& path);
    bool SaveFailed() const { return saveFailed_; }
    HostSession& Session() { return session_; }
    // Starts the game (a saved game's moves are played here).
    void Begin();
    // Tells everybody `closing` and closes every connection; Closed() says
    // when what was sent has gone out (or the time allowed has passed).
    void Quit();
    bool Closed() const { return server_.isListening() == false && closing_.empty(); }
    // After the owner changed the session directly (a move of the host's
    // own, a seat given away, the next game): sends what is due and lets
    // the computers go on.
    void Settle();

  signals:
    // A line of the game's transcript.
    void transcriptLine(const QString& line);
    // What the host's own window is told (HostLink::Told), at once: the
    // receiver decides when to act on it.
    void told(const gubra::net::HostLine& event);
    // What happened to whom: joins, leaves, refusals, lock-outs.
    void note(const QString& text);
    // The game is over or ended.
    void finished();
    // A seat was taken or left waiting: Session().SeatTaken().
    void seatsChanged();

  private:
    void Send(ConnectionId id, std::string_view line) override;
    void Close(ConnectionId id) override;
    void Told(const HostLine& event, std::string_view line) override;
    void Note(std::string_view text) override;
    void SeatsChanged() override;

    void Accept();
    void Read(ConnectionId id);
    void Lost(ConnectionId id);

    QTcpServer server_;
    QElapsedTimer clock_;
    HostSession session_;
    QTimer tick_;
    std::map<ConnectionId, QTcpSocket*> sockets_;
    // Closed connections that are still sending their last lines. Keyed by
    // the connection, never by the socket: a socket made later at the same
    // address must not be taken for a closing one.
    std::map<ConnectionId, QTcpSocket*> closing_;
    ConnectionId next_ = 1;
    bool stepQueued_ = false, finishedTold_ = false;
    std::optional<GameJournal> journal_;
    bool journalDue_ = false, saveFailed_ = false;
};

} // namespace gubra::net
