// The window as the host of a network game: the hosting dialog, the
// session's game shown and played here, the host's own computers thought
// for here, and the seats as the session has them.
#include "Autosave.h"
#include "HostDialog.h"
#include "HostedGame.h"
#include "MenuState.h"
#include "NetworkGame.h"
#include "NetworkRoom.h"
#include "SavedGamesView.h"
#include "SidePanels.h"
#include "TableChat.h"

#include <QCoreApplication>
#include <QLineEdit>

#include <algorithm>

namespace gubra {

namespace {

QString Tr(const char* source) {
    return QCoreApplication::translate("HostDialog", source);
}

} // namespace

bool NetworkRoom::HostingNow() const {
    return hosted_ && hosted_->Hosting();
}

void NetworkRoom::MMZalozitHruClick() {
    if (!HostingNow() && !MenuState::Of(flow_).Enabled(MenuItem::MMNovaHra)) return;
    OpenHostDialog();
    if (!HostingNow()) {
        HostRequest proposed = lastHostRequest_;
        proposed.code = QString::fromStdString(net::FormatCode(net::RandomCode()));
        hostDialog_->Propose(proposed, ProposedSeats());
    }
    hostDialog_->show();
    hostDialog_->raise();
    hostDialog_->activateWindow();
}

NetworkRoom::HostStart NetworkRoom::HostNetworkGame(const HostRequest& request) {
    if (HostingNow() || flow_.GameRunning()) return HostStart::Refused;
    OpenHostDialog();
    hostDialog_->Propose(request, ProposedSeats());
    hostDialog_->show();
    return StartHostedGame(request);
}

void NetworkRoom::OpenHostDialog() {
    if (hostDialog_) return;
    hostDialog_ = new HostDialog(&window_);
    panels_.PlaceBesideOthers(*hostDialog_);
    panels_.KeepBesideClear(*hostDialog_);
    connect(hostDialog_, &HostDialog::newGame, this,
            [this] { StartHostedGame(hostDialog_->Request()); });
    connect(hostDialog_, &HostDialog::stopHosting, this, [this] { StopHosting(); });
    connect(hostDialog_, &HostDialog::giveToComputer, this,
            [this](int seat) { GiveSeatToComputer(seat); });
}

// The settings a hosted game is laid out with: this window's own, or the
// kept game's board, seats, names and colours when it is hosted again.
GameSettings NetworkRoom::HostedSettings() const {
    GameSettings s = OwnSettings();
    if (!hostStart_) return s;
    const GameHeader& h = hostStart_->header;
    s.square = h.square.value_or(s.square);
    s.players = h.players.value_or(s.players);
    for (std::size_t p = 1; p <= 4; ++p) {
        s.computer[p] = h.computer[p].has_value();
        if (h.names[p]) s.names[p] = *h.names[p];
        if (h.colours[p]) s.colours[p] = *h.colours[p];
    }
    return s;
}

std::array<HostDialog::SeatState, 5> NetworkRoom::ProposedSeats() const {
    const GameSettings own = HostedSettings();
    std::array<HostDialog::SeatState, 5> seats{};
    for (int p = 1; p <= 4; ++p) {
        if (!TakesPart(p, own.players)) continue;
        auto& s = seats[std::size_t(p)];
        s.kind = own.computer[std::size_t(p)] ? HostDialog::Seat::Computer : HostDialog::Seat::Here;
        s.name = QString::fromStdString(own.names[std::size_t(p)]);
    }
    return seats;
}

void NetworkRoom::ProposeSeats() {
    if (hostDialog_ && !HostingNow()) hostDialog_->Propose(hostDialog_->Request(), ProposedSeats());
}

net::HostSetup NetworkRoom::HostSetupFor(const HostRequest& r) const {
    const GameSettings own = HostedSettings();
    net::HostSetup s;
    s.square = own.square;
    s.players = own.players;
    for (int p = 1; p <= 4; ++p) {
        const auto i = std::size_t(p);
        if (!TakesPart(p, own.players)) continue;
        s.remote[i] = r.remote[i];
        s.local[i] = !r.remote[i] && !own.computer[i];
        s.levels[i] = own.strength;
        if (hostStart_ && hostStart_->header.computer[i])
            s.levels[i] = *hostStart_->header.computer[i];
    }
    s.names = own.names;
    s.colours = own.colours;
    s.start = hostStart_;
    return s;
}

bool NetworkRoom::HostsAgain(const GameFile& game, const KeptHost& kept) {
    const int players = game.header.players.value_or(0);
    for (int p = 1; p <= 4; ++p)
        if (kept.request.remote[std::size_t(p)] &&
            (!TakesPart(p, players) || game.header.computer[std::size_t(p)]))
            return false;
    hostStart_ = game;
    hostKept_ = kept;
    HostRequest request = kept.request;
    // The same code, so that the joined windows find the game again.
    request.code =
        kept.request.code.isEmpty() ? QString::fromStdString(net::RandomCode()) : kept.request.code;
    request.code = QString::fromStdString(net::FormatCode(request.code.toStdString()));
    LeaveFinishedNetworkGame();
    HostNetworkGame(request);
    return true;
}

std::optional<KeptHost> NetworkRoom::GameBegins() {
    // A game that begins unhosted has put the kept hosted game aside, and
    // any other game a kept joined one waiting for its host.
    rejoinKept_.reset();
    if (!HostingNow()) {
        hostStart_.reset();
        return std::nullopt;
    }
    return HostingKept();
}

std::optional<KeptHost> NetworkRoom::HostingKept() const {
    if (!HostingNow()) return std::nullopt;
    const net::HostSession& session = hosted_->Session();
    KeptHost kept;
    kept.request.port = hosted_->Port();
    kept.request.listen = lastHostRequest_.listen;
    kept.request.code = QString::fromStdString(session.Code());
    for (int p = 1; p <= 4; ++p) {
        // A seat given to the computer is the computer's when the game comes back.
        kept.request.remote[std::size_t(p)] = session.Remote(p);
        kept.tokens[std::size_t(p)] = QString::fromStdString(session.Tokens()[std::size_t(p)]);
    }
    return kept;
}

// "Nová hra" while hosting: the first game, as `r` asks, or the next with
// the same seats.
NetworkRoom::HostStart NetworkRoom::StartHostedGame(const HostRequest& r) {
    if (!hostDialog_) return HostStart::Refused;
    if (flow_.GameRunning()) {
        hostDialog_->ShowMessage(Tr(QT_TRANSLATE_NOOP("HostDialog", "Nejdříve ukončete hru.")));
        return HostStart::Refused;
    }
    if (!hosted_) {
        hosted_ = new HostedGame(*this, this);
        hosted_->seatsChanged = [this] { games_.Kept().HostingChanged(HostingKept()); };
    }
    if (!HostingNow()) {
        // Seats of another board or player count are no seats of this game.
        const net::HostSetup setup = HostSetupFor(r);
        if (std::none_of(setup.remote.begin(), setup.remote.end(), [](bool b) { return b; })) {
            // Which seats there are, for a --remote that named another.
            QStringList seats;
            for (int p = 1; p <= 4; ++p)
                if (TakesPart(p, setup.players)) seats << QString::number(p);
            hostDialog_->ShowMessage(
                Tr(QT_TRANSLATE_NOOP("HostDialog",
                                     "Žádné místo v této hře se nehraje přes síť; hráči této hry "
                                     "sedí na místech %1."))
                    .arg(seats.join(QStringLiteral(", "))));
            return HostStart::NoNetworkSeat;
        }
        if (!net::IsValidCode(r.code.toStdString())) {
            hostDialog_->ShowMessage(Tr(QT_TRANSLATE_NOOP(
                "HostDialog", "Kód hry musí mít 6 až 16 písmen nebo číslic bez diakritiky.")));
            return HostStart::Refused;
        }
        // A joined player between games leaves that host first.
        LeaveFinishedNetworkGame();
        // The kept game's seats are theirs again who held them, under the
        // code they know.
        std::array<std::string, 5> tokens{};
        if (hostStart_ && !hostKept_.request.code.isEmpty() &&
            net::NormalizeCode(r.code.toStdString()) == hostKept_.request.code.toStdString())
            for (int p = 1; p <= 4; ++p)
                if (setup.remote[std::size_t(p)])
                    tokens[std::size_t(p)] = hostKept_.tokens[std::size_t(p)].toStdString();
        QString error;
        if (!hosted_->Host(r, setup, &error, tokens)) {
            hostDialog_->ShowMessage(
                Tr(QT_TRANSLATE_NOOP("HostDialog", "Síťovou hru se nepodařilo založit: %1"))
                    .arg(error));
            return HostStart::CannotListen;
        }
        lastHostRequest_ = r;
        lastHostRequest_.port = hosted_->Port();
        hostStart_.reset();
        hostKept_ = {};
        seatTaken_ = {};
        chat_.Clear();
    } else {
        const GameSettings own = OwnSettings();
        if (!hosted_->NextGame(own.names, own.colours)) return HostStart::Refused;
    }
    hooks.closeResults();
    const net::HostSession& session = hosted_->Session();
    std::array<bool, 5> here{};
    for (int p = 1; p <= 4; ++p)
        here[std::size_t(p)] = TakesPart(p, session.Flow().Tahy.PlayerCount) &&
                               !session.Remote(p) && !session.Flow().IsComputer[std::size_t(p)];
    if (!StartNetworkGame(hosted_->Game(), here)) {
        HostedGameFault();
        return HostStart::Hosting;
    }
    // From now on the session's verdicts are the game's, as a joined
    // window's are its host's.
    flow_.SetFollowing(true);
    hostDialog_->ShowMessage(QString());
    if (!session.Started())
        ShowNote(Tr(QT_TRANSLATE_NOOP("HostDialog",
                                      "Hra začne, až budou obsazena všechna místa přes síť.")));
    UpdateHostDialog();
    hooks.syncMenu();
    return HostStart::Hosting;
}

void NetworkRoom::StopHosting() {
    if (!HostingNow()) return;
    if (networkGame_ && flow_.GameRunning()) {
        flow_.MMUkoncitHraClick(); // asks first
        if (flow_.GameRunning()) return;
        EndNetworkGame(true);
        hooks.stopThinking();
    }
    hosted_->Quit();
    HideNote();
    hostDialog_->Propose(lastHostRequest_, ProposedSeats());
    hostDialog_->CodeEdit()->setText(QString::fromStdString(net::FormatCode(net::RandomCode())));
    hooks.syncMenu();
}

void NetworkRoom::GiveSeatToComputer(int seat) {
    if (!HostingNow()) return;
    const Strength level = OwnSettings().strength;
    if (!hosted_->GiveToComputer(seat, level)) return;
    flow_.SetComputer(seat, true);
    flow_.Level[std::size_t(seat)] = level;
    UpdateHostDialog();
}

void NetworkRoom::HostSeatsChanged() {
    if (!HostingNow()) return;
    const net::HostSession& session = hosted_->Session();
    for (int p = 1; p <= 4; ++p) {
        const bool taken = session.SeatTaken(p);
        const QString name = QString::fromStdString(session.SeatName(p));
        bool& was = seatTaken_[std::size_t(p)];
        if (taken && !was) {
            SetSeatName(p, name);
            ShowNote(Tr(QT_TRANSLATE_NOOP("HostDialog", "Za hráče %1 hraje přes síť %2."))
                         .arg(p)
                         .arg(name));
        } else if (!taken && was && session.Remote(p)) {
            ShowNote(
                Tr(QT_TRANSLATE_NOOP("HostDialog", "Hráč %1 (%2) se odpojil, jeho místo čeká."))
                    .arg(p)
                    .arg(name));
        }
        was = taken;
    }
    UpdateHostDialog();
}

void NetworkRoom::UpdateHostDialog() {
    if (!hostDialog_ || !HostingNow()) return;
    const net::HostSession& session = hosted_->Session();
    std::array<HostDialog::SeatState, 5> seats{};
    for (int p = 1; p <= 4; ++p) {
        if (!TakesPart(p, session.Flow().Tahy.PlayerCount)) continue;
        auto& s = seats[std::size_t(p)];
        s.name = QString::fromStdString(session.SeatName(p));
        using Seat = HostDialog::Seat;
        if (session.Remote(p))
            s.kind = session.SeatTaken(p) ? Seat::Joined : Seat::Waiting;
        else
            s.kind = session.Flow().IsComputer[std::size_t(p)] ? Seat::Computer : Seat::Here;
    }
    hostDialog_->ShowHosting(seats, hosted_->Port(), hosted_->Addresses(),
                             networkGame_ && flow_.GameRunning() && !session.Finished());
    const net::HostSession::Attempts& a = session.FailedAttempts();
    hostDialog_->ShowAttempts(a.failed, QString::fromStdString(a.lastAddress),
                              QString::fromStdString(a.lastReason), a.lockOuts);
}

void NetworkRoom::HostedGameAtLimit() {
    ShowNote(GameLimitNote());
    if (flow_.GameRunning()) flow_.MMUkoncitHraClick(true);
}

void NetworkRoom::HostedGameFault() {
    ShowNote(Tr(QT_TRANSLATE_NOOP("HostDialog", "Tah nelze zahrát; hra končí.")));
    if (HostingNow()) hosted_->EndGame();
    if (flow_.GameRunning()) flow_.MMUkoncitHraClick(true);
}

// The computer's move for a seat the host's computer plays: thought of as
// in any game, then decided by the session, whose news plays it here.
bool NetworkRoom::PlayComputerMove(std::uint64_t game, std::optional<MoveRecord> chosen) {
    if (!(networkGame_ && HostingNow())) return false;
    // The session must still wait for this very move: a second thought for
    // the same turn (a seat given away while the window was behind) goes.
    if (game != flow_.GameNumber() || !flow_.GameRunning() || !hosted_->ComputerTurn() ||
        !TurnTold())
        return true;
    const MoveRecord m = chosen ? *chosen : flow_.ChooseComputerMove();
    hosted_->PlayComputerMove(m);
    return true;
}

void NetworkRoom::HostTurn(int player) {
    if (!networkGame_ || !flow_.GameRunning() || flow_.Tahy.CurrentPlayer != player ||
        flow_.Place[std::size_t(player)] != 0)
        return;
    const SeatKind kind = flow_.Kind(player);
    if (kind == SeatKind::Elsewhere) return;
    const bool again = TurnTold();
    hostTurn_ = {flow_.GameNumber(), flow_.History.size(), player};
    if (kind == SeatKind::Computer && !again) hooks.think();
}

bool NetworkRoom::TurnTold() const {
    return hostTurn_ ==
           std::tuple(flow_.GameNumber(), flow_.History.size(), int(flow_.Tahy.CurrentPlayer));
}

} // namespace gubra
