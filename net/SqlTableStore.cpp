// Both stores through Qt SQL: the same schema and statements, SQLite's and
// PostgreSQL's differences (connecting, pragmas, the schema's lock) kept to
// a few lines each.
#include "TableStore.h"

#include "Accounts.h"
#include "WalCheckpoints.h"

#include <QAtomicInteger>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUrl>
#include <QUrlQuery>
#include <QVariant>

namespace gubra::net {
namespace {

QString Q(const std::string& s) {
    return QString::fromStdString(s);
}

// The database's own words come first, and Qt's general text stands in when there are none. Line
// breaks and runs of spaces become single spaces, so the reason fits on one line of a log.
std::string Why(const QSqlError& e) {
    QString text = e.databaseText().isEmpty() ? e.text() : e.databaseText();
    return text.simplified().toStdString();
}

// Each step takes the schema from its version to the next; a server that
// finds an older schema runs the steps it lacks, a newer one it refuses.
const std::vector<std::vector<const char*>> Migrations = {
    {
        "CREATE TABLE live_tables (code TEXT PRIMARY KEY, seats TEXT NOT NULL, "
        "header TEXT NOT NULL)",
        "CREATE TABLE live_moves (code TEXT NOT NULL, ply INTEGER NOT NULL, "
        "move TEXT NOT NULL, PRIMARY KEY (code, ply))",
        "CREATE TABLE store_marks (name TEXT PRIMARY KEY, value TEXT NOT NULL)",
    },
    {
        "CREATE TABLE accounts (name_key TEXT PRIMARY KEY, name TEXT NOT NULL, "
        "password TEXT NOT NULL, created BIGINT NOT NULL)",
        "CREATE TABLE sessions (token_hash TEXT PRIMARY KEY, name_key TEXT NOT NULL, "
        "used BIGINT NOT NULL)",
        "CREATE INDEX sessions_by_account ON sessions (name_key)",
    },
    {
        // ID: each store's own counting key.
        "CREATE TABLE archive (id ID, variant TEXT NOT NULL, rated INTEGER NOT NULL, "
        "started BIGINT NOT NULL, ended BIGINT NOT NULL, game TEXT NOT NULL)",
        "CREATE TABLE archive_players (game_id BIGINT NOT NULL, seat INTEGER NOT NULL, "
        "name_key TEXT NOT NULL, name TEXT NOT NULL, place INTEGER NOT NULL, "
        "rating_before DOUBLE PRECISION NOT NULL, deviation_before DOUBLE PRECISION NOT NULL, "
        "rating_after DOUBLE PRECISION NOT NULL, deviation_after DOUBLE PRECISION NOT NULL, "
        "PRIMARY KEY (game_id, seat))",
        "CREATE INDEX archive_by_player ON archive_players (name_key, game_id)",
        "CREATE TABLE ratings (name_key TEXT NOT NULL, variant TEXT NOT NULL, "
        "rating DOUBLE PRECISION NOT NULL, deviation DOUBLE PRECISION NOT NULL, "
        "volatility DOUBLE PRECISION NOT NULL, games INTEGER NOT NULL, "
        "PRIMARY KEY (name_key, variant))",
        "CREATE INDEX ratings_by_variant ON ratings (variant, rating)",
    },
    // The seats' tokens kept as their hashes: HashSeatTokens rewrites the
    // rows kept in clear before.
    {},
    {
        // Servers sharing one database: each one's address and heartbeat,
        // and which of them holds each table until when (milliseconds of
        // the database's clock), with its line in the lobby's list.
        "CREATE TABLE nodes (name TEXT PRIMARY KEY, address TEXT NOT NULL, seen BIGINT NOT NULL)",
        "CREATE TABLE leases (code TEXT PRIMARY KEY, owner TEXT NOT NULL, "
        "expires BIGINT NOT NULL, listing TEXT NOT NULL)",
        "CREATE INDEX leases_by_expiry ON leases (expires)",
        "CREATE INDEX leases_by_owner ON leases (owner)",
        // What counts towards a lock-out, as each server saw it, for the
        // others to count too.
        "CREATE TABLE strikes (id ID, node TEXT NOT NULL, kind INTEGER NOT NULL, "
        "key TEXT NOT NULL, at BIGINT NOT NULL)",
        "CREATE INDEX strikes_by_time ON strikes (at)",
    },
};
// The version reached by the step without statements, the fourth in the list. Migrate compares it
// with the version each step leads to, so moving that step means changing this number too.
constexpr int SeatTokensHashed = 4;
static_assert(StoreSchemaVersion == 5, "a migration a version");

// A table's seats with each "token P TOKEN" line's token hashed.
std::string HashedSeats(const std::string& seats) {
    std::string out;
    std::size_t start = 0;
    while (start < seats.size()) {
        // A last line without a line break gives npos here, which min turns into the end of the
        // text, so that line is handled like the others.
        const std::size_t end = std::min(seats.find('\n', start), seats.size());
        std::string line = seats.substr(start, end - start);
        // The seat is one character: in "token 3 abc" the digit is at 6, the space at 7 and the
        // token starts at 8. A line that ends after the space has nothing to hash and stays as it
        // is.
        if (line.rfind("token ", 0) == 0 && line.size() > 8 && line[7] == ' ')
            line = line.substr(0, 8) + TokenHash(std::string_view(line).substr(8));
        out += line;
        // The line break is put back only where there was one, so a text without token lines comes
        // out unchanged. HashSeatTokens compares the two texts to see whether a row needs writing.
        if (end < seats.size()) out += '\n';
        start = end + 1;
    }
    return out;
}

// One store over one named Qt connection, which Db() looks up afresh for each use. PostgresStore
// fills in the public fields first, then Open connects and migrates, and after that the other
// calls can run. SQLite gets its batches statement by statement through WriteAll, PostgreSQL as
// one text from BatchText.
class SqlStore : public TableStore {
  public:
    enum Kind { Sqlite, Postgres };
    SqlStore(Kind kind, QString where) : kind_(kind), where_(std::move(where)) {
        // Qt keeps connections in a list for the whole process, and adding one under a name in use
        // replaces the old one. The counter gives each store a name of its own, and being atomic
        // it does so even for stores made on different threads.
        static QAtomicInteger<int> serial;
        name_ = QStringLiteral("gubra-store-%1").arg(serial.fetchAndAddRelaxed(1));
    }
    ~SqlStore() override {
        // The order matters: the prepared queries have to be gone before Qt removes the connection
        // they belong to. The handle that closes it is a temporary, so no copy of it is alive at
        // removeDatabase either. A store that was not opened has no connection in Qt's list and
        // skips this.
        checkpoints_.reset();
        queries_.clear();
        if (QSqlDatabase::contains(name_)) {
            QSqlDatabase::database(name_, false).close();
            QSqlDatabase::removeDatabase(name_);
        }
    }

