// The lobby's accounts: registering, logging in by password or by a kept
// session, logging out. Whatever needs the store is asked of the store's
// thread, a password's hash of the hashing threads, and answered here when
// it comes back; the network's thread never hashes, nor the store's. No
// password or token is ever noted.
#include "Accounts.h"
#include "Lobby.h"

#include <QHostAddress>

namespace gubra::net {

// What the store's thread found, for the network's thread to tell.
struct Lobby::Answer {
    enum Kind { LoggedIn, Wrong, Taken, Out, Fault } kind = Fault;
    std::string key, name, token, why;
    // The account's password hash, found or made, and whether it matched.
    std::string hash;
    bool matches = false;
    // The line answered, for notes.
    std::string what;
};

namespace {

// The hash a login without such an account is checked against, so that a
// wrong name takes as long as a wrong password.
const std::string& DecoyHash() {
    static const std::string hash = HashPassword("no account has this password");
    return hash;
}

bool LooksLikeToken(std::string_view token) {
    if (token.size() != 32) return false;
    for (const char ch : token) {
        const bool ok = (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') ||
                        (ch >= '0' && ch <= '9') || ch == '-' || ch == '_';
        if (!ok) return false;
    }
    return true;
}

// A new session for the account, its token in the answer.
void OpenSession(TableStore& store, long long now, Lobby::Answer& a) {
    const std::string token = NewSessionToken();
    if (!store.AddSession(TokenHash(token), a.key, now, &a.why)) {
        a.kind = Lobby::Answer::Fault;
        return;
    }
    a.token = token;
    a.kind = Lobby::Answer::LoggedIn;
}

} // namespace

std::string Lobby::GuestName(const std::string& name) const {
    const std::optional<std::string> key = AccountKey(name);
    // The game's own standard name, which no account can have.
    return key && accountKeys_.count(*key) ? std::string("HR\u00C1\u010C") : name;
}

bool Lobby::Secure(const Connection& c) const {
    if (tls_) return true;
    QHostAddress address(QString::fromStdString(c.peer));
    bool mapped = false;
    const quint32 v4 = address.toIPv4Address(&mapped);
    if (mapped) return (v4 >> 24) == 127;
    return address.isLoopback();
}

bool Lobby::MaySendSecret(ConnectionId id) {
    const Connection& c = conns_.at(id);
    if (!store_) {
        RefuseCommand(id, Reason::Store, false, "this server keeps no accounts");
        return false;
    }
    if (!Secure(c)) {
        RefuseCommand(id, Reason::Insecure, false, "a secret over a connection without TLS");
        return false;
    }
    if (c.asking) {
        RefuseCommand(id, Reason::Busy, false, "its account's question is still in hand");
        return false;
    }
    if (gate_.Locked(c.address)) {
        RefuseCommand(id, Reason::Locked, false, "locked out");
        return false;
    }
    return true;
}

void Lobby::Register(ConnectionId id, const client::Register& line) {
    if (!MaySendSecret(id)) return;
    Connection& c = conns_.at(id);
    const std::optional<std::string> key = AccountKey(line.name);
    if (!key) return RefuseCommand(id, Reason::AccountName, false, "no account name");
    if (const auto fault = PasswordFault(line.password))
        return RefuseCommand(id, Reason::Password, false, "a password " + *fault);
    const Millis now = clock_();
    if (registrations_.Reached(c.address, now))
        return RefuseCommand(id, Reason::Busy, false, "its address made its most accounts lately");
    c.asking = true;
    auto a = std::make_shared<Answer>();
    a->key = *key;
    a->name = line.name;
    a->what = "register " + line.name;
    const bool hashing = store_->Hash(
        [a, password = line.password] { a->hash = HashPassword(password); },
        [this, id, a] {
            if (Gone(id)) return;
            if (a->hash.empty()) {
                a->why = "no memory for the password's hash";
                return Answered(id, *a);
            }
            store_->Ask(
                [a, when = store_->Now()](TableStore& store) {
                    switch (store.AddAccount({a->key, a->name, a->hash}, when, &a->why)) {
                    case TableStore::Added::Taken:
                        a->kind = Answer::Taken;
                        return;
                    case TableStore::Added::Failed:
                        a->kind = Answer::Fault;
                        return;
                    case TableStore::Added::Yes:
                        OpenSession(store, when, *a);
                        return;
                    }
                },
                [this, id, a] { Answered(id, *a); });
        });
    if (!hashing) return HashesFull(id);
    registrations_.Count(conns_.at(id).address, now);
    Struck(Strike::Registration, conns_.at(id).address);
}

void Lobby::Login(ConnectionId id, const client::Login& line) {
    if (!MaySendSecret(id)) return;
    Connection& c = conns_.at(id);
    const std::optional<std::string> key = AccountKey(line.name);
    // Guesses at one name from one address are limited there alone, so
    // that nobody elsewhere can lock the name's owner out.
    const std::string guess = c.address + ' ' + key.value_or(line.name);
    if (failedLogins_.Reached(guess, clock_()))
        return RefuseCommand(id, Reason::Locked, false, "too many wrong passwords for that name");
    if (!key || PasswordFault(line.password)) {
        failedLogins_.Count(guess, clock_());
        Struck(Strike::Login, guess);
        return RefuseCommand(id, Reason::Login, true, "a login that could be no account's");
    }
    c.asking = true;
    auto a = std::make_shared<Answer>();
    a->key = *key;
    a->what = "login " + *key;
    // The account found, its hash checked on the hashing threads (against a
    // decoy's for no account, so that a wrong name takes as long as a wrong
    // password), then its new session kept.
    store_->Ask(
        [a](TableStore& store) {
            const std::optional<StoredAccount> account = store.Account(a->key, &a->why);
            if (!account) return;
            a->name = account->name;
            a->hash = account->passwordHash;
        },
        [this, id, a, password = line.password] {
            if (Gone(id)) return;
            if (!a->why.empty()) return Answered(id, *a);
            const bool hashing = store_->Hash(
                [a, password] {
                    a->matches =
                        PasswordMatches(a->hash.empty() ? DecoyHash() : a->hash, password) &&
                        !a->hash.empty();
                },
                [this, id, a] {
                    if (Gone(id)) return;
                    if (!a->matches) {
                        a->kind = Answer::Wrong;
                        return Answered(id, *a);
                    }
                    store_->Ask([a, when = store_->Now()](
                                    TableStore& store) { OpenSession(store, when, *a); },
                                [this, id, a] { Answered(id, *a); });
                });
            if (!hashing) HashesFull(id);
        });
}

void Lobby::Resume(ConnectionId id, const client::Session& line) {
    if (!MaySendSecret(id)) return;
    if (!LooksLikeToken(line.token))
        return RefuseCommand(id, Reason::Session, true, "a token that is none");
    conns_.at(id).asking = true;
    auto a = std::make_shared<Answer>();
    a->what = "session";
    store_->Ask(
        [a, token = line.token, when = store_->Now()](TableStore& store) {
            const std::optional<std::string> key =
                store.SessionAccount(TokenHash(token), when, &a->why);
            if (!key) {
                a->kind = a->why.empty() ? Answer::Wrong : Answer::Fault;
                return;
            }
            const std::optional<StoredAccount> account = store.Account(*key, &a->why);
            if (!account) {
                a->kind = a->why.empty() ? Answer::Wrong : Answer::Fault;
                return;
            }
            a->key = *key;
            a->name = account->name;
            a->token = token;
            a->kind = Answer::LoggedIn;
        },
        [this, id, a] { Answered(id, *a); });
}

void Lobby::Logout(ConnectionId id) {
    Connection& c = conns_.at(id);
    if (c.account.empty()) return Send(id, host::LoggedOut{}.Write());
    if (!store_) return RefuseCommand(id, Reason::Store, false, "this server keeps no accounts");
    if (c.asking)
        return RefuseCommand(id, Reason::Busy, false, "its account's question is still in hand");
    c.asking = true;
    auto a = std::make_shared<Answer>();
    a->key = c.account;
    a->what = "logout " + c.account;
    store_->Ask(
        [a](TableStore& store) {
            a->kind = store.EndSessions(a->key, &a->why) ? Answer::Out : Answer::Fault;
        },
        [this, id, a] { Answered(id, *a); });
}

bool Lobby::Gone(ConnectionId id) const {
    const auto it = conns_.find(id);
    return it == conns_.end() || !it->second.table.empty();
}

void Lobby::HashesFull(ConnectionId id) {
    conns_.at(id).asking = false;
    RefuseCommand(id, Reason::Busy, false, "the passwords' hashes wait in a full queue");
}

void Lobby::Answered(ConnectionId id, const Answer& a) {
    const auto it = conns_.find(id);
    // Gone, or gone to a table meanwhile: a session made for it expires
    // unused.
    if (it == conns_.end() || !it->second.table.empty()) return;
    Connection& c = it->second;
    c.asking = false;
    switch (a.kind) {
    case Answer::LoggedIn:
        accountKeys_.insert(a.key);
        c.account = a.key;
        c.name = a.name;
        link_.Note("lobby: " + c.peer + " logged in as " + a.name + " (" +
                   a.what.substr(0, a.what.find(' ')) + ")");
        return Send(id, host::Account{a.name, a.token}.Write());
    case Answer::Wrong: {
        const bool login = a.what != "session";
        if (login) {
            failedLogins_.Count(c.address + ' ' + a.key, clock_());
            Struck(Strike::Login, c.address + ' ' + a.key);
        }
        return RefuseCommand(id, login ? Reason::Login : Reason::Session, true,
                             login ? "a wrong name or password" : "a token of no session");
    }
    case Answer::Taken:
        accountKeys_.insert(a.key);
        return RefuseCommand(id, Reason::Taken, false, "the name is an account's already");
    case Answer::Out:
        link_.Note("lobby: " + c.name + " (" + c.peer + ") logged out everywhere");
        c.account.clear();
        c.name = c.guestName;
        return Send(id, host::LoggedOut{}.Write());
    case Answer::Fault:
        link_.Note("the store failed to answer " + a.what + ": " + a.why);
        return RefuseCommand(id, Reason::Store, false, "the store failed");
    }
}

} // namespace gubra::net
