/*
 * Carries the lobby's tables over the network, keeps them as files in a folder and has their
 * computers' moves thought out. Settle is the centre: it writes what changed, then asks for a move
 * at each table whose computer has come to move. A move that comes back is played only if its
 * table still stands at the turn it was asked for, and then Settle runs again, so several
 * computers in a row play on without a player's line between them. Tables are held across such
 * waits by code and turn, not by pointer.
 */
#include "LobbyServer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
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

// A later table under the same code could otherwise match the old turn in asked_, and Think would
// take its move as already asked for.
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
    // Set only once the folder exists: while it is empty, Keep writes nothing.
    folder_ = folder;
    const QDir dir(folder);
    for (const QFileInfo& seats : dir.entryInfoList({QStringLiteral("*.seats")}, QDir::Files)) {
        const std::string name = seats.fileName().toStdString();
        std::string why;
        auto noteFailure = [&] { Note("kept table " + name + " left out: " + why); };
        QFile seatsFile(seats.filePath());
        // The two files of a table share its code as base name: "abc.seats" goes with "abc.gubra",
        // and a table missing either is left out.
        QFile gameFile(dir.filePath(seats.completeBaseName() + QStringLiteral(".gubra")));
        if (!seatsFile.open(QIODevice::ReadOnly) || !gameFile.open(QIODevice::ReadOnly)) {
            why = "it cannot be read";
            noteFailure();
            continue;
        }
        const QByteArray seatsText = seatsFile.read(8192);
        const std::optional<KeptTable> kept =
            ParseKeptTable(seats.completeBaseName().toStdString(), seatsText.toStdString(), &why);
        if (!kept) {
            noteFailure();
            continue;
        }
        // One byte past the limit is read, so that a file over it arrives longer than allowed
        // instead of cut to a length that would pass.
        const QByteArray gameText = gameFile.read(qint64(MaxGameFileBytes) + 1);
        auto parsed =
            ParseGameFile(std::string_view(gameText.constData(), std::size_t(gameText.size())));
        if (const auto* fault = std::get_if<FileFault>(&parsed)) {
            why = "its game, line " + std::to_string(fault->line) + ": " + fault->English();
            noteFailure();
            continue;
        }
        if (!lobby_.Restore(*kept, std::get<GameFile>(parsed), &why)) noteFailure();
    }
    Keep();
    return true;
}

void LobbyServer::Keep() {
    if (folder_.isEmpty()) {
        // Taken and thrown away, or the lobby's lists would grow for as long as nothing is kept.
        lobby_.TakeChanged();
        lobby_.TakeClosed();
        return;
    }
    const QDir dir(folder_);
    for (const std::string& code : lobby_.TakeChanged()) {
        const std::optional<KeptTable> kept = lobby_.Kept(code);
        HostSession* table = lobby_.TableSession(code);
        // A table may have changed and then closed since the last call; it has nothing left to
        // write, and the loop below removes its files.
        if (!kept || !table) continue;
        const QString base = dir.filePath(QString::fromStdString(code));
        auto& journal = journals_[code];
        if (!journal)
            journal =
                std::make_unique<GameJournal>(QFile::encodeName(base + ".gubra").toStdString());
        const TurnFlow& flow = table->Flow();
        bool written = journal->Update(flow, flow.Settings().names, flow.Settings().colours);
        // The seats after the game, so that a table never comes back with
        // seats and no game.
        const std::string text = FormatKeptTable(*kept);
        // QSaveFile replaces the old file only at commit, so a write that fails midway leaves the
        // earlier seats whole.
        QSaveFile seats(base + ".seats");
        // Each step runs only if those before it succeeded. A failure is noted and the table plays
        // on; its next change tries again.
        written = written && seats.open(QIODevice::WriteOnly) &&
                  seats.write(text.data(), qint64(text.size())) == qint64(text.size()) &&
                  seats.commit();
        if (!written)
            Note("cannot keep table " + FormatCode(code) + " in " + folder_.toStdString());
    }
    for (const std::string& code : lobby_.TakeClosed()) {
        journals_.erase(code);
        const QString base = dir.filePath(QString::fromStdString(code));
        QFile::remove(base + ".seats");
        QFile::remove(base + ".gubra");
    }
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
    // With {1, 4} on record, a second call at {1, 4} stops here, while {1, 5} is recorded and
    // asked for.
    if (!fresh && asked->second == turn) return;
    asked->second = turn;
    const TurnFlow& flow = table.Flow();
    const std::uint8_t p = flow.Tahy.CurrentPlayer;
    const Strength strength = flow.Level[p];
    if (!Searches(strength) || flow.LastResortMove()) {
        // Known at once, or the rules' own quick choice: made between
        // network events, after this one's lines have gone.
        QTimer::singleShot(0, this, [this, code, turn] {
            if (HostSession* t = StillWaiting(code, turn)) {
                t->PlayComputerMove();
                Settle();
            }
        });
        return;
    }
    pool_.Think(flow.SearchPosition(), strength, flow.LastSearchMove(p), flow.ProgressOf(p).since,
                [this, code, turn](SearchMove m) {
                    HostSession* t = StillWaiting(code, turn);
                    if (!t) return;
                    // Chosen on this very position; should the rules refuse
                    // it, the turn flow chooses again rather than stall.
                    if (t->PlayComputerMove(ToMoveRecord(m)) != MoveFault::None)
                        t->PlayComputerMove();
                    // Keeps the move just made and asks the next computer, if one is to move.
                    Settle();
                });
}

void LobbyServer::Note(std::string_view text) {
    emit note(QString::fromUtf8(text.data(), qsizetype(text.size())));
}

} // namespace gubra::net
