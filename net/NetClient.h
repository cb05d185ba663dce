// A player's end of a network game: connects to a host, greets it, answers
// its pings, and turns the host's lines into signals. Until `ready` the lines
// are the game so far, kept as a saved game (Game()); after it, every line
// is a live event, until a `board` line begins the host's next game, which
// comes the same way. No widgets: the window and the tests use it alike.
#pragma once

#include "ClientLines.h"
#include "GameFile.h"
#include "HostLines.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>
#include <vector>

class QSslSocket;
class QTimer;

namespace gubra::net {

class NetClient : public QObject {
    Q_OBJECT
  public:
    explicit NetClient(QObject* parent = nullptr);
    ~NetClient() override;

    // The next Join speaks TLS: the server's certificate is trusted by the
    // system's authorities or, with `pin` (the SHA-256 of the certificate
    // in hex, as gubra-server prints it), is exactly that certificate.
    void UseTls(bool on, const QByteArray& pin = {});
    // An address as typed, `tls:HOST` for TLS: the host and whether TLS.
    static std::pair<QString, bool> SplitTls(const QString& address);

    // Connects and greets with `token` if it has one from an earlier
    // welcome (the seat it held comes back). The answer is welcomed() or
    // refused(); a connection never made is cannotConnect(), one lost
    // later disconnected().
    void Join(const QString& host, quint16 port, const QString& code, const QString& name,
              const QString& token = {});
    // A server's lobby (version 2): greets with the name only; the answer
    // is lobbyEntered(), then the tables are listed, opened, joined or
    // watched. After a join or an opening everything goes on as after
    // Join(); a watcher receives the game and its events but no seat.
    void EnterLobby(const QString& host, quint16 port, const QString& name);
    // Greets as version 2 and, in the lobby, joins table `code` as Join()
    // would, with the table's chat. A host that speaks version 1 only
    // refuses the greeting (`refused version`): then it is Join() after all.
    void JoinWithChat(const QString& host, quint16 port, const QString& code, const QString& name,
                      const QString& token = {});
    // Greets as version 2 and watches table `code`: watching(), then the
    // game as after a join, with no seat.
    void Watch(const QString& host, quint16 port, const QString& code, const QString& name);
    // Greets as version 2 and opens a table (`how` as OpenTable takes it):
    // tableOpened(), then the game as after a join.
    void Open(const QString& host, quint16 port, const QString& how, const QString& name);
    // Greeted as version 2: the table's chat reaches here and Say() goes out.
    bool Chatting() const { return chatting_; }
    // Greeted as version 3: the lobby's people and a table's rematch.
    bool People() const { return chatting_ && greetsPeople_; }
    void ListTables();
    // `how`: "BOARD PLAYERS [public] [clock M S] [computer P L]…" as the
    // lobby takes it (client::Open's fields); words it would not take are
    // answered illegal() at once, as the lobby would answer them.
    void OpenTable(const QString& how);
    void JoinTable(const QString& code, const QString& token = {});
    void WatchTable(const QString& code);
    // A line for everybody at the table who reads chat; in a server's
    // lobby, for everybody there.
    void Say(const QString& text);
    // The lobby's people: who is there (peopleListed()), and an invitation
    // of the player `name` to table `code`.
    void Who();
    void Invite(const QString& name, const QString& code);
    // At a finished table: he agrees to a rematch.
    void AskRematch();

    // The computer stands in for this seat: he is back, and plays it again
    // from his next turn.
    void ComeBack();

    // Accounts, in a server's lobby. With a session kept from an earlier
    // login, every lobby greeting from now on logs in with it first (and
    // only then joins, watches or opens); empty: a guest.
    void UseSession(const QString& token) { session_ = token.toStdString(); }
    void Register(const QString& name, const QString& password);
    void LogIn(const QString& name, const QString& password);
    // Ends the account's sessions everywhere: loggedOut().
    void LogOut();
    // The account logged in to here, as registered (empty: a guest).
    const QString& Account() const { return account_; }
    // The archive: a player's last games (0: the server's standard count),
    // one game, a variant's best, a player's ratings.
    void AskGames(const QString& name, int count = 0);
    void AskGame(qint64 id);
    void AskTop(const QString& variant);
    void AskProfile(const QString& name);

