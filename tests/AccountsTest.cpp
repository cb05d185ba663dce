// Accounts' names, passwords and session tokens.
#include "Accounts.h"

#include <gtest/gtest.h>

#include <set>

using namespace gubra::net;

namespace {

// Checks the account helpers by their results alone, each test standing on its own: names fold to
// a lower-case key or to nothing, passwords are screened, hashed and matched, and session tokens
// are drawn and hashed.
TEST(AccountsTest, NamesAreKeyedWithoutCase) {
    // Three and sixteen characters pass, two and seventeen do not; nullopt means the name is
    // refused.
    const std::pair<const char*, std::optional<std::string>> cases[] = {
        {"Eva", "eva"},
        {"EVA", "eva"},
        {"a-b_9", "a-b_9"},
        {"sixteen_letters_", "sixteen_letters_"},
        {"ab", std::nullopt},
        {"seventeen_letters", std::nullopt},
        {"eva novak", std::nullopt},
        {"Žofie", std::nullopt},
        {"eva\n", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& [name, key] : cases) EXPECT_EQ(AccountKey(name), key) << name;
}

TEST(AccountsTest, PasswordsAreHashedAndChecked) {
    // A true result means the password is refused.
    EXPECT_TRUE(PasswordFault("short"));
    EXPECT_TRUE(PasswordFault(std::string(129, 'x')));
    EXPECT_TRUE(PasswordFault("tab\tinside"));
    EXPECT_FALSE(PasswordFault("heslo s mezerou a ž"));
    const std::string hash = HashPassword("correct horse");
    // Searching backwards from position 0 can match only there, so this tests the prefix.
    ASSERT_EQ(hash.rfind("$argon2id$", 0), 0u) << hash;
    EXPECT_EQ(hash.find("correct"), std::string::npos);
    EXPECT_TRUE(PasswordMatches(hash, "correct horse"));
    EXPECT_FALSE(PasswordMatches(hash, "correct horsE"));
    // An empty stored hash must not match even an empty password.
    EXPECT_FALSE(PasswordMatches("", ""));
    // Salted: the same password hashes differently.
    EXPECT_NE(HashPassword("correct horse"), hash);
}

TEST(AccountsTest, TokensAreRandomAndKeptAsHashes) {
    std::set<std::string> tokens;
    for (int i = 0; i < 100; ++i) {
        const std::string t = NewSessionToken();
        EXPECT_EQ(t.size(), 32u);
        EXPECT_EQ(t.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"
                                      "0123456789-_"),
                  std::string::npos);
        tokens.insert(t);
    }
    // The set drops duplicates, so a repeated token would leave fewer than 100.
    EXPECT_EQ(tokens.size(), 100u);
    const std::string t = *tokens.begin();
    EXPECT_EQ(TokenHash(t).size(), 64u);
    // Unlike password hashes, equal tokens must give equal hashes.
    EXPECT_EQ(TokenHash(t), TokenHash(t));
    EXPECT_NE(TokenHash(t), TokenHash(*tokens.rbegin()));
}

} // namespace