    // Read by Open for PostgreSQL alone; SQLite needs no more than where_.
    QString host, user, password, database;
    // Below 1 the port is not set, and the driver uses its default.
    int port = -1;
    QString options;

    // Connects, sets up the session, brings the schema up to date and, for SQLite, starts the
    // checkpoints. The first step that fails ends it, with the reason in `why`.
    bool Open(std::string* why) override {
        QSqlDatabase db = QSqlDatabase::addDatabase(kind_ == Sqlite ? "QSQLITE" : "QPSQL", name_);
        if (!db.isValid()) return Fail(why, "no Qt SQL driver for it is installed");
        if (kind_ == Sqlite) {
            db.setDatabaseName(where_);
            // In milliseconds: a statement that meets another connection's lock waits up to five
            // seconds before it fails.
            db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
        } else {
            db.setHostName(host);
            if (port > 0) db.setPort(port);
            db.setUserName(user);
            db.setPassword(password);
            db.setDatabaseName(database);
            db.setConnectOptions(options);
        }
        if (!db.open()) return Fail(why, Why(db.lastError()));
        // With these settings a commit does not wait for the disk in either database, so a power
        // cut may take the latest commits but leaves the data consistent. PostgreSQL's settings
        // last as long as the connection, which is why Reconnect sets again those the writes rely
        // on: Literal needs standard_conforming_strings, and the timeout ends a statement after
        // ten seconds.
        const std::vector<QString> setUp =
            kind_ == Sqlite
                // No checkpoint inside a commit: they run on a connection
                // of their own (Sync). The log keeps up to 4 MiB between
                // them, so that a commit seldom has to grow the file.
                ? std::vector<QString>{"PRAGMA journal_mode=WAL", "PRAGMA synchronous=NORMAL",
                                       "PRAGMA wal_autocheckpoint=0",
                                       "PRAGMA journal_size_limit=4194304"}
                : std::vector<QString>{
                      "SET synchronous_commit TO off", "SET client_min_messages TO warning",
                      "SET standard_conforming_strings TO on", "SET statement_timeout TO 10000"};
        for (const QString& s : setUp)
            if (!Run(s, why)) return false;
        if (!Migrate(why)) return false;
        // Made last, when the file is there, in WAL mode and with its schema up to date.
        if (kind_ == Sqlite) checkpoints_ = std::make_unique<WalCheckpoints>(where_);
        return true;
    }

    // Reads tables and moves in two passes and joins them in memory, so the number of queries
    // stays at two however many tables there are. A fault in either pass gives nullopt, not a part
    // of the tables.
    std::optional<std::vector<StoredTable>> Tables(std::string* why) override {
        std::vector<StoredTable> tables;
        QSqlQuery rows(Db());
        rows.setForwardOnly(true);
        if (!rows.exec("SELECT code, seats, header FROM live_tables ORDER BY code")) {
            Fail(why, Why(rows.lastError()));
            return std::nullopt;
        }
        // Maps a code to its position in the vector. A pointer would not do, since the vector may
        // move its elements as it grows.
        std::map<std::string, std::size_t> at;
        while (rows.next()) {
            StoredTable t;
            t.code = rows.value(0).toString().toStdString();
            t.seats = rows.value(1).toString().toStdString();
            t.header = rows.value(2).toString().toStdString();
            at[t.code] = tables.size();
            tables.push_back(std::move(t));
        }
        QSqlQuery moves(Db());
        moves.setForwardOnly(true);
        if (!moves.exec("SELECT code, move FROM live_moves ORDER BY code, ply")) {
            Fail(why, Why(moves.lastError()));
            return std::nullopt;
        }
        while (moves.next()) {
            // Moves whose code has no table row are passed over. The others arrive in the order of
            // their ply, so appending them is enough to rebuild the game.
            const auto it = at.find(moves.value(0).toString().toStdString());
            if (it != at.end())
                tables[it->second].moves.push_back(moves.value(1).toString().toStdString());
        }
        return tables;
    }

