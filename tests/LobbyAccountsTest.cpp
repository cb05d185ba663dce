// Accounts in a server's lobby without sockets: registering, logging in by
// password and by a kept session from anywhere, logging out everywhere,
// the names shown, and the hostile side: guessing (its rate, the address's
// lock-out, a name's owner never locked out by a stranger), odd and
// overlong names and passwords, secrets over a connection without TLS. The
// store is a real SQLite in a scratch folder; its thread's answers come
// when the test lets them.
#include "Archiving.h"
#include "Lobby.h"
#include "RecordingLink.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <deque>
#include <set>

namespace gubra::net {
namespace {

class FakeLink : public RecordingLink {
  public:
    std::vector<std::string> notes;
    void Note(std::string_view text) override { notes.emplace_back(text); }
};

// The store's thread and the hashing threads as the test runs them: jobs
// wait until Pump (both) or PumpStore (the store's alone); the hashes'
// queue holds `hashRoom`.
class HeldStore : public StoreAccess {
  public:
    explicit HeldStore(std::unique_ptr<TableStore> store) : store_(std::move(store)) {}
    void Ask(std::function<void(TableStore&)> job, std::function<void()> answer) override {
        jobs_.emplace_back(std::move(job), std::move(answer));
    }
    bool Hash(std::function<void()> job, std::function<void()> answer) override {
        if (hashes_.size() >= hashRoom) return false;
        hashes_.emplace_back(std::move(job), std::move(answer));
        return true;
    }
    long long Now() const override { return wall; }
    void Pump(bool hashes = true) {
        // Bounded: an answer may ask again.
        for (int i = 0; i < 100 && (!jobs_.empty() || (hashes && !hashes_.empty())); ++i) {
            if (!jobs_.empty()) {
                auto [job, answer] = std::move(jobs_.front());
                jobs_.pop_front();
                job(*store_);
                answer();
            } else {
                auto [job, answer] = std::move(hashes_.front());
                hashes_.pop_front();
                job();
                answer();
            }
        }
    }
    void PumpStore() { Pump(false); }
    TableStore& Store() { return *store_; }
    long long wall = 1'800'000'000;
    std::size_t hashRoom = 32;

  private:
    std::unique_ptr<TableStore> store_;
    std::deque<std::pair<std::function<void(TableStore&)>, std::function<void()>>> jobs_;
    std::deque<std::pair<std::function<void()>, std::function<void()>>> hashes_;
};

struct Server : ::testing::Test {
    Server() {
        std::string why;
        auto sqlite = SqliteStore(QFile::encodeName(dir.filePath("tables.db")).toStdString());
        EXPECT_TRUE(sqlite->Open(&why)) << why;
        store = std::make_unique<HeldStore>(std::move(sqlite));
        lobby.UseStore(store.get());
    }
    QTemporaryDir dir;
    std::unique_ptr<HeldStore> store;
    Millis now = 1'000'000;
    FakeLink link;
    Lobby lobby{LobbySetup{}, link, [this] { return now; }};
    ConnectionId next = 1;

