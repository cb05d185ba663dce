#include "HostedGame.h"

#include "TGubraForm.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QNetworkInterface>

namespace gubra {

HostedGame::HostedGame(TGubraForm& form) : QObject(&form), form_(form) {}

HostedGame::~HostedGame() = default;

bool HostedGame::Host(const HostRequest& request, net::HostSetup setup, QString* error) {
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
    // with it.
    connect(
        server_.get(), &net::HostServer::transcriptLine, this,
        [this](const QString& line) { news_.Queue([this, line] { TranscriptLine(line); }); },
        Qt::QueuedConnection);
    connect(
        server_.get(), &net::HostServer::seatsChanged, this,
        [this] { news_.Queue([this] { form_.HostSeatsChanged(); }); }, Qt::QueuedConnection);
    connect(
        server_.get(), &net::HostServer::finished, this,
        [this] {
            if (server_ && Session().EndedAtLimit())
                news_.Queue([this] { form_.HostedGameAtLimit(); });
        },
        Qt::QueuedConnection);
    server_->Begin();
    return true;
}

quint16 HostedGame::Port() const {
    return server_ ? server_->Port() : 0;
}

GameFile HostedGame::Game() const {
    return server_->Session().Game();
}

bool HostedGame::LocalTurn(std::size_t shown) const {
    return server_ && Session().LocalToMove() && Session().Flow().History.size() == shown;
}

bool HostedGame::ComputerTurn(std::size_t shown) const {
    return server_ && Session().ComputerToMove() && Session().Flow().History.size() == shown;
}

void HostedGame::PlayLocalMove(const MoveRecord& move) {
    if (!server_ || Session().PlayLocalMove(move) != MoveFault::None) {
        form_.MoveNotTaken();
        return;
    }
    server_->Settle();
}

void HostedGame::PlayComputerMove(const MoveRecord& move) {
    if (!server_) return;
    // The window chose it on the session's own position: a refusal is a
    // fault, and the game ends rather than wait for ever.
    if (Session().PlayComputerMove(move) != MoveFault::None) return form_.HostedGameFault();
    server_->Settle();
}

bool HostedGame::GiveToComputer(int seat, Strength level) {
    if (!server_ || !Session().GiveToComputer(seat, level)) return false;
    server_->Settle();
    return true;
}

void HostedGame::EndGame() {
    if (!server_) return;
    news_.Clear();
    Session().EndGame();
    server_->Settle();
}

bool HostedGame::NextGame(const std::array<std::string, 5>& names,
                          const std::array<Colour, 5>& colours) {
    if (!server_) return false;
    news_.Clear();
    if (!Session().NextGame(names, colours)) return false;
    server_->Settle();
    return true;
}

void HostedGame::Quit() {
    if (!server_) return;
    news_.Clear();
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

void HostedGame::TranscriptLine(const QString& line) {
    const std::optional<net::HostLine> h = net::ParseHostLine(line.toStdString());
    // Places, resignations and the end follow from the moves here too.
    if (!h || h->kind != net::HostLine::Move) return;
    if (!form_.PlayHostMove(h->player, h->move)) form_.HostedGameFault();
}

} // namespace gubra