    // A mark that was never written comes back as an empty string; nullopt means that the query
    // failed.
    std::optional<std::string> Mark(const std::string& name, std::string* why) override {
        QSqlQuery q(Db());
        q.prepare("SELECT value FROM store_marks WHERE name = ?");
        q.bindValue(0, Q(name));
        if (!q.exec()) {
            Fail(why, Why(q.lastError()));
            return std::nullopt;
        }
        return q.next() ? q.value(0).toString().toStdString() : std::string();
    }

    // A fault leaves nothing of the batch behind, because it runs as one transaction with either
    // database. The batch is not sent again from here, even after a successful Reconnect: the
    // caller gets false and the reason.
    bool Write(const StoreBatch& batch, std::string* why) override {
        QSqlDatabase db = Db();
        std::string fault;
        if (kind_ == Postgres) {
            // The batch as one block, one round trip and one transaction;
            // a block, not a list of statements, so that a fault in any of
            // them is the answer's.
            const QString body = BatchText(batch);
            if (node_.empty()) {
                // Alone, the statements need no block, which is compiled
                // anew each batch: a query of several is one transaction
                // already, and the first that fails ends it. Each one's
                // answer is read, so that a fault is never missed.
                QSqlQuery q(db);
                bool done = q.exec(body);
                while (done && q.nextResult()) {
                }
                if (done && !q.lastError().isValid()) return true;
                // The reason is copied before Reachable and Reconnect run statements of their own.
                // A fault in the statement itself leaves the connection in use; it is replaced
                // only when a plain query fails too.
                fault = Why(q.lastError());
                if (!Reachable()) Reconnect();
                return Fail(why, fault);
            }
            // With a node name the text holds IF ... END IF, which PostgreSQL accepts inside a
            // block but not as a plain query. The body stands between two equal tags, so the tag
            // must not occur in it: if a stored text contains "$gubra$", "$gubra0$" is tried next,
            // then "$gubra1$", until one is free.
            QString tag = QStringLiteral("$gubra$");
            for (int n = 0; body.contains(tag); ++n) tag = QStringLiteral("$gubra%1$").arg(n);
            if (Run("DO " + tag + " BEGIN " + body + " END " + tag, &fault)) return true;
            if (!Reachable()) Reconnect();
            return Fail(why, fault);
        }
        bool done = db.transaction();
        // Each step runs only if those before it succeeded, so `fault` keeps the text of the first
        // failure.
        if (!done) fault = Why(db.lastError());
        if (done && !WriteAll(batch, &fault)) done = false;
        if (done && !db.commit()) {
            fault = Why(db.lastError());
            done = false;
        }
        if (done) return true;
        db.rollback();
        // A connection the database dropped (restarted, or gone a while)
        // comes back for the next batch.
        if (kind_ == Postgres && !Reachable()) Reconnect();
        return Fail(why, fault);
    }

    Added AddAccount(const StoredAccount& a, long long now, std::string* why) override {
        QSqlQuery q(Db());
        // Taken is no fault: the name's key is already there.
        q.prepare("INSERT INTO accounts (name_key, name, password, created) VALUES (?, ?, ?, ?) "
                  "ON CONFLICT (name_key) DO NOTHING");
        q.bindValue(0, Q(a.key));
        q.bindValue(1, Q(a.name));
        q.bindValue(2, Q(a.passwordHash));
        q.bindValue(3, qlonglong(now));
        if (!q.exec()) {
            Fail(why, Why(q.lastError()));
            return Added::Failed;
        }
        // The insert is the check as well, so two servers adding the same name at once cannot both
        // get Yes. One row affected means it was added, none that the key was there before.
        return q.numRowsAffected() == 1 ? Added::Yes : Added::Taken;
    }

    std::optional<StoredAccount> Account(const std::string& key, std::string* why) override {
        QSqlQuery q(Db());
        q.prepare("SELECT name, password FROM accounts WHERE name_key = ?");
        q.bindValue(0, Q(key));
        if (!q.exec()) {
            Fail(why, Why(q.lastError()));
            return std::nullopt;
        }
        // Nullopt stands for a fault and for an unknown name alike. An empty `why` marks the
        // second, so a caller that needs to tell them apart has to pass one.
        if (why) why->clear();
        if (!q.next()) return std::nullopt;
        return StoredAccount{key, q.value(0).toString().toStdString(),
                             q.value(1).toString().toStdString()};
    }

    std::optional<std::vector<std::string>> AccountKeys(std::string* why) override {
        QSqlQuery q(Db());
        q.setForwardOnly(true);
        if (!q.exec("SELECT name_key FROM accounts")) {
            Fail(why, Why(q.lastError()));
            return std::nullopt;
        }
        std::vector<std::string> keys;
        while (q.next()) keys.push_back(q.value(0).toString().toStdString());
        return keys;
    }

    bool AddSession(const std::string& tokenHash, const std::string& key, long long now,
                    std::string* why) override {
        QSqlQuery q(Db());
        // The hash is the table's primary key, so adding the same one twice is a fault and does
        // not replace the first session.
        q.prepare("INSERT INTO sessions (token_hash, name_key, used) VALUES (?, ?, ?)");
        q.bindValue(0, Q(tokenHash));
        q.bindValue(1, Q(key));
        q.bindValue(2, qlonglong(now));
        return q.exec() || Fail(why, Why(q.lastError()));
    }

