// A table's parts on their own: seats and tokens, the stand-ins' turn
// timing and warnings, the rematch's agreement, the game's turn and end, where a fault would
// hide behind a whole session's lines.
#include "Accounts.h"
#include "Protocol.h"
#include "TableDoor.h"
#include "TableGame.h"
#include "TableRematch.h"
#include "TableSeats.h"
#include "TableStandIns.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace gubra::net {
namespace {

TEST(TableSeats, ATokenHoldsItsSeatForAWhileAndMovesOnWithIt) {
    TableSeats seats;
    seats.Take(2, 7);
    const std::string token = seats.NewToken(2);
    ASSERT_FALSE(token.empty());
    EXPECT_EQ(seats.Tokens()[2], TokenHash(token)) << "kept only as its hash";
    EXPECT_EQ(seats.SeatOfToken(token), 2);
    EXPECT_EQ(seats.SeatOfToken(token + "x"), 0);
    EXPECT_EQ(seats.SeatOfToken(""), 0) << "an empty token is no seat's, not the tokenless seats'";
    EXPECT_FALSE(seats.HeldForToken(2, 1000)) << "held while its player holds it";

    seats.Leave(2, 1000);
    EXPECT_FALSE(seats.Taken(2));
    EXPECT_TRUE(seats.HeldForToken(2, 1000 + SeatHoldLimit - 1));
    EXPECT_FALSE(seats.HeldForToken(2, 1000 + SeatHoldLimit));

    // A rematch of three: seat 2's player at 3 with his token and his
    // leaving time, seat 3's (nobody) at 1.
    seats.Take(1, 5);
    seats.MoveOn({1, 2, 3});
    EXPECT_EQ(seats.Holder(2), 5u);
    EXPECT_EQ(seats.Holder(3), 0u);
    EXPECT_EQ(seats.SeatOfToken(token), 3);
    EXPECT_EQ(seats.LeftAt(3), 1000);
    EXPECT_EQ(seats.LeftAt(2), -1);

    // A new game frees the seats nobody holds; a taken one keeps its token.
    seats.NewToken(2);
    seats.ClearTokensOfEmpty();
    EXPECT_EQ(seats.SeatOfToken(token), 0);
    EXPECT_TRUE(seats.HasToken(2));
}

TEST(TableSeats, RestoredTokensCountAsLeftAtOnceButNotTheirHolders) {
    TableSeats seats;
    seats.Take(1, 3);
    seats.Restore({"", TokenHash("a"), TokenHash("b"), "", ""}, 500);
    EXPECT_EQ(seats.LeftAt(1), -1);
    EXPECT_EQ(seats.LeftAt(2), 500);
    EXPECT_EQ(seats.LeftAt(3), -1) << "a seat without a token never left";
    EXPECT_EQ(seats.SeatOfToken("b"), 2);
}

TEST(TableStandIns, ATurnToldAgainKeepsItsTimeAndIsWarnedOncePerReason) {
    TableStandIns s;
    bool moved = false;
    ASSERT_TRUE(s.Times({4, 1}, 100, moved));
    EXPECT_TRUE(moved);
    EXPECT_FALSE(s.Times({4, 1}, 900, moved)) << "told again: the same turn";
    EXPECT_EQ(s.TurnAt(), 100);
    // Another seat at the same move (one given away): no move between.
    ASSERT_TRUE(s.Times({4, 2}, 200, moved));
    EXPECT_FALSE(moved);

    EXPECT_TRUE(s.WarnOnce(Reason::Slow));
    EXPECT_FALSE(s.WarnOnce(Reason::Slow));
    EXPECT_TRUE(s.WarnOnce(Reason::TimeUp)) << "each reason has its own warning";
    ASSERT_TRUE(s.Times({5, 3}, 300, moved));
    EXPECT_TRUE(s.WarnOnce(Reason::Slow)) << "a new turn, a new warning";

    s.Stand(3, Reason::Away);
    EXPECT_TRUE(s.ComingBack(3));
    EXPECT_FALSE(s.ComingBack(3)) << "back once";
    EXPECT_FALSE(s.ComingBack(2)) << "nobody stood in for seat 2";
    EXPECT_EQ(s.HandBack(3), Reason::Away);
    EXPECT_FALSE(s.Stands(3));
    EXPECT_FALSE(s.WillComeBack(3));
    EXPECT_EQ(s.Why(0), "");
}

TEST(TableRematch, TheComputerAgreesWithTheFirstPlayerAndEveryHeldSeatIsWaitedFor) {
    TableRematch r;
    const std::array<bool, 5> computers{false, false, false, true, false};
    const std::array<bool, 5> held{false, true, true, false, false};
    EXPECT_FALSE(r.Ready(held)) << "nothing offered";
    ASSERT_TRUE(r.Offer());
    EXPECT_FALSE(r.Offer()) << "offered once";
    EXPECT_EQ(r.Agree(2, computers), (std::vector<int>{2, 3}));
    EXPECT_TRUE(r.Agree(2, computers).empty()) << "agreed already: nothing to tell";
    EXPECT_FALSE(r.Ready(held));
    EXPECT_EQ(r.Agree(1, computers), (std::vector<int>{1}));
    EXPECT_TRUE(r.Ready(held));
    r.Withdraw(1);
    EXPECT_FALSE(r.Ready(held)) << "a player gone takes his agreement with him";
    EXPECT_FALSE(r.Ready({})) << "nobody there to play";
    r.Close();
    EXPECT_FALSE(r.Offered());
    EXPECT_FALSE(r.Agreed(2));
}

struct GameHeard : TableGame::Owner {
    std::vector<std::string> lines;
    int finished = 0;
    void Event(const host::GameEvent&, const std::string& line) override { lines.push_back(line); }
    void GameFinished() override { ++finished; }
};

TEST(TableGame, EachTurnIsNewOnceAndAGameEndedByTheHostTellsNoOver) {
    GameHeard heard;
    TableGame game(heard);
    HostSetup setup;
    setup.remote[1] = setup.remote[2] = true;
    game.Begin(setup, {});
    EXPECT_FALSE(game.NewTurn()) << "nobody is told a turn before every seat is taken";
    game.Start();
    const std::optional<TableGame::Turn> turn = game.NewTurn();
    ASSERT_TRUE(turn);
    EXPECT_TRUE(game.SeatToMove(turn->second));
    EXPECT_FALSE(game.TurnTold());
    game.Announced(*turn);
    EXPECT_FALSE(game.NewTurn()) << "told once";
    EXPECT_EQ(game.TurnTold(), turn->second);
    game.Forget();
    EXPECT_EQ(game.NewTurn(), turn) << "a seat changed hands: told again";

    game.End(Reason::Limit);
    game.Close();
    EXPECT_TRUE(game.Finished());
    EXPECT_TRUE(game.EndedAtLimit());
    EXPECT_FALSE(game.Live());
    EXPECT_FALSE(game.TurnTold());
    EXPECT_FALSE(game.SeatToMove(turn->second));
    EXPECT_EQ(heard.finished, 1);
    EXPECT_EQ(std::count(heard.lines.begin(), heard.lines.end(), host::Over{}.Write()), 0);
    EXPECT_EQ(heard.lines, game.Events()) << "what was told is what a latecomer is sent";
}

TEST(TableGame, EachFaultIsRefusedInItsOwnWords) {
    const struct {
        MoveFault fault;
        std::string_view reason;
    } cases[] = {{MoveFault::GameOver, Reason::Turn},
                 {MoveFault::FromOutside, Reason::Cell},
                 {MoveFault::ToOutside, Reason::Cell},
                 {MoveFault::NoPiece, Reason::Piece},
                 {MoveFault::Illegal, Reason::Move}};
    for (const auto& c : cases) EXPECT_EQ(TableGame::Refusal(c.fault), c.reason);
}

// The order of the checks is the promise: a full table answers alike
// whatever the code, and a void token never seats its holder elsewhere.
TEST(TableDoor, AGreetingIsSeatedOrRefusedInTheOrderThatHidesTheCode) {
    TableSeats seats;
    seats.Take(2, 7);
    const std::string token = seats.NewToken(2);
    const std::string code = NormalizeCode("ABCDEF");
    const std::string version = std::to_string(ProtocolVersion);
    const struct {
        Hello hello;
        int free;
        int seat;
        std::string_view reason;
        bool failure;
    } cases[] = {
        {{version, code, "Eva", ""}, 3, 3, {}, false},
        {{version, code, "Eva", token}, 3, 2, {}, false},
        {{version, code, "Eva", token}, 0, 2, {}, false},
        {{"0", code, "Eva", ""}, 3, 0, Reason::Version, false},
        {{version, "", "Eva", ""}, 3, 0, Reason::Greeting, true},
        {{version, code, "", ""}, 3, 0, Reason::Greeting, true},
        {{version, "WRONGS", "Eva", ""}, 0, 0, Reason::Full, false},
        {{version, code, "Eva", ""}, 0, 0, Reason::Full, false},
        {{version, "WRONGS", "Eva", ""}, 3, 0, Reason::Code, true},
        {{version, "WRONGS", "Eva", token}, 3, 0, Reason::Code, true},
        {{version, code, "Eva", token + "x"}, 3, 0, Reason::Token, false},
    };
    for (const auto& c : cases) {
        const TableDoor::Verdict v = TableDoor::Seat(c.hello, code, c.free, seats);
        EXPECT_EQ(v.seat, c.seat) << c.hello.code << " " << c.hello.token;
        EXPECT_EQ(v.reason, c.reason) << c.hello.code << " " << c.hello.token;
        EXPECT_EQ(v.failure, c.failure) << c.hello.code << " " << c.hello.token;
    }
}

} // namespace
} // namespace gubra::net
