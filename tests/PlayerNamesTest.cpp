// Player names: whatever a user typed, pasted or wrote into a file, the name
// the game keeps fits one line of a saved game and reads back the same.
#include "PlayerNames.h"
#include "GameFile.h"
#include "RecordingView.h"

#include <gtest/gtest.h>

namespace gubra::test {
namespace {

TEST(PlayerNames, CleanedAsTheGameKeepsThem) {
    struct Row {
        const char* why;
        std::string in;
        std::string out;
    };
    const Row rows[] = {
        {"capitals, Czech too", "petr", "PETR"},
        {"five characters at most", "petříček", "PETŘÍ"},
        {"line breaks and tabs", "a\r\nb\tc", "ABC"},
        {"DEL and C1 controls", "a\x7f\xc2\x85z", "AZ"},
        {"format characters: zero width space, BOM, bidi marks",
         "a\xe2\x80\x8b\xef\xbb\xbf\xe2\x80\x8e\xe2\x80\xae"
         "b",
         "AB"},
        {"line and paragraph separators",
         "a\xe2\x80\xa8\xe2\x80\xa9"
         "b",
         "AB"},
        {"characters beyond the basic plane count once",
         "\xf0\x9f\x98\x80"
         "xyz\xf0\x9f\x98\x81w",
         "\xf0\x9f\x98\x80"
         "XYZ\xf0\x9f\x98\x81"},
        {"bytes that are no UTF-8 are dropped",
         "a\xff\xc0\xaf"
         "b\xed\xa0\x80\xe2\x82",
         "AB"},
        {"spaces stay", " a b", " A B"},
        {"nothing left", "\n\t", ""},
    };
    for (const Row& r : rows) EXPECT_EQ(CleanPlayerName(r.in), r.out) << r.why;
}

// A name with a line break, however it got into the game, is written as one
// line and the file opens again.
TEST(PlayerNames, SavedGameWithAnyNameOpensAgain) {
    RecordingView view;
    TurnFlow flow(view);
    flow.MMNactiStandardClick();
    flow.ChooseSettings(true, 2);
    flow.MMNovaHraClick();
    ASSERT_EQ(flow.PlayRecordedMove({4, 2, 5, 3}), MoveFault::None);
    const std::string text = WriteGameFile(flow, {"", "ev\na", "\t\xe2\x80\xa8"},
                                           {0, Rgb(0, 128, 0), Rgb(0, 0, 128), 0, 0});
    EXPECT_NE(text.find("name 1 EVA\n"), std::string::npos) << text;
    EXPECT_EQ(text.find("name 3"), std::string::npos) << text;
    const auto parsed = ParseGameFile(text);
    ASSERT_TRUE(std::holds_alternative<GameFile>(parsed)) << std::get<FileFault>(parsed).English();
    EXPECT_EQ(std::get<GameFile>(parsed).header.names[1], std::string("EVA"));
    EXPECT_EQ(std::get<GameFile>(parsed).moves.size(), 1u);
    // A hand-edited header is read the same way.
    const auto edited = ParseGameFile("board square\nplayers 2\nname 1 a\xe2\x80\x8b"
                                      "bcdefg\nname 3 \xe2\x80\x8b\n");
    ASSERT_TRUE(std::holds_alternative<GameFile>(edited));
    EXPECT_EQ(std::get<GameFile>(edited).header.names[1], std::string("ABCDE"));
    EXPECT_FALSE(std::get<GameFile>(edited).header.names[3]);
}

} // namespace
} // namespace gubra::test
