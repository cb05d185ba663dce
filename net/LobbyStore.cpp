// The server of tables and its store: what changed at the tables goes to
// the store's thread one batch (one transaction) at a time, and the lines
// told meanwhile are held until the batch that holds their moves has
// committed. While a batch is out the next one gathers, so that many
// tables' moves share one commit.
#include "HashPool.h"
#include "HostLines.h"
#include "LobbyServer.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace gubra::net {

namespace {

// The store's mark that a data folder's files were brought in.
const std::string ImportedMark = "imported-files";

} // namespace

class LobbyServer::Access : public StoreAccess {
  public:
    explicit Access(LobbyServer& server) : server_(server) {}
    void Ask(std::function<void(TableStore&)> job, std::function<void()> answer) override {
        LobbyServer* server = &server_;
        server_.store_->Post(
            [job = std::move(job), answer = std::move(answer), server,
             post = server_.Poster()](TableStore& store) {
                job(store);
                if (post)
                    post(answer);
                else
                    QMetaObject::invokeMethod(server, answer, Qt::QueuedConnection);
            },
            true);
    }
    bool Hash(std::function<void()> job, std::function<void()> answer) override {
        return hashes_.Post([job = std::move(job), answer = std::move(answer), server = &server_,
                             post = server_.Poster()] {
            job();
            if (post)
                post(answer);
            else
                QMetaObject::invokeMethod(server, answer, Qt::QueuedConnection);
        });
    }
    long long Now() const override { return QDateTime::currentSecsSinceEpoch(); }

  private:
    LobbyServer& server_;
    HashPool hashes_;
};

bool LobbyServer::UseTls(const QString& certificateFile, const QString& keyFile, QString* error) {
    if (!LineServer::UseTls(certificateFile, keyFile, error)) return false;
    lobby_.SecretsOverTls(true);
    return true;
}

struct LobbyServer::Batch {
    StoreBatch writes;
    std::map<std::string, Written> written;
    std::vector<Held> lines;
    // Filled in on the store's thread, read once the answer is back.
    bool ok = false, handled = false;
    std::string why;
};

bool LobbyServer::KeepIn(std::unique_ptr<TableStore> store, const QString& folder, QString* error) {
    auto fail = [&](const std::string& why) {
        if (error) *error = QString::fromStdString(why);
        lobby_.UseStore(nullptr);
        access_.reset();
        store_.reset();
        return false;
    };
    where_ = store->Where();
    store_ = std::make_unique<StoreThread>(std::move(store));
    std::string why;
    std::optional<std::vector<StoredTable>> tables;
    std::optional<std::string> imported;
    std::optional<std::vector<std::string>> accounts;
    const bool opened = store_->Call([&](TableStore& s) {
        if (!s.Open(&why)) return false;
        tables = s.Tables(&why);
        if (tables) imported = s.Mark(ImportedMark, &why);
        if (imported) accounts = s.AccountKeys(&why);
        return tables && imported && accounts;
    });
    if (!opened) return fail(why);
    lobby_.KnowAccounts(std::move(*accounts));
    access_ = std::make_shared<Access>(*this);
    lobby_.UseStore(access_.get());
    // Among several servers each table comes back where its lease is.
    if (!sharing_)
        for (const StoredTable& t : *tables) Bring(t);
    mark_ = std::make_pair(std::string("started"), std::string("1"));
    if (!folder.isEmpty() && imported->empty()) {
        folder_ = folder;
        mark_ = std::make_pair(ImportedMark, folder.toStdString());
        // FIFOs, devices and the like are listed too, so that each is noted.
        const QDir dir(folder);
        const QDir::Filters all = QDir::Files | QDir::System | QDir::Hidden;
        std::set<QString> games;
        for (const QFileInfo& game :
             dir.entryInfoList({QStringLiteral("*.gubra")}, all, QDir::Name))
            games.insert(game.completeBaseName());
        for (const QFileInfo& seats :
             dir.entryInfoList({QStringLiteral("*.seats")}, all, QDir::Name))
            if (!games.count(seats.completeBaseName()))
                Note("kept table " + seats.fileName().toStdString() +
                     " left out: its game file is missing");
        for (const QString& base : games) Bring(base);
        if (!games.empty())
            Note("the tables kept in " + folder.toStdString() + " are kept in " + where_ +
                 " from now on; their files are no longer read");
    }
    // The first batch, waited for: a store that takes no writes (read-only,
    // full) is said before the server listens.
    Keep();
    Drain();
    if (mark_) return fail(fault_);
    return true;
}

void LobbyServer::Bring(const StoredTable& stored) {
    std::string text = stored.header;
    for (const std::string& m : stored.moves) text += m + '\n';
    std::string why;
    const std::optional<KeptGame> game = ReadKeptGame(text, &why);
    const std::string name = "kept table " + FormatCode(stored.code);
    if (!game) return Note(name + " left out: its game, " + why);
    std::optional<KeptTable> kept = ParseKeptTable(stored.code, stored.seats, &why);
    if (!kept) return Note(name + " left out: its seats, " + why);
    if (game->cutAt > 0)
        Note(name + ": move " + std::to_string(game->cutAt) + " and after left out (" +
             game->fault + ")");
    if (!lobby_.Restore(*kept, game->game, &why)) Note(name + " left out: " + why);
}

void LobbyServer::Send(ConnectionId id, std::string_view line) {
    if (!store_) return LineServer::Send(id, line);
    held_.push_back({id, std::string(line), false});
    // Told outside a piece of network news (a timer's): kept all the same.
    if (!keepQueued_) {
        keepQueued_ = true;
        Later([this] { Keep(); });
    }
}

