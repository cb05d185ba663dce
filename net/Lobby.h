// A server of many tables without its sockets. A connection greets the
// lobby (version 2) to list, open, join and watch tables, or greets a table
// at once with its code as it would a direct host (version 1). Each table
// is a host's session of its own; the lobby hands a seated connection's
// bytes to it and keeps the limits that hold across the whole server:
// places for connections, lock-outs (its Gateway, the same door a direct
// host has), tables per address.
#pragma once

#include "HostSession.h"
#include "LoginLimits.h"
#include "StoreAccess.h"
#include "TableFinder.h"

#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <queue>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace gubra::net {

struct LobbySetup {
    int maxTables = StandardMaxTables;
};

// A table as a server keeps it across a restart: its seats (the game
// itself is a saved game beside it).
struct KeptTable {
    std::string code; // normalized
    bool listed = false;
    std::string opener;
    std::array<bool, 5> remote{};
    std::array<std::string, 5> tokens{}; // their hashes (TokenHash)
    // The table's clock (0 minutes: none) and each seat's time left as of
    // the last change kept, -1 for none.
    int clockMinutes = 0, clockSeconds = 0;
    std::array<std::int64_t, 5> clockLeft{-1, -1, -1, -1, -1};
};
// As text: "public 0|1", "opener KEY", "remote P…", "token P HASH" lines,
// and "clock M S T1 T2 T3 T4" (T `-` for a seat without a clock).
std::string FormatKeptTable(const KeptTable& table);
// Nothing, with the reason in `why`, for text that is not such a table.
std::optional<KeptTable> ParseKeptTable(std::string_view code, std::string_view text,
                                        std::string* why);

class Lobby : public Connections, private GatewayOwner {
  public:
    Lobby(LobbySetup setup, HostLink& link, Clock clock);
    ~Lobby();
    Lobby(const Lobby&) = delete;
    Lobby& operator=(const Lobby&) = delete;

    void Opened(ConnectionId id, std::string_view address) override;
    void Received(ConnectionId id, std::string_view bytes) override;
    void Closed(ConnectionId id) override;
    void SpeaksHttp(ConnectionId id) override;
    void Unsent(ConnectionId id, std::size_t bytes) override;
    void Tick() override;
    std::string_view DoorRefusal(std::string_view address) const override;
    // Every table and the lobby told `closing`, every connection closed.
    void Shutdown();

    // Some table's computer is to move; each call plays one move at each
    // such table, so that the lines of each go out before the next.
    bool ComputerToMove() const;
    void PlayComputerMoves();
    // The tables whose computer has come to move since last asked, for an
    // owner that thinks for them elsewhere (HostSession::PlayComputerMove(move)).
    std::vector<HostSession*> ComputerTables();

    std::size_t Tables() const { return tables_.size(); }

    // A kept table back after a restart, with its game; false, with the
    // reason in `why`, when they do not fit together.
    bool Restore(const KeptTable& table, const GameFile& game, std::string* why);
    // The codes of tables whose game or seats changed, and of tables closed,
    // since last asked.
    std::vector<std::string> TakeChanged();
    std::vector<std::string> TakeClosed();
    std::optional<KeptTable> Kept(std::string_view code);
    // The session of the table with this code (as typed), if there is one.
    HostSession* TableSession(std::string_view code);
    // Accounts are kept in `store` (none: the lobby has no accounts), and
    // their secrets taken over any connection when `tls`, else from
    // loopback alone.
    void UseStore(StoreAccess* store) { store_ = store; }
    void SecretsOverTls(bool tls) { tls_ = tls; }
    // The accounts' keys as the store has them at the start; those
    // registered later are added as they are.
    void KnowAccounts(std::vector<std::string> keys) {
        for (std::string& key : keys) accountKeys_.insert(std::move(key));
    }
    // Among servers that share a database: tables held by others are found
    // through `finder` (none: this server is alone).
    void UseFinder(TableFinder* finder) { finder_ = finder; }
    // The other servers' listings changed: the next list is made anew.
    void ListingsChanged() { listDirty_ = true; }
    // Every table held here, its code with its line in the list (empty
    // for a private table).
    std::vector<std::pair<std::string, std::string>> Held() const;
    // Another server holds the table now: its people are told `closing`
    // and it is gone from here, kept where it is.
    void GiveUp(std::string_view code);
    // What counted here towards a lock-out since last asked (for the other
    // servers), and what counted there (counted here too).
    std::vector<Strike> TakeStrikes() { return std::exchange(strikes_, {}); }
    void Heard(const std::vector<Strike>& strikes);
    // What a guest greeting under `name` goes by: never an account's name.
    std::string GuestName(const std::string& name) const;
    // What the store's thread found about an account, for this thread.
    struct Answer;