    std::optional<std::string> SessionAccount(const std::string& tokenHash, long long now,
                                              std::string* why) override {
        // Expired sessions are deleted before the lookup; the other way round, the update below
        // would bring an expired one back to life. The comparison is strict: a session last used
        // exactly SessionSeconds ago still counts.
        QSqlQuery gone(Db());
        gone.prepare("DELETE FROM sessions WHERE used < ?");
        gone.bindValue(0, qlonglong(now - SessionSeconds));
        if (!gone.exec()) {
            Fail(why, Why(gone.lastError()));
            return std::nullopt;
        }
        QSqlQuery q(Db());
        // Finds the session and renews it in one statement, so each use starts its time again. An
        // unknown or expired token matches no row and gives an empty string, while nullopt is kept
        // for faults.
        q.prepare("UPDATE sessions SET used = ? WHERE token_hash = ? RETURNING name_key");
        q.bindValue(0, qlonglong(now));
        q.bindValue(1, Q(tokenHash));
        if (!q.exec()) {
            Fail(why, Why(q.lastError()));
            return std::nullopt;
        }
        return q.next() ? q.value(0).toString().toStdString() : std::string();
    }

    // Succeeds as well when the account has no sessions.
    bool EndSessions(const std::string& key, std::string* why) override {
        QSqlQuery q(Db());
        q.prepare("DELETE FROM sessions WHERE name_key = ?");
        q.bindValue(0, Q(key));
        return q.exec() || Fail(why, Why(q.lastError()));
    }

    // The game, its players and the new ratings go in as one transaction: a rating cannot change
    // without the game that changed it being kept, nor the other way round. Returns the id given
    // to the game.
    std::optional<long long> Archive(const ArchivedGame& g,
                                     const std::vector<StoredRating>& ratings,
                                     std::string* why) override {
        QSqlDatabase db = Db();
        std::string fault;
        // The reason is taken from the failed query as the argument is built, before the rollback
        // can replace the error.
        auto fail = [&](std::string reason) -> std::optional<long long> {
            db.rollback();
            if (kind_ == Postgres && !Reachable()) Reconnect();
            Fail(why, std::move(reason));
            return std::nullopt;
        };
        if (!db.transaction()) return fail(Why(db.lastError()));
        QSqlQuery game(db);
        game.prepare("INSERT INTO archive (variant, rated, started, ended, game) "
                     "VALUES (?, ?, ?, ?, ?) RETURNING id");
        game.bindValue(0, Q(g.variant));
        game.bindValue(1, g.rated ? 1 : 0);
        game.bindValue(2, qlonglong(g.started));
        game.bindValue(3, qlonglong(g.ended));
        game.bindValue(4, Q(g.game));
        if (!game.exec() || !game.next()) return fail(Why(game.lastError()));
        const long long id = game.value(0).toLongLong();
        // The query is still active after its one row has been read, and SQLite does not commit
        // while a writing statement is in progress.
        game.finish();
        QSqlQuery player(db);
        player.prepare("INSERT INTO archive_players (game_id, seat, name_key, name, place, "
                       "rating_before, deviation_before, rating_after, deviation_after) "
                       "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)");
        for (const ArchivedPlayer& p : g.players) {
            // In the order of the columns named above. The columns, the placeholders, this list
            // and the loop's bound have to change together.
            const QVariant values[] = {qlonglong(id),     p.seat,        Q(p.key),
                                       Q(p.name),         p.place,       p.ratingBefore,
                                       p.deviationBefore, p.ratingAfter, p.deviationAfter};
            for (int i = 0; i < 9; ++i) player.bindValue(i, values[i]);
            if (!player.exec()) return fail(Why(player.lastError()));
        }
        QSqlQuery rating(db);
        // An existing row is overwritten with the values given, and `games` is not added to. The
        // caller therefore passes the full new figures, the count of games included.
        rating.prepare("INSERT INTO ratings (name_key, variant, rating, deviation, volatility, "
                       "games) VALUES (?, ?, ?, ?, ?, ?) ON CONFLICT (name_key, variant) DO "
                       "UPDATE SET rating = excluded.rating, deviation = excluded.deviation, "
                       "volatility = excluded.volatility, games = excluded.games");
        for (const StoredRating& r : ratings) {
            const QVariant values[] = {Q(r.key),    Q(r.variant), r.rating,
                                       r.deviation, r.volatility, r.games};
            for (int i = 0; i < 6; ++i) rating.bindValue(i, values[i]);
            if (!rating.exec()) return fail(Why(rating.lastError()));
        }
        if (!db.commit()) return fail(Why(db.lastError()));
        return id;
    }

    std::optional<ArchivedGame> Archived(long long id, std::string* why) override {
        QSqlQuery q(Db());
        q.prepare("SELECT id, variant, rated, started, ended, game FROM archive WHERE id = ?");
        q.bindValue(0, qlonglong(id));
        if (!q.exec()) {
            Fail(why, Why(q.lastError()));
            return std::nullopt;
        }
        // Cleared for the same reason as in Account: nullopt with an empty `why` means there is no
        // such game.
        if (why) why->clear();
        if (!q.next()) return std::nullopt;
        ArchivedGame g = GameRow(q, true);
        if (!AddPlayers(g, why)) return std::nullopt;
        return g;
    }