    // The seat's move, when turn() named its seat.
    void SendMove(const MoveRecord& move);
    // Leaves the game; the seat waits for him (or anyone with the code).
    void Leave();
    // Closes at once without a word, as a broken connection would.
    void Abort();

    int Seat() const { return seat_; }
    // The secret that takes the seat back after a broken connection.
    const QString& Token() const { return token_; }
    // The host no longer honours it (`refused token`).
    void ForgetToken() { token_.clear(); }

    // Why a connection was never made.
    enum Failure {
        NobodyListens, // refused: nobody hosts at that address and port
        NoAnswer,      // nothing answered within ConnectTimeout
        UnknownHost,   // the name is unknown
        Untrusted,     // TLS: the certificate is not trusted, or not the pinned one
        OtherFailure,
        MovedAround, // the servers sent it on more than MostMoves times, never welcoming it
    };
    // A table is held by one server and the others send there: more moves
    // than this without a welcome are servers that send in a ring.
    static constexpr int MostMoves = 3;
    // HOST:PORT as `moved` and `servers` carry it: the host (without an IPv6
    // address's brackets) and the port; nothing for anything else.
    static std::optional<std::pair<QString, quint16>> SplitAddress(const QString& address);
    // Where the connection goes now (after a `moved`, the server it named).
    const QString& Host() const { return host_; }
    quint16 Port() const { return port_; }
    static constexpr int ConnectTimeout = 10'000;
    // The most the lines before `ready` may hold: the longest game a host
    // sends, with room to spare. A host that sends more is no Gubra host.
    static constexpr std::size_t MaxGameBytes = 1024 * 1024;
    // The game as the host sent it before `ready`: board, players,
    // computers, names, colours and the moves so far.
    const GameFile& Game() const { return game_; }
    bool Ready() const { return ready_; }

  signals:
    void welcomed(int seat, const QString& token);
    void refused(const QString& reason);
    // The whole game so far has arrived: Game(). Again for each next game.
    void gameReceived();
    void moved(int player, int fromX, int fromY, int toX, int toY);
    void placeTaken(int player, int place);
    void resigned(int player);
    void gameOver();
    void turn(int player);
    void joined(int player, const QString& name);
    void left(int player);
    void computerSeat(int player, int level);
    // The host ended the game (`reason` the word it gave, if any), or quits.
    void ended(const QString& reason);
    void closing();
    void illegal(const QString& reason);
    // The connection is gone (after closing(), refused() or on its own),
    // but not after Leave() or Abort().
    void disconnected(const QString& why);
    void cannotConnect(int failure, const QString& detail);
    // A line the protocol does not have, or a game that does not read.
    void protocolError(const QString& what);
    // The host sent more before `ready` than any game holds; the client
    // has left.
    void gameTooLarge();
    // Version 2.
    void lobbyEntered(const QString& name);
    // One public table each: "CODE BOARD PLAYERS FREE WATCHERS STATE".
    void tablesListed(const QStringList& tables);
    void tableOpened(const QString& code);
    void watching(const QString& code);
    // `who`: a seat's number, or `w` and a watcher's.
    void said(const QString& who, const QString& text);
    void watcherCame(int number, const QString& name);
    // The computer stands in for a seat's player (`reason`: away, slow,
    // time), or will in `seconds` (told to that player alone); the player
    // plays his seat again.
    void standIn(int player, int level, const QString& reason);
    void standInSoon(int player, int seconds, const QString& reason);
    void back(int player);
    // The table's clocks: milliseconds left per seat (-1: none), `running`
    // the seat whose clock runs (0: none), as the host counted them now.
    void clocks(int running, const std::array<qint64, 5>& left);
    // Version 3. The finished table offers a rematch; a seat agrees to it.
    void rematchOffered();
    void rematchAgreed(int seat);
    // Who is there: "NAME WHERE" each (WHERE `lobby`, `private` or a public
    // table's code), and how many in all.
    void peopleListed(const QStringList& people, int all);
    void lobbySaid(const QString& name, const QString& text);
    void invited(const QString& name, const QString& code);
    void inviting(const QString& name);
    // The server can no longer keep the table's game (a full disk): what
    // follows may be lost if it stops.
    void unsaved();
    // Logged in (by a password or the kept session): the account's name
    // as registered and the session's token to keep.
    void accountIn(const QString& name, const QString& token);
    void loggedOut();
    // The kept session logged in to nothing (`reason`: session, insecure,
    // locked, busy, store); the connection goes on as a guest's.
    void sessionRefused(const QString& reason);
    void gamesListed(const QString& name, const std::vector<gubra::net::host::Played>& games);
    // An archived game, read as a saved game.
    void archivedGame(qint64 id, const gubra::GameFile& game);
    void topListed(const QString& variant, const std::vector<gubra::net::host::Ranked>& best);
    void profileShown(const QString& name,
                      const std::vector<gubra::net::host::RatingLine>& ratings);
    // The game that ended here is archived; a seat's rating changed with it.
    void gameArchived(qint64 id);
    // The table is held by the server at `address` (HOST:PORT): the
    // connection went there at once with the same greeting and token.
    void followed(const QString& address);
    // The servers of this lobby, the one connected first: where the table
    // may be found again when this server goes away.
    void serversListed(const QStringList& addresses);
    // Ratings as the lines write them, RATING/DEVIATION.
    void ratingChanged(int seat, const QString& before, const QString& after);

