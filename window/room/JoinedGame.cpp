// The window's side of a joined network game: the join dialog, the host's
// game set up and played here, and the player's own settings kept apart
// from the host's.
#include "HostedGame.h"
#include "MenuState.h"
#include "MessageBoxes.h"
#include "NetworkGame.h"
#include "NetworkRoom.h"
#include "Settings.h"
#include "SettingsKeeper.h"
#include "TableChat.h"

#include <QCoreApplication>
#include <QLabel>
#include <QSettings>
#include <QTimer>

namespace gubra {

void NetworkRoom::MMPripojitSeClick() {
    if (!MenuState::Of(flow_).Enabled(MenuItem::MMNovaHra) || flow_.GameRunning() || HostingNow())
        return;
    // What he joined with last, this run or before.
    JoinRequest proposed = StoredJoin(QSettings(settings_.File(), QSettings::IniFormat));
    if (proposed.name.isEmpty()) proposed.name = QString::fromStdString(flow_.PlayerName(1));
    if (network_) {
        const JoinRequest& last = network_->LastRequest();
        if (!last.host.isEmpty()) proposed = last;
    }
    if (const std::optional<JoinRequest> r = boxes_.JoinGame(&window_, proposed))
        JoinNetworkGame(*r);
}

void NetworkRoom::JoinNetworkGame(const JoinRequest& request) {
    if (flow_.GameRunning() || HostingNow()) return;
    // Another join than the kept game's: its refusal is said as any.
    rejoinKept_.reset();
    BeginJoin(request, {});
}

void NetworkRoom::BeginJoin(const JoinRequest& request, const QString& token) {
    LeaveFinishedNetworkGame();
    if (!network_) network_ = new NetworkGame(*this, this, rejoinPausesMs_);
    HideNote();
    chat_.Clear();
    JoinRequest r = request;
    // Without a name of his own he plays under the first seat's name here.
    if (r.name.trimmed().isEmpty()) r.name = QString::fromStdString(flow_.PlayerName(1));
    network_->Join(r, token);
}

std::optional<KeptJoin> NetworkRoom::JoinKept() const {
    if (!networkGame_ || HostingNow() || !network_ || !network_->Connected()) return std::nullopt;
    KeptJoin kept;
    kept.request = network_->LastRequest();
    kept.servers = network_->Servers();
    if (kept.request.at == JoinRequest::At::Open) return std::nullopt;
    if (kept.request.at == JoinRequest::At::Seat) {
        kept.token = network_->Client().Token();
        // A seat without a token cannot be taken back.
        if (kept.token.isEmpty()) return std::nullopt;
    }
    return kept;
}

void NetworkRoom::JoinsAgain(const GameFile& game, const KeptJoin& kept) {
    // Waiting before the join begins: its answer may come at once.
    rejoinKept_ = game;
    BeginJoin(kept.request, kept.token);
    if (network_) network_->TakeUp(kept.servers, kept.token);
    if (!rejoinKept_ || networkGame_) return;
    ShowNote(QCoreApplication::translate("NetworkGame",
                                         "Připojuji se znovu k hostiteli rozehrané hry…"));
    // A host that takes the connection and says nothing keeps no game away.
    QTimer::singleShot(keptJoinWaitMs_, this, [this, wait = ++rejoinWait_] {
        if (wait != rejoinWait_ || !rejoinKept_ || networkGame_) return;
        ResumeWithoutHost(
            QCoreApplication::translate("NetworkGame", "Hostitel neodpověděl do %1 sekund.")
                .arg(keptJoinWaitMs_ / 1000));
    });
}

void NetworkRoom::ResumeWithoutHost(const QString& why) {
    if (!rejoinKept_ || flow_.GameRunning() || HostingNow()) return;
    const GameFile game = *rejoinKept_;
    rejoinKept_.reset();
    LeaveFinishedNetworkGame();
    hooks.showGame(game, {});
    ShowNote(QCoreApplication::translate("NetworkGame", "%1 Hra je proto otevřena jako uložená.")
                 .arg(why));
}

bool NetworkRoom::StartNetworkGame(const GameFile& received, int seat) {
    // The game before, ended at the host, gives way to its next one; the
    // game shown while joining again, to the same game as the host has it.
    if (flow_.GameRunning() && networkGame_ && network_ &&
        (network_->HostEnded() || network_->Rejoining()))
        hooks.endShownQuietly();
    std::array<bool, 5> here{};
    // A watcher plays no seat: every move comes from the host.
    const bool watching = seat == 0 && network_ && network_->Watching();
    const bool in = TakesPart(seat, received.header.players.value_or(0));
    if (in) here[std::size_t(seat)] = true;
    // The kept game has its host again: the host's game is the one played.
    const bool kept = rejoinKept_.has_value();
    if ((in || watching) && StartNetworkGame(received, here)) {
        // From now on the host's verdicts are the game's.
        flow_.SetFollowing(true);
        if (kept) HideNote();
        return true;
    }
    const QString why =
        QCoreApplication::translate("NetworkGame", "Hru od hostitele nelze zahrát; hra se odpojí.");
    ShowNote(why);
    // Once the connection is left.
    if (rejoinKept_)
        QMetaObject::invokeMethod(
            this, [this, why] { ResumeWithoutHost(why); }, Qt::QueuedConnection);
    return false;
}

bool NetworkRoom::StartNetworkGame(const GameFile& received, const std::array<bool, 5>& here) {
    if (flow_.GameRunning()) return false;
    GameFile game = received;
    const int players = game.header.players.value_or(0);
    // The seats played here are people; every other one waits for the host.
    std::array<bool, 5> elsewhere{};
    for (int p = 1; p <= 4; ++p) {
        auto& computer = game.header.computer[std::size_t(p)];
        if (!TakesPart(p, players)) continue;
        if (here[std::size_t(p)])
            computer.reset();
        else if (!computer)
            elsewhere[std::size_t(p)] = true;
    }
    if (CheckGame(game)) return false;
    hooks.closeResults();
    if (!ownSettings_) ownSettings_ = flow_.Settings();
    networkGame_ = true;
    UpdateNoteLine();
    flow_.SetTakeBack(false);
    hooks.showGame(game, elsewhere);
    chat_.Apply();
    return true;
}

bool NetworkRoom::PlayHostMove(int player, const MoveRecord& move) {
    if (!networkGame_ || !flow_.GameRunning()) return true; // the game here has ended
    if (player != flow_.Tahy.CurrentPlayer) return false;
    // A person's move here went out from here: asked about already.
    const MoveFault fault = flow_.IsComputer[std::size_t(player)] ? flow_.PlayRecordedMove(move)
                                                                  : flow_.PlayConfirmedMove(move);
    hooks.updateMarks();
    return fault == MoveFault::None;
}

void NetworkRoom::FollowHostVerdict(const GameEvent& verdict) {
    if (!networkGame_ || !flow_.Following()) return;
    flow_.FollowVerdict(verdict);
    hooks.updateMarks();
}

void NetworkRoom::ShowHostMove(int player, const MoveRecord& move, std::function<void(bool)> done) {
    // The host's own computers' moves were shown before they were made.
    const bool animate = networkGame_ && !HostingNow() && flow_.GameRunning() &&
                         flow_.Settings().animation && player == flow_.Tahy.CurrentPlayer &&
                         flow_.Kind(player) == SeatKind::Computer;
    std::vector<CellPos> path;
    if (animate) path = flow_.MovePath(move);
    if (path.size() < 2) return done(PlayHostMove(player, move));
    const std::uint64_t game = flow_.GameNumber();
    hooks.animate(game, std::move(path), [this, game, player, move, done] {
        done(game != flow_.GameNumber() || PlayHostMove(player, move));
    });
}

void NetworkRoom::HandOverMove(const MoveRecord& move) {
    if (HostingNow())
        hosted_->PlayLocalMove(move);
    else if (network_)
        network_->SendMove(move);
}

void NetworkRoom::SetSeatName(int player, const QString& name) {
    if (!networkGame_ || player < 1 || player > 4) return;
    std::array<std::string, 5> names = flow_.Settings().names;
    names[std::size_t(player)] = name.toStdString();
    flow_.SetNames(names);
}

void NetworkRoom::SeatToComputer(int player) {
    if (flow_.Kind(player) == SeatKind::Elsewhere) flow_.SetComputer(player, true);
}

void NetworkRoom::MoveNotTaken() {
    flow_.HandedOverMoveRefused();
}

void NetworkRoom::ShowNote(const QString& text) {
    note_.setText(text);
    UpdateNoteLine();
}

void NetworkRoom::HideNote() {
    note_.clear();
    UpdateNoteLine();
}

void NetworkRoom::UpdateNoteLine() {
    note_.setVisible(!note_.text().isEmpty() || (hooks.resizable() && networkGame_));
}

void NetworkRoom::NetworkStateChanged() {
    hooks.updateTitle();
    chat_.Apply();
    // A kept joined game whose host went before sending it, and that no
    // other server of its lobby is being asked for.
    if (rejoinKept_ && !networkGame_ && network_ && !network_->Connected() &&
        !network_->Rejoining())
        ResumeWithoutHost(note_.text());
}

void NetworkRoom::RefuseJoin(const QString& text) {
    // Resuming, he asked for his game, not for this host: the game comes
    // anyway, and the note says why it is not the host's.
    if (rejoinKept_) return ResumeWithoutHost(text);
    boxes_.Show(MessageKind::Information, text, &window_);
}

GameSettings NetworkRoom::OwnSettings() const {
    if (!ownSettings_) return flow_.Settings();
    GameSettings own = flow_.Settings();
    const GameSettings& before = *ownSettings_;
    own.square = before.square;
    own.players = before.players;
    own.computer = before.computer;
    own.strength = before.strength;
    own.colours = before.colours;
    own.names = before.names;
    return own;
}

void NetworkRoom::EndNetworkGame(bool leave) {
    if (!networkGame_) return;
    chat_.KeepSeats();
    networkGame_ = false;
    UpdateNoteLine();
    if (HostingNow())
        hosted_->EndGame();
    else if (leave && network_)
        network_->Leave();
    flow_.SetTakeBack(true);
    chat_.Apply();
    if (ownSettings_) {
        const GameSettings own = OwnSettings();
        ownSettings_.reset();
        flow_.ApplySettings(own);
    }
    UpdateHostDialog(); // the next game may start
}

void NetworkRoom::LeaveFinishedNetworkGame() {
    if (!network_ || !network_->Connected() || flow_.GameRunning()) return;
    network_->Leave();
    chat_.Apply();
}

} // namespace gubra
