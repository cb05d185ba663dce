/*
 * Opens, lists, restores and closes a server's tables, and moves connections from the lobby to
 * them. The bytes of a connection at no table go to the gateway; its messages arrive at Line,
 * which picks Greet, ComeBack or Command by how far the connection has come. Opening, joining or
 * watching sets the connection's `table`, and from then on its bytes go to that table's session,
 * whose answers return through TableLink. Tick looks at the tables through the time queue `due_`.
 * Changed and closed tables are gathered by code until TakeChanged and TakeClosed fetch them; Kept
 * and Restore carry a table over a restart.
 */
#include "Lobby.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QMessageAuthenticationCode>

#include <algorithm>

namespace gubra::net {

// A table's news goes out through the lobby's sockets; a connection the
// table closes is forgotten by the lobby too.
class Lobby::TableLink : public HostLink {
  public:
    // Keeps a reference to the table, so the Table must stay at its place in tables_ for as long
    // as its session can speak through this link.
    TableLink(Lobby& lobby, std::string code, std::string key, Table& table)
        : lobby_(lobby), code_(std::move(code)), key_(std::move(key)), table_(table) {}
    void Send(ConnectionId id, std::string_view line) override {
        // A line sent means that something happened at the table, so its next look may have to
        // come sooner than planned.
        lobby_.Touched(key_, table_);
        lobby_.link_.Send(id, line);
    }
    void Close(ConnectionId id) override {
        lobby_.Touched(key_, table_);
        // The entry goes before the socket is closed, so news of that close finds nothing in
        // Closed and does not reach the session a second time. A caller holding a reference to the
        // connection must not use it after this.
        lobby_.conns_.erase(id);
        lobby_.link_.Close(id);
    }
    void Note(std::string_view text) override {
        lobby_.link_.Note("table " + FormatCode(code_) + ": " + std::string(text));
    }
    // Sorts the session's events by who needs them: a Turn goes to `turned_`, for ComputerTables,
    // and other events go to `changed_`, for TakeChanged. Only codes are gathered, so a table that
    // closes before they are fetched is simply not found later.
    void Told(const host::GameEvent& event, std::string_view) override {
        lobby_.Touched(key_, table_);
        if (std::holds_alternative<host::Turn>(event))
            lobby_.turned_.push_back(code_);
        else
            lobby_.changed_.push_back(code_);
        // Looked up by code instead of using `table_`. The session pointer is checked too, as it
        // stays null until MakeTable has assigned the session it is constructing.
        Table* t = lobby_.Find(code_);
        if (!t) return;
        // A history of one move just after a Move event means the game's first move, which gives
        // the table its starting time; without a store none is set.
        if (std::holds_alternative<host::Move>(event) && t->session &&
            t->session->Flow().History.size() == 1 && lobby_.store_)
            t->started = lobby_.store_->Now();
        if (std::holds_alternative<host::Over>(event)) {
            lobby_.listDirty_ = true;
            if (t->session) lobby_.GameOver(*t);
        }
    }
    // Free seats are part of a table's line in the list, so the list is made anew as well.
    void SeatsChanged() override {
        lobby_.changed_.push_back(code_);
        lobby_.listDirty_ = true;
    }

