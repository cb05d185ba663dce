// A server of many tables over TCP: the lobby's lines carried by a
// LineServer, the tables' computers thought for on a pool of threads (one
// search a core at a time), and the notes of what happened to whom.
#pragma once

#include "Cluster.h"
#include "ComputerPool.h"
#include "KeptFiles.h"
#include "LineServer.h"
#include "Lobby.h"
#include "StoreThread.h"

#include <map>
#include <memory>
#include <set>
#include <utility>

namespace gubra::net {

class LobbyServer : public LineServer {
    Q_OBJECT
  public:
    // `threads` for the computers' searches; 0: one a core it may run on.
    explicit LobbyServer(LobbySetup setup, int threads = 0, QObject* parent = nullptr,
                         Loop loop = Loop::Epoll);
    ~LobbyServer() override;
    Lobby& Tables() { return lobby_; }
    // Keeps every table's game and seats in `store`, and brings back the
    // tables kept there before; the tables kept as files in `folder` (empty:
    // none), as earlier servers kept them, are brought once and kept in the
    // store from then on. False, with the reason, when the store cannot be
    // opened or written. A kept table that cannot come back is noted and
    // left alone; a file whose game has a damaged tail comes back with the
    // moves before it, one without its seats file with its seats free.
    bool KeepIn(std::unique_ptr<TableStore> store, const QString& folder, QString* error);
    // One of several servers sharing the PostgreSQL database of the store
    // that KeepIn is given next: it brings back no table at the start,
    // takes over tables whose server is gone, and sends clients to the
    // server that holds theirs.
    void ShareStore(ClusterSetup setup) { sharing_ = std::move(setup); }
    // After KeepIn: takes its place among the servers; false, with the
    // reason, when the database cannot have it.
    bool JoinOthers(QString* error);
    // Tells everybody `closing` and closes every connection.
    void Quit();
    // Takes passwords and tokens over any connection: it speaks TLS.
    bool UseTls(const QString& certificateFile, const QString& keyFile, QString* error);

  signals:
    void note(const QString& text);

  protected:
    // Held while a store keeps the tables, until what they tell is stored.
    void Send(ConnectionId id, std::string_view line) override;
    void Close(ConnectionId id) override;

  private:
    void Settle() override;
    void Ticked() override;
    std::size_t FilesHeld() const override { return store_ ? 4 : 0; }
    void Note(std::string_view text) override;

    // A computer's turn at a table: thought of once.
    void Think(HostSession& table);
    using Turn = std::pair<std::uint64_t, std::size_t>; // game, moves made
    static Turn TurnOf(const HostSession& table);
    // The table of `code`, still at `turn` with its computer to move.
    HostSession* StillWaiting(const std::string& code, Turn turn);

    // Hands what changed at the kept tables to the store, one batch at a
    // time, with the lines told since; without a store sends them at once.
    void Keep();
    // The batch in flight came back: its lines go out.
    struct Batch;
    void Stored(const std::shared_ptr<Batch>& batch);
    // Every line told so far stored and passed on (bounded), at a quit.
    void Drain();
    // Brings back the table kept in `base` (.gubra and .seats), or notes why not.
    void Bring(const QString& base);
    // A table as the store gave it back, or a note why not.
    void Bring(const StoredTable& stored);
    // A kept table's game or seats could (not) be written: its players
    // are told when it can no longer be kept.
    void Kept(const std::string& code, bool written);

    Lobby lobby_;
    ComputerPool pool_;
    QString folder_;
    std::unique_ptr<StoreThread> store_;
    std::string where_;
    // What the store holds of each table, as far as committed: a move
    // that changes nothing else is one row added.
    struct Written {
        std::string header, seats;
        std::size_t moves = 0;
        MoveRecord last{};
    };
    std::map<std::string, Written> written_;
    // Changed or closed since the last batch was made.
    std::set<std::string> dirty_, gone_;
    // Lines (or closes: `close`) told and not yet passed on; those of the
    // batch in flight wait in it.
    struct Held {
        ConnectionId id;
        std::string line;
        bool close;
    };
    std::vector<Held> held_;
    std::shared_ptr<Batch> writing_;
    bool keepQueued_ = false;
    // A mark to commit with the next batch: the import of the folder's
    // files, or the start, which tries the store's writing at once.
    std::optional<std::pair<std::string, std::string>> mark_;
    // Why the store's last batch failed.
    std::string fault_;
    // The tables that cannot be written now.
    std::set<std::string> unkept_;
    std::map<std::string, Turn> asked_;
    // The lobby's way to its accounts in the store.
    class Access;
    std::shared_ptr<Access> access_;
    // Among several servers: the setup, and the lobby's way to the others.
    std::optional<ClusterSetup> sharing_;
    class Finder;
    std::unique_ptr<Finder> finder_;
    // A table whose lease this server took over, brought from the store;
    // one another server took, given up.
    void TakeOver(const StoredTable& table);
    void Lose(const std::string& code);
};

} // namespace gubra::net
