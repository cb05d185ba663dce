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

// A player's rating in one variant ("square/2", "square/4", "star/3"):
// Glicko-2's rating, deviation and volatility for two players, Weng-Lin's
// mu and sigma (volatility unused) for more.
struct StoredRating {
    std::string key, variant;
    double rating = 0, deviation = 0, volatility = 0;
    int games = 0;
};
// A finished game as the archive keeps it.
struct ArchivedPlayer {
    int seat = 0;
    std::string key, name; // key empty for a guest or the computer
    int place = 0;
    double ratingBefore = 0, deviationBefore = 0, ratingAfter = 0, deviationAfter = 0;
};
struct ArchivedGame {
    long long id = 0;
    std::string variant;
    bool rated = false;
    long long started = 0, ended = 0;
    std::string game; // the saved game's text
    std::vector<ArchivedPlayer> players;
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
    // Every account's key, so that guests are kept off the names.
    virtual std::optional<std::vector<std::string>> AccountKeys(std::string* why) = 0;
    // A session by its token's hash, kept for the account.
    virtual bool AddSession(const std::string& tokenHash, const std::string& key, long long now,
                            std::string* why) = 0;
    // The account of a session used within SessionSeconds, its use
    // noted; empty for none (an expired one is removed).
    virtual std::optional<std::string> SessionAccount(const std::string& tokenHash, long long now,
                                                      std::string* why) = 0;
    // Every session of the account ends (a logout ends them everywhere).
    virtual bool EndSessions(const std::string& key, std::string* why) = 0;

    // ---- the archive and the ratings ----
    // The game kept and the players' ratings set, in one transaction: a
    // game is never there without its ratings, nor they without it. Its
    // new ID, or nothing with the reason.
    virtual std::optional<long long> Archive(const ArchivedGame& game,
                                             const std::vector<StoredRating>& ratings,
                                             std::string* why) = 0;
    // The game of that ID, with its text; nothing for none (`why` empty)
    // or a fault.
    virtual std::optional<ArchivedGame> Archived(long long id, std::string* why) = 0;
    // The account's last `count` games, the latest first, without texts.
    virtual std::optional<std::vector<ArchivedGame>> GamesOf(const std::string& key, int count,
                                                             std::string* why) = 0;
    // The variant's best `count` ratings, and an account's in every variant.
    virtual std::optional<std::vector<StoredRating>> Top(const std::string& variant, int count,
                                                         std::string* why) = 0;
    virtual std::optional<std::vector<StoredRating>> RatingsOf(const std::string& key,
                                                               std::string* why) = 0;

    // Brings what was committed to the disk itself, against a power cut;
    // the store's thread calls it within a second of a commit.
    virtual bool Sync(std::string* why) = 0;
    // Where it keeps things, for notes; never with a password.
    virtual std::string Where() const = 0;
};

// The version of the schema this build creates and migrates to.
constexpr int StoreSchemaVersion = 4;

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