    std::optional<std::vector<ArchivedGame>> GamesOf(const std::string& key, int count,
                                                     std::string* why) override {
        QSqlQuery q(Db());
        // Newest first, as ids grow with each game archived. The game's text is left out of the
        // columns, so GameRow is told not to read it and `game` stays empty in these results.
        q.prepare("SELECT a.id, a.variant, a.rated, a.started, a.ended FROM archive_players p "
                  "JOIN archive a ON a.id = p.game_id WHERE p.name_key = ? "
                  "ORDER BY p.game_id DESC LIMIT ?");
        q.bindValue(0, Q(key));
        q.bindValue(1, count);
        if (!q.exec()) {
            Fail(why, Why(q.lastError()));
            return std::nullopt;
        }
        std::vector<ArchivedGame> games;
        while (q.next()) games.push_back(GameRow(q, false));
        // One more query for each game, so a list of 20 takes 21. Should one fail, the whole list
        // is dropped and not returned with players missing.
        for (ArchivedGame& g : games)
            if (!AddPlayers(g, why)) return std::nullopt;
        return games;
    }

    std::optional<std::vector<StoredRating>> Top(const std::string& variant, int count,
                                                 std::string* why) override {
        QSqlQuery q(Db());
        // The key settles equal ratings, so that players level with each other keep the same order
        // from call to call.
        q.prepare("SELECT name_key, variant, rating, deviation, volatility, games FROM ratings "
                  "WHERE variant = ? ORDER BY rating DESC, name_key LIMIT ?");
        q.bindValue(0, Q(variant));
        q.bindValue(1, count);
        return Ratings(q, why);
    }

    std::optional<std::vector<StoredRating>> RatingsOf(const std::string& key,
                                                       std::string* why) override {
        QSqlQuery q(Db());
        q.prepare("SELECT name_key, variant, rating, deviation, volatility, games FROM ratings "
                  "WHERE name_key = ? ORDER BY variant");
        q.bindValue(0, Q(key));
        return Ratings(q, why);
    }

    bool Sync(std::string* why) override {
        // PostgreSQL looks after its own log. For SQLite the checkpoint is asked of the separate
        // connection, and true then says only that it was asked for. Before Open has made that
        // connection, the checkpoint runs on the store's own one; a passive checkpoint does not
        // wait for readers or writers.
        if (kind_ != Sqlite) return true;
        if (!checkpoints_) return Run(QStringLiteral("PRAGMA wal_checkpoint(PASSIVE)"), why);
        checkpoints_->Ask();
        return true;
    }

    std::string Where() const override { return where_.toStdString(); }

    // A name that is not empty makes BatchText tie each table's writes to its lease. WriteAll,
    // SQLite's way, takes no notice of it.
    void ShareAs(const std::string& node, int leaseSeconds) override {
        node_ = node;
        leaseSeconds_ = leaseSeconds;
    }

  private:
    // The false keeps Qt from opening a closed connection by itself: a bare reopening would lack
    // the session's settings, which Open and Reconnect apply.
    QSqlDatabase Db() const { return QSqlDatabase::database(name_, false); }

    // Returns false so that a caller can give the reason and leave in one statement. `why` may be
    // null, and the reason is then dropped.
    static bool Fail(std::string* why, std::string reason) {
        if (why) *why = std::move(reason);
        return false;
    }

    bool Run(const QString& statement, std::string* why) {
        QSqlQuery q(Db());
        if (q.exec(statement)) return true;
        return Fail(why, Why(q.lastError()));
    }

    bool Reachable() {
        // Asks the server for an answer, because a connection can still look open on this side
        // after the other end has gone.
        QSqlQuery q(Db());
        return q.exec(QStringLiteral("SELECT 1"));
    }
    void Reconnect() {
        // The prepared queries belong to the old connection and would be of no use on the new one;
        // Prepared makes them again when they are next needed. If the database cannot be opened,
        // nothing is reported here: the next write fails and leads back to this.
        queries_.clear();
        QSqlDatabase db = Db();
        db.close();
        if (db.open()) {
            QSqlQuery(db).exec(QStringLiteral("SET synchronous_commit TO off"));
            QSqlQuery(db).exec(QStringLiteral("SET statement_timeout TO 10000"));
            QSqlQuery(db).exec(QStringLiteral("SET standard_conforming_strings TO on"));
        }
    }

    // The statements used a move, prepared once a connection.
    QSqlQuery& Prepared(const char* statement) {
        // The key is the pointer, not the text, which makes the lookup cheap but means the
        // argument has to be a string literal or something that lives as long. A map does not move
        // its entries, so a reference returned stays good while others are added, until the
        // queries are cleared.
        auto it = queries_.find(statement);
        if (it == queries_.end()) {
            it = queries_.emplace(statement, QSqlQuery(Db())).first;
            it->second.prepare(QString::fromLatin1(statement));
        }
        return it->second;
    }

    bool Exec(QSqlQuery& q, std::string* why) {
        if (q.exec()) return true;
        return Fail(why, Why(q.lastError()));
    }

