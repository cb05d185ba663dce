// One table of storage tests, run against SQLite in a scratch folder and a
// PostgreSQL of the test's own.
#include "TableStore.h"
#include "Accounts.h"
#include "HashPool.h"
#include "StoreThread.h"
#include "TestPostgres.h"

#include <QCoreApplication>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <thread>

#include <sys/stat.h>

using namespace gubra::net;

namespace {

// Started by the first test that needs it, stopped as the tests end.
std::unique_ptr<gubra::test::TestPostgres> postgres;

enum class Kind { Sqlite, Postgres };

class StoreTest : public ::testing::TestWithParam<Kind> {
  protected:
    void SetUp() override {
        if (GetParam() == Kind::Postgres) {
            if (!postgres) postgres = std::make_unique<gubra::test::TestPostgres>();
            if (!postgres->Running()) GTEST_SKIP() << postgres->error.toStdString();
            static int serial = 0;
            database_ = QString("store_%1").arg(++serial);
            ASSERT_TRUE(postgres->CreateDatabase(database_)) << postgres->Output().toStdString();
        }
    }
    // A fresh connection to the same store, as a restarted server has.
    std::unique_ptr<TableStore> Make() {
        if (GetParam() == Kind::Sqlite)
            return SqliteStore(QFile::encodeName(dir_.filePath("tables.db")).toStdString());
        std::string why;
        auto s = PostgresStore(postgres->Uri(database_), &why);
        EXPECT_TRUE(s) << why;
        return s;
    }
    std::unique_ptr<TableStore> Opened() {
        auto s = Make();
        std::string why;
        EXPECT_TRUE(s && s->Open(&why)) << why;
        return s;
    }
    bool RunSql(const QString& statement) {
        if (GetParam() == Kind::Postgres) return postgres->Sql(database_, statement);
        const QString name = "raw";
        bool done = false;
        {
            QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", name);
            db.setDatabaseName(dir_.filePath("tables.db"));
            done = db.open() && QSqlQuery(db).exec(statement);
        }
        QSqlDatabase::removeDatabase(name);
        return done;
    }

