// Both stores through Qt SQL: the same schema and statements, SQLite's and
// PostgreSQL's differences (connecting, pragmas, the schema's lock) kept to
// a few lines each.
#include "TableStore.h"

#include "Accounts.h"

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
};
static_assert(StoreSchemaVersion == 2, "a migration a version");

class SqlStore : public TableStore {
  public:
    enum Kind { Sqlite, Postgres };
    SqlStore(Kind kind, QString where) : kind_(kind), where_(std::move(where)) {
        static QAtomicInteger<int> serial;
        name_ = QStringLiteral("gubra-store-%1").arg(serial.fetchAndAddRelaxed(1));
    }
    ~SqlStore() override {
        queries_.clear();
        if (QSqlDatabase::contains(name_)) {
            QSqlDatabase::database(name_, false).close();
            QSqlDatabase::removeDatabase(name_);
        }
    }

    QString host, user, password, database;
    int port = -1;
    QString options;

    bool Open(std::string* why) override {
        QSqlDatabase db = QSqlDatabase::addDatabase(kind_ == Sqlite ? "QSQLITE" : "QPSQL", name_);
        if (!db.isValid()) return Fail(why, "no Qt SQL driver for it is installed");
        if (kind_ == Sqlite) {
            db.setDatabaseName(where_);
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
        const std::vector<QString> setUp =
            kind_ == Sqlite
                // The log is taken back to nothing after each checkpoint,
                // so that a full disk is found by the next commit.
                ? std::vector<QString>{"PRAGMA journal_mode=WAL", "PRAGMA synchronous=NORMAL",
                                       "PRAGMA journal_size_limit=0"}
                : std::vector<QString>{
                      "SET synchronous_commit TO off", "SET client_min_messages TO warning",
                      "SET standard_conforming_strings TO on", "SET statement_timeout TO 10000"};
        for (const QString& s : setUp)
            if (!Run(s, why)) return false;
        return Migrate(why);
    }

    std::optional<std::vector<StoredTable>> Tables(std::string* why) override {
        std::vector<StoredTable> tables;
        QSqlQuery rows(Db());
        rows.setForwardOnly(true);
        if (!rows.exec("SELECT code, seats, header FROM live_tables ORDER BY code")) {
            Fail(why, Why(rows.lastError()));
            return std::nullopt;
        }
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
            const auto it = at.find(moves.value(0).toString().toStdString());
            if (it != at.end())
                tables[it->second].moves.push_back(moves.value(1).toString().toStdString());
        }
        return tables;
    }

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

    bool Write(const StoreBatch& batch, std::string* why) override {
        QSqlDatabase db = Db();
        std::string fault;
        if (kind_ == Postgres) {
            // The batch as one block, one round trip and one transaction;
            // a block, not a list of statements, so that a fault in any of
            // them is the answer's.
            const QString body = BatchText(batch);
            QString tag = QStringLiteral("$gubra$");
            for (int n = 0; body.contains(tag); ++n) tag = QStringLiteral("$gubra%1$").arg(n);
            if (Run("DO " + tag + " BEGIN " + body + " END " + tag, &fault)) return true;
            if (!Reachable()) Reconnect();
            return Fail(why, fault);
        }
        bool done = db.transaction();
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
        if (why) why->clear();
        if (!q.next()) return std::nullopt;
        return StoredAccount{key, q.value(0).toString().toStdString(),
                             q.value(1).toString().toStdString()};
    }

    bool AddSession(const std::string& tokenHash, const std::string& key, long long now,
                    std::string* why) override {
        QSqlQuery q(Db());
        q.prepare("INSERT INTO sessions (token_hash, name_key, used) VALUES (?, ?, ?)");
        q.bindValue(0, Q(tokenHash));
        q.bindValue(1, Q(key));
        q.bindValue(2, qlonglong(now));
        return q.exec() || Fail(why, Why(q.lastError()));
    }

    std::optional<std::string> SessionAccount(const std::string& tokenHash, long long now,
                                              std::string* why) override {
        QSqlQuery gone(Db());
        gone.prepare("DELETE FROM sessions WHERE used < ?");
        gone.bindValue(0, qlonglong(now - SessionSeconds));
        if (!gone.exec()) {
            Fail(why, Why(gone.lastError()));
            return std::nullopt;
        }
        QSqlQuery q(Db());
        q.prepare("UPDATE sessions SET used = ? WHERE token_hash = ? RETURNING name_key");
        q.bindValue(0, qlonglong(now));
        q.bindValue(1, Q(tokenHash));
        if (!q.exec()) {
            Fail(why, Why(q.lastError()));
            return std::nullopt;
        }
        return q.next() ? q.value(0).toString().toStdString() : std::string();
    }

    bool EndSessions(const std::string& key, std::string* why) override {
        QSqlQuery q(Db());
        q.prepare("DELETE FROM sessions WHERE name_key = ?");
        q.bindValue(0, Q(key));
        return q.exec() || Fail(why, Why(q.lastError()));
    }

    bool Sync(std::string* why) override {
        if (kind_ != Sqlite) return true;
        return Run(QStringLiteral("PRAGMA wal_checkpoint(PASSIVE)"), why);
    }

    std::string Where() const override { return where_.toStdString(); }