    // Append adds moves and touches nothing else. The other kinds first delete moves: Close all of
    // them and then the table's row, the rest those from `from` on. Update also writes the row. It
    // neither begins nor ends a transaction, which is left to Write.
    bool WriteAll(const StoreBatch& batch, std::string* why) {
        for (const TableWrite& t : batch.tables) {
            const QString code = Q(t.code);
            if (t.kind != TableWrite::Append) {
                QSqlQuery& gone = Prepared("DELETE FROM live_moves WHERE code = ? AND ply >= ?");
                gone.bindValue(0, code);
                // With from 10 and two new moves, plies 10 and up are deleted and the two go in as
                // 10 and 11. Without the delete they would collide with the old ones on the key of
                // code and ply.
                gone.bindValue(1, qlonglong(t.kind == TableWrite::Close ? 0 : t.from));
                if (!Exec(gone, why)) return false;
            }
            if (t.kind == TableWrite::Close) {
                QSqlQuery& q = Prepared("DELETE FROM live_tables WHERE code = ?");
                q.bindValue(0, code);
                if (!Exec(q, why)) return false;
                continue;
            }
            if (t.kind == TableWrite::Update) {
                QSqlQuery& q =
                    Prepared("INSERT INTO live_tables (code, seats, header) VALUES (?, ?, ?) "
                             "ON CONFLICT (code) DO UPDATE SET seats = excluded.seats, "
                             "header = excluded.header");
                q.bindValue(0, code);
                q.bindValue(1, Q(t.seats));
                q.bindValue(2, Q(t.header));
                if (!Exec(q, why)) return false;
            }
            QSqlQuery& add = Prepared("INSERT INTO live_moves (code, ply, move) VALUES (?, ?, ?)");
            // A ply that is already there breaks the primary key, and that fault undoes the whole
            // batch.
            for (std::size_t i = 0; i < t.moves.size(); ++i) {
                add.bindValue(0, code);
                add.bindValue(1, qlonglong(t.from + i));
                add.bindValue(2, Q(t.moves[i]));
                if (!Exec(add, why)) return false;
            }
        }
        // In the same transaction as the moves, so the mark is stored exactly when they are.
        if (batch.mark) {
            QSqlQuery& q = Prepared("INSERT INTO store_marks (name, value) VALUES (?, ?) "
                                    "ON CONFLICT (name) DO UPDATE SET value = excluded.value");
            q.bindValue(0, Q(batch.mark->first));
            q.bindValue(1, Q(batch.mark->second));
            if (!Exec(q, why)) return false;
        }
        return true;
    }

    // Reads by position: id, variant, rated, started, ended and, with the text, the game as the
    // sixth column. A query passed here has to select them in that order.
    static ArchivedGame GameRow(const QSqlQuery& q, bool withText) {
        ArchivedGame g;
        g.id = q.value(0).toLongLong();
        g.variant = q.value(1).toString().toStdString();
        g.rated = q.value(2).toInt() != 0;
        g.started = q.value(3).toLongLong();
        g.ended = q.value(4).toLongLong();
        if (withText) g.game = q.value(5).toString().toStdString();
        return g;
    }

    // Adds to the players already in `g`, in the order of their seats, so it expects a game that
    // has none yet.
    bool AddPlayers(ArchivedGame& g, std::string* why) {
        QSqlQuery q(Db());
        q.prepare("SELECT seat, name_key, name, place, rating_before, deviation_before, "
                  "rating_after, deviation_after FROM archive_players WHERE game_id = ? "
                  "ORDER BY seat");
        q.bindValue(0, qlonglong(g.id));
        if (!q.exec()) return Fail(why, Why(q.lastError()));
        while (q.next())
            g.players.push_back({q.value(0).toInt(), q.value(1).toString().toStdString(),
                                 q.value(2).toString().toStdString(), q.value(3).toInt(),
                                 q.value(4).toDouble(), q.value(5).toDouble(),
                                 q.value(6).toDouble(), q.value(7).toDouble()});
        return true;
    }

    // Runs a query the caller has prepared and bound. Top and RatingsOf select the same six
    // columns in the same order, and a change to one has to be made in both and here.
    std::optional<std::vector<StoredRating>> Ratings(QSqlQuery& q, std::string* why) {
        if (!q.exec()) {
            Fail(why, Why(q.lastError()));
            return std::nullopt;
        }
        std::vector<StoredRating> out;
        while (q.next())
            out.push_back({q.value(0).toString().toStdString(), q.value(1).toString().toStdString(),
                           q.value(2).toDouble(), q.value(3).toDouble(), q.value(4).toDouble(),
                           q.value(5).toInt()});
        return out;
    }

    // A text as an SQL literal; with standard_conforming_strings a quote
    // is the only character to double. A NUL cannot be stored at all.
    static QString Literal(const std::string& text) {
        QString q = Q(text);
        q.remove(QChar(0));
        // The result carries its own quotes: O'Neil becomes 'O''Neil', ready to stand in a
        // statement.
        q.replace('\'', QStringLiteral("''"));
        return '\'' + q + '\'';
    }