    // A line sent, its answers come back from the store; time moves on a
    // little, so that no allowance runs out.
    void Say(ConnectionId id, const std::string& line, bool pump = true) {
        now += 500;
        lobby.Received(id, line + "\n");
        if (pump) store->Pump();
    }
    ConnectionId Greeted(const std::string& name, const std::string& address = "127.0.0.1",
                         int version = 3) {
        const ConnectionId id = next++;
        lobby.Opened(id, address);
        Say(id, "hello gubra " + std::to_string(version) + " " + name);
        return id;
    }
    const std::vector<std::string>& Sent(ConnectionId id) { return link.sent[id]; }
    std::string Last(ConnectionId id) { return Sent(id).empty() ? "" : Sent(id).back(); }
    // The token of the `account NAME TOKEN` just answered, empty for none.
    std::string TokenOf(ConnectionId id, const std::string& name) {
        const std::string head = "account " + name + " ";
        const std::string last = Last(id);
        return last.rfind(head, 0) == 0 ? last.substr(head.size()) : "";
    }
};

TEST_F(Server, RegistersLogsInResumesAndLogsOutEverywhere) {
    const ConnectionId ada = Greeted("ada");
    Say(ada, "register Ada_1 correct-horse");
    const std::string first = TokenOf(ada, "Ada_1");
    ASSERT_EQ(first.size(), 32u) << Last(ada);
    // Shown under the account's name, whole and as registered.
    Say(ada, "say hi");
    EXPECT_EQ(Last(ada), "chat Ada_1 hi");

    // The same account by password elsewhere (without case), and by the
    // first session's token from yet another address.
    const ConnectionId home = Greeted("eva", "127.0.0.2");
    Say(home, "login ADA_1 correct-horse");
    const std::string second = TokenOf(home, "Ada_1");
    ASSERT_EQ(second.size(), 32u) << Last(home);
    EXPECT_NE(first, second);
    const ConnectionId train = Greeted("eva", "::1");
    Say(train, "session " + first);
    EXPECT_EQ(Last(train), "account Ada_1 " + first);

    // Logging out ends every session of the account, the name goes back
    // to the greeting's.
    Say(train, "logout");
    EXPECT_EQ(Last(train), "loggedout");
    Say(train, "say back");
    EXPECT_EQ(Last(train), "chat EVA back");
    for (const std::string& token : {first, second}) {
        const ConnectionId later = Greeted("zed", "127.0.0.5");
        Say(later, "session " + token);
        EXPECT_EQ(Last(later), "refused session");
    }
    // No secret is ever noted.
    for (const std::string& note : link.notes) {
        EXPECT_EQ(note.find("correct-horse"), std::string::npos) << note;
        EXPECT_EQ(note.find(first), std::string::npos) << note;
    }
}

TEST_F(Server, RefusesOddNamesPasswordsAndTokensWithTheirReasons) {
    const ConnectionId ada = Greeted("ada");
    Say(ada, "register Ada_1 correct-horse");
    const ConnectionId eve = Greeted("eve", "127.0.0.2");
    const std::string long129(129, 'p');
    const struct {
        std::string line, answer;
    } cases[] = {
        {"register ab password1", "refused accountname"},
        {"register " + std::string(17, 'a') + " password1", "refused accountname"},
        {"register ad.a password1", "refused accountname"},
        {"register ad\xC3\xA1m password1", "refused accountname"},
        {"register Adam short", "refused password"},
        {"register Adam " + long129, "refused password"},
        {"register Adam pass\tword", "refused password"},
        {"register ADA_1 another-one", "refused taken"},
        // One reason for a wrong name and a wrong password.
        {"login Nobody correct-horse", "refused login"},
        {"login Ada_1 wrong-horse", "refused login"},
        {"session AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA", "refused session"},
        {"session short", "refused session"},
        {"logout", "loggedout"},
        {"register Ada_1", "illegal line"},
        {"login Ada_1 two words", "illegal line"},
    };
    for (const auto& c : cases) {
        // A minute apart: the guesses among them lock nothing out.
        now += 60'000;
        Say(eve, c.line);
        EXPECT_EQ(Last(eve), c.answer) << c.line;
    }
    // A line over the protocol's 200 bytes breaks the rules.
    Say(eve, "login Ada_1 " + std::string(200, 'x'));
    EXPECT_TRUE(link.closed.count(eve));
}

TEST_F(Server, GuessesLockTheAddressAndTheNameThereButNeverTheOwner) {
    const ConnectionId ada = Greeted("ada");
    Say(ada, "register Ada_1 correct-horse");
    // Three wrong guesses within a minute lock the address out.
    const ConnectionId eve = Greeted("eve", "127.0.0.9");
    for (int i = 0; i < 3; ++i) {
        Say(eve, "login Ada_1 guess-" + std::to_string(i));
        EXPECT_EQ(Last(eve), "refused login");
    }
    Say(eve, "login Ada_1 correct-horse");
    EXPECT_EQ(Last(eve), "refused locked");
    // Slower guesses at one name: after five within 15 minutes that name
    // is refused from there, even with its password...
    now += 120'000;
    for (int i = 0; i < 5; ++i) {
        now += 30'000;
        Say(eve, "login Ada_1 slow-" + std::to_string(i));
    }
    Say(eve, "login Ada_1 correct-horse");
    EXPECT_EQ(Last(eve), "refused locked");
    // ...but not elsewhere: the owner logs in as ever.
    const ConnectionId owner = Greeted("ada", "127.0.0.44");
    Say(owner, "login Ada_1 correct-horse");
    EXPECT_FALSE(TokenOf(owner, "Ada_1").empty()) << Last(owner);
    // And the guesser's limit passes with time.
    now += 16 * 60'000;
    Say(eve, "login Ada_1 correct-horse");
    EXPECT_FALSE(TokenOf(eve, "Ada_1").empty()) << Last(eve);
}

TEST_F(Server, TakesSecretsOnlyOverTlsOrLoopbackOneAtATime) {
    const ConnectionId far = Greeted("far", "192.0.2.7");
    for (const char* line : {"register Faraway password1", "login Faraway password1",
                             "session AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA"}) {
        Say(far, line);
        EXPECT_EQ(Last(far), "refused insecure") << line;
    }
    lobby.SecretsOverTls(true);
    Say(far, "register Faraway password1");
    EXPECT_FALSE(TokenOf(far, "Faraway").empty()) << Last(far);

    // A second secret while the first is in hand waits for nobody.
    const ConnectionId ada = Greeted("ada");
    Say(ada, "login Faraway password1", false);
    Say(ada, "login Faraway password1", false);
    EXPECT_EQ(Last(ada), "refused busy");
    store->Pump();
    EXPECT_FALSE(TokenOf(ada, "Faraway").empty()) << Last(ada);
}

// A password is hashed apart from the store: while a login's hash waits,
// the store answers others. The hashes' queue is bounded: one more
// register or login while it is full is refused busy at once, and nothing
// of the others is lost.
TEST_F(Server, PasswordsHashApartFromTheStoreAndAFullQueueIsBusy) {
    const ConnectionId ada = Greeted("ada");
    Say(ada, "register Ada_1 correct-horse");
    ASSERT_FALSE(TokenOf(ada, "Ada_1").empty()) << Last(ada);
    store->hashRoom = 1;
    int address = 1;
    for (const char* line : {"register Otto_1 password12", "login Ada_1 correct-horse"}) {
        const ConnectionId eve = Greeted("eve", "127.0.1." + std::to_string(++address));
        const ConnectionId bob = Greeted("bob", "127.0.1." + std::to_string(++address));
        const ConnectionId otto = Greeted("otto", "127.0.1." + std::to_string(++address));
        Say(eve, "login Ada_1 correct-horse", false);
        store->PumpStore();
        EXPECT_EQ(Last(eve), "lobby EVE"); // its hash waits, the store is free
        Say(bob, "top square/2", false);
        store->PumpStore();
        EXPECT_EQ(Last(bob), "top square/2 0");
        Say(otto, line, false);
        store->PumpStore(); // a login's account is looked for first
        EXPECT_EQ(Last(otto), "refused busy") << line;
        store->Pump();
        EXPECT_FALSE(TokenOf(eve, "Ada_1").empty()) << Last(eve);
        // Refused, it may ask again once there is room.
        Say(otto, line);
        EXPECT_EQ(Last(otto).rfind("account ", 0), 0u) << line << ": " << Last(otto);
    }
}

TEST_F(Server, SessionsExpireUnusedAfterThirtyDays) {
    const ConnectionId ada = Greeted("ada");
    Say(ada, "register Ada_1 correct-horse");
    const std::string token = TokenOf(ada, "Ada_1");
    // Used within 30 days, it keeps; unused for longer, it is gone.
    for (const auto& [days, answer] :
         std::vector<std::pair<int, std::string>>{{29, "account Ada_1 " + token},
                                                  {29, "account Ada_1 " + token},
                                                  {31, "refused session"}}) {
        store->wall += days * 24LL * 3600;
        const ConnectionId c = Greeted("ada", "127.0.0.3");
        Say(c, "session " + token);
        EXPECT_EQ(Last(c), answer) << days;
    }
}

TEST_F(Server, AnAccountIsShownWholeAtTablesAndNoGuestTakesItsName) {
    const ConnectionId ada = Greeted("ada");
    Say(ada, "register Alexandra_1984 correct-horse");
    Say(ada, "open square 2 public");
    const auto& sent = Sent(ada);
    EXPECT_NE(std::find(sent.begin(), sent.end(), "name 1 Alexandra_1984"), sent.end());
    std::string code;
    for (const std::string& l : sent)
        if (l.rfind("opened ", 0) == 0) code = l.substr(7);
    ASSERT_FALSE(code.empty());
    // A guest under an account's name, in whatever case, goes by the
    // game's standard name instead; at a table too.
    const ConnectionId owner = Greeted("eva", "127.0.0.5");
    Say(owner, "register Eva correct-horse");
    const ConnectionId eve = Greeted("EvA", "127.0.0.2");
    EXPECT_EQ(Last(eve), "lobby HRÁČ");
    Say(eve, "join " + code);
    EXPECT_NE(std::find(sent.begin(), sent.end(), "joined 3 HRÁČ"), sent.end());
    const ConnectionId bob = Greeted("bob", "127.0.0.3");
    EXPECT_EQ(Last(bob), "lobby BOB");
    // Greeted straight at a table, the same.
    lobby.KnowAccounts({"bob"});
    const ConnectionId old = next++;
    lobby.Opened(old, "127.0.0.4");
    Say(old, "hello gubra 1 " + code + " Bob");
    EXPECT_EQ(Last(old).rfind("refused", 0), 0u) << "the table is full";
}

// Ada resigns a rated game against the server's computer at once; its
// end is archived with her rating's change, and every line of the archive
// reads it back.
TEST_F(Server, ARatedGameIsArchivedWithItsRatingsAndReadBack) {
    const ConnectionId guest = Greeted("eve", "127.0.0.7");
    Say(guest, "open square 2 rated computer 3 1");
    EXPECT_EQ(Last(guest), "refused rated");

    const ConnectionId ada = Greeted("ada");
    Say(ada, "register Ada_1 correct-horse");
    Say(ada, "open square 2 public rated computer 3 1");
    Say(ada, "move 5 1 6 1");
    for (int i = 0; i < 10 && lobby.ComputerToMove(); ++i) lobby.PlayComputerMoves();
    Say(ada, "move 6 1 5 1");
    for (int i = 0; i < 5000 && lobby.ComputerToMove(); ++i) lobby.PlayComputerMoves();
    store->Pump();
    const auto& seen = Sent(ada);
    ASSERT_GE(seen.size(), 2u);
    // Beaten by the computer at 1200: her provisional rating drops.
    const std::string rated = seen[seen.size() - 2];
    ASSERT_EQ(rated.rfind("rated 1 1500/350 ", 0), 0u) << rated;
    const int after = std::stoi(rated.substr(17));
    EXPECT_LT(after, 1500);
    ASSERT_EQ(Last(ada).rfind("archived ", 0), 0u) << Last(ada);
    const std::string id = Last(ada).substr(9);

    const ConnectionId bob = Greeted("bob", "127.0.0.8");
    Say(bob, "games ada_1");
    ASSERT_GE(Sent(bob).size(), 2u);
    const std::string played = Sent(bob).back();
    EXPECT_EQ(played.rfind("played " + id + " square/2 rated ", 0), 0u) << played;
    EXPECT_NE(played.find(" 1 Ada_1 2 1500/350:" + rated.substr(17)), std::string::npos) << played;
    EXPECT_NE(played.find("\ngames Ada_1 1"), std::string::npos) << played;

    Say(bob, "game " + id);
    const std::string text = Last(bob);
    EXPECT_EQ(text.rfind("game " + id + " ", 0), 0u) << text;
    EXPECT_NE(text.find("\ngameline name 1 Ada_1\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\ngameline 6 1 5 1"), std::string::npos) << text;

    Say(bob, "profile ADA_1");
    EXPECT_EQ(Last(bob), "rating square/2 " + rated.substr(17) + " 1\nprofile Ada_1");
    // Still provisional: on no leaderboard yet.
    Say(bob, "top square/2");
    EXPECT_EQ(Last(bob), "top square/2 0");

    const struct {
        std::string line, answer;
    } wrong[] = {{"game 999999", "refused game"},
                 {"games Nobody", "refused account"},
                 {"profile no.body", "refused account"},
                 {"game 0", "illegal line"},
                 {"top square/3", "illegal line"}};
    for (const auto& w : wrong) {
        Say(bob, w.line);
        EXPECT_EQ(Last(bob), w.answer) << w.line;
    }
}

TEST_F(Server, ACasualGameIsArchivedAndNoGuestSitsAtARatedTable) {
    const ConnectionId ada = Greeted("ada");
    Say(ada, "register Ada_1 correct-horse");
    Say(ada, "open square 2 public rated");
    std::string code;
    for (const std::string& l : Sent(ada))
        if (l.rfind("opened ", 0) == 0) code = l.substr(7);
    const ConnectionId guest = Greeted("eve", "127.0.0.7");
    Say(guest, "join " + code);
    EXPECT_EQ(Last(guest), "refused rated");

    const ConnectionId bob = Greeted("bob", "127.0.0.8");
    Say(bob, "open square 2 computer 3 1");
    Say(bob, "move 5 1 6 1");
    for (int i = 0; i < 10 && lobby.ComputerToMove(); ++i) lobby.PlayComputerMoves();
    Say(bob, "move 6 1 5 1");
    for (int i = 0; i < 5000 && lobby.ComputerToMove(); ++i) lobby.PlayComputerMoves();
    store->Pump();
    ASSERT_EQ(Last(bob).rfind("archived ", 0), 0u) << Last(bob);
    std::string why;
    const auto game = store->Store().Archived(std::stoll(Last(bob).substr(9)), &why);
    ASSERT_TRUE(game) << why;
    EXPECT_FALSE(game->rated);
    ASSERT_EQ(game->players.size(), 2u);
    EXPECT_EQ(game->players[0].name, "BOB");
    EXPECT_EQ(game->players[0].place, 2);
    EXPECT_EQ(game->players[1].place, 1);
}

// A game of four, and one of two with the computer: the places change
// the ratings kept, as the published methods do, and the computer's
// published rating never changes.
TEST_F(Server, RatingsChangeByThePlacesWithTheGameArchived) {
    TableStore& kept = store->Store();
    std::string why;
    ArchivedGame four{0, "square/4", true, 1, 2, "# Gubra\n", {}};
    for (int seat = 1; seat <= 4; ++seat)
        four.players.push_back({seat, "p" + std::to_string(seat) + "x", "P", seat});
    ASSERT_TRUE(RateAndArchive(kept, four, {{}, {}, {}, {}}, &why)) << why;
    const double mu[] = {27.795084971874736, 26.552824984374855, 24.68943500312503,
                         20.96265504062538};
    for (int seat = 1; seat <= 4; ++seat) {
        const auto r = kept.RatingsOf("p" + std::to_string(seat) + "x", &why);
        ASSERT_TRUE(r && r->size() == 1) << why;
        EXPECT_NEAR(r->front().rating, mu[seat - 1], 1e-9);
        EXPECT_EQ(r->front().games, 1);
    }
    // Ada beats the computer at Mistr (1800/60): she rises, it stays.
    ArchivedGame two{0, "square/2", true, 1, 2, "# Gubra\n", {}};
    two.players = {{1, "ada", "Ada", 1}, {3, "", "HR\u00C1\u010C3", 2}};
    const auto id = RateAndArchive(kept, two, {{}, Strength::Mistr}, &why);
    ASSERT_TRUE(id) << why;
    const auto game = kept.Archived(*id, &why);
    ASSERT_TRUE(game) << why;
    EXPECT_GT(game->players[0].ratingAfter, 1500 + 100);
    EXPECT_EQ(game->players[1].ratingBefore, 1800);
    EXPECT_EQ(game->players[1].ratingAfter, 1800);
    EXPECT_EQ(ShownRating("square/4", 25, 25.0 / 3), "1500/350");
}

TEST(LobbyWithoutStore, HasNoAccounts) {
    FakeLink link;
    Millis now = 0;
    Lobby lobby(LobbySetup{}, link, [&] { return now; });
    lobby.Opened(1, "127.0.0.1");
    lobby.Received(1, "hello gubra 2 ada\nlogin Ada_1 password1\n");
    EXPECT_EQ(link.sent[1].back(), "refused store");
}

} // namespace
} // namespace gubra::net

int main(int argc, char** argv) {
    // Qt SQL finds its drivers through the application.
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
