#include "HostedGame.h"

#include "Accounts.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QNetworkInterface>

#include <algorithm>

namespace gubra {

HostedGame::HostedGame(RoomWindow& window, QObject* parent) : QObject(parent), window_(window) {}

HostedGame::~HostedGame() = default;

bool HostedGame::Host(const HostRequest& request, net::HostSetup setup, QString* error,
                      const std::array<std::string, 5>& tokens) {
    setup.code = request.code.toStdString();
    setup.computersByOwner = true;
    auto server = std::make_unique<net::HostServer>(std::move(setup));
    const QHostAddress address =
        request.listen.isEmpty() ? QHostAddress(QHostAddress::Any) : QHostAddress(request.listen);
    if (address.isNull()) {
        if (error) *error = request.listen;
        return false;
    }
    if (!server->Listen(address, request.port, error)) return false;
    server_ = std::move(server);
    request_ = request;
    // The session's news reaches the window after the call that caused it
    // has returned: a move made here comes back once the turn flow is done
    // with it. What one call told (a move and the next turn) goes together.
    connect(server_.get(), &net::HostServer::told, this, [this](const net::host::GameEvent& event) {
        told_.push_back(event);
        if (told_.size() > 1) return;
        QMetaObject::invokeMethod(
            this,
            [this, generation = generation_] {
                if (generation != generation_) return;
                // A box opened by one of them lets the session tell more
                // meanwhile: that comes as a batch of its own.
                std::vector<net::host::GameEvent> batch;
                batch.swap(told_);
                for (net::host::GameEvent& e : batch)
                    news_.Queue([this, e = std::move(e)] { Told(e); });
            },
            Qt::QueuedConnection);
    });
    connect(
        server_.get(), &net::HostServer::seatsChanged, this,
        [this] { news_.Queue([this] { window_.HostSeatsChanged(); }); }, Qt::QueuedConnection);
    connect(server_.get(), &net::HostServer::seatsChanged, this, [this] {
        if (seatsChanged) seatsChanged();
    });
    // Before anybody can greet: a token kept from before takes its seat back.
    if (std::any_of(tokens.begin(), tokens.end(),
                    [](const std::string& t) { return !t.empty(); })) {
        // Earlier versions kept the tokens themselves.
        std::array<std::string, 5> hashes;
        for (std::size_t p = 0; p < hashes.size(); ++p) hashes[p] = net::KeptTokenHash(tokens[p]);
        Session().RestoreTokens(hashes);
    }
    connect(
        server_.get(), &net::HostServer::said, this,
        [this](const QString& who, const QString& text) {
            news_.Queue([this, who, text] { window_.ChatSaid(who, text); });
        },
        Qt::QueuedConnection);
    connect(
        server_.get(), &net::HostServer::finished, this,
        [this] {
            if (server_ && Session().EndedAtLimit())
                news_.Queue([this] { window_.HostedGameAtLimit(); });
        },
        Qt::QueuedConnection);
    server_->Begin();
    // The window takes the game as it stands (Game()): the moves of a saved
    // game gone on with are on its board already.
    Forget();
    return true;
}

quint16 HostedGame::Port() const {
    return server_ ? server_->Port() : 0;
}

GameFile HostedGame::Game() const {
    return server_->Session().Game();
}

bool HostedGame::ComputerTurn() const {
    return server_ && Session().ComputerToMove();
}

void HostedGame::PlayLocalMove(const MoveRecord& move) {
    if (!server_ || Session().PlayLocalMove(move) != MoveFault::None) {
        window_.MoveNotTaken();
        return;
    }
    server_->Settle();
}

void HostedGame::PlayComputerMove(const MoveRecord& move) {
    if (!server_) return;
    // The window chose it on the session's own position: a refusal is a
    // fault, and the game ends rather than wait for ever.
    if (Session().PlayComputerMove(move) != MoveFault::None) return window_.HostedGameFault();
    server_->Settle();
}

bool HostedGame::GiveToComputer(int seat, Strength level) {
    if (!server_ || !Session().GiveToComputer(seat, level)) return false;
    server_->Settle();
    return true;
}

void HostedGame::EndGame() {
    if (!server_) return;
    Forget();
    Session().EndGame();
    server_->Settle();
}

bool HostedGame::NextGame(const std::array<std::string, 5>& names,
                          const std::array<Colour, 5>& colours) {
    if (!server_) return false;
    Forget();
    if (!Session().NextGame(names, colours)) return false;
    server_->Settle();
    return true;
}

void HostedGame::Say(const QString& text) {
    if (!server_) return;
    Session().SayHere(text.toStdString());
    server_->Settle();
}

void HostedGame::Quit() {
    if (!server_) return;
    Forget();
    server_->Quit();
    // The others hear of it before the window goes; a peer that reads
    // nothing holds the window no longer than this.
    QElapsedTimer waited;
    waited.start();
    while (!server_->Closed() && waited.elapsed() < 1000)
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 20);
    server_.reset();
}

QString HostedGame::Addresses() const {
    if (!request_.listen.isEmpty()) return request_.listen;
    QStringList shown;
    for (const QHostAddress& a : QNetworkInterface::allAddresses()) {
        if (a.isLoopback() || a.isLinkLocal()) continue;
        shown << a.toString();
    }
    if (shown.isEmpty()) shown << QStringLiteral("127.0.0.1");
    return shown.join(QStringLiteral(", "));
}

void HostedGame::Forget() {
    news_.Clear();
    told_.clear();
    ++generation_;
}

// The same way to the board as a joined window's news: the moves, and the
// session's places, resignations and end followed, never decided again.
void HostedGame::Told(const net::host::GameEvent& event) {
    if (const auto* move = std::get_if<net::host::Move>(&event)) {
        news_.Hold();
        window_.ShowHostMove(move->seat, move->move, [this](bool played) {
            if (!played) window_.HostedGameFault();
            news_.Release();
        });
    } else if (const auto* turn = std::get_if<net::host::Turn>(&event)) {
        window_.HostTurn(turn->seat);
    } else if (const auto* place = std::get_if<net::host::Place>(&event)) {
        window_.FollowHostVerdict(Placed{place->seat, place->place});
    } else if (const auto* resign = std::get_if<net::host::Resign>(&event)) {
        window_.FollowHostVerdict(Resigned{resign->seat});
    } else if (std::holds_alternative<net::host::Over>(event)) {
        window_.FollowHostVerdict(Over{});
    }
}

} // namespace gubra