void LobbyServer::Close(ConnectionId id) {
    if (!store_) return LineServer::Close(id);
    held_.push_back({id, {}, true});
}

void LobbyServer::Kept(const std::string& code, bool written) {
    const bool was = unkept_.count(code) == 0;
    if (was && !written) {
        unkept_.insert(code);
        Note("cannot keep table " + FormatCode(code) + " in " + where_ +
             ": the players are told it can no longer be saved");
        if (HostSession* table = lobby_.TableSession(code))
            table->TellChat(host::Unsaved{}.Write());
    } else if (!was && written) {
        unkept_.erase(code);
        Note("table " + FormatCode(code) + " kept again in " + where_);
    }
}

void LobbyServer::Keep() {
    keepQueued_ = false;
    for (std::string& code : lobby_.TakeChanged()) dirty_.insert(std::move(code));
    for (std::string& code : lobby_.TakeClosed()) {
        dirty_.erase(code);
        gone_.insert(std::move(code));
    }
    if (!store_) {
        dirty_.clear();
        gone_.clear();
        return;
    }
    if (writing_) return;
    auto batch = std::make_shared<Batch>();
    for (const std::string& code : dirty_) {
        const std::optional<KeptTable> kept = lobby_.Kept(code);
        HostSession* table = lobby_.TableSession(code);
        if (!kept || !table) continue;
        const TurnFlow& flow = table->Flow();
        Written now;
        now.header =
            "# Gubra\n" + WriteGameHeader(flow, flow.Settings().names, flow.Settings().colours);
        now.seats = FormatKeptTable(*kept);
        now.moves = flow.History.size();
        if (now.moves) now.last = flow.History[now.moves - 1].move;
        TableWrite w;
        w.code = code;
        w.kind = TableWrite::Update;
        w.header = now.header;
        w.seats = now.seats;
        const auto was = written_.find(code);
        if (was != written_.end()) {
            const Written& old = was->second;
            // Moves taken back (and maybe others played since) part from
            // what was written: the game is written anew.
            const bool sameMoves = now.moves >= old.moves &&
                                   (old.moves == 0 || flow.History[old.moves - 1].move == old.last);
            if (sameMoves) {
                w.from = old.moves;
                if (old.header == now.header && old.seats == now.seats) {
                    if (now.moves == old.moves) continue;
                    w.kind = TableWrite::Append;
                }
            }
        }
        for (std::size_t i = w.from; i < now.moves; ++i) {
            std::string line = MoveFileLine(flow.History[i].move);
            line.pop_back();
            w.moves.push_back(std::move(line));
        }
        batch->writes.tables.push_back(std::move(w));
        batch->written[code] = std::move(now);
    }
    for (const std::string& code : gone_) {
        TableWrite w;
        w.code = code;
        w.kind = TableWrite::Close;
        batch->writes.tables.push_back(std::move(w));
    }
    dirty_.clear();
    gone_.clear();
    batch->writes.mark = mark_;
    batch->lines.swap(held_);
    if (batch->writes.tables.empty() && !batch->writes.mark) {
        // Nothing to keep: what was told goes at once.
        for (const Held& h : batch->lines)
            h.close ? LineServer::Close(h.id) : LineServer::Send(h.id, h.line);
        return;
    }
    writing_ = batch;
    store_->Post(
        [this, batch, post = Poster()](TableStore& store) {
            batch->ok = store.Write(batch->writes, &batch->why);
            // Back on the sockets' loop, whichever it is.
            if (post)
                post([this, batch] { Stored(batch); });
            else
                QMetaObject::invokeMethod(
                    this, [this, batch] { Stored(batch); }, Qt::QueuedConnection);
        },
        true);
}

void LobbyServer::Stored(const std::shared_ptr<Batch>& batch) {
    if (batch->handled) return;
    batch->handled = true;
    writing_.reset();
    for (const Held& h : batch->lines)
        h.close ? LineServer::Close(h.id) : LineServer::Send(h.id, h.line);
    if (batch->ok && batch->writes.mark == mark_) mark_.reset();
    for (const TableWrite& w : batch->writes.tables) {
        if (w.kind == TableWrite::Close) {
            written_.erase(w.code);
            // Tried again with the next batch: a closed table must not
            // come back after a restart.
            if (!batch->ok) gone_.insert(w.code);
            unkept_.erase(w.code);
            continue;
        }
        if (batch->ok) {
            written_[w.code] = std::move(batch->written[w.code]);
        } else {
            // Written whole at its next change.
            written_.erase(w.code);
        }
        Kept(w.code, batch->ok);
    }
    if (!batch->ok) {
        fault_ = batch->why;
        Note("the store " + where_ + " failed: " + batch->why);
    }
    // What gathered meanwhile.
    if (!held_.empty() || !dirty_.empty()) Keep();
}

void LobbyServer::Drain() {
    if (!store_) return;
    // Each round settles the batch in flight and sends what gathered
    // meanwhile; a failing store ends the rounds with its lines sent.
    for (int round = 0; round < 4 && (writing_ || !held_.empty()); ++round) {
        if (!writing_) Keep();
        if (!writing_) break;
        std::shared_ptr<Batch> batch = writing_;
        store_->Call([](TableStore&) { return 0; });
        Stored(batch);
    }
    for (const Held& h : held_) h.close ? LineServer::Close(h.id) : LineServer::Send(h.id, h.line);
    held_.clear();
}

} // namespace gubra::net
