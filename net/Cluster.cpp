// The leases and the list of servers in PostgreSQL. Times are the
// database's own clock, in milliseconds, so that the servers' clocks need
// not agree; taking a lease over is one conditional UPDATE, so that of two
// servers racing for it exactly one wins.
#include "Cluster.h"

#include <QAtomicInteger>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUrl>
#include <QUrlQuery>
#include <QVariant>

#include <algorithm>
#include <future>
#include <set>

namespace gubra::net {

namespace {

// An SQL fragment, pasted into statements. clock_timestamp() moves on within a transaction, where
// now() would stay at its start, so a long round still stamps each statement with its own time.
const QString Now = QStringLiteral("(extract(epoch from clock_timestamp()) * 1000)::bigint");

QString Q(const std::string& s) {
    return QString::fromStdString(s);
}

// The database's own words come first, the driver's text when there are none. Line breaks are
// folded into spaces, so a reason is a single line.
std::string Why(const QSqlError& e) {
    const QString text = e.databaseText().isEmpty() ? e.text() : e.databaseText();
    return text.simplified().toStdString();
}

// As an SQL literal, with standard_conforming_strings on.
QString Literal(const std::string& text) {
    // PostgreSQL text cannot hold a NUL, so it is dropped. Doubling the quote turns it's into
    // 'it''s'; a backslash needs nothing only because SetUp switches standard_conforming_strings
    // on.
    QString q = Q(text);
    q.remove(QChar(0));
    q.replace('\'', QStringLiteral("''"));
    return '\'' + q + '\'';
}

} // namespace

bool IsNodeName(const std::string& name) {
    if (name.empty() || name.size() > 32) return false;
    return std::all_of(name.begin(), name.end(), [](char ch) {
        return (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9') ||
               ch == '-' || ch == '_' || ch == '.';
    });
}

// The half of Cluster that talks to the database, over one named Qt connection. Qt ties a
// connection to the thread that made it, so an object is built, used and destroyed on Run's
// thread. Open comes first, since the other calls look the connection up by its name. The calls
// fill in a Round or a Found rather than throw, and Heal brings back a connection that was
// dropped.
class Cluster::Db {
  public:
    explicit Db(const ClusterSetup& setup) : setup_(setup) {
        // Gives each Db in the process its own connection name; adding a connection under a name
        // in use would replace the earlier one.
        static QAtomicInteger<int> serial;
        name_ = QStringLiteral("gubra-cluster-%1").arg(serial.fetchAndAddRelaxed(1));
        // The lease in milliseconds as text for the SQL, so 30 seconds become 30000.
        lease_ = QString::number(qlonglong(setup.leaseSeconds) * 1000);
        // A lease that ran out while the database itself was away proves
        // nothing of its server: a database up for less than a lease's
        // time gives every server the time to renew its own first.
        runOut_ = "(expires < " + Now +
                  " AND pg_postmaster_start_time() < clock_timestamp() - make_interval(secs => " +
                  QString::number(setup.leaseSeconds) + "))";
    }
    ~Db() {
        // Nothing is registered if Open was never called. The handle used for closing is gone by
        // the end of its statement, as Qt wants no handle left when a connection is removed.
        if (QSqlDatabase::contains(name_)) {
            QSqlDatabase::database(name_, false).close();
            QSqlDatabase::removeDatabase(name_);
        }
    }

    bool Open(std::string* why) {
        const QUrl url(Q(setup_.uri), QUrl::StrictMode);
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name_);
        if (!db.isValid()) return Fail(why, "no Qt SQL driver for PostgreSQL is installed");
        const QUrlQuery query(url);
        // A `host` in the query wins over the URI's own host, so the URI can name a socket
        // directory, which does not fit in the host's place.
        db.setHostName(query.hasQueryItem("host") ? query.queryItemValue("host", QUrl::FullyDecoded)
                                                  : url.host());
        if (url.port(-1) > 0) db.setPort(url.port());
        db.setUserName(url.userName(QUrl::FullyDecoded));
        db.setPassword(url.password(QUrl::FullyDecoded));
        // Drops the leading slash, so the path /games names the database games.
        db.setDatabaseName(url.path().mid(1));
        db.setConnectOptions(QStringLiteral("connect_timeout=10"));
        if (!db.open()) return Fail(why, Why(db.lastError()));
        SetUp();
        // The schema is the store's, made before this opens.
        Query q(name_);
        // Only asks whether the table is there; an empty one passes.
        if (!Exec(q, "SELECT 1 FROM leases LIMIT 1", {}, why)) return false;
        // The others' strikes from now on.
        Query last(name_);
        if (!Exec(last, "SELECT COALESCE(MAX(id), 0) FROM strikes", {}, why)) return false;
        // Strikes begins reading after this ID, so a server just started does not hear old strikes
        // again. An empty table gives 0.
        if (last.q.next()) lastStrike_ = last.q.value(0).toLongLong();
        return Beat(why);
    }

    // One round in one transaction: this server's sign of life, its leases, the sweep if asked
    // for, the strikes, then the lists of tables and servers. On a failure everything written is
    // rolled back, but `r` may already be partly filled, so its lists count only when `ok` is
    // true.
    void Renew(const std::vector<std::pair<std::string, std::string>>& held,
               const std::vector<Strike>& strikes, bool sweep, Round& r) {
        QSqlDatabase db = Db_();
        auto fail = [&](std::string why) {
            db.rollback();
            r.ok = false;
            r.why = std::move(why);
            // Makes the connection ready for the next round; the failed one is not run again here.
            Heal();
        };
        if (!db.transaction()) return fail(Why(db.lastError()));
        std::string why;
        if (!Beat(&why)) return fail(why);
        std::set<std::string> kept;
        // Chunks of a few hundred rows, each one round trip.
        for (std::size_t at = 0; at < held.size(); at += 500) {
            QString sql = "INSERT INTO leases (code, owner, expires, listing) VALUES ";
            // 1200 leases go out as 500, 500 and 200. The codes in `held` must differ, because
            // PostgreSQL refuses an upsert that meets the same row twice.
            const std::size_t end = std::min(held.size(), at + 500);
            // All values go into the pattern in one call of arg, so a %1 inside a listing stays
            // text. Several calls in a row would fill it in.
            for (std::size_t i = at; i < end; ++i)
                sql += QStringLiteral("%1(%2, %3, %4 + %5, %6)")
                           .arg(i > at ? QStringLiteral(", ") : QString(), Literal(held[i].first),
                                Literal(setup_.node), Now, lease_, Literal(held[i].second));
            // A missing lease is inserted and one's own is extended, even when it has run out but
            // nobody took it. A row that belongs to another server fails the WHERE and is not
            // returned, and that is how the loss of a table shows.
            sql += " ON CONFLICT (code) DO UPDATE SET expires = excluded.expires, "
                   "listing = excluded.listing WHERE leases.owner = excluded.owner RETURNING code";
            Query q(name_);
            if (!Exec(q, sql, {}, &why)) return fail(why);
            while (q.q.next()) kept.insert(q.q.value(0).toString().toStdString());
        }
        // With A and B held and B taken over meanwhile, only A comes back and B is reported lost.
        for (const auto& [code, line] : held)
            if (!kept.count(code)) r.lost.push_back(code);
        // Must follow the renewal: the sweep does not ask whose a lease is, and would otherwise
        // take this server's own late leases for orphaned ones and load their tables again.
        if (sweep && !Sweep(r, &why)) return fail(why);
        if (!Strikes(strikes, r, &why)) return fail(why);
        Query listed(name_);
        if (!Exec(listed,
                  "SELECT listing FROM leases WHERE owner <> ? AND listing <> '' AND expires > " +
                      Now + " ORDER BY code LIMIT 5000",
                  {Q(setup_.node)}, &why))
            return fail(why);
        while (listed.q.next()) (r.listings += listed.q.value(0).toString().toStdString()) += '\n';
        // Servers seen within one lease's time. At most 31 others and this one, which goes first,
        // make 32 addresses.
        Query nodes(name_);
        if (!Exec(nodes,
                  "SELECT address FROM nodes WHERE name <> ? AND seen > " + Now + " - " + lease_ +
                      " ORDER BY name LIMIT 31",
                  {Q(setup_.node)}, &why))
            return fail(why);
        r.servers.push_back(setup_.address);
        while (nodes.q.next()) r.servers.push_back(nodes.q.value(0).toString().toStdString());
        if (!db.commit()) return fail(Why(db.lastError()));
        r.ok = true;
    }

    // Finds who holds a table, taking it over when its holder's lease has run out. There is no
    // transaction around the steps, so a lease taken stays taken even if loading then fails;
    // asking again finds this server as owner and goes through the same UPDATE once more.
    void Locate(const std::string& code, Found& f) {
        std::string why;
        auto fail = [&](std::string reason) {
            Db_().rollback();
            f.kind = Found::Fault;
            f.why = std::move(reason);
        };
        // The second try is for a lost race: the winner's lease is then read and its address
        // returned.
        for (int tries = 0; tries < 2; ++tries) {
            Query q(name_);
            if (!Exec(q,
                      "SELECT l.owner, " + runOut_ + ", n.address, l.expires - " + Now +
                          ", n.seen < " + Now + " - " + lease_ +
                          " / 2 FROM leases l LEFT JOIN nodes n ON n.name = l.owner "
                          "WHERE l.code = ?",
                      {Q(code)}, &why))
                return fail(why);
            if (!q.q.next()) {
                f.kind = Found::Nowhere;
                return;
            }
            const std::string owner = q.q.value(0).toString().toStdString();
            const bool expired = q.q.value(1).toBool();
            // Another server's lease that still counts. The time left can be below zero while the
            // database has been up for less than a lease, since runOut_ is false until then.
            if (owner != setup_.node && !expired) {
                f.address = q.q.value(2).toString().toStdString();
                f.heldFor = q.q.value(3).toLongLong();
                // True when the holder has not been seen for half a lease, 15 seconds of 30.
                // Without a row in nodes this is null and reads as false, and the empty address
                // makes it a fault.
                f.holderGone = q.q.value(4).toBool();
                f.kind = f.address.empty() ? Found::Fault : Found::Elsewhere;
                if (f.address.empty()) f.why = "its server has no address";
                return;
            }
            // Its server is gone (or was this one, before a restart).
            Query take(name_);
            // The condition is tested again in the UPDATE because the row may have changed since
            // it was read. Of two servers, the second waits for the first's row lock, then finds
            // the new expiry and gets no row. The listing is emptied until the next renewal writes
            // one.
            if (!Exec(take,
                      "UPDATE leases SET owner = ?, expires = " + Now + " + " + lease_ +
                          ", listing = '' WHERE code = ? AND (owner = ? OR " + runOut_ +
                          ") RETURNING code",
                      {Q(setup_.node), Q(code), Q(setup_.node)}, &why))
                return fail(why);
            if (!take.q.next()) continue; // another server was quicker: ask again
            f.table = Load(code, &why);
            if (!f.table) {
                if (!why.empty()) return fail(why);
                f.kind = Found::Nowhere;
                return;
            }
            f.kind = Found::Taken;
            return;
        }
        // No matter of the connection, so Heal finds it working and Cluster::Locate does not ask
        // again.
        f.kind = Found::Fault;
        f.why = "its lease changes hands too often";
    }

    // Expiry 0 lets others take the tables without waiting out the lease, and seen 0 drops this
    // server from their lists. Errors are ignored, as the leases then run out by themselves.
    void LetGo() {
        Query q(name_);
        Exec(q, "UPDATE leases SET expires = 0 WHERE owner = ?", {Q(setup_.node)}, nullptr);
        Query n(name_);
        Exec(n, "UPDATE nodes SET seen = 0 WHERE name = ?", {Q(setup_.node)}, nullptr);
    }

  private:
    struct Query {
        QSqlQuery q;
        explicit Query(const QString& name) : q(QSqlDatabase::database(name, false)) {
            // Has to be set before the query runs. Rows are then read once, front to back, and not
            // kept for going back.
            q.setForwardOnly(true);
        }
    };
    // The false keeps Qt from reopening a closed connection by itself, which would skip the
    // settings of SetUp. Heal does both.
    QSqlDatabase Db_() const { return QSqlDatabase::database(name_, false); }

    static bool Fail(std::string* why, std::string reason) {
        if (why) *why = std::move(reason);
        return false;
    }

    // Values are bound by position, so they must stand in the order of the question marks.
    bool Exec(Query& q, const QString& sql, const QVariantList& values, std::string* why) {
        if (!q.q.prepare(sql)) return Fail(why, Why(q.q.lastError()));
        for (int i = 0; i < values.size(); ++i) q.q.bindValue(i, values[i]);
        if (!q.q.exec()) return Fail(why, Why(q.q.lastError()));
        return true;
    }

    // These settings belong to the session and are lost with it, so they follow every opening.
    // With synchronous_commit off a crash of the database can lose the last commits but not damage
    // the data. A statement is given up after 10 seconds.
    void SetUp() {
        for (const char* s :
             {"SET synchronous_commit TO off", "SET client_min_messages TO warning",
              "SET standard_conforming_strings TO on", "SET statement_timeout TO 10000"})
            QSqlQuery(Db_()).exec(QString::fromLatin1(s));
    }

  public:
    // A connection the database dropped (restarted, or away a while) comes
    // back for the next question; true when it was made anew.
    bool Heal() {
        // False means either that the connection works or that it could not be reopened. Only true
        // makes it worthwhile to repeat a failed question.
        if (QSqlQuery(Db_()).exec(QStringLiteral("SELECT 1"))) return false;
        QSqlDatabase db = Db_();
        db.close();
        if (!db.open()) return false;
        SetUp();
        return true;
    }

  private:
    bool Beat(std::string* why) {
        Query q(name_);
        return Exec(q,
                    "INSERT INTO nodes (name, address, seen) VALUES (?, ?, " + Now +
                        ") ON CONFLICT (name) DO UPDATE SET address = excluded.address, "
                        "seen = excluded.seen",
                    {Q(setup_.node), Q(setup_.address)}, why);
    }

    // A few of the tables whose lease ran out (or that have none, kept by
    // a server of one before these were several), taken over.
    bool Sweep(Round& r, std::string* why) {
        const QString most = QString::number(SweepMost);
        Query run(name_);
        // SKIP LOCKED lets servers that sweep at the same time pick different rows instead of
        // waiting for each other. The oldest expiries go first.
        if (!Exec(run,
                  "UPDATE leases SET owner = ?, expires = " + Now + " + " + lease_ +
                      ", listing = '' WHERE code IN (SELECT code FROM leases WHERE " + runOut_ +
                      " ORDER BY expires LIMIT " + most + " FOR UPDATE SKIP LOCKED) AND " +
                      runOut_ + " RETURNING code",
                  {Q(setup_.node)}, why))
            return false;
        std::vector<std::string> codes;
        while (run.q.next()) codes.push_back(run.q.value(0).toString().toStdString());
        Query orphans(name_);
        // Two servers may both see a table without a lease; the conflict clause lets one insert
        // it, and RETURNING names only the rows really inserted.
        if (!Exec(orphans,
                  "INSERT INTO leases (code, owner, expires, listing) SELECT t.code, ?, " + Now +
                      " + " + lease_ +
                      ", '' FROM live_tables t WHERE NOT EXISTS (SELECT 1 FROM leases l "
                      "WHERE l.code = t.code) ORDER BY t.code LIMIT " +
                      most + " ON CONFLICT (code) DO NOTHING RETURNING code",
                  {Q(setup_.node)}, why))
            return false;
        while (orphans.q.next()) codes.push_back(orphans.q.value(0).toString().toStdString());
        // Each of the two queries has the bound for itself, so this is a hint: with a bound of 8,
        // 5 and 3 tables set it although neither query was cut short.
        r.more = codes.size() >= std::size_t(SweepMost);
        for (const std::string& code : codes) {
            std::optional<StoredTable> t = Load(code, why);
            if (t)
                r.taken.push_back(std::move(*t));
            else if (!why->empty())
                return false;
        }
        return true;
    }

    // This server's strikes written, the others' since the last round read
    // (a bounded number a round), and those older than any limit's window
    // removed now and then.
    bool Strikes(const std::vector<Strike>& mine, Round& r, std::string* why) {
        for (std::size_t at = 0; at < mine.size(); at += 500) {
            QString sql = "INSERT INTO strikes (node, kind, key, at) VALUES ";
            const std::size_t end = std::min(mine.size(), at + 500);
            // The first arg call fills %1 and %2, the second %3, the last %4 and %5. The key comes
            // from outside and goes in with the last call, so that no later one can replace a %1
            // inside it.
            for (std::size_t i = at; i < end; ++i)
                sql += QStringLiteral("%1(%2, %3, %4, %5)")
                           .arg(i > at ? QStringLiteral(", ") : QString(), Literal(setup_.node))
                           .arg(int(mine[i].kind))
                           .arg(Literal(mine[i].key), Now);
            Query q(name_);
            if (!Exec(q, sql, {}, why)) return false;
        }
        Query heard(name_);
        // What exceeds the limit is read next round, since lastStrike_ moves only as far as the
        // rows read.
        if (!Exec(heard,
                  "SELECT id, kind, key FROM strikes WHERE id > ? AND node <> ? ORDER BY id "
                  "LIMIT 5000",
                  {qlonglong(lastStrike_), Q(setup_.node)}, why))
            return false;
        while (heard.q.next()) {
            lastStrike_ = std::max(lastStrike_, heard.q.value(0).toLongLong());
            const int kind = heard.q.value(1).toInt();
            // Keeps the cast within the enum. The ID has been counted already, so a row of an
            // unknown kind is not read again.
            if (kind < Strike::Greeting || kind > Strike::Registration) continue;
            r.heard.push_back({Strike::Kind(kind), heard.q.value(2).toString().toStdString()});
        }
        // On every 64th round, strikes older than 3600000 milliseconds, one hour, go.
        if (++rounds_ % 64 == 0) {
            Query old(name_);
            if (!Exec(old, "DELETE FROM strikes WHERE at < " + Now + " - 3600000", {}, why))
                return false;
        }
        return true;
    }

    // The table's game and seats; nothing (`why` empty) for a lease whose
    // table is gone, which is dropped.
    std::optional<StoredTable> Load(const std::string& code, std::string* why) {
        // `why` must not be null here: callers tell a missing table from a failed query by whether
        // it is empty.
        why->clear();
        Query row(name_);
        if (!Exec(row, "SELECT seats, header FROM live_tables WHERE code = ?", {Q(code)}, why))
            return std::nullopt;
        if (!row.q.next()) {
            Query gone(name_);
            // Deleted only while still this server's. Whether that works changes nothing for the
            // caller, so its error is wiped and the answer stays that the table is gone.
            Exec(gone, "DELETE FROM leases WHERE code = ? AND owner = ?", {Q(code), Q(setup_.node)},
                 why);
            why->clear();
            return std::nullopt;
        }
        StoredTable t;
        t.code = code;
        t.seats = row.q.value(0).toString().toStdString();
        t.header = row.q.value(1).toString().toStdString();
        Query moves(name_);
        // Ordered by ply, as rows come in no set order otherwise and a game replays only in its
        // own.
        if (!Exec(moves, "SELECT move FROM live_moves WHERE code = ? ORDER BY ply", {Q(code)}, why))
            return std::nullopt;
        while (moves.q.next()) t.moves.push_back(moves.q.value(0).toString().toStdString());
        return t;
    }

    // A reference to Cluster's own copy, which has to outlive this object.
    const ClusterSetup& setup_;
    QString name_, lease_, runOut_;
    long long lastStrike_ = 0;
    long rounds_ = 0;
};

// The thread starts within the initializers, so whatever Run uses must be declared before thread_
// in the class, or it would run on members not yet built.
Cluster::Cluster(ClusterSetup setup, Post post)
    : setup_(std::move(setup)), post_(std::move(post)), thread_([this] { Run(); }) {}

// A job under way is finished, those still queued are dropped. Joining here keeps the members
// alive until Run has returned.
Cluster::~Cluster() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    wake_.notify_one();
    thread_.join();
}

