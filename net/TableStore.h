// Where a server of tables keeps what it must not lose: the tables in play
// with their seats and moves. One interface, a database behind it (SQLite
// in a file of the data folder, or PostgreSQL); the server writes through
// it only on a thread of its own (StoreThread), and tells a move only once
// the transaction that holds it has committed.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace gubra::net {

// A table as the store gives it back.
struct StoredTable {
    std::string code;   // normalized
    std::string seats;  // as FormatKeptTable writes them
    std::string header; // the saved game's header lines
    // One "fromX fromY toX toY" a move, in the order played.
    std::vector<std::string> moves;
};

// What changed at one table since its last write.
struct TableWrite {
    std::string code;
    enum Kind {
        // `moves` added after those kept, numbered from `from`.
        Append,
        // The seats and the header as given, the moves from `from` on
        // replaced by `moves` (a new game or a take-back: `from` is where
        // they part); also the table's first write, from 0.
        Update,
        // The table is gone, with its moves.
        Close,
    } kind = Append;
    std::string seats, header;
    std::size_t from = 0;
    std::vector<std::string> moves;
};

// One transaction: every write of it, or none.
struct StoreBatch {
    std::vector<TableWrite> tables;
    // A mark kept with the writes (such as the data folder's files being
    // imported), so that it holds exactly when they do.
    std::optional<std::pair<std::string, std::string>> mark;
};

// An account as kept: its key (the name in small letters), the name as
// registered, and the password's hash.
struct StoredAccount {
    std::string key, name, passwordHash;
};

class TableStore {
  public:
    virtual ~TableStore() = default;
    // Connects, and creates or migrates the schema; false with the reason.
    virtual bool Open(std::string* why) = 0;
    // Every table kept; nothing, with the reason, when it cannot be read.
    virtual std::optional<std::vector<StoredTable>> Tables(std::string* why) = 0;
    // The mark of that name, empty when there is none.
    virtual std::optional<std::string> Mark(const std::string& name, std::string* why) = 0;
    // Commits the batch whole, or nothing of it (false with the reason:
    // the disk full, the database gone or read-only).
    virtual bool Write(const StoreBatch& batch, std::string* why) = 0;
    // ---- accounts and their sessions (times in seconds since the epoch) ----
    enum class Added { Yes, Taken, Failed };
    virtual Added AddAccount(const StoredAccount& account, long long now, std::string* why) = 0;
    virtual std::optional<StoredAccount> Account(const std::string& key, std::string* why) = 0;
    // A session by its token's hash, kept for the account.
    virtual bool AddSession(const std::string& tokenHash, const std::string& key, long long now,
                            std::string* why) = 0;
    // The account of a session used within SessionSeconds, its use
    // noted; empty for none (an expired one is removed).
    virtual std::optional<std::string> SessionAccount(const std::string& tokenHash, long long now,
                                                      std::string* why) = 0;
    // Every session of the account ends (a logout ends them everywhere).
    virtual bool EndSessions(const std::string& key, std::string* why) = 0;

    // Brings what was committed to the disk itself, against a power cut;
    // the store's thread calls it within a second of a commit.
    virtual bool Sync(std::string* why) = 0;
    // Where it keeps things, for notes; never with a password.
    virtual std::string Where() const = 0;
};

// The version of the schema this build creates and migrates to.
constexpr int StoreSchemaVersion = 2;

// SQLite in `file` (made if need be), in WAL mode with synchronous=NORMAL:
// a commit is in the log, and survives a killed process, as it returns;
// Sync checkpoints the log, which reaches the disk then.
std::unique_ptr<TableStore> SqliteStore(std::string file);
// PostgreSQL at a libpq URI, postgresql://USER[:PASSWORD]@HOST[:PORT]/DB
// (a `host=/folder` parameter for a socket), its commits asynchronous: the
// server's own WAL writer flushes them within a fraction of a second.
// Nothing, with the reason in `why`, for a URI that is none.
std::unique_ptr<TableStore> PostgresStore(const std::string& uri, std::string* why);

} // namespace gubra::net
