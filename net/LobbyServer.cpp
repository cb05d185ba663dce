#include "LobbyServer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTimer>

namespace gubra::net {

LobbyServer::LobbyServer(LobbySetup setup, int threads, QObject* parent)
    : LineServer(parent), lobby_(setup, *this, [this] { return Now(); }), pool_(threads) {
    Serve(lobby_);
}

void LobbyServer::Quit() {
    lobby_.Shutdown();
    StopListening();
}

void LobbyServer::Ticked() {
    // Tables closed meanwhile are forgotten.
    for (auto it = asked_.begin(); it != asked_.end();)
        it = lobby_.TableSession(it->first) ? std::next(it) : asked_.erase(it);
}

bool LobbyServer::KeepIn(const QString& folder, QString* error) {
    if (!QDir().mkpath(folder)) {
        if (error) *error = QStringLiteral("cannot make the folder");
        return false;
    }
    folder_ = folder;
    // FIFOs, devices and the like are listed too, so that each is noted.
    const QDir dir(folder);
    const QDir::Filters all = QDir::Files | QDir::System | QDir::Hidden;
    std::set<QString> games;
    for (const QFileInfo& game : dir.entryInfoList({QStringLiteral("*.gubra")}, all, QDir::Name))
        games.insert(game.completeBaseName());
    for (const QFileInfo& seats : dir.entryInfoList({QStringLiteral("*.seats")}, all, QDir::Name))
        if (!games.count(seats.completeBaseName()))
            Note("kept table " + seats.fileName().toStdString() +
                 " left out: its game file is missing");
    for (const QString& base : games) Bring(base);
    Keep();
    return true;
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

void LobbyServer::Kept(const std::string& code, Part part, bool written) {
    int& state = unkept_[code];
    const int before = state;
    state = written ? state & ~part : state | part;
    if (before == 0 && state != 0) {
        Note("cannot keep table " + FormatCode(code) + " in " + folder_.toStdString() + " (its " +
             (part == GamePart ? "game" : "seats") +
             "): the players are told it can no longer be saved");
        if (HostSession* table = lobby_.TableSession(code))
            table->TellChat(host::Unsaved{}.Write());
    } else if (before != 0 && state == 0) {
        Note("table " + FormatCode(code) + " kept again in " + folder_.toStdString());
    }
    if (state == 0) unkept_.erase(code);
}

void LobbyServer::Keep() {
    if (folder_.isEmpty()) {
        lobby_.TakeChanged();
        lobby_.TakeClosed();
        return;
    }
    const QDir dir(folder_);
    for (const std::string& code : lobby_.TakeChanged()) {
        const std::optional<KeptTable> kept = lobby_.Kept(code);
        HostSession* table = lobby_.TableSession(code);
        if (!kept || !table) continue;
        const std::string base =
            QFile::encodeName(dir.filePath(QString::fromStdString(code))).toStdString();
        auto& journal = journals_[code];
        if (!journal) journal = std::make_unique<GameJournal>(base + ".gubra");
        const TurnFlow& flow = table->Flow();
        Kept(code, GamePart, journal->Update(flow, flow.Settings().names, flow.Settings().colours));
        // The seats after the game, so that a table never comes back with
        // seats and no game; only when they changed.
        std::string text = FormatKeptTable(*kept);
        auto [last, fresh] = seatsText_.try_emplace(code);
        if (fresh || last->second != text) {
            auto& seats = seatsFiles_[code];
            if (!seats) seats = std::make_unique<SeatsFile>(base + ".seats");
            const bool written = seats->Write(text);
            // Not written: tried again at the table's next change.
            if (written)
                last->second = std::move(text);
            else
                seatsText_.erase(last);
            Kept(code, SeatsPart, written);
        }
    }
    for (const std::string& code : lobby_.TakeClosed()) {
        journals_.erase(code);
        seatsFiles_.erase(code);
        seatsText_.erase(code);
        unkept_.erase(code);
        const QString base = dir.filePath(QString::fromStdString(code));
        QFile::remove(base + ".seats");
        QFile::remove(base + ".gubra");
    }
}

void LobbyServer::Settle() {
    Keep();
    for (HostSession* table : lobby_.ComputerTables()) Think(*table);
}

LobbyServer::Turn LobbyServer::TurnOf(const HostSession& table) {
    return {table.Flow().GameNumber(), table.Flow().History.size()};
}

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
        QTimer::singleShot(0, this, [this, code, turn] {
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