// Waits for the worker, which is why the job may hold references to locals. Called from a job it
// would wait for itself for ever.
bool Cluster::Open(std::string* why) {
    std::promise<bool> done;
    std::future<bool> result = done.get_future();
    Do([&](Db& db) { done.set_value(db.Open(why)); });
    return result.get();
}

void Cluster::Do(std::function<void(Db&)> job) {
    {
        std::lock_guard lock(mutex_);
        jobs_.push_back(std::move(job));
    }
    wake_.notify_one();
}

void Cluster::Run() {
    // The connection is made, used and closed on this thread alone.
    db_ = std::make_unique<Db>(setup_);
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stop_ || !jobs_.empty(); });
        // What is still asked at the end has nobody to answer.
        if (stop_) break;
        auto job = std::move(jobs_.front());
        jobs_.pop_front();
        // Jobs run unlocked, so that Do can queue more during a slow query, even from within a
        // job.
        lock.unlock();
        job(*db_);
        lock.lock();
    }
    lock.unlock();
    db_.reset();
}

void Cluster::Renew(std::vector<std::pair<std::string, std::string>> held,
                    std::vector<Strike> strikes, bool sweep, std::function<void(Round&)> answer) {
    Do([this, held = std::move(held), strikes = std::move(strikes), sweep,
        answer = std::move(answer)](Db& db) {
        // Shared, so that the round lives until the posted answer has run, after this job has
        // ended. The answer runs wherever post_ brings it, not here.
        auto r = std::make_shared<Round>();
        db.Renew(held, strikes, sweep, *r);
        post_([r, answer] { answer(*r); });
    });
}

void Cluster::Locate(std::string code, std::function<void(Found&)> answer) {
    Do([this, code = std::move(code), answer = std::move(answer)](Db& db) {
        auto f = std::make_shared<Found>();
        db.Locate(code, *f);
        // Asked again once on a connection made anew: the player waits.
        if (f->kind == Found::Fault && db.Heal()) {
            *f = Found{};
            db.Locate(code, *f);
        }
        post_([f, answer] { answer(*f); });
    });
}

// Jobs run in the order they were queued, so renewals asked for earlier are done first. One asked
// for later would extend the leases again, so this belongs last, and before the destructor, which
// drops what is queued.
void Cluster::LetGo() {
    std::promise<void> done;
    Do([&](Db& db) {
        db.LetGo();
        done.set_value();
    });
    done.get_future().wait();
}

} // namespace gubra::net