  private:
    void Connected();
    // A new connection greeting with `hello`.
    void Connect(const QString& host, quint16 port, std::string hello);
    void Read();
    void Handle(const std::string& line);
    // A line of the game so far, before `ready`: false for one that is not.
    bool Replay(const host::Message& message);
    // A live line from the host, one specialization for each kind.
    template <class M> void Live(const M& message);
    static std::optional<std::string> OpenLine(const QString& how);
    void TooLarge();
    void LineTooLong();
    void SendLine(const std::string& line);

    // After the lobby's greeting (and the session's answer, if one was
    // sent): what was to be sent then, or lobbyEntered().
    void Proceed();
    std::string session_;
    bool awaitingSession_ = false;
    QString account_, lobbyName_;
    std::vector<host::Played> played_;
    std::vector<host::Ranked> ranked_;
    std::vector<host::RatingLine> ratings_;
    // The archived game coming: its ID, the lines still to come, the text.
    long long archiveId_ = 0;
    int archiveLeft_ = 0;
    std::string archive_;
    QSslSocket* socket_;
    bool tls_ = false;
    QByteArray pin_;
    QTimer* connectTimer_;
    bool connected_ = false;
    std::uint64_t joins_ = 0; // Join() calls so far
    std::string hello_;
    // The join or watch asked of the lobby (or a version-1 greeting's
    // join), sent again where a `moved` sends it; the moves so far without
    // a welcome; seated or watching here, where no `moved` is followed.
    std::string request_;
    bool helloJoins_ = false;
    int moves_ = 0;
    bool atTable_ = false;
    void Follow(const std::string& address);
    // What to send once in the lobby (nothing: lobbyEntered()), and the
    // version-1 join to fall back on.
    std::string then_;
    struct Fallback {
        QString host, code, name, token;
        quint16 port = 0;
    };
    std::optional<Fallback> fallback_;
    bool chatting_ = false;
    QStringList tables_; // listed so far
    QStringList people_; // named so far
    // The lobby's greeting of the version before, for a server that does
    // not know this one; where the connection goes.
    std::string olderHello_;
    bool greetsPeople_ = false;
    QString host_;
    quint16 port_ = 0;
    std::string buffer_, replay_;
    GameFile game_;
    int seat_ = 0;
    QString token_;
    bool ready_ = false;
    // Told already, or closed by this side.
    bool gone_ = false;
};

} // namespace gubra::net