    QTemporaryDir dir_;
    QString database_;
};

TableWrite Whole(const std::string& code, std::vector<std::string> moves,
                 const std::string& seats = "public 0\n") {
    TableWrite w;
    w.code = code;
    w.kind = TableWrite::Update;
    w.seats = seats;
    w.header = "# Gubra\nboard square\nplayers 2\n";
    w.moves = std::move(moves);
    return w;
}

TableWrite Append(const std::string& code, std::size_t from, std::vector<std::string> moves) {
    TableWrite w;
    w.code = code;
    w.from = from;
    w.moves = std::move(moves);
    return w;
}

std::vector<std::string> MovesOf(TableStore& s, const std::string& code) {
    std::string why;
    auto tables = s.Tables(&why);
    EXPECT_TRUE(tables) << why;
    for (const StoredTable& t : tables.value_or(std::vector<StoredTable>{}))
        if (t.code == code) return t.moves;
    return {"(no such table)"};
}

// A table's life: its first write, moves appended in batches, a take-back
// that parts from the moves kept, a new game, the seats changing, its
// close; each read back by a fresh connection, as after a restart.
TEST_P(StoreTest, ATablesLifeReadBackAfterEachStep) {
    auto s = Opened();
    ASSERT_TRUE(s);
    std::string why;
    ASSERT_TRUE(s->Write({{Whole("AAAA", {"5 1 6 1"}), Whole("BBBB", {})}, std::nullopt}, &why))
        << why;
    ASSERT_TRUE(s->Write({{Append("AAAA", 1, {"12 16 11 16", "6 1 7 1"})}, std::nullopt}, &why))
        << why;
    EXPECT_EQ(MovesOf(*Opened(), "AAAA"),
              (std::vector<std::string>{"5 1 6 1", "12 16 11 16", "6 1 7 1"}));
    // Taken back to one move, another played: the third is gone.
    TableWrite back = Whole("AAAA", {"12 15 11 15"}, "public 1\n");
    back.from = 1;
    ASSERT_TRUE(s->Write({{back}, std::nullopt}, &why)) << why;
    {
        auto again = Opened();
        auto tables = again->Tables(&why);
        ASSERT_TRUE(tables) << why;
        ASSERT_EQ(tables->size(), 2u);
        const StoredTable& a = tables->at(0);
        EXPECT_EQ(a.code, "AAAA");
        EXPECT_EQ(a.seats, "public 1\n");
        EXPECT_EQ(a.header, "# Gubra\nboard square\nplayers 2\n");
        EXPECT_EQ(a.moves, (std::vector<std::string>{"5 1 6 1", "12 15 11 15"}));
        EXPECT_TRUE(tables->at(1).moves.empty());
    }
    ASSERT_TRUE(s->Write({{Whole("AAAA", {})}, std::nullopt}, &why)) << why;
    EXPECT_TRUE(MovesOf(*Opened(), "AAAA").empty());
    TableWrite closed;
    closed.code = "AAAA";
    closed.kind = TableWrite::Close;
    ASSERT_TRUE(s->Write({{closed, Append("BBBB", 0, {"5 1 6 1"})}, std::nullopt}, &why)) << why;
    auto tables = Opened()->Tables(&why);
    ASSERT_TRUE(tables && tables->size() == 1u);
    EXPECT_EQ(tables->front().code, "BBBB");
    EXPECT_EQ(tables->front().moves, (std::vector<std::string>{"5 1 6 1"}));
    EXPECT_TRUE(s->Sync(&why)) << why;
}

// A batch is one transaction: a write that fails (a move numbered as one
// kept) takes the batch's other tables and its mark with it.
TEST_P(StoreTest, ABatchIsWholeOrNothing) {
    auto s = Opened();
    std::string why;
    ASSERT_TRUE(s->Write({{Whole("AAAA", {"5 1 6 1"})}, std::nullopt}, &why)) << why;
    const StoreBatch bad{{Whole("CCCC", {"5 1 6 1"}), Append("AAAA", 0, {"12 16 11 16"})},
                         std::make_pair(std::string("imported"), std::string("yes"))};
    EXPECT_FALSE(s->Write(bad, &why));
    EXPECT_FALSE(why.empty());
    auto again = Opened();
    auto tables = again->Tables(&why);
    ASSERT_TRUE(tables);
    ASSERT_EQ(tables->size(), 1u);
    EXPECT_EQ(tables->front().moves, (std::vector<std::string>{"5 1 6 1"}));
    EXPECT_EQ(again->Mark("imported", &why), std::string());
    // The connection goes on after the failure.
    ASSERT_TRUE(s->Write({{Append("AAAA", 1, {"12 16 11 16"})},
                          std::make_pair(std::string("imported"), std::string("yes"))},
                         &why))
        << why;
    EXPECT_EQ(again->Mark("imported", &why), std::string("yes"));
    EXPECT_EQ(MovesOf(*again, "AAAA").size(), 2u);
}

// The schema is made once and kept; a schema newer than the server's is
// refused, naming both versions.
TEST_P(StoreTest, TheSchemaIsMadeOnceAndANewerOneRefused) {
    std::string why;
    {
        auto s = Opened();
        ASSERT_TRUE(s->Write({{Whole("AAAA", {"5 1 6 1"})}, std::nullopt}, &why)) << why;
    }
    EXPECT_EQ(MovesOf(*Opened(), "AAAA").size(), 1u);
    ASSERT_TRUE(RunSql("INSERT INTO store_schema (version) VALUES (99)"));
    auto s = Make();
    EXPECT_FALSE(s->Open(&why));
    EXPECT_NE(why.find("version 99"), std::string::npos) << why;
}

// Names are the players' own: quotes, backslashes, the store's own quoting
// and other scripts come back as written.
TEST_P(StoreTest, OddTextsComeBackAsWritten) {
    auto s = Opened();
    const std::string odd = "name 1 O'Neil \\' $gubra$ $gubra0$ -- ;\nname 3 Žluťoučký\n";
    TableWrite w = Whole("AAAA", {"5 1 6 1"}, "public 0\nopener 'x'\n");
    w.header += odd;
    std::string why;
    ASSERT_TRUE(s->Write({{w}, std::nullopt}, &why)) << why;
    auto tables = Opened()->Tables(&why);
    ASSERT_TRUE(tables && tables->size() == 1u) << why;
    EXPECT_EQ(tables->front().header, w.header);
    EXPECT_EQ(tables->front().seats, "public 0\nopener 'x'\n");
}

// An account is registered once under its key; a session is found by its
// token's hash, expires unused after 30 days, and a logout ends them all.
TEST_P(StoreTest, AccountsAndSessions) {
    auto s = Opened();
    std::string why;
    const StoredAccount eva{"eva", "Eva", "$argon2id$hash"};
    EXPECT_EQ(s->AddAccount(eva, 1000, &why), TableStore::Added::Yes) << why;
    EXPECT_EQ(s->AddAccount({"eva", "EVA", "$argon2id$other"}, 1001, &why),
              TableStore::Added::Taken);
    auto again = Opened();
    const auto found = again->Account("eva", &why);
    ASSERT_TRUE(found) << why;
    EXPECT_EQ(found->name, "Eva");
    EXPECT_EQ(found->passwordHash, "$argon2id$hash");
    EXPECT_FALSE(again->Account("adam", &why));
    EXPECT_TRUE(why.empty()) << why;
    const long long day = 24 * 3600;
    ASSERT_TRUE(s->AddSession("h1", "eva", 1000, &why)) << why;
    ASSERT_TRUE(s->AddSession("h2", "eva", 1000, &why)) << why;
    EXPECT_EQ(again->SessionAccount("h1", 1000 + 29 * day, &why), std::string("eva"));
    // Used on day 29: alive on day 58; h2, unused, gone.
    EXPECT_EQ(again->SessionAccount("h2", 1000 + 31 * day, &why), std::string());
    EXPECT_EQ(again->SessionAccount("h1", 1000 + 58 * day, &why), std::string("eva"));
    EXPECT_EQ(again->SessionAccount("nope", 1000 + 58 * day, &why), std::string());
    EXPECT_TRUE(s->EndSessions("eva", &why)) << why;
    EXPECT_EQ(again->SessionAccount("h1", 1000 + 58 * day, &why), std::string());
}

// A store of the first schema is migrated, its tables kept.
TEST_P(StoreTest, AnOlderSchemaIsMigrated) {
    std::string why;
    {
        auto s = Opened();
        ASSERT_TRUE(s->Write({{Whole("AAAA", {"5 1 6 1"})}, std::nullopt}, &why)) << why;
    }
    for (const char* table :
         {"sessions", "accounts", "archive", "archive_players", "ratings", "nodes", "leases",
          "strikes"})
        ASSERT_TRUE(RunSql(QString("DROP TABLE ") + table));
    ASSERT_TRUE(RunSql("DELETE FROM store_schema WHERE version > 1"));
    auto s = Opened();
    EXPECT_EQ(MovesOf(*s, "AAAA").size(), 1u);
    EXPECT_EQ(s->AddAccount({"eva", "Eva", "x"}, 1, &why), TableStore::Added::Yes) << why;
}

// Seats' tokens kept in clear by the schema before are hashed by the
// migration, each once, the rest of the seats as they were; a token
// already a hash when written stays as written.
TEST_P(StoreTest, ClearSeatTokensAreHashedOnce) {
    std::string why;
    const std::string clear =
        "public 1\nopener k\nremote 1 3\ntoken 1 TOKENONE\ntoken 3 TOKENTHREE\n"
        "clock 5 0 - 300000 - -\n";
    {
        auto s = Opened();
        ASSERT_TRUE(s->Write(
            {{Whole("AAAA", {"5 1 6 1"}, clear), Whole("BBBB", {}, "public 0\n")}, std::nullopt},
            &why))
            << why;
    }
    // A store of the third version: without what the versions after it add.
    ASSERT_TRUE(RunSql("DELETE FROM store_schema WHERE version > 3"));
    for (const char* table : {"nodes", "leases", "strikes"})
        ASSERT_TRUE(RunSql(QString("DROP TABLE ") + table));
    const std::string hashed = "public 1\nopener k\nremote 1 3\ntoken 1 " + TokenHash("TOKENONE") +
                               "\ntoken 3 " + TokenHash("TOKENTHREE") +
                               "\nclock 5 0 - 300000 - -\n";
    for (int open = 0; open < 2; ++open) {
        auto tables = Opened()->Tables(&why);
        ASSERT_TRUE(tables && tables->size() == 2u) << why;
        EXPECT_EQ(tables->at(0).seats, hashed) << "opened " << open + 1 << " times";
        EXPECT_EQ(tables->at(1).seats, "public 0\n");
        EXPECT_EQ(tables->at(0).moves.size(), 1u);
    }
}

ArchivedGame GameOfTwo(const std::string& a, const std::string& b, long long ended) {
    ArchivedGame g;
    g.variant = "square/2";
    g.rated = true;
    g.started = ended - 600;
    g.ended = ended;
    g.game = "# Gubra\nboard square\nplayers 2\n5 1 6 1\n";
    g.players = {{1, a, a, 1, 1500, 350, 1662.3, 290.3}, {3, b, b, 2, 1500, 350, 1337.7, 290.3}};
    return g;
}

// A finished game and its players' ratings are kept together: found by
// its ID with its text, among each player's last games (the latest first),
// and the ratings in the leaderboard and the profile. A game whose rows
// cannot all be written leaves neither it nor any rating.
TEST_P(StoreTest, TheArchiveAndTheRatingsTogether) {
    auto s = Opened();
    std::string why;
    std::vector<long long> ids;
    for (int i = 0; i < 3; ++i) {
        const auto id = s->Archive(GameOfTwo("eva", i == 2 ? "iva" : "adam", 1000 + i),
                                   {{"eva", "square/2", 1500.0 + i, 300, 0.06, i + 1},
                                    {"adam", "square/2", 1400.0 - i, 300, 0.06, i + 1}},
                                   &why);
        ASSERT_TRUE(id) << why;
        ids.push_back(*id);
    }
    auto again = Opened();
    const auto game = again->Archived(ids[1], &why);
    ASSERT_TRUE(game) << why;
    EXPECT_EQ(game->game, "# Gubra\nboard square\nplayers 2\n5 1 6 1\n");
    ASSERT_EQ(game->players.size(), 2u);
    EXPECT_EQ(game->players[1].name, "adam");
    EXPECT_DOUBLE_EQ(game->players[0].ratingAfter, 1662.3);
    EXPECT_FALSE(again->Archived(ids[2] + 1000, &why));
    EXPECT_TRUE(why.empty()) << why;
    const auto evas = again->GamesOf("eva", 2, &why);
    ASSERT_TRUE(evas) << why;
    ASSERT_EQ(evas->size(), 2u);
    EXPECT_EQ(evas->at(0).id, ids[2]);
    EXPECT_EQ(evas->at(1).id, ids[1]);
    EXPECT_TRUE(evas->at(0).game.empty());
    EXPECT_EQ(evas->at(0).players.at(1).name, "iva");
    EXPECT_EQ(again->GamesOf("adam", 10, &why)->size(), 2u);
    const auto top = again->Top("square/2", 10, &why);
    ASSERT_TRUE(top && top->size() == 2u) << why;
    EXPECT_EQ(top->at(0).key, "eva");
    EXPECT_DOUBLE_EQ(top->at(0).rating, 1502);
    EXPECT_EQ(top->at(1).games, 3);
    EXPECT_TRUE(again->Top("star/3", 10, &why)->empty());
    // The same seat twice: nothing of it is kept.
    ArchivedGame broken = GameOfTwo("eva", "adam", 2000);
    broken.players[1].seat = 1;
    EXPECT_FALSE(s->Archive(broken, {{"eva", "square/2", 9999, 30, 0.06, 4}}, &why));
    EXPECT_FALSE(why.empty());
    const auto evaNow = again->RatingsOf("eva", &why);
    ASSERT_TRUE(evaNow && evaNow->size() == 1u) << why;
    EXPECT_DOUBLE_EQ(evaNow->front().rating, 1502);
    EXPECT_EQ(again->GamesOf("eva", 10, &why)->size(), 3u);
}

INSTANTIATE_TEST_SUITE_P(Stores, StoreTest, ::testing::Values(Kind::Sqlite, Kind::Postgres),
                         [](const auto& info) {
                             return info.param == Kind::Sqlite ? "Sqlite" : "Postgres";
                         });

// What cannot be a store is refused with what is wrong with it.
TEST(StoreOpening, WrongUrisAndUnwritableFilesAreRefused) {
    const std::pair<const char*, const char*> uris[] = {
        {"mysql://a@localhost/db", "not a postgresql:// URI"},
        {"postgresql://a@localhost", "the URI names no database"},
        {"postgresql://localhost/db", "the URI names no user"},
        {"postgresql://a@/db", "the URI names no host"},
    };
    for (const auto& [uri, reason] : uris) {
        std::string why;
        EXPECT_FALSE(PostgresStore(uri, &why)) << uri;
        EXPECT_EQ(why, reason) << uri;
    }
    std::string why;
    auto shown = PostgresStore("postgresql://a:secret@localhost:5/db", &why);
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->Where().find("secret"), std::string::npos) << shown->Where();
    if (geteuid() != 0) {
        // Root writes wherever it likes.
        QTemporaryDir dir;
        ASSERT_EQ(chmod(QFile::encodeName(dir.path()).constData(), 0500), 0);
        auto s = SqliteStore(QFile::encodeName(dir.filePath("t.db")).toStdString());
        EXPECT_FALSE(s->Open(&why));
        EXPECT_FALSE(why.empty());
    }
}