    // Writes a batch as PostgreSQL text, with the same effect as WriteAll when there is no node
    // name. The appended moves are collected apart and run after the tables' other writes,
    // whatever their place in the batch.
    QString BatchText(const StoreBatch& batch) const {
        QString sql, appends;
        const QString owner = Literal(node_);
        for (const TableWrite& t : batch.tables) {
            const QString code = Literal(t.code);
            // Moves added to a table, most of a batch, go as one statement
            // for all its tables: a block plans each statement anew every
            // time, and two for each table came to most of its cost.
            if (t.kind == TableWrite::Append) {
                // From 12, two moves a and b of table T give ('T', 12, 'a'), ('T', 13, 'b'). The
                // move's text is filled in last, so that a percent sign with a digit in it is not
                // taken for a placeholder.
                for (std::size_t i = 0; i < t.moves.size(); ++i)
                    appends += QStringLiteral("%1(%2, %3, %4)")
                                   .arg(appends.isEmpty() ? QString() : QStringLiteral(", "), code)
                                   .arg(qlonglong(t.from + i))
                                   .arg(Literal(t.moves[i]));
                continue;
            }
            // Among several servers a table is written only by the one that
            // holds its lease: one that lost it to another writes nothing.
            // A new table's lease comes with its first row.
            if (!node_.empty()) {
                // The lease runs from the database's clock, which all the servers share: 20
                // seconds add 20000 to its milliseconds. If the code is already leased, that row
                // stays as it is, whoever owns it, and the check that follows decides whether this
                // server may write.
                if (t.kind == TableWrite::Update && t.from == 0)
                    sql += QStringLiteral("INSERT INTO leases (code, owner, expires, listing) "
                                          "VALUES (%1, %2, (extract(epoch from clock_timestamp()) "
                                          "* 1000)::bigint + %3, '') ON CONFLICT (code) DO "
                                          "NOTHING;")
                               .arg(code, owner)
                               .arg(qlonglong(leaseSeconds_) * 1000);
                // The owner alone is compared, not the expiry, so a lease past its time still
                // counts until its row is changed or removed. A table whose lease belongs to
                // another is skipped without a fault, and Write can return true all the same.
                sql += QStringLiteral("IF EXISTS (SELECT 1 FROM leases WHERE code = %1 AND "
                                      "owner = %2) THEN ")
                           .arg(code, owner);
                // The condition has been tested by now, so deleting the lease does not stop the
                // deletes that follow in the same branch.
                if (t.kind == TableWrite::Close)
                    sql += QStringLiteral("DELETE FROM leases WHERE code = %1;").arg(code);
            }
            if (t.kind != TableWrite::Append)
                sql += QStringLiteral("DELETE FROM live_moves WHERE code = %1 AND ply >= %2;")
                           .arg(code)
                           .arg(t.kind == TableWrite::Close ? 0 : qlonglong(t.from));
            if (t.kind == TableWrite::Close) {
                sql += QStringLiteral("DELETE FROM live_tables WHERE code = %1;").arg(code);
            } else {
                if (t.kind == TableWrite::Update)
                    sql += QStringLiteral("INSERT INTO live_tables (code, seats, header) VALUES "
                                          "(%1, %2, %3) ON CONFLICT (code) DO UPDATE SET "
                                          "seats = excluded.seats, header = excluded.header;")
                               .arg(code, Literal(t.seats), Literal(t.header));
                // VALUES needs at least one row, so an update that only cuts moves back or changes
                // the header writes no insert.
                if (!t.moves.empty()) {
                    sql += QStringLiteral("INSERT INTO live_moves (code, ply, move) VALUES ");
                    for (std::size_t i = 0; i < t.moves.size(); ++i)
                        sql += QStringLiteral("%1(%2, %3, %4)")
                                   .arg(i ? QStringLiteral(", ") : QString(), code)
                                   .arg(qlonglong(t.from + i))
                                   .arg(Literal(t.moves[i]));
                    sql += ';';
                }
            }
            // Closes the IF opened above under the same test; the two have to stay paired, or the
            // block does not parse.
            if (!node_.empty()) sql += QStringLiteral("END IF;");
        }
        // Among several servers, only to the tables whose lease is the
        // writer's, as above.
        if (!appends.isEmpty())
            sql += node_.empty()
                       ? QStringLiteral("INSERT INTO live_moves (code, ply, move) VALUES %1;")
                             .arg(appends)
                       : QStringLiteral("INSERT INTO live_moves (code, ply, move) SELECT v.code, "
                                        "v.ply, v.move FROM (VALUES %1) AS v (code, ply, move) "
                                        "JOIN leases l ON l.code = v.code AND l.owner = %2;")
                             .arg(appends, owner);
        // Outside the lease checks: the mark is written even when the tables of the batch were
        // skipped.
        if (batch.mark)
            sql += QStringLiteral("INSERT INTO store_marks (name, value) VALUES (%1, %2) "
                                  "ON CONFLICT (name) DO UPDATE SET value = excluded.value;")
                       .arg(Literal(batch.mark->first), Literal(batch.mark->second));
        return sql;
    }

    // Runs the steps that are lacking in one transaction. Both databases can roll back changes to
    // the schema, so a step that fails leaves the old version as it was and the next start begins
    // from there.
    bool Migrate(std::string* why) {
        QSqlDatabase db = Db();
        if (!db.transaction()) return Fail(why, Why(db.lastError()));
        auto fail = [&](std::string reason) {
            db.rollback();
            return Fail(why, std::move(reason));
        };
        // Servers sharing one database migrate it one at a time.
        if (kind_ == Postgres) {
            // The lock goes with the transaction, at commit or rollback, so it needs no release. A
            // second server waits here, then reads the version the first one left and finds
            // nothing to do. All servers have to use the same number, and the wait counts towards
            // the ten seconds Open allows a statement.
            std::string fault;
            if (!Run(QStringLiteral("SELECT pg_advisory_xact_lock(4242)"), &fault))
                return fail(fault);
        }
        std::string fault;
        if (!Run(QStringLiteral(
                     "CREATE TABLE IF NOT EXISTS store_schema (version INTEGER NOT NULL)"),
                 &fault))
            return fail(fault);
        QSqlQuery q(db);
        if (!q.exec(QStringLiteral("SELECT MAX(version) FROM store_schema")))
            return fail(Why(q.lastError()));
        // Each step adds a row, so the highest is the current version. On a new database MAX still
        // returns a row, holding NULL, which becomes version 0.
        const int version = q.next() && !q.value(0).isNull() ? q.value(0).toInt() : 0;
        // Ends the read before the steps change the schema on the same connection.
        q.finish();
        if (version > StoreSchemaVersion)
            return fail("its schema is version " + std::to_string(version) +
                        ", newer than this server's " + std::to_string(StoreSchemaVersion));
        // The step at index v leads to version v + 1. A store at version 3 runs the empty step 3,
        // has its tokens hashed and records 4, then runs step 4 and records 5.
        for (int v = version; v < StoreSchemaVersion; ++v) {
            for (const char* statement : Migrations[std::size_t(v)]) {
                QString sql = QString::fromLatin1(statement);
                // SQLite numbers an INTEGER PRIMARY KEY by itself, while PostgreSQL has to be told
                // to. The replacement goes by the text, with its capitals, so a step must not use
                // "id ID" for anything else.
                sql.replace(
                    QStringLiteral("id ID"),
                    kind_ == Sqlite
                        ? QStringLiteral("id INTEGER PRIMARY KEY")
                        : QStringLiteral("id BIGINT GENERATED ALWAYS AS IDENTITY PRIMARY KEY"));
                if (!Run(sql, &fault)) return fail(fault);
            }
            // After the step's statements and before its version is recorded, all in the same
            // transaction. Hashing twice would turn hashes into hashes of hashes, and no token
            // would match again.
            if (v + 1 == SeatTokensHashed && !HashSeatTokens(&fault)) return fail(fault);
            QSqlQuery set(db);
            set.prepare(QStringLiteral("INSERT INTO store_schema (version) VALUES (?)"));
            set.bindValue(0, v + 1);
            if (!set.exec()) return fail(Why(set.lastError()));
        }
        if (!db.commit()) return fail(Why(db.lastError()));
        return true;
    }

