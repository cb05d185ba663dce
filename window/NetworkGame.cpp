#include "NetworkGame.h"

#include "ServerAccount.h"

#include "ChatPanel.h"

#include <QCoreApplication>

#include <utility>

namespace gubra {

namespace {

// The context has to match the one in QT_TRANSLATE_NOOP at the calls, or the lookup finds nothing
// and the Czech source is shown.
QString Tr(const char* source) {
    return QCoreApplication::translate("NetworkGame", source);
}

} // namespace

// The host's reason word in the player's language; an unknown word as it came.
QString RefusalText(const QString& reason) {
    if (const QString account = ServerAccount::RefusalText(reason); !account.isEmpty())
        return account;
    if (reason == QLatin1String("code"))
        return Tr(QT_TRANSLATE_NOOP("NetworkGame", "Hostitel připojení odmítl: špatný kód hry."));
    if (reason == QLatin1String("full"))
        return Tr(QT_TRANSLATE_NOOP("NetworkGame",
                                    "Hostitel připojení odmítl: žádné místo ve hře není volné."));
    if (reason == QLatin1String("tables"))
        return Tr(QT_TRANSLATE_NOOP("NetworkGame",
                                    "Server nový stůl nezaložil: má jich už nejvíc, kolik "
                                    "smí, nebo jich z této adresy je otevřeno nejvíc."));
    if (reason == QLatin1String("locked"))
        return Tr(QT_TRANSLATE_NOOP("NetworkGame",
                                    "Hostitel připojení odmítl: z této adresy přišlo příliš "
                                    "mnoho chybných pokusů, zkuste to znovu za minutu."));
    if (reason == QLatin1String("busy"))
        return Tr(QT_TRANSLATE_NOOP("NetworkGame",
                                    "Server žádost odmítl: příliš mnoho žádostí za krátkou "
                                    "dobu, zkuste to za chvíli."));
    if (reason == QLatin1String("name"))
        return Tr(QT_TRANSLATE_NOOP("NetworkGame",
                                    "V hale serveru teď nikdo takového jména není, nebo jeho "
                                    "okno pozvánky neumí."));
    return Tr(QT_TRANSLATE_NOOP("NetworkGame", "Hostitel připojení odmítl (důvod: %1)."))
        .arg(reason);
}

// Why no connection was made, in words a player can act on.
QString ConnectFailureText(int failure, const QString& detail) {
    using C = net::NetClient;
    switch (failure) {
    case C::NobodyListens:
        return Tr(
            QT_TRANSLATE_NOOP("NetworkGame", "Na této adrese a portu nikdo síťovou hru nehostí."));
    case C::NoAnswer:
        return Tr(QT_TRANSLATE_NOOP("NetworkGame", "Adresa neodpověděla do 10 sekund."));
    case C::UnknownHost:
        return Tr(QT_TRANSLATE_NOOP("NetworkGame", "Počítač s tímto názvem není znám."));
    case C::MovedAround:
        return Tr(QT_TRANSLATE_NOOP("NetworkGame",
                                    "Servery posílaly připojení ke stolu stále jinam a nikde "
                                    "hru nenabídly: %1"))
            .arg(detail);
    case C::Untrusted:
        return Tr(QT_TRANSLATE_NOOP("NetworkGame",
                                    "Certifikát serveru není důvěryhodný, nebo to není ten "
                                    "zadaný otiskem: %1"))
            .arg(detail);
    default:
        return Tr(QT_TRANSLATE_NOOP("NetworkGame", "K síťové hře se nepodařilo připojit: %1"))
            .arg(detail);
    }
}

QString GameLimitNote() {
    return Tr(QT_TRANSLATE_NOOP("NetworkGame", "Hra dosáhla hranice 10 000 tahů a skončila."));
}

NetworkGame::NetworkGame(RoomWindow& window, QObject* parent, std::vector<int> rejoinPausesMs)
    : QObject(parent), window_(window), pauses_(std::move(rejoinPausesMs)) {
    // Growing pauses, about a minute in all: long enough for a server to
    // restart, short enough that nobody waits long for the verdict.
    if (pauses_.empty()) pauses_ = {1000, 2000, 4000, 8000, 15000, 30000};
    retry_.setSingleShot(true);
    connect(&retry_, &QTimer::timeout, this, [this] { TryRejoin(); });
    attemptTimer_.setSingleShot(true);
    attemptTimer_.setInterval(AttemptMs);
    connect(&attemptTimer_, &QTimer::timeout, this, [this] {
        if (!rejoining_) return;
        client_.Abort();
        RejoinFailed();
    });
    using C = net::NetClient;
    connect(&client_, &C::refused, this, [this](const QString& reason) {
        Queue([this, reason] {
            // A server of the lobby that cannot seat anybody now (its store
            // away, its places taken): another may.
            if (rejoining_ && rotation_.size() > 1 &&
                (reason == QLatin1String("full") || reason == QLatin1String("busy"))) {
                client_.Abort();
                return RejoinFailed();
            }
            if (rejoining_) {
                // His seat is no longer his there: the game stays as it was.
                rejoining_ = false;
                return Gone(RefusalText(reason));
            }
            // Once: a join without a token refused for one is the host's fault.
            if (reason == QLatin1String("token") && tokenSent_) return JoinAgainWithoutToken();
            // In the lobby, a watch refused as full means the table's watchers.
            const bool watchers = joined_.at == JoinRequest::At::Watch && client_.Chatting() &&
                                  reason == QLatin1String("full");
            // A server keeps a refused join, watch or opening in its lobby:
            // the place there goes back to others.
            client_.Leave();
            connected_ = false;
            window_.RefuseJoin(
                watchers ? Tr(QT_TRANSLATE_NOOP("NetworkGame", "U stolu se už dívá tolik diváků, "
                                                               "kolik jich smí být."))
                         : RefusalText(reason));
        });
    });
    connect(&client_, &C::cannotConnect, this, [this](int failure, const QString& detail) {
        Queue([this, failure, detail] {
            if (rejoining_) return RejoinFailed();
            if (!connected_) return;
            if (std::exchange(takingUp_, false) && !servers_.isEmpty())
                return LostHost(
                    Tr(QT_TRANSLATE_NOOP("NetworkGame",
                                         "Server rozehrané hry se nedá zastihnout; zkouším ostatní "
                                         "servery jeho haly…")),
                    true);
            connected_ = false;
            window_.RefuseJoin(ConnectFailureText(failure, detail));
        });
    });
    connect(&client_, &C::gameTooLarge, this, [this] {
        Queue([this] {
            Gone(Tr(QT_TRANSLATE_NOOP("NetworkGame",
                                      "Hostitel poslal víc, než může mít jakákoli hra; "
                                      "spojení bylo ukončeno.")));
        });
    });
    connect(&client_, &C::gameReceived, this, [this] { Queue([this] { GameReceived(); }); });
    connect(&client_, &C::moved, this, [this](int p, int fx, int fy, int tx, int ty) {
        Queue([this, p, m = MoveRecord{fx, fy, tx, ty}] { Moved(p, m); });
    });
    // The host's verdicts, followed here and never decided again.
    connect(&client_, &C::placeTaken, this, [this](int p, int place) {
        Queue([this, p, place] { Verdict(Placed{p, place}); });
    });
    connect(&client_, &C::resigned, this,
            [this](int p) { Queue([this, p] { Verdict(Resigned{p}); }); });
    connect(&client_, &C::gameOver, this, [this] { Queue([this] { Verdict(Over{}); }); });
    connect(&client_, &C::turn, this, [this](int p) {
        Queue([this, p] {
            justReceived_ = false;
            // His seat's turn while the computer plays it is the computer's.
            if (!playing_ || p != client_.Seat() || standInHere_) return;
            turnGiven_ = true;
            // Asked again: a move of his that the host did not take.
            window_.MoveNotTaken();
        });
    });
    connect(&client_, &C::joined, this, [this](int p, const QString& name) {
        Queue([this, p, name] {
            if (p >= 1 && p <= 4) seatNames_[std::size_t(p)] = name;
            if (playing_) window_.SetSeatName(p, name);
        });
    });
    connect(&client_, &C::computerSeat, this, [this](int p, int) {
        Queue([this, p] {
            if (!playing_) return;
            window_.SeatToComputer(p);
            window_.TableNews(
                Tr(QT_TRANSLATE_NOOP("NetworkGame", "Hostitel dal místo hráče %1 počítači."))
                    .arg(window_.SeatNameOf(p)));
        });
    });
    connect(&client_, &C::illegal, this, [this](const QString& reason) {
        Queue([this, reason] {
            // An opening a server of an older version does not know (a
            // table with a clock): it stays in its lobby.
            if (joined_.at == JoinRequest::At::Open && !playing_) {
                client_.Leave();
                connected_ = false;
                return window_.RefuseJoin(
                    Tr(QT_TRANSLATE_NOOP("NetworkGame", "Server takový stůl založit neumí (je "
                                                        "asi starší verze); zkuste stůl bez "
                                                        "hodin.")));
            }
            if (standInHere_) return RefusedWhileStoodIn();
            window_.ShowNote(
                Tr(QT_TRANSLATE_NOOP("NetworkGame", "Hostitel tah nepřijal (%1), táhněte znovu."))
                    .arg(reason));
            window_.MoveNotTaken();
        });
    });
    connect(&client_, &C::ended, this, [this](const QString& reason) {
        Queue([this, reason] {
            // He stays: the game as he saw it can be saved, and the host's
            // next game comes here.
            hostEnded_ = true;
            turnGiven_ = false;
            window_.ShowNote(reason == QLatin1String("limit")
                                 ? GameLimitNote()
                                 : Tr(QT_TRANSLATE_NOOP("NetworkGame", "Hostitel hru ukončil.")));
            window_.NetworkStateChanged();
        });
    });
    connect(&client_, &C::closing, this, [this] {
        Queue([this] {
            if (!connected_ && !rejoining_) return; // said already: refused or left
            if (playing_ && !hostEnded_)
                return LostHost(
                    Tr(QT_TRANSLATE_NOOP("NetworkGame",
                                         "Hostitel skončil; zkouším se k němu připojit znovu…")),
                    true);
            Gone(Tr(QT_TRANSLATE_NOOP("NetworkGame", "Hostitel skončil.")));
        });
    });
    connect(&client_, &C::disconnected, this, [this](const QString& why) {
        Queue([this, why] {
            if (rejoining_) return RejoinFailed();
            if (!connected_) return; // said already: refused, ended or left
            if (playing_ && !hostEnded_)
                return LostHost(
                    Tr(QT_TRANSLATE_NOOP("NetworkGame", "Spojení s hostitelem se přerušilo (%1); "
                                                        "zkouším se připojit znovu…"))
                        .arg(why));
            if (playing_) {
                Gone(Tr(QT_TRANSLATE_NOOP("NetworkGame", "Spojení s hostitelem se přerušilo: %1"))
                         .arg(why));
                return;
            }
            // Never got in: said in a box, as the player waits for it.
            connected_ = false;
            window_.RefuseJoin(
                Tr(QT_TRANSLATE_NOOP("NetworkGame", "K síťové hře se nepodařilo připojit: %1"))
                    .arg(why));
        });
    });
    connect(&client_, &C::followed, this, [this](const QString& address) {
        Queue([this, address] {
            window_.TableNews(
                Tr(QT_TRANSLATE_NOOP("NetworkGame",
                                     "Stůl vede jiný server; připojuji se k němu na %1."))
                    .arg(address));
        });
    });
    // Knowledge, not news: a rejoin that starts behind an open box uses it.
    // Each server lists the servers alive as it sees them: the latest list
    // first, and those told before that it no longer names (one that was
    // down then may be back), as many as one list holds.
    connect(&client_, &C::serversListed, this, [this](const QStringList& addresses) {
        QStringList all = addresses;
        for (const QString& s : std::as_const(servers_))
            if (!all.contains(s) && all.size() < qsizetype(net::host::Servers::Most)) all << s;
        servers_ = all;
    });
    connect(&client_, &C::tableOpened, this, [this](const QString& code) {
        Queue([this, code] {
            // From now on (a rejoin too) it is a table like any other.
            joined_.at = JoinRequest::At::Seat;
            joined_.code = code;
            joined_.open.clear();
            window_.TableOpened(code);
        });
    });
    connect(&client_, &C::said, this, [this](const QString& who, const QString& text) {
        QueueChat([this, who, text] { window_.ChatSaid(who, text); });
    });
    connect(&client_, &C::watcherCame, this, [this](int number, const QString& name) {
        QueueChat([this, number, name] { window_.WatcherCame(number, name); });
    });
    ConnectStandIns();
    connect(&client_, &C::rematchOffered, this, [this] {
        Queue([this] {
            if (!playing_) return;
            rematchOffered_ = true;
            window_.RematchOffered(true, !Watching() && client_.Seat() > 0);
        });
    });
    connect(&client_, &C::rematchAgreed, this, [this](int seat) {
        Queue([this, seat] {
            if (rematchOffered_) window_.RematchAgreed(seat);
        });
    });
    connect(&client_, &C::unsaved, this, [this] { Queue([this] { window_.TableUnsaved(); }); });
    // The game over is archived at the server, a rated one with its
    // players' new ratings: said once, as it is kept.
    connect(&client_, &C::ratingChanged, this,
            [this](int seat, const QString& before, const QString& after) {
                Queue([this, seat, before, after] {
                    if (rated_.size() < 4 && seat >= 1 && seat <= 4)
                        rated_ << ServerAccount::RatingChange(seatNames_[std::size_t(seat)], before,
                                                              after);
                });
            });
    connect(&client_, &C::gameArchived, this, [this](qint64 id) {
        Queue([this, id] {
            window_.TableNews(ServerAccount::ArchivedNote(id, std::exchange(rated_, {})));
        });
    });
    connect(&client_, &C::protocolError, this,
            [this](const QString& what) { Queue([this, what] { window_.ShowNote(what); }); });
}

void NetworkGame::QueueChat(std::function<void()> handle) {
    // Behind an open box the chat waits with the rest, but no more of it than
    // the chat shows: a flood from the host costs bounded memory.
    if (chatWaiting_ >= ChatPanel::KeptLines) return;
    ++chatWaiting_;
    news_.Queue([this, attempt = attempt_, handle = std::move(handle)] {
        --chatWaiting_;
        if (attempt == attempt_) handle();
    });
}

void NetworkGame::ClearNews() {
    news_.Clear();
    chatWaiting_ = 0;
}

void NetworkGame::LostHost(const QString& note, bool closing) {
    EndRematch();
    connected_ = false;
    rejoining_ = true;
    inFlight_ = false;
    tries_ = 0;
    // Without a list, the host it played at, again and again; with one,
    // each server of the lobby in turn, the one it played at first (last
    // when that one said it is closing), and then a pause.
    rotation_.clear();
    next_ = 0;
    const std::pair<QString, quint16> here{client_.Host(), client_.Port()};
    if (!closing || servers_.isEmpty()) rotation_.push_back(here);
    for (const QString& s : servers_)
        if (const auto at = net::NetClient::SplitAddress(s); at && *at != here)
            rotation_.push_back(*at);
    if (closing && !servers_.isEmpty()) rotation_.push_back(here);
    window_.ShowNote(note);
    window_.NetworkStateChanged();
    retry_.start(pauses_.front());
}

void NetworkGame::TryRejoin() {
    if (!rejoining_) return;
    ClearNews();
    ++attempt_;
    inFlight_ = true;
    attemptTimer_.start();
    const QString token = client_.Token().isEmpty() ? keptToken_ : client_.Token();
    if (rotation_.size() < 2) return Connect(token);
    const auto& [host, port] = rotation_[next_];
    if (next_ > 0)
        window_.ShowNote(
            Tr(QT_TRANSLATE_NOOP("NetworkGame", "Zkouším se ke stolu vrátit přes server %1…"))
                .arg((host.contains(':') ? '[' + host + ']' : host) + ':' + QString::number(port)));
    Connect(token, host, port);
}

void NetworkGame::TakeUp(const QStringList& servers, const QString& token) {
    servers_ = servers;
    takingUp_ = true;
    keptToken_ = token;
}

void NetworkGame::Connect(const QString& token, const QString& at, quint16 atPort) {
    tokenSent_ = !token.isEmpty();
    // `tls:HOST` speaks TLS, trusting the pinned certificate if given; the
    // other servers of its lobby alike.
    const auto [typed, tls] = net::NetClient::SplitTls(joined_.host);
    const QString host = at.isEmpty() ? typed : at;
    const quint16 port = at.isEmpty() ? joined_.port : atPort;
    client_.UseTls(tls, joined_.pin.toUtf8());
    client_.UseSession(joined_.session);
    switch (joined_.at) {
    case JoinRequest::At::Watch:
        return client_.Watch(host, port, joined_.code, joined_.name);
    case JoinRequest::At::Open:
        return client_.Open(host, port, joined_.open, joined_.name);
    case JoinRequest::At::Seat:
        return client_.JoinWithChat(host, port, joined_.code, joined_.name, token);
    }
}

void NetworkGame::RejoinFailed() {
    if (!std::exchange(inFlight_, false)) return;
    attemptTimer_.stop();
    // The next server of the round at once; a pause once all have failed.
    if (++next_ < rotation_.size()) return retry_.start(0);
    next_ = 0;
    if (++tries_ < pauses_.size()) return retry_.start(pauses_[tries_]);
    rejoining_ = false;
    Gone(Tr(QT_TRANSLATE_NOOP("NetworkGame", "Spojení se nepodařilo obnovit do minuty; hra "
                                             "zůstává, jak byla, a lze ji uložit.")));
}

void NetworkGame::Join(const JoinRequest& request, const QString& kept) {
    retry_.stop();
    rejoining_ = false;
    // The token takes back the seat held at the same host.
    const bool again = request.at == JoinRequest::At::Seat && request.host == joined_.host &&
                       request.port == joined_.port && request.code == joined_.code &&
                       !client_.Token().isEmpty();
    const QString token = request.at != JoinRequest::At::Seat ? QString()
                          : !kept.isEmpty()                   ? kept
                          : again                             ? client_.Token()
                                                              : QString();
    EndRematch();
    ClearNews();
    ++attempt_;
    // Another table's lobby tells its own servers.
    servers_.clear();
    takingUp_ = false;
    keptToken_.clear();
    joined_ = request;
    connected_ = true;
    turnGiven_ = hostEnded_ = false;
    Connect(token);
}

void NetworkGame::JoinAgainWithoutToken() {
    // His seat has gone to somebody else (or the host began anew): he
    // joins as anyone with the code would.
    client_.ForgetToken();
    ++attempt_;
    Connect({});
    window_.ShowNote(Tr(QT_TRANSLATE_NOOP(
        "NetworkGame",
        "Hostitel už nezná vaše dřívější místo; připojujete se znovu jako nový hráč.")));
}

void NetworkGame::EndRematch() {
    if (!rematchOffered_) return;
    rematchOffered_ = false;
    window_.RematchOffered(false, false);
}

void NetworkGame::GameReceived() {
    if (rematchOffered_) window_.RematchBegan();
    EndRematch();
    turnGiven_ = false;
    justReceived_ = true;
    standInTick_.stop();
    takingUp_ = false;
    // A game of its own, not the same one joined again.
    if (!rejoining_) stoodIn_ = {};
    standInHere_ = comingBack_ = false;
    clockLeft_.fill(-1);
    clockRunning_ = 0;
    clockTick_.stop();
    // The note of the game before ("the host ended the game", "joining
    // again") goes with it.
    if (hostEnded_ || rejoining_) window_.HideNote();
    if (rejoining_) connected_ = true;
    rated_.clear();
    for (int p = 1; p <= 4; ++p)
        seatNames_[std::size_t(p)] = QString::fromStdString(
            client_.Game().header.names[std::size_t(p)].value_or(std::string()));
    inFlight_ = false;
    attemptTimer_.stop();
    playing_ = window_.StartNetworkGame(client_.Game(), client_.Seat());
    rejoining_ = false;
    hostEnded_ = false;
    window_.NetworkStateChanged();
    if (!playing_) {
        client_.Leave();
        connected_ = false;
    }
}

void NetworkGame::Moved(int player, const MoveRecord& move) {
    justReceived_ = false;
    if (!playing_) return;
    // What comes after the move waits until it is on the board.
    news_.Hold();
    window_.ShowHostMove(player, move, [this](bool played) {
        if (!played) {
            window_.ShowNote(Tr(
                QT_TRANSLATE_NOOP("NetworkGame", "Tah od hostitele nelze zahrát; hra se odpojí.")));
            client_.Leave();
            connected_ = false;
        }
        news_.Release();
    });
}

void NetworkGame::Verdict(const GameEvent& verdict) {
    justReceived_ = false;
    if (playing_) window_.FollowHostVerdict(verdict);
}

void NetworkGame::SendMove(const MoveRecord& move) {
    turnGiven_ = false;
    standInTick_.stop();
    if (connected_) client_.SendMove(move);
}

void NetworkGame::Gone(const QString& note) {
    EndRematch();
    connected_ = false;
    window_.ShowNote(note);
    window_.NetworkStateChanged();
}

void NetworkGame::Leave() {
    EndRematch();
    retry_.stop();
    attemptTimer_.stop();
    if (rejoining_) client_.Abort();
    rejoining_ = false;
    if (connected_) client_.Leave();
    connected_ = false;
    playing_ = false;
    ClearNews();
}

} // namespace gubra