// The thread keeps the order asked, and a call waits for its answer.
TEST(StoreThreadTest, JobsRunInOrderOnTheStoresThread) {
    QTemporaryDir dir;
    StoreThread thread(SqliteStore(QFile::encodeName(dir.filePath("t.db")).toStdString()));
    std::string why;
    ASSERT_TRUE(thread.Call([&](TableStore& s) {
        return s.Open(&why) && s.Write({{Whole("AAAA", {})}, std::nullopt}, &why);
    })) << why;
    std::vector<int> done;
    for (int i = 0; i < 20; ++i)
        thread.Post(
            [&, i](TableStore& s) {
                std::string w;
                s.Write({{Append("AAAA", std::size_t(i), {"5 1 6 1"})}, std::nullopt}, &w);
                done.push_back(i);
            },
            true);
    EXPECT_EQ(thread.Call([&](TableStore& s) { return MovesOf(s, "AAAA").size(); }), 20u);
    ASSERT_EQ(done.size(), 20u);
    for (int i = 0; i < 20; ++i) EXPECT_EQ(done[std::size_t(i)], i);
}

// The hashing threads take as many waiting jobs as they were made for and
// refuse the next at once; what they took runs.
TEST(HashPoolTest, AFullQueueRefusesAndWhatItTookRuns) {
    std::atomic<int> ran{0};
    std::promise<void> started, release;
    std::shared_future<void> released = release.get_future().share();
    std::future<void> ranAll;
    {
        HashPool pool(1, 2);
        ASSERT_TRUE(pool.Post([&, released] {
            started.set_value();
            released.wait();
        }));
        ASSERT_EQ(started.get_future().wait_for(std::chrono::seconds(30)),
                  std::future_status::ready);
        std::promise<void> last;
        ranAll = last.get_future();
        EXPECT_TRUE(pool.Post([&] { ++ran; }));
        EXPECT_TRUE(pool.Post([&, last = std::make_shared<std::promise<void>>(std::move(last))] {
            ++ran;
            last->set_value();
        }));
        EXPECT_FALSE(pool.Post([&] { ran += 100; }));
        release.set_value();
        ASSERT_EQ(ranAll.wait_for(std::chrono::seconds(30)), std::future_status::ready);
        EXPECT_EQ(ran, 2);
    }
}

} // namespace

int main(int argc, char** argv) {
    // Qt SQL finds its drivers through the application.
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    const int failed = RUN_ALL_TESTS();
    postgres.reset();
    return failed;
}
