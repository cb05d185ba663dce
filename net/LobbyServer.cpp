#include "LobbyServer.h"

#include "Accounts.h"
#include "LobbyFinder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace gubra::net {

LobbyServer::LobbyServer(LobbySetup setup, int threads, QObject* parent, Loop loop)
    : LineServer(parent, loop), lobby_(setup, *this, [this] { return Now(); }), pool_(threads) {
    Serve(lobby_);
    pool_.DeliverBy(Poster());
}

LobbyServer::~LobbyServer() {
    // Nothing comes back from the store's thread once it is gone.
    lobby_.UseFinder(nullptr);
    finder_.reset();
    lobby_.UseStore(nullptr);
    store_.reset();
}

void LobbyServer::Quit() {
    lobby_.Shutdown();
    Drain();
    // Stopped on purpose: the others need not wait for the leases to run out.
    if (finder_) finder_->LetGo();
    StopListening();
}

// A later table under the same code could otherwise match the old turn in asked_, and Think would
// take its move as already asked for.
void LobbyServer::Ticked() {
    // Tables closed meanwhile are forgotten.
    for (auto it = asked_.begin(); it != asked_.end();)
        it = lobby_.TableSession(it->first) ? std::next(it) : asked_.erase(it);
}

void LobbyServer::Bring(const QString& base) {
    const QDir dir(folder_);
    const std::string gameName = (base + QStringLiteral(".gubra")).toStdString();
    const std::string seatsName = (base + QStringLiteral(".seats")).toStdString();
    const std::string gamePath = QFile::encodeName(dir.filePath(base + ".gubra")).toStdString();
    const std::string seatsPath = QFile::encodeName(dir.filePath(base + ".seats")).toStdString();
    std::string why;
    auto leftOut = [&](const std::string& name, const std::string& reason) {
        Note("kept table " + name + " left out: " + reason);
    };
    const std::optional<std::string> gameText = ReadRegularFile(gamePath, MaxGameFileBytes, &why);
    if (!gameText) return leftOut(gameName, why);
    const std::optional<KeptGame> game = ReadKeptGame(*gameText, &why);
    if (!game) return leftOut(gameName, "its game, " + why);
    std::optional<KeptTable> kept;
    if (QFileInfo::exists(QString::fromStdString(seatsPath))) {
        const std::optional<std::string> seatsText =
            ReadRegularFile(seatsPath, 2 * MaxSeatsFileBytes, &why);
        if (seatsText) kept = ParseKeptTable(base.toStdString(), LastSeatsBlock(*seatsText), &why);
        if (!kept) Note("kept table " + seatsName + " not read: " + why + "; its seats are free");
        // Those files kept the tokens in clear; the store keeps their hashes.
        if (kept)
            for (std::string& token : kept->tokens) token = KeptTokenHash(token);
    } else {
        Note("kept table " + gameName + " has no seats file: its seats are free");
    }
    if (!kept) {
        // The seats as the game has them: every seat that takes part and
        // is no computer is a person's, free for whoever has the code.
        kept = ParseKeptTable(base.toStdString(), "", &why);
        if (!kept) return leftOut(gameName, why);
        const int players = game->game.header.players.value_or(0);
        for (int p = 1; p <= 4; ++p)
            kept->remote[std::size_t(p)] =
                TakesPart(p, players) && !game->game.header.computer[std::size_t(p)];
    }
    if (game->cutAt > 0)
        Note("kept table " + gameName + ": line " + std::to_string(game->cutAt) +
             " and after left out (" + game->fault + ")");
    if (!lobby_.Restore(*kept, game->game, &why)) leftOut(gameName, why);
}

void LobbyServer::Settle() {
    Keep();
    for (HostSession* table : lobby_.ComputerTables()) Think(*table);
}

// The game number is needed beside the count of moves: the start of game 1 is {1, 0} and that of
// game 2 is {2, 0}, which the moves alone would not tell apart.
LobbyServer::Turn LobbyServer::TurnOf(const HostSession& table) {
    return {table.Flow().GameNumber(), table.Flow().History.size()};
}

// Looks the table up afresh, since it may have closed, moved on or begun another game while its
// move was being chosen; null means the answer is stale and is dropped.
HostSession* LobbyServer::StillWaiting(const std::string& code, Turn turn) {
    HostSession* table = lobby_.TableSession(code);
    if (!table || !table->ComputerToMove() || TurnOf(*table) != turn) return nullptr;
    return table;
}

void LobbyServer::Think(HostSession& table) {
    const std::string code = table.Code();
    const Turn turn = TurnOf(table);
    const auto [asked, fresh] = asked_.try_emplace(code, turn);
    if (!fresh && asked->second == turn) return;
    asked->second = turn;
    const TurnFlow& flow = table.Flow();
    if (!Searches(flow.Level[flow.Tahy.CurrentPlayer])) {
        // The rules' own quick choice: made between network events, after
        // this one's lines have gone.
        Later([this, code, turn] {
            if (HostSession* t = StillWaiting(code, turn)) {
                t->PlayComputerMove();
                Settle();
            }
        });
        return;
    }
    // The last resort too is known in the service, off this thread.
    pool_.Think(AskFor(flow), [this, code, turn](const ComputerAnswer& a) {
        HostSession* t = StillWaiting(code, turn);
        if (!t) return;
        // Chosen on this very position; should the rules refuse it, the
        // turn flow chooses again rather than stall.
        if (t->PlayComputerMove(ToMoveRecord(a.move)) != MoveFault::None) t->PlayComputerMove();
        Settle();
    });
}

void LobbyServer::Note(std::string_view text) {
    emit note(QString::fromUtf8(text.data(), qsizetype(text.size())));
}

} // namespace gubra::net
