/*
 * Keeps this server's place among others sharing one database: a timer renews the leases in
 * rounds, and a table not held here is asked for through the Cluster, one question a table at a
 * time. Tables won by a question or a round enter the lobby through TakeOver, and those lost in a
 * round leave through Lose. JoinOthers starts it all and needs both the setup from ShareStore and
 * the store from KeepIn.
 */
#include "LobbyFinder.h"

#include <algorithm>

namespace gubra::net {

LobbyServer::Finder::Finder(LobbyServer& server, std::unique_ptr<Cluster> cluster)
    : server_(server), cluster_(std::move(cluster)), servers_{cluster_->Setup().address} {}

LobbyServer::Finder::~Finder() {
    *alive_ = false;
    // Its thread is stopped first: nothing it does can reach this after.
    cluster_.reset();
}

void LobbyServer::Finder::Locate(const std::string& code,
                                 std::function<void(const Located&)> answer) {
    // A remembered address is answered inside this call, so the caller's own state must be ready
    // before it asks.
    const Millis now = server_.Now();
    if (const auto it = known_.find(code); it != known_.end()) {
        if (now < it->second.until) return answer({Located::Elsewhere, it->second.address});
        known_.erase(it);
    }
    // One question a table, however many wait for it.
    auto& waiting = asked_[code];
    waiting.push_back(std::move(answer));
    if (waiting.size() == 1) Ask(code);
}

void LobbyServer::Finder::Ask(const std::string& code) {
    // Expires with the Finder's members, so an answer or timer that comes late returns before it
    // touches `this`.
    std::weak_ptr<bool> alive = alive_;
    cluster_->Locate(code, [this, alive, code](Cluster::Found& f) {
        if (alive.expired()) return;
        Located at;
        switch (f.kind) {
        case Cluster::Found::Nowhere:
            break;
        case Cluster::Found::Elsewhere:
            // Its holder has missed its renewals: rather than send the
            // client to a server that is gone, the question waits for the
            // lease to run out (a lease's time at most, or a database just
            // started giving every server a lease's time to renew) and is
            // asked again; bounded by two leases and a few seconds.
            if (f.holderGone) {
                const Millis leaseMs = Millis(cluster_->Setup().leaseSeconds) * 1000;
                const Millis now = server_.Now();
                // emplace keeps the first time when the question is repeated, so the wait is
                // measured from its start. With a lease of 20 seconds it ends after 45000 ms; a
                // lease still held for 3000 ms is asked about again in 3050.
                const Millis since = waitingSince_.emplace(code, now).first->second;
                if (now - since < 2 * leaseMs + 5000) {
                    server_.After(std::clamp(Millis(f.heldFor) + 50, Millis(250), leaseMs),
                                  [this, alive, code] {
                                      if (!alive.expired()) Ask(code);
                                  });
                    // No answer yet: the waiters stay in asked_, and clients asking meanwhile join
                    // them without another query.
                    return;
                }
            }
            // Reached too when the wait for a gone holder has used up its time: the client is then
            // sent to the address last found.
            at.kind = Located::Elsewhere;
            at.address = f.address;
            // Forgetting everything costs only a new query for each table asked for again.
            if (known_.size() >= MostKnown) known_.clear();
            // At most a renewal's time: a holder that stopped on purpose
            // gave its leases up at once.
            known_[code] = {f.address,
                            server_.Now() +
                                std::clamp(Millis(f.heldFor), Millis(0),
                                           Millis(cluster_->Setup().leaseSeconds) * 1000 / 4)};
            break;
        case Cluster::Found::Fault:
            server_.Note("cannot look for a table in " + server_.where_ + ": " + f.why);
            at.kind = Located::Fault;
            break;
        case Cluster::Found::Taken:
            server_.TakeOver(*f.table);
            // Bring can leave a table out, so Here is said only once the lobby holds it.
            if (server_.lobby_.TableSession(code)) at.kind = Located::Here;
            break;
        }
        Answer(code, at);
    });
}

void LobbyServer::Finder::Answer(const std::string& code, const Located& at) {
    const auto it = asked_.find(code);
    if (it == asked_.end()) return;
    // Taken out before anyone is told: an answer may call Locate again and change asked_.
    const auto waiting = std::move(it->second);
    asked_.erase(it);
    waitingSince_.erase(code);
    for (const auto& answer : waiting) answer(at);
}

// Called once; it then sets its own timer again. A lease of 20 seconds gives a round every 5, so
// one slow or failed round does not lose it.
void LobbyServer::Finder::Start() {
    const Millis period = Millis(cluster_->Setup().leaseSeconds) * 1000 / 4;
    std::weak_ptr<bool> alive = alive_;
    Round();
    server_.After(period, [this, alive] {
        if (alive.expired()) return;
        Start();
    });
}

void LobbyServer::Finder::Round() {
    // A round still out makes this one pass; the timer goes on regardless.
    if (renewing_) return;
    renewing_ = true;
    std::weak_ptr<bool> alive = alive_;
    cluster_->Renew(server_.lobby_.Held(), server_.lobby_.TakeStrikes(), !failed_,
                    [this, alive](Cluster::Round& r) {
                        if (alive.expired()) return;
                        renewing_ = false;
                        if (!r.ok) {
                            // Noted once for a run of failures; the listings and addresses of the
                            // last good round stay in use.
                            if (!failed_)
                                server_.Note("cannot renew the leases in " + server_.where_ + ": " +
                                             r.why);
                            failed_ = true;
                            return;
                        }
                        if (failed_) server_.Note("the leases renewed again in " + server_.where_);
                        failed_ = false;
                        // Lost tables go first, as TakeOver passes over a table the lobby still
                        // holds.
                        for (const std::string& code : r.lost) server_.Lose(code);
                        for (const StoredTable& t : r.taken) server_.TakeOver(t);
                        server_.lobby_.Heard(r.heard);
                        // Orphans left: the next sweep at once, each bounded.
                        if (r.more)
                            server_.After(10, [this, alive] {
                                if (!alive.expired()) Round();
                            });
                        if (listings_ != r.listings) {
                            listings_ = std::move(r.listings);
                            server_.lobby_.ListingsChanged();
                        }
                        servers_ = std::move(r.servers);
                    });
}

bool LobbyServer::JoinOthers(QString* error) {
    if (!sharing_ || !store_) {
        if (error) *error = QStringLiteral("no PostgreSQL store to share");
        return false;
    }
    // Without a poster from the LineServer, Qt's queued calls bring the answers back to this
    // object's thread.
    Cluster::Post post = Poster();
    if (!post)
        post = [this](std::function<void()> f) {
            QMetaObject::invokeMethod(this, std::move(f), Qt::QueuedConnection);
        };
    auto cluster = std::make_unique<Cluster>(*sharing_, std::move(post));
    std::string why;
    if (!cluster->Open(&why)) {
        if (error) *error = QString::fromStdString(why);
        return false;
    }
    finder_ = std::make_unique<Finder>(*this, std::move(cluster));
    lobby_.UseFinder(finder_.get());
    Note("one of the servers of " + where_ + " as " + sharing_->node + ", at " + sharing_->address);
    finder_->Start();
    return true;
}

void LobbyServer::TakeOver(const StoredTable& table) {
    if (lobby_.TableSession(table.code)) return;
    Note("table " + FormatCode(table.code) + " taken over: its server is gone");
    Bring(table);
}

// With dirty_ cleared no update of the table is written from here, and with written_ cleared one
// that comes back is written whole, not appended to what another server may have changed.
void LobbyServer::Lose(const std::string& code) {
    lobby_.GiveUp(code);
    written_.erase(code);
    dirty_.erase(code);
    unkept_.erase(code);
}

} // namespace gubra::net