    // Within the migration's transaction, so that every row is hashed once.
    bool HashSeatTokens(std::string* why) {
        // The rows are read in full and the query is closed before the first update, so the table
        // is not changed under a read in progress.
        std::vector<std::pair<QString, std::string>> rows;
        {
            QSqlQuery q(Db());
            q.setForwardOnly(true);
            if (!q.exec(QStringLiteral("SELECT code, seats FROM live_tables")))
                return Fail(why, Why(q.lastError()));
            while (q.next())
                rows.emplace_back(q.value(0).toString(), q.value(1).toString().toStdString());
        }
        QSqlQuery set(Db());
        set.prepare(QStringLiteral("UPDATE live_tables SET seats = ? WHERE code = ?"));
        for (const auto& [code, seats] : rows) {
            const std::string hashed = HashedSeats(seats);
            // Tables without a token line need no write.
            if (hashed == seats) continue;
            set.bindValue(0, Q(hashed));
            set.bindValue(1, code);
            if (!set.exec()) return Fail(why, Why(set.lastError()));
        }
        return true;
    }

    Kind kind_;
    // For SQLite the file's path, for PostgreSQL the URI without its password, as Where() shows
    // it; name_ is the key to Qt's list of connections.
    QString where_, name_;
    // Empty while one server has the database to itself, and then no leases are written or
    // checked.
    std::string node_;
    int leaseSeconds_ = 20;
    std::map<const char*, QSqlQuery> queries_;
    // Null for PostgreSQL, and for SQLite until Open has succeeded.
    std::unique_ptr<WalCheckpoints> checkpoints_;
};

} // namespace

// Touches no file yet; that is left to Open.
std::unique_ptr<TableStore> SqliteStore(std::string file) {
    return std::make_unique<SqlStore>(SqlStore::Sqlite, Q(file));
}

// Takes the URI apart and checks that it names a user, a host and a database, but does not
// connect. A URI that will not do gives null and the reason, so a wrong setting shows before Open
// is tried.
std::unique_ptr<TableStore> PostgresStore(const std::string& uri, std::string* why) {
    // Strict, so that a character that should have been percent-encoded makes the URI invalid
    // instead of being mended by a guess.
    const QUrl url(Q(uri), QUrl::StrictMode);
    auto fail = [&](const std::string& reason) -> std::unique_ptr<TableStore> {
        if (why) *why = reason;
        return nullptr;
    };
    if (!url.isValid() || (url.scheme() != "postgresql" && url.scheme() != "postgres"))
        return fail("not a postgresql:// URI");
    // The path without its leading slash: "/games" gives "games". An empty name or a further slash
    // is refused.
    const QString database = url.path().mid(1);
    if (database.isEmpty() || database.contains('/')) return fail("the URI names no database");
    if (url.userName().isEmpty()) return fail("the URI names no user");
    const QUrlQuery query(url);
    QString host = url.host();
    // A host among the query's items takes the place of the one before the path. It allows a
    // socket's directory, whose slashes cannot stand in the host part.
    if (query.hasQueryItem("host")) host = query.queryItemValue("host", QUrl::FullyDecoded);
    if (host.isEmpty()) return fail("the URI names no host");
    // Shown in notes without the password.
    QUrl shown = url;
    shown.setPassword(QString());
    auto store =
        std::make_unique<SqlStore>(SqlStore::Postgres, shown.toString(QUrl::RemovePassword));
    store->host = host;
    // Without a port in the URI this is -1, which Open passes over.
    store->port = url.port(-1);
    // Decoded, because the driver wants the plain text: "a%40b" in the URI stands for "a@b".
    store->user = url.userName(QUrl::FullyDecoded);
    store->password = url.password(QUrl::FullyDecoded);
    store->database = database;
    // In seconds, so that neither Open nor Reconnect waits without end for a server that does not
    // answer.
    store->options = QStringLiteral("connect_timeout=10");
    return store;
}

} // namespace gubra::net