  private:
    QSqlDatabase Db() const { return QSqlDatabase::database(name_, false); }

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
        QSqlQuery q(Db());
        return q.exec(QStringLiteral("SELECT 1"));
    }
    void Reconnect() {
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

    bool WriteAll(const StoreBatch& batch, std::string* why) {
        for (const TableWrite& t : batch.tables) {
            const QString code = Q(t.code);
            if (t.kind != TableWrite::Append) {
                QSqlQuery& gone = Prepared("DELETE FROM live_moves WHERE code = ? AND ply >= ?");
                gone.bindValue(0, code);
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
            for (std::size_t i = 0; i < t.moves.size(); ++i) {
                add.bindValue(0, code);
                add.bindValue(1, qlonglong(t.from + i));
                add.bindValue(2, Q(t.moves[i]));
                if (!Exec(add, why)) return false;
            }
        }
        if (batch.mark) {
            QSqlQuery& q = Prepared("INSERT INTO store_marks (name, value) VALUES (?, ?) "
                                    "ON CONFLICT (name) DO UPDATE SET value = excluded.value");
            q.bindValue(0, Q(batch.mark->first));
            q.bindValue(1, Q(batch.mark->second));
            if (!Exec(q, why)) return false;
        }
        return true;
    }

    // A text as an SQL literal; with standard_conforming_strings a quote
    // is the only character to double. A NUL cannot be stored at all.
    static QString Literal(const std::string& text) {
        QString q = Q(text);
        q.remove(QChar(0));
        q.replace('\'', QStringLiteral("''"));
        return '\'' + q + '\'';
    }

    static QString BatchText(const StoreBatch& batch) {
        QString sql;
        for (const TableWrite& t : batch.tables) {
            const QString code = Literal(t.code);
            if (t.kind != TableWrite::Append)
                sql += QStringLiteral("DELETE FROM live_moves WHERE code = %1 AND ply >= %2;")
                           .arg(code)
                           .arg(t.kind == TableWrite::Close ? 0 : qlonglong(t.from));
            if (t.kind == TableWrite::Close) {
                sql += QStringLiteral("DELETE FROM live_tables WHERE code = %1;").arg(code);
                continue;
            }
            if (t.kind == TableWrite::Update)
                sql += QStringLiteral("INSERT INTO live_tables (code, seats, header) VALUES "
                                      "(%1, %2, %3) ON CONFLICT (code) DO UPDATE SET "
                                      "seats = excluded.seats, header = excluded.header;")
                           .arg(code, Literal(t.seats), Literal(t.header));
            if (t.moves.empty()) continue;
            sql += QStringLiteral("INSERT INTO live_moves (code, ply, move) VALUES ");
            for (std::size_t i = 0; i < t.moves.size(); ++i)
                sql += QStringLiteral("%1(%2, %3, %4)")
                           .arg(i ? QStringLiteral(", ") : QString(), code)
                           .arg(qlonglong(t.from + i))
                           .arg(Literal(t.moves[i]));
            sql += ';';
        }
        if (batch.mark)
            sql += QStringLiteral("INSERT INTO store_marks (name, value) VALUES (%1, %2) "
                                  "ON CONFLICT (name) DO UPDATE SET value = excluded.value;")
                       .arg(Literal(batch.mark->first), Literal(batch.mark->second));
        return sql;
    }

    bool Migrate(std::string* why) {
        QSqlDatabase db = Db();
        if (!db.transaction()) return Fail(why, Why(db.lastError()));
        auto fail = [&](std::string reason) {
            db.rollback();
            return Fail(why, std::move(reason));
        };
        // Servers sharing one database migrate it one at a time.
        if (kind_ == Postgres) {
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
        const int version = q.next() && !q.value(0).isNull() ? q.value(0).toInt() : 0;
        q.finish();
        if (version > StoreSchemaVersion)
            return fail("its schema is version " + std::to_string(version) +
                        ", newer than this server's " + std::to_string(StoreSchemaVersion));
        for (int v = version; v < StoreSchemaVersion; ++v) {
            for (const char* statement : Migrations[std::size_t(v)])
                if (!Run(QString::fromLatin1(statement), &fault)) return fail(fault);
            QSqlQuery set(db);
            set.prepare(QStringLiteral("INSERT INTO store_schema (version) VALUES (?)"));
            set.bindValue(0, v + 1);
            if (!set.exec()) return fail(Why(set.lastError()));
        }
        if (!db.commit()) return fail(Why(db.lastError()));
        return true;
    }

    Kind kind_;
    QString where_, name_;
    std::map<const char*, QSqlQuery> queries_;
};

} // namespace

std::unique_ptr<TableStore> SqliteStore(std::string file) {
    return std::make_unique<SqlStore>(SqlStore::Sqlite, Q(file));
}

std::unique_ptr<TableStore> PostgresStore(const std::string& uri, std::string* why) {
    const QUrl url(Q(uri), QUrl::StrictMode);
    auto fail = [&](const std::string& reason) -> std::unique_ptr<TableStore> {
        if (why) *why = reason;
        return nullptr;
    };
    if (!url.isValid() || (url.scheme() != "postgresql" && url.scheme() != "postgres"))
        return fail("not a postgresql:// URI");
    const QString database = url.path().mid(1);
    if (database.isEmpty() || database.contains('/')) return fail("the URI names no database");
    if (url.userName().isEmpty()) return fail("the URI names no user");
    const QUrlQuery query(url);
    QString host = url.host();
    if (query.hasQueryItem("host")) host = query.queryItemValue("host", QUrl::FullyDecoded);
    if (host.isEmpty()) return fail("the URI names no host");
    // Shown in notes without the password.
    QUrl shown = url;
    shown.setPassword(QString());
    auto store =
        std::make_unique<SqlStore>(SqlStore::Postgres, shown.toString(QUrl::RemovePassword));
    store->host = host;
    store->port = url.port(-1);
    store->user = url.userName(QUrl::FullyDecoded);
    store->password = url.password(QUrl::FullyDecoded);
    store->database = database;
    store->options = QStringLiteral("connect_timeout=10");
    return store;
}

} // namespace gubra::net
