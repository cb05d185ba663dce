// Accounts' secrets: names checked and keyed, passwords hashed with
// Argon2id (libsodium's crypto_pwhash_str), session tokens drawn at random
// and kept only as their hashes. Nothing here keeps or logs a password or
// a token in clear.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace gubra::net {

constexpr std::size_t MinAccountName = 3, MaxAccountName = 16;
constexpr std::size_t MinPassword = 8, MaxPassword = 128;
// A session unused this long is gone.
constexpr long long SessionSeconds = 30LL * 24 * 3600;

// The account's key for a name of 3 to 16 ASCII letters, digits, '-' or
// '_': the name in small letters, so that names are compared without case.
// Nothing for a name that is none.
std::optional<std::string> AccountKey(std::string_view name);
// Why a password cannot be one (its length, a control character), or
// nothing.
std::optional<std::string> PasswordFault(std::string_view password);

// The password's Argon2id hash as a string that names its own salt and
// costs; empty when memory for it cannot be had.
std::string HashPassword(std::string_view password);
bool PasswordMatches(const std::string& hash, std::string_view password);

// A new session token: 192 random bits in URL-safe Base64, 32 characters.
std::string NewSessionToken();
// The token as the store keeps it: its BLAKE2b hash in hex.
std::string TokenHash(std::string_view token);
// A seat's token as kept by a version that kept it in clear, hashed; one
// already hashed as it is. (A clear seat token is 24 letters, a hash 64
// hex digits: one is never taken for the other.)
std::string KeptTokenHash(std::string_view kept);

} // namespace gubra::net