  private:
    Lobby& lobby_;
    std::string code_, key_;
    Table& table_;
};

// The hash key is drawn for each Lobby, so the keys of tables_ mean nothing outside this object;
// whatever leaves it names a table by its code.
Lobby::Lobby(LobbySetup setup, HostLink& link, Clock clock)
    : setup_(setup), link_(link), clock_(std::move(clock)), hashKey_(RandomToken()) {}

Lobby::~Lobby() = default;

// Tables are found by a keyed hash of their code: neither the map's order
// nor the time a lookup takes tells anything about the codes it holds.
std::string Lobby::KeyOf(std::string_view code) const {
    // Normalized first, so that different spellings of one code give the same key.
    const std::string normal = NormalizeCode(code);
    return QMessageAuthenticationCode::hash(QByteArray::fromStdString(normal),
                                            QByteArray::fromStdString(hashKey_),
                                            QCryptographicHash::Sha256)
        .toStdString();
}

Lobby::Table* Lobby::Find(std::string_view code) {
    const auto it = tables_.find(KeyOf(code));
    // The hash only finds the entry; the code itself is then compared. Just the asked code is
    // normalized here, so Table::code has to be stored in its normal form already.
    if (it == tables_.end() || !SameSecret(NormalizeCode(code), it->second.code)) return nullptr;
    return &it->second;
}

// The session stays the table's own: the pointer ends with the table, which Tick and GiveUp may
// erase.
HostSession* Lobby::TableSession(std::string_view code) {
    Table* t = Find(code);
    return t ? t->session.get() : nullptr;
}

// ---- connections: the gateway's, but for those at a table ----

void Lobby::Opened(ConnectionId id, std::string_view address) {
    gate_.Open(id, address, MaxConnectionsPerAddress);
}

std::string_view Lobby::DoorRefusal(std::string_view address) const {
    return gate_.DoorRefusal(address);
}

void Lobby::Received(ConnectionId id, std::string_view bytes) {
    const auto it = conns_.find(id);
    if (it == conns_.end()) return;
    // While `locating` is set nobody can take the bytes yet, so they pile up in their order. The
    // total may reach four times MaxLineBytes; one byte more and the connection is forgotten and
    // closed.
    if (it->second.locating) {
        if (it->second.held.size() + bytes.size() > MaxLineBytes * 4) return Forget(id);
        it->second.held += bytes;
        return;
    }
    if (!it->second.table.empty()) {
        // at() throws for an unknown key, so a connection's `table` must name an open table. That
        // is why GiveUp forgets a table's connections before it erases the table.
        Table& t = tables_.at(it->second.table);
        Touched(it->second.table, t);
        return t.session->Received(id, bytes);
    }
    gate_.Received(id, bytes);
}

// Takes bytes that came in behind a line already handled. They go back to Received while the
// connection is locating, so that they join `held` in order, and to the session once it has a
// table; otherwise they are dropped.
void Lobby::PassOn(ConnectionId id, std::string rest) {
    const auto it = conns_.find(id);
    if (it != conns_.end() && it->second.locating) return Received(id, rest);
    if (it == conns_.end() || it->second.table.empty()) return;
    tables_.at(it->second.table).session->Received(id, rest);
}

void Lobby::Closed(ConnectionId id) {
    const auto it = conns_.find(id);
    if (it == conns_.end()) return;
    // A copy, since erasing the entry destroys the string. The entry goes before the session hears
    // of it, so whatever the session does in answer already finds the connection gone from the
    // lobby.
    const std::string table = it->second.table;
    if (it->second.table.empty())
        link_.Note("connection from " + it->second.peer + " gone: the connection closed");
    conns_.erase(it);
    if (table.empty()) return;
    Table& t = tables_.at(table);
    Touched(table, t);
    t.session->Closed(id);
}

// Such a connection has left the line protocol. Its entry goes, but its socket is not closed here;
// at a table this counts as its player's or watcher's connection closing.
void Lobby::SpeaksHttp(ConnectionId id) {
    const auto it = conns_.find(id);
    if (it == conns_.end()) return;
    if (!it->second.table.empty()) return Closed(id);
    conns_.erase(it);
}

void Lobby::Unsent(ConnectionId id, std::size_t bytes) {
    const auto it = conns_.find(id);
    if (it == conns_.end()) return;
    if (!it->second.table.empty()) return tables_.at(it->second.table).session->Unsent(id, bytes);
    gate_.Unsent(id, bytes);
    // Looked up again, because the gateway may have dropped the connection for what it has not
    // read. A list that List put off goes out once fewer than SendWindow bytes are waiting.
    const auto still = conns_.find(id);
    if (still != conns_.end() && still->second.listWanted && bytes < HostSession::SendWindow) {
        still->second.listWanted = false;
        SendList(id);
    }
}

void Lobby::Send(ConnectionId id, std::string_view line) {
    link_.Send(id, line);
}

// Erases first and closes second, so that a Closed for this connection returns at once without a
// note. References and iterators to the entry are invalid afterwards.
void Lobby::Forget(ConnectionId id) {
    conns_.erase(id);
    link_.Close(id);
}

// Only notes the end and drops the entry; the socket is not closed here. `dropped` changes nothing
// but the wording.
void Lobby::Gone(ConnectionId id, std::string_view why, bool dropped) {
    const auto it = conns_.find(id);
    if (it == conns_.end()) return;
    link_.Note("connection from " + it->second.peer + (dropped ? " dropped: " : " gone: ") +
               std::string(why));
    conns_.erase(it);
}

void Lobby::Tick() {
    const Millis now = clock_();
    gate_.Tick();
    failedLogins_.Forget(now);
    registrations_.Forget(now);
    // Each table due looks at its own time; one nobody has been connected to
    // for EmptyTableLimit closes.
    std::vector<std::string> closed;
    // Takes the entries whose time has come, earliest first. An entry whose time differs from the
    // table's `due` was replaced by a later LookLater and is skipped, as is one of a table erased
    // since.
    while (!due_.empty() && due_.top().first <= now) {
        const std::string key = due_.top().second;
        const Millis at = due_.top().first;
        due_.pop();
        const auto it = tables_.find(key);
        if (it == tables_.end() || it->second.due != at) continue;
        Table& t = it->second;
        t.session->Tick();
        Millis next = t.session->NextDue(now);
        // `emptySince` is -1 while anybody is connected, otherwise the time of the first look that
        // found nobody. The wait thus starts at that look, and one connection seen at a later look
        // ends it.
        if (t.session->Connections() > 0) {
            t.emptySince = -1;
        } else if (t.emptySince < 0) {
            t.emptySince = now;
        } else if (now - t.emptySince >= EmptyTableLimit) {
            closed.push_back(key);
            continue;
        }
        // An empty table is looked at when its limit runs out, even if its session has nothing to
        // do until later. The time set must lie after `now`, or this loop would take the same
        // table again without end.
        if (t.emptySince >= 0) next = std::min(next, t.emptySince + EmptyTableLimit);
        // Never sooner than the next second's look.
        LookLater(key, t, std::max(next, now + 1));
    }
    // The code is copied because erasing the table destroys it. It goes into `closed_`, so that
    // the owner learns of the end through TakeClosed.
    for (const std::string& key : closed) {
        const std::string code = tables_.at(key).code;
        link_.Note("table " + FormatCode(code) + " closed: nobody for 10 minutes");
        tables_.erase(key);
        closed_.push_back(code);
        listDirty_ = true;
    }
}

// A table is looked at when its session says it has something to do, not
// every second: a server of thousands of tables looks at the few due. News
// at a table can bring its moment closer, never closer than a greeting's
// time (a clock's second its session names itself), so the next look is
// at most that far off and then finds the moment exactly.
constexpr Millis NewsLook = GreetingTimeout;

// Only ever brings the look closer. A table due sooner than NewsLook from now keeps its time, so a
// stream of lines does not add an entry to the queue for each of them.
void Lobby::Touched(const std::string& key, Table& t) {
    const Millis soon = clock_() + NewsLook;
    if (t.due > soon) LookLater(key, t, soon);
}

// The queue cannot drop an entry from its middle, so the old one stays and `due` says which
// counts. For a table moved from 90000 to 60000 the entry at 60000 matches and is used; when the
// one at 90000 comes up, `due` has moved on and Tick skips it.
void Lobby::LookLater(const std::string& key, Table& t, Millis at) {
    t.due = at;
    due_.emplace(at, key);
}

// Tables first, each session ending its own connections, then those still in the lobby. Their
// numbers are listed beforehand because Forget erases from conns_, which must not happen while it
// is being walked.
void Lobby::Shutdown() {
    for (auto& [key, t] : tables_) t.session->Shutdown();
    std::vector<ConnectionId> waiting;
    for (const auto& [id, c] : conns_)
        if (c.table.empty()) waiting.push_back(id);
    for (ConnectionId id : waiting) {
        Send(id, host::Closing{}.Write());
        Forget(id);
    }
}

// ---- lines in the lobby ----

void Lobby::Line(ConnectionId id, const std::optional<client::Message>& message) {
    // A missing name means that no greeting was accepted yet. A provisional connection has a name
    // but no place, so it must be sorted out before Command, which would let it use the whole
    // lobby.
    const Connection& c = conns_.at(id);
    if (c.name.empty()) return Greet(id, message);
    if (c.stage == Stage::Provisional) return ComeBack(id, message);
    Command(id, message);
}

// Takes two kinds of greeting: one without a code, of the lobby's version or with `people` set,
// enters the lobby; one of the table protocol with a code and a name goes straight to its table.
// LookElsewhere may run this again with the same message, so nothing on the way to that call may
// change the connection.
void Lobby::Greet(ConnectionId id, const std::optional<client::Message>& message) {
    Connection& c = conns_.at(id);
    if (gate_.Locked(c.address)) return Refuse(id, Reason::Locked, false, "locked out");
    const Hello* hello = message ? std::get_if<Hello>(&*message) : nullptr;
    if (!hello) return Refuse(id, Reason::Greeting, true, "no greeting");
    if ((hello->version == std::to_string(LobbyVersion) || hello->people) && hello->code.empty()) {
        if (hello->name.empty())
            return Refuse(id, Reason::Greeting, true, "a greeting without a name");
        // Given as the waiting places are: an address holding none always
        // gets one, from the oldest of the address holding the most.
        const std::string address = c.address, peer = c.peer;
        if (!gate_.MakeRoom(
                address, peer, [](const Connection& o) { return o.Greeted(); }, MaxLobbyPerAddress,
                MaxLobby)) {
            // Without a place it may still be a player coming back by the
            // window's way, whose `join` with his token comes next.
            c.stage = Stage::Provisional;
            // Setting the name makes Line send the next message to ComeBack. The stage is not
            // Greeted, so this connection does not count among those MakeRoom is asked about.
            c.name = GuestName(hello->name);
            Send(id, host::Lobby{c.name}.Write());
            return TellServers(id);
        }
        c.name = c.guestName = GuestName(hello->name);
        c.people = hello->people;
        c.stage = Stage::Greeted;
        c.pinged = clock_();
        link_.Note("lobby: " + c.name + " (" + c.peer + ")");
        Send(id, host::Lobby{c.name}.Write());
        return TellServers(id);
    }
    if (hello->version != std::to_string(ProtocolVersion))
        return Refuse(id, Reason::Version, false, "version " + hello->version);
    if (hello->code.empty() || hello->name.empty())
        return Refuse(id, Reason::Greeting, true, "a greeting without a code or a name");
    const Table* t = Find(hello->code);
    if (!t && LookElsewhere(id, hello->code, [this, id, message] { Greet(id, message); })) return;
    if (!t) return Refuse(id, Reason::Code, true, "a code of no table");
    // Refused with the same reason, failure and note as a code of no table, so that the answer
    // does not tell the two apart.
    if (Hidden(*t, hello->token)) return Refuse(id, Reason::Code, true, "a code of no table");
    if (t->rated) return Refuse(id, Reason::Rated, false, "a guest at a rated table");
    Hello guest = *hello;
    guest.name = GuestName(hello->name);
    HandOver(id, KeyOf(hello->code), guest, false);
    TellServers(id);
}

// Allows one message: a bye, or a join with a token. Anything else, or a join that leaves the
// connection without a table, ends in `full`.
void Lobby::ComeBack(ConnectionId id, const std::optional<client::Message>& message) {
    if (message && std::holds_alternative<client::Bye>(*message)) return Forget(id);
    const client::Join* join = message ? std::get_if<client::Join>(&*message) : nullptr;
    if (join && !join->token.empty()) Join(id, join->code, join->token);
    // Looked up after Join, which may have given the connection a table or, through the session,
    // closed it.
    const auto it = conns_.find(id);
    if (it != conns_.end() && it->second.table.empty())
        Refuse(id, Reason::Full, false, "the lobby is full");
}

void Lobby::Command(ConnectionId id, const std::optional<client::Message>& message) {
    if (!message) return Send(id, host::Illegal{std::string(Reason::Line)}.Write());
    std::visit(
        [&](const auto& m) {
            using M = std::decay_t<decltype(m)>;
            // A pong needs no answer, but has to be named here, or it would fall through to the
            // last branch and be called illegal. That branch takes the messages that have no
            // meaning in the lobby.
            if constexpr (std::is_same_v<M, client::Pong>) {
            } else if constexpr (std::is_same_v<M, client::Bye>) {
                link_.Note("connection from " + conns_.at(id).peer + " gone: it said bye");
                Forget(id);
            } else if constexpr (std::is_same_v<M, client::List>) {
                List(id);
            } else if constexpr (std::is_same_v<M, client::Open>) {
                Open(id, m);
            } else if constexpr (std::is_same_v<M, client::Join>) {
                Join(id, m.code, m.token);
            } else if constexpr (std::is_same_v<M, client::Watch>) {
                Watch(id, m.code);
            } else if constexpr (std::is_same_v<M, client::Who>) {
                Who(id);
            } else if constexpr (std::is_same_v<M, client::Say>) {
                LobbySay(id, m.text);
            } else if constexpr (std::is_same_v<M, client::Invite>) {
                Invite(id, m.name, m.code);
            } else if constexpr (std::is_same_v<M, client::Register>) {
                Register(id, m);
            } else if constexpr (std::is_same_v<M, client::Login>) {
                Login(id, m);
            } else if constexpr (std::is_same_v<M, client::Session>) {
                Resume(id, m);
            } else if constexpr (std::is_same_v<M, client::Logout>) {
                Logout(id);
            } else if constexpr (std::is_same_v<M, client::Games>) {
                AskGames(id, m);
            } else if constexpr (std::is_same_v<M, client::Game>) {
                AskGame(id, m);
            } else if constexpr (std::is_same_v<M, client::Top>) {
                AskTop(id, m);
            } else if constexpr (std::is_same_v<M, client::Profile>) {
                AskProfile(id, m);
            } else {
                Send(id, host::Illegal{std::string(Reason::Line)}.Write());
            }
        },
        *message);
}

void Lobby::List(ConnectionId id) {
    Connection& c = conns_.at(id);
    // One list at a time goes to a client that does not read: the next
    // waits for it, however often it is asked for.
    if (c.unsent >= HostSession::SendWindow) {
        // A mark and not a count: Unsent clears it and sends a single list, built when it is sent.
        c.listWanted = true;
        return;
    }
    SendList(id);
}

void Lobby::SendList(ConnectionId id) {
    const Millis now = clock_();
    // One text serves everybody who asks. If it was built at 5000 and nothing marked it dirty, a
    // request at 5400 gets it as it is and one at 6000 has it built anew. The age limit is for
    // changes that set no mark, such as a first move turning `waiting` into `playing`, or another
    // server's listings.
    if (listDirty_ || now - listBuilt_ >= 1000) {
        listDirty_ = false;
        listBuilt_ = now;
        list_.clear();
        for (const auto& [key, t] : tables_)
            if (t.listed) (list_ += ListLine(t)) += '\n';
        if (finder_) list_ += finder_->Listings();
        // Ends the list and has no line end of its own; the + 1 below counts the one that is sent
        // after it.
        list_ += host::Listed{}.Write();
    }
    // The lines in one piece: the sockets' owner sends it as it is.
    conns_.at(id).unsent += list_.size() + 1;
    Send(id, list_);
}

std::string Lobby::ListLine(const Table& t) {
    const HostSession& s = *t.session;
    // Finished is asked first, since a game that is over may still count as started.
    const char* state = s.Finished() ? "over" : s.Started() ? "playing" : "waiting";
    return host::Table{FormatCode(t.code),
                       s.Flow().Tahy.IsSquareBoard(),
                       s.Flow().Tahy.PlayerCount,
                       s.FreeSeats(),
                       s.Watchers(),
                       state}
        .Write();
}

void Lobby::Open(ConnectionId id, const client::Open& open) {
    HostSetup setup;
    setup.square = open.square;
    setup.players = open.players;
    setup.clockMinutes = open.clockMinutes;
    setup.clockSeconds = open.clockSeconds;
    const bool listed = open.listed;
    // Seats are numbered from 1, so index 0 stays unused. If seat 3 is given a level, levels[3]
    // takes it and remote[3] is false; without one, seat 3 waits for a person, provided it takes
    // part with this number of players.
    for (int p = 1; p <= 4; ++p) {
        const auto& level = open.computer[std::size_t(p)];
        if (level) setup.levels[std::size_t(p)] = *level;
        setup.remote[std::size_t(p)] = TakesPart(p, setup.players) && !level;
    }
    Connection& c = conns_.at(id);
    if (open.rated && c.account.empty())
        return RefuseCommand(id, Reason::Rated, false, "a rated table opened by a guest");
    // Counted by the opener's address, whether or not the opener is still there; restored tables
    // count too, as they keep their opener.
    const auto mine = std::count_if(tables_.begin(), tables_.end(),
                                    [&](const auto& e) { return e.second.opener == c.address; });
    if (int(tables_.size()) >= setup_.maxTables)
        return RefuseCommand(id, Reason::Tables, false, "the server holds its most tables");
    if (mine >= MaxTablesPerAddress)
        return RefuseCommand(id, Reason::Tables, false, "its address has its most tables open");
    // Drawn again while the code is taken: MakeTable would otherwise get the existing entry and
    // replace the session of a game in progress.
    std::string code;
    do code = RandomCode(TableCodeLength);
    while (tables_.count(KeyOf(code)));
    const std::string key = KeyOf(code);
    MakeTable(code, listed, c.address, std::move(setup)).rated = open.rated;
    link_.Note("table " + FormatCode(code) + " opened by " + c.name + " (" + c.peer + ")" +
               (listed ? ", public" : ""));
    // Sent before the handover, so that the client knows the code before the session's first line.
    // The opener then takes a seat by a greeting like any other player, written here on his
    // behalf.
    Send(id, host::Opened{FormatCode(code)}.Write());
    Hello hello;
    hello.version = std::to_string(ProtocolVersion);
    hello.code = code;
    hello.name = c.name;
    hello.people = c.people;
    HandOver(id, key, hello, true);
}

void Lobby::Join(ConnectionId id, std::string_view code, std::string_view token) {
    const Connection& c = conns_.at(id);
    if (gate_.Locked(c.address)) return RefuseCommand(id, Reason::Locked, false, "locked out");
    Table* t = Find(code);
    // The continuation runs later, when the line that `code` and `token` point into may be gone,
    // so it holds strings of its own.
    if (!t &&
        LookElsewhere(id, code, [this, id, code = std::string(code), token = std::string(token)] {
            Join(id, code, token);
        }))
        return;
    if (!t) return RefuseCommand(id, Reason::Code, true, "a code of no table");
    if (Hidden(*t, token)) return RefuseCommand(id, Reason::Code, true, "a code of no table");
    // Asked before the handover, so that a refused player keeps his place in the lobby and can try
    // another table.
    const std::string_view refusal = t->session->JoinRefusal(token);
    if (!refusal.empty()) return RefuseCommand(id, refusal, false, "no seat for it");
    if (t->rated && c.account.empty())
        return RefuseCommand(id, Reason::Rated, false, "a guest at a rated table");
    Hello hello;
    hello.version = std::to_string(ProtocolVersion);
    hello.code = t->code;
    hello.name = c.name;
    hello.token = std::string(token);
    hello.people = c.people;
    HandOver(id, KeyOf(code), hello, true);
}

void Lobby::Watch(ConnectionId id, std::string_view code) {
    Connection& c = conns_.at(id);
    if (gate_.Locked(c.address)) return RefuseCommand(id, Reason::Locked, false, "locked out");
    Table* t = Find(code);
    if (!t && LookElsewhere(id, code, [this, id, code = std::string(code)] { Watch(id, code); }))
        return;
    if (!t || Hidden(*t, {})) return RefuseCommand(id, Reason::Code, true, "a code of no table");
    if (t->session->Watchers() >= MaxWatchers)
        return RefuseCommand(id, Reason::Full, false, "the table has its most watchers");
    const std::string key = KeyOf(code);
    // `all` counts what this address watches anywhere, `here` what it watches at this table. Two
    // watchers here and one at another table give here = 2 and all = 3, and reaching either limit
    // refuses the next.
    int here = 0, all = 0;
    for (const auto& [other, o] : conns_)
        if (o.watching && o.address == c.address) ++all, here += o.table == key;
    if (here >= MaxWatchersPerAddress || all >= MaxWatchingPerAddress)
        return RefuseCommand(id, Reason::Full, false, "its address watches its most");
    // Set before the session hears of the watcher, so that lines and closings find the table.
    // `watching` is what the count above goes by and keeps HandOver from listing an account as a
    // player.
    c.table = key;
    c.stage = Stage::Elsewhere;
    c.watching = true;
    const std::string name = c.name, peer = c.peer;
    Send(id, host::Watching{FormatCode(t->code)}.Write());
    t->session->AddWatcher(id, peer, name, c.people);
}

// A full private table answers whatever would not seat its player (no
// token, a wrong one, a watch) as no table: its code stays unconfirmed.
bool Lobby::Hidden(const Table& t, std::string_view token) const {
    return !t.listed && t.session->FreeSeats() == 0 && !t.session->JoinRefusal(token).empty();
}

// The connection must be in the lobby and `key` an open table. Table and stage are set before
// Adopt, which may send or close at once; a close erases the entry, so the peer is copied and `c`
// is not touched after that call.
void Lobby::HandOver(ConnectionId id, const std::string& key, const Hello& hello, bool chat) {
    Connection& c = conns_.at(id);
    c.table = key;
    c.stage = Stage::Elsewhere;
    // Named in `who` at the table, also after a version-1 greeting.
    c.name = hello.name;
    if (!c.account.empty() && !c.watching) tables_.at(key).accounts.insert(c.account);
    const std::string peer = c.peer;
    tables_.at(key).session->Adopt(id, peer, hello, chat);
}

void Lobby::Refuse(ConnectionId id, std::string_view reason, bool failure, std::string_view why) {
    gate_.Refuse(id, reason, failure, why);
}

// Refuses one command without closing the connection, which may go on with another. `failure`
// counts against the address: in Join and Watch a code of no table does, a full table does not.
void Lobby::RefuseCommand(ConnectionId id, std::string_view reason, bool failure,
                          std::string_view why) {
    const Connection& c = conns_.at(id);
    link_.Note("refused " + c.name + " (" + c.peer + ", " + std::string(reason) +
               "): " + std::string(why));
    if (failure) {
        gate_.CountFailure(c.address);
        Struck(Strike::Greeting, c.address);
    }
    Send(id, host::Refused{std::string(reason)}.Write());
}

// The code must be new and in its normal form. The order matters: the link exists before the
// session that refers to it, `due` is set before news can reach Touched, and Begin runs only once
// `t.session` is assigned, as Told looks for it there.
Lobby::Table& Lobby::MakeTable(const std::string& code, bool listed, const std::string& opener,
                               HostSetup setup) {
    setup.code = code;
    setup.maxWatchers = MaxWatchers;
    setup.standIns = true;
    setup.rematch = true;
    Table& t = tables_[KeyOf(code)];
    t.code = code;
    t.listed = listed;
    t.opener = opener;
    t.link = std::make_unique<TableLink>(*this, code, KeyOf(code), t);
    t.session = std::make_unique<HostSession>(std::move(setup), *t.link, clock_);
    LookLater(KeyOf(code), t, clock_());
    t.session->Begin();
    changed_.push_back(code);
    listDirty_ = true;
    return t;
}

// ---- keeping tables across a restart ----

bool Lobby::Restore(const KeptTable& kept, const GameFile& game, std::string* why) {
    // All checks come before MakeTable, so a failure leaves no half-made table behind.
    auto fail = [&](const std::string& reason) {
        if (why) *why = reason;
        return false;
    };
    if (Find(kept.code)) return fail("a table of that code is open");
    if (auto fault = CheckGame(game)) return fail(fault->English());
    HostSetup setup;
    setup.square = game.header.square.value_or(true);
    setup.players = game.header.players.value_or(0);
    // A person's seat that the game names a computer's was stood in for:
    // it waits for its player again.
    std::array<bool, 5> stoodIn{};
    for (int p = 1; p <= 4; ++p) {
        const auto i = std::size_t(p);
        if (!kept.remote[i]) continue;
        if (!TakesPart(p, setup.players))
            return fail("seat " + std::to_string(p) + " is no seat for a person in its game");
        stoodIn[i] = game.header.computer[i].has_value();
        setup.remote[i] = true;
    }
    setup.clockMinutes = kept.clockMinutes;
    setup.clockSeconds = kept.clockSeconds;
    // With computers in all seats nobody could come back to the table, so it is not opened.
    if (std::none_of(setup.remote.begin(), setup.remote.end(), [](bool b) { return b; }))
        return fail("no seat for a person");
    for (int p = 1; p <= 4; ++p)
        if (const auto& level = game.header.computer[std::size_t(p)])
            setup.levels[std::size_t(p)] = *level;
    setup.start = game;
    Table& t = MakeTable(kept.code, kept.listed, kept.opener, std::move(setup));
    t.session->RestoreTokens(kept.tokens);
    t.session->RestoreClocks(kept.clockLeft);
    for (int p = 1; p <= 4; ++p)
        if (stoodIn[std::size_t(p)]) t.session->RestoreStandIn(p, Reason::Away);
    link_.Note("table " + FormatCode(kept.code) + " back with " +
               std::to_string(game.moves.size()) + " moves");
    return true;
}

// Another server took it over: kept where it is, for that one.
void Lobby::GiveUp(std::string_view code) {
    Table* t = Find(code);
    if (!t) return;
    // Taken now, since Shutdown can already close connections and the table is erased at the end.
    // The code is not put into `closed_`, as this is no end of the game: TakeClosed must not
    // report it.
    const std::string key = KeyOf(code);
    link_.Note("table " + FormatCode(t->code) + " given up: another server holds it now");
    t->session->Shutdown();
    // Connections it did not close itself are closed with it.
    std::vector<ConnectionId> at;
    for (const auto& [id, c] : conns_)
        if (c.table == key) at.push_back(id);
    for (ConnectionId id : at) Forget(id);
    tables_.erase(key);
    listDirty_ = true;
}

// Hands the codes over and starts afresh. A table with five events since the last call appears
// once; one that has closed meanwhile may still appear, and Kept then gives nothing for it.
std::vector<std::string> Lobby::TakeChanged() {
    std::vector<std::string> out;
    out.swap(changed_);
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

std::vector<std::string> Lobby::TakeClosed() {
    std::vector<std::string> out;
    out.swap(closed_);
    return out;
}

std::optional<KeptTable> Lobby::Kept(std::string_view code) {
    const Table* t = Find(code);
    if (!t) return std::nullopt;
    KeptTable k;
    k.code = t->code;
    k.listed = t->listed;
    k.opener = t->opener;
    for (int p = 1; p <= 4; ++p) k.remote[std::size_t(p)] = t->session->Remote(p);
    k.tokens = t->session->Tokens();
    // The time left is read as of now. A seat without a clock gets -1, which FormatKeptTable
    // writes as `-`; a table without clocks writes no clock line.
    if (const TableClock* c = t->session->Clocks()) {
        k.clockMinutes = c->Minutes();
        k.clockSeconds = c->Seconds();
        for (int p = 1; p <= 4; ++p)
            k.clockLeft[std::size_t(p)] = c->IsClocked(p) ? c->Left(p, clock_()) : -1;
    }
    return k;
}

// Writes what ParseKeptTable reads, except the code, which is handed to that function separately.
// With 10 minutes and 5 seconds a move, and only seats 1 and 3 clocked, the clock line may read
// `clock 10 5 300000 - 250000 -`.
std::string FormatKeptTable(const KeptTable& t) {
    std::string text =
        std::string("public ") + (t.listed ? "1" : "0") + "\nopener " + t.opener + "\nremote";
    for (int p = 1; p <= 4; ++p)
        if (t.remote[std::size_t(p)]) text += ' ' + std::to_string(p);
    text += '\n';
    for (int p = 1; p <= 4; ++p)
        if (!t.tokens[std::size_t(p)].empty())
            text += "token " + std::to_string(p) + ' ' + t.tokens[std::size_t(p)] + '\n';
    if (t.clockMinutes > 0) {
        text += "clock " + std::to_string(t.clockMinutes) + ' ' + std::to_string(t.clockSeconds);
        for (int p = 1; p <= 4; ++p) {
            const std::int64_t left = t.clockLeft[std::size_t(p)];
            text += left < 0 ? std::string(" -") : ' ' + std::to_string(left);
        }
        text += '\n';
    }
    return text;
}

// All or nothing: one line that is not understood fails the whole text, with its number in `why`.
// Lines may come in any order and empty ones are skipped; what is not named keeps its default, and
// if a line is repeated the later value holds, except that `remote` lines add up.
std::optional<KeptTable> ParseKeptTable(std::string_view code, std::string_view text,
                                        std::string* why) {
    auto fail = [&](const std::string& reason) {
        if (why) *why = reason;
        return std::nullopt;
    };
    KeptTable t;
    t.code = NormalizeCode(code);
    if (t.code.size() != std::size_t(TableCodeLength) || !IsValidCode(t.code))
        return fail("no table code");
    if (text.size() > 4096) return fail("too long");
    std::size_t start = 0;
    int line = 0;
    while (start < text.size()) {
        // Without a last line end find() gives npos, so the line runs to the end of the text;
        // `start` then lies beyond it and the loop ends.
        const std::size_t end = std::min(text.find('\n', start), text.size());
        const std::string_view l = text.substr(start, end - start);
        start = end + 1;
        ++line;
        const auto w = Words(l);
        const std::string where = "line " + std::to_string(line);
        if (w.size() == 2 && w[0] == "public" && (w[1] == "0" || w[1] == "1")) {
            t.listed = w[1] == "1";
        } else if (w.size() == 2 && w[0] == "opener") {
            t.opener = std::string(w[1]);
        } else if (!w.empty() && w[0] == "remote") {
            for (std::size_t i = 1; i < w.size(); ++i) {
                // Exactly one digit from 1 to 4, which also keeps the index within the array; `0`,
                // `5` and `12` are refused.
                if (w[i].size() != 1 || w[i][0] < '1' || w[i][0] > '4') return fail(where);
                t.remote[std::size_t(w[i][0] - '0')] = true;
            }
        } else if (w.size() == 3 && w[0] == "token" && w[1].size() == 1 && w[1][0] >= '1' &&
                   w[1][0] <= '4' && !w[2].empty()) {
            t.tokens[std::size_t(w[1][0] - '0')] = std::string(w[2]);
        } else if (w.size() == 7 && w[0] == "clock") {
            // The seven words are `clock`, minutes, seconds and one for each of four seats, seat 1
            // at w[3]. Minutes start at 1 because 0 means no clock, and such a table has no clock
            // line.
            const Whole minutes = ReadWhole(w[1], MaxClockMinutes);
            const Whole seconds = ReadWhole(w[2], MaxClockSeconds);
            if (minutes.kind != Whole::Ok || seconds.kind != Whole::Ok || minutes.value < 1 ||
                seconds.value < 0)
                return fail(where);
            t.clockMinutes = int(minutes.value);
            t.clockSeconds = int(seconds.value);
            for (std::size_t p = 1; p <= 4; ++p) {
                // A seat without a clock keeps the default of `clockLeft`.
                if (w[p + 2] == "-") continue;
                const Whole left = ReadWhole(w[p + 2], 86'400'000);
                if (left.kind != Whole::Ok || left.value < 0) return fail(where);
                t.clockLeft[p] = left.value;
            }
        } else if (!l.empty()) {
            return fail(where);
        }
    }
    return t;
}

// ---- the server's computers ----

std::vector<HostSession*> Lobby::ComputerTables() {
    // Only a table whose turn was told since can have a computer newly to
    // move: no look at every table after every line.
    std::vector<std::string> told;
    // Taken whole, so each turn told is reported once: a caller that does not act on a session it
    // gets here will not be given it again before the table's next turn. The sessions remain their
    // tables' own.
    told.swap(turned_);
    std::sort(told.begin(), told.end());
    told.erase(std::unique(told.begin(), told.end()), told.end());
    std::vector<HostSession*> waiting;
    for (const std::string& code : told)
        if (Table* t = Find(code); t && t->session->ComputerToMove())
            waiting.push_back(t->session.get());
    return waiting;
}

// Asks the tables one by one and leaves `turned_` alone, so it can be called at any time without
// taking anything from ComputerTables.
bool Lobby::ComputerToMove() const {
    return std::any_of(tables_.begin(), tables_.end(),
                       [](const auto& e) { return e.second.session->ComputerToMove(); });
}

// Calls each waiting table once, with the session doing the thinking itself. The next seat may be
// a computer's too, so a caller who wants them all played repeats this while ComputerToMove()
// holds.
void Lobby::PlayComputerMoves() {
    for (auto& [key, t] : tables_)
        if (t.session->ComputerToMove()) t.session->PlayComputerMove();
}

} // namespace gubra::net