  private:
    class TableLink;
    struct Table {
        std::string code; // normalized
        bool listed = false;
        std::string opener; // address key
        std::unique_ptr<TableLink> link;
        std::unique_ptr<HostSession> session;
        Millis emptySince = -1;
        // Rated: every seat an account's or the computer's. The accounts
        // that sat here, and when its game's first move was made (seconds
        // since 1970).
        bool rated = false;
        std::set<std::string> accounts;
        long long started = 0;
        // When the tick next looks at it (in `due_` with this moment).
        Millis due = 0;
    };
    // News at a table: its next look is at most NewsLook away.
    void Touched(const std::string& key, Table& t);
    void LookLater(const std::string& key, Table& t, Millis at);
    // A connection at the gateway, and what the lobby knows of it.
    struct Connection : Door {
        // Greeted in the lobby (version 2) under this name; greeted where
        // the lobby had no place for it (Stage::Provisional), it keeps its
        // waiting place and may only `join` with a token (a player coming
        // back).
        std::string name;
        // The key of the table it sits or watches at; empty in the lobby.
        std::string table;
        // Greeted with PeopleVersion: the lobby's chat and invitations come
        // here. When it last asked `who`, the invitations it sent and heard
        // within InviteWindow, and from which address keys it heard them.
        bool people = false;
        Millis whoAt = -1;
        std::deque<Millis> invitesSent, invitesHeard;
        std::map<std::string, Millis> heardFrom;
        bool watching = false;
        // A `list` that waits for it to read the one before.
        bool listWanted = false;
        // Logged in: the account's key (its name is `name` then), and the
        // name it greeted under, which a logout gives back. A question to
        // the store about its account is in hand.
        std::string account, guestName;
        bool asking = false;
        // Its table is looked for among the other servers: what it sends
        // meanwhile waits in `held`, and the stage it had in `before`.
        // `looked`: looked for already, the line is answered here.
        bool locating = false, looked = false;
        Stage before = Stage::Door;
        std::string held;
    };

