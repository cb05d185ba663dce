// A server's part among several that share one PostgreSQL database: its
// row in the list of servers, with its public address and a heartbeat,
// and the leases that make each table one server's. A lease runs out
// `leaseSeconds` after its last renewal, and the server renews its own
// four times as often; whoever finds one run out may take the table over.
// All of it runs on a thread and a connection of its own, so that neither
// the network's thread nor the tables' batches wait for it, nor it for
// them.
#pragma once

#include "TableFinder.h"
#include "TableStore.h"

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace gubra::net {

struct ClusterSetup {
    std::string uri;     // postgresql://…
    std::string node;    // this server's name among them
    std::string address; // HOST:PORT, where clients reach it
    int leaseSeconds = 20;
};

// A server's name among the servers of one database: 1 to 32 ASCII
// letters, digits, `-`, `_` or `.`.
bool IsNodeName(const std::string& name);

class Cluster {
  public:
    using Post = std::function<void(std::function<void()>)>;
    // `post` brings an answer back to the network's thread.
    Cluster(ClusterSetup setup, Post post);
    ~Cluster();
    Cluster(const Cluster&) = delete;
    Cluster& operator=(const Cluster&) = delete;

    // Connects and puts this server in the list; false with the reason.
    bool Open(std::string* why);
    const ClusterSetup& Setup() const { return setup_; }

    // What one round of renewal found.
    struct Round {
        bool ok = false;
        std::string why;
        // Held tables whose lease another server holds now.
        std::vector<std::string> lost;
        // The other servers' public tables, as `table` lines.
        std::string listings;
        // The live servers' addresses, this one first.
        std::vector<std::string> servers;
        // Tables whose lease had run out, taken over with their games;
        // `more`: the sweep took its most, others may be waiting.
        std::vector<StoredTable> taken;
        bool more = false;
        // What the other servers counted towards lock-outs since the last
        // round.
        std::vector<Strike> heard;
    };
    // Renews the leases of the tables held here (each code with its
    // `table` line, empty for a private table), beats the heart, reads the
    // other servers' listings and, when `sweep`, takes over a few tables
    // whose lease ran out.
    void Renew(std::vector<std::pair<std::string, std::string>> held, std::vector<Strike> strikes,
               bool sweep, std::function<void(Round&)> answer);
    // Where the table of `code` is; one whose lease ran out is taken over
    // then and there, its game in `table`.
    struct Found {
        enum Kind { Nowhere, Elsewhere, Taken, Fault } kind = Nowhere;
        std::string address, why;
        std::optional<StoredTable> table;
        // Elsewhere: how long its lease runs yet, in milliseconds, and
        // whether its holder has missed two renewals (it is likely gone).
        long long heldFor = 0;
        bool holderGone = false;
    };
    void Locate(std::string code, std::function<void(Found&)> answer);
    // Gives up every lease held here at once, so that others need not wait
    // for them to run out (a server stopped on purpose).
    void LetGo();

    // Most tables taken over in one sweep: a server with thousands of
    // orphans takes them a few at a time, each round bounded.
    static constexpr int SweepMost = 64;

  private:
    class Db;
    void Run();
    void Do(std::function<void(Db&)> job);

    ClusterSetup setup_;
    Post post_;
    std::unique_ptr<Db> db_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void(Db&)>> jobs_;
    bool stop_ = false;
    std::thread thread_;
};

} // namespace gubra::net
