// The lines of accounts, rated tables and the archive both ways: each kind
// written and read back as it was, and lines that are none refused.
#include "ClientLines.h"
#include "HostLines.h"

#include <gtest/gtest.h>

namespace gubra::net {
namespace {

// Checks one message both ways: writing it must give exactly the line, and parsing the line must
// give back an equal message. The parser is passed in, so host and client lines share the check.
template <class Message>
void ExpectRoundTrip(const Message& message, const std::string& line,
                     std::optional<Message> (*parse)(std::string_view)) {
    // A move that is no move is read, never written.
    const std::string written = std::visit(
        [](const auto& m) {
            // An alternative without Write yields an empty string, which lets the visitor compile
            // for the whole variant. std::visit needs one return type, so each Write has to return
            // std::string.
            if constexpr (requires { m.Write(); })
                return m.Write();
            else
                return std::string();
        },
        message);
    EXPECT_EQ(written, line);
    const auto read = parse(line);
    // Stops before an empty optional is dereferenced. It returns from this helper only, so the
    // caller's loop still reaches its other cases.
    ASSERT_TRUE(read) << line;
    // The equality below would catch a wrong alternative too; this check tells a wrong kind from a
    // wrong value.
    EXPECT_EQ(read->index(), message.index()) << line;
    EXPECT_TRUE(*read == message) << line;
}

TEST(AccountLines, HostLinesReadBackAsWritten) {
    using namespace host;
    Played rated{42, "square/4", true, 1'767'312'000, {}};
    // Seats in both forms: with two ratings, joined by a colon as in 1500/350:1662/291, and
    // without, written as a dash. HRÁČ takes a name outside ASCII through both directions.
    rated.seats = {{1, "Alice", 1, RatingValue{1500, 350}, RatingValue{1662, 291}},
                   {2, "bob_2", 2, RatingValue{1480, 80}, RatingValue{1470, 79}},
                   {3, "HRÁČ", 3, std::nullopt, std::nullopt},
                   {4, "Mistr", 4, std::nullopt, std::nullopt}};
    const Played casual{7, "star/3", false, 0, {{1, "EVA", 1, {}, {}}}};
    const std::pair<Message, std::string> cases[] = {
        {Account{"Alice", "AbCd-_0123456789abcdefghijklmnop"},
         "account Alice AbCd-_0123456789abcdefghijklmnop"},
        {LoggedOut{}, "loggedout"},
        {Table{"ABCD-EFGH-JKLM", true, 2, 1, 0, "waiting", true},
         "table ABCD-EFGH-JKLM square 2 1 0 waiting rated"},
        {Archived{123456789012345}, "archived 123456789012345"},
        {Rated{3, {1500, 350}, {1662, 291}}, "rated 3 1500/350 1662/291"},
        {rated, "played 42 square/4 rated 1767312000 1 Alice 1 1500/350:1662/291 2 bob_2 2 "
                "1480/80:1470/79 3 HRÁČ 3 - 4 Mistr 4 -"},
        {casual, "played 7 star/3 casual 0 1 EVA 1 -"},
        {GamesSent{"Alice", 2}, "games Alice 2"},
        {ArchivedGame{42, 3}, "game 42 3"},
        {GameLine{"name 1 Alice"}, "gameline name 1 Alice"},
        {Ranked{1, "Alice", {1712, 64}, 31}, "ranked 1 Alice 1712/64 31"},
        {TopSent{"square/2", 0}, "top square/2 0"},
        {VariantRating{"star/3", {1530, 120}, 4}, "rating star/3 1530/120 4"},
        {ProfileSent{"Alice"}, "profile Alice"},
    };
    for (const auto& [message, line] : cases) ExpectRoundTrip(message, line, &host::Parse);
    // Both sides of the limit: 111 is provisional, 110 is not. The parentheses round the braces
    // keep the comma from splitting the macro's argument.
    EXPECT_TRUE(RatingValue({1500, 111}).Provisional());
    EXPECT_FALSE(RatingValue({1500, 110}).Provisional());
}

TEST(AccountLines, ClientLinesReadBackAsWritten) {
    using namespace client;
    // The board keeps its default, which the expected line shows to be square; listed is written
    // as public.
    Open open;
    open.players = 2;
    open.listed = true;
    open.rated = true;
    // A zero in Games is left out of the line while 50 is written. Since "games Alice 0" is
    // refused further down, that request has a single spelling.
    const std::pair<Message, std::string> cases[] = {
        {Register{"Alice", "heslo123"}, "register Alice heslo123"},
        {Login{"alice", "heslo123"}, "login alice heslo123"},
        {Session{"AbCd-_0123456789abcdefghijklmnop"}, "session AbCd-_0123456789abcdefghijklmnop"},
        {Logout{}, "logout"},
        {Games{"Alice", 0}, "games Alice"},
        {Games{"Alice", 50}, "games Alice 50"},
        {Game{9}, "game 9"},
        {Top{"square/4"}, "top square/4"},
        {Profile{"Alice"}, "profile Alice"},
        {open, "open square 2 public rated"},
    };
    for (const auto& [message, line] : cases) ExpectRoundTrip(message, line, &client::Parse);
    // `rated` anywhere among the words after PLAYERS.
    const auto early = client::Parse("open square 2 rated public");
    // Only reading is checked, because Write puts public first and this order could not come back
    // from a round trip.
    ASSERT_TRUE(early);
    EXPECT_TRUE(std::get<Open>(*early).rated);
}

TEST(AccountLines, LinesThatAreNoneAreRefused) {
    // Several lines miss an accepted one by a single point: 16 digits after archived where 15
    // pass, or square/3 where that board takes 1, 2 or 4 players. "games Alice" is refused here
    // although the client's parser takes it, as the host's line also carries a number.
    for (const char* bad : {"account Alice",
                            "account Alice T K",
                            "loggedout now",
                            "archived 042",
                            "archived -1",
                            "archived 1234567890123456",
                            "rated 5 1500/350 1500/350",
                            "rated 1 1500 1500/350",
                            "rated 1 1500/350",
                            "played 1 square/3 rated 0 1 EVA 1 -",
                            "played 1 square/2 fair 0 1 EVA 1 -",
                            "played 1 square/2 rated 0 1 EVA 1",
                            "played 1 square/2 rated 0 1 EVA 1 1500/350",
                            "played 1 square/2 rated 0 1 EVA 1 a:b",
                            "played 1 square/2 rated 0",
                            "games Alice",
                            "games Alice x",
                            "game 1",
                            "game 01 3",
                            "gameline",
                            "ranked 1 Alice 1712 31",
                            "ranked 1 Alice 1712/64",
                            "top hex/2 1",
                            "rating square/2 1500/350",
                            "profile",
                            "profile A B",
                            "table ABCD square 2 1 0 waiting casual"})
        EXPECT_FALSE(host::Parse(bad)) << bad;
    // The word rated may stand before or after public, but not twice.
    for (const char* bad :
         {"register Alice", "register Alice a b", "login", "session", "session a b", "logout now",
          "games", "games Alice 0", "games Alice 01", "games Alice 1 2", "game", "game x",
          "game 1 2", "top", "top square/3", "profile", "open square 2 rated rated"})
        EXPECT_FALSE(client::Parse(bad)) << bad;
}

} // namespace
} // namespace gubra::net