    std::string KeyOf(std::string_view code) const;
    Table* Find(std::string_view code);
    // What the gateway tells of a connection in the lobby.
    void Line(ConnectionId id, const std::optional<client::Message>& message) override;
    void Gone(ConnectionId id, std::string_view why, bool dropped) override;
    void PassOn(ConnectionId id, std::string rest) override;
    void Greet(ConnectionId id, const std::optional<client::Message>& message);
    void Command(ConnectionId id, const std::optional<client::Message>& message);
    void ComeBack(ConnectionId id, const std::optional<client::Message>& message);
    void List(ConnectionId id);
    void Open(ConnectionId id, const client::Open& open);
    void Join(ConnectionId id, std::string_view code, std::string_view token);
    void Watch(ConnectionId id, std::string_view code);
    // The lobby's people: who is where, the lobby's chat, invitations.
    void Who(ConnectionId id);
    void LobbySay(ConnectionId id, std::string_view text);
    void Invite(ConnectionId id, std::string_view name, std::string_view code);
    bool Hidden(const Table& t, std::string_view token) const;
    // Accounts: the lines, and the store's answers back on this thread.
    void Register(ConnectionId id, const client::Register& line);
    void Login(ConnectionId id, const client::Login& line);
    void Resume(ConnectionId id, const client::Session& line);
    void Logout(ConnectionId id);
    // Whether the connection may send a secret now; refused if not.
    bool MaySendSecret(ConnectionId id);
    void Answered(ConnectionId id, const Answer& answer);
    // Gone, or gone to a table, while its account's question was out.
    bool Gone(ConnectionId id) const;
    // A password's hash not to be had now: the hashing threads' queue is full.
    void HashesFull(ConnectionId id);
    // The archive: a game over kept (and rated), and the lines that read
    // it, each answered from the store's thread.
    struct Finished;
    void GameOver(Table& t);
    void Archived(const Finished& f);
    struct Reply {
        std::vector<std::string> lines;
        std::string_view refusal;
        std::string why;
    };
    bool MayAsk(ConnectionId id);
    void Ask(ConnectionId id, std::function<void(TableStore&, Reply&)> job);
    void AskGames(ConnectionId id, const client::Games& line);
    void AskGame(ConnectionId id, const client::Game& line);
    void AskTop(ConnectionId id, const client::Top& line);
    void AskProfile(ConnectionId id, const client::Profile& line);
    bool Secure(const Connection& c) const;
    // The connection sits at (or watches) the table from now on: its bytes
    // go there.
    void HandOver(ConnectionId id, const std::string& key, const Hello& hello, bool chat);
    // An ungreeted connection refused and closed; `failure` counts towards
    // its address's lock-out.
    void Refuse(ConnectionId id, std::string_view reason, bool failure, std::string_view why);
    // A command refused; the connection stays in the lobby.
    void RefuseCommand(ConnectionId id, std::string_view reason, bool failure,
                       std::string_view why);
    void Send(ConnectionId id, std::string_view line);
    void Forget(ConnectionId id);
    // A table this server does not hold, looked for among the others:
    // `again` answers the line once it is known not to be elsewhere
    // (taken over here, or nowhere). False: not looked for.
    bool LookElsewhere(ConnectionId id, std::string_view code, std::function<void()> again);
    // The servers' addresses, after a greeting's answer.
    void TellServers(ConnectionId id);
    static std::string ListLine(const Table& t);
    TableFinder* finder_ = nullptr;
    std::vector<Strike> strikes_;
    void Struck(Strike::Kind kind, std::string key);
    void Refused(std::string_view peer, std::string_view reason, bool failure,
                 bool lockedOut) override;

    LobbySetup setup_;
    HostLink& link_;
    Clock clock_;
    std::string hashKey_;
    std::map<std::string, Table> tables_; // by the keyed hash of the code
    // The tables' next looks, soonest first; one whose moment has changed
    // since is passed over.
    std::priority_queue<std::pair<Millis, std::string>, std::vector<std::pair<Millis, std::string>>,
                        std::greater<>>
        due_;
    Gateway<Connection> gate_{link_, clock_, *this, false};
    std::map<ConnectionId, Connection>& conns_ = gate_.conns;
    std::vector<std::string> changed_, closed_, turned_;
    // The list as every lobby client receives it, built once per change
    // (and at most a second old, for the watchers' counts) and shared.
    std::string list_;
    bool listDirty_ = true;
    Millis listBuilt_ = 0;
    void SendList(ConnectionId id);
    StoreAccess* store_ = nullptr;
    std::set<std::string> accountKeys_;
    bool tls_ = false;
    WindowedLimit failedLogins_{FailedLoginsPerName, FailedLoginsWindow};
    WindowedLimit registrations_{RegistrationsPerAddress, RegistrationsWindow};
    Table& MakeTable(const std::string& code, bool listed, const std::string& opener,
                     HostSetup setup);
};

} // namespace gubra::net
