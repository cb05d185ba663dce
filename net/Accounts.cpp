/*
 * Turns account names, passwords and session tokens into the forms they are compared in. A name
 * becomes a lower-case key, a password a salted Argon2id string, a token a plain digest. Functions
 * that call libsodium start it first through Ready, which throws if it cannot start.
 */
#include "Accounts.h"

#include <sodium.h>

#include <algorithm>
#include <stdexcept>

namespace gubra::net {

namespace {

// sodium_init is safe to call again and from any thread.
void Ready() {
    if (sodium_init() < 0) throw std::runtime_error("libsodium cannot start");
}

} // namespace

std::optional<std::string> AccountKey(std::string_view name) {
    if (name.size() < MinAccountName || name.size() > MaxAccountName) return std::nullopt;
    std::string key;
    for (const char ch : name) {
        const bool ok = (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') ||
                        (ch >= '0' && ch <= '9') || ch == '-' || ch == '_';
        if (!ok) return std::nullopt;
        // Names differing only in case share one key: "Jan_7" gives "jan_7".
        key += ch >= 'A' && ch <= 'Z' ? char(ch - 'A' + 'a') : ch;
    }
    return key;
}

std::optional<std::string> PasswordFault(std::string_view password) {
    if (password.size() < MinPassword)
        return "shorter than " + std::to_string(MinPassword) + " bytes";
    if (password.size() > MaxPassword)
        return "longer than " + std::to_string(MaxPassword) + " bytes";
    for (const char ch : password)
        if (static_cast<unsigned char>(ch) < 0x20 || ch == 0x7f) return "a control character";
    return std::nullopt;
}

std::string HashPassword(std::string_view password) {
    Ready();
    char hash[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str_alg(
            hash, password.data(), password.size(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
            crypto_pwhash_MEMLIMIT_INTERACTIVE, crypto_pwhash_ALG_ARGON2ID13) != 0)
        return {};
    return hash;
}

bool PasswordMatches(const std::string& hash, std::string_view password) {
    Ready();
    // An empty hash, HashPassword's failure, matches no password.
    return !hash.empty() &&
           crypto_pwhash_str_verify(hash.c_str(), password.data(), password.size()) == 0;
}

std::string NewSessionToken() {
    Ready();
    unsigned char bytes[24];
    randombytes_buf(bytes, sizeof bytes);
    // 24 bytes make 32 characters without padding, plus the closing zero.
    char text[sodium_base64_ENCODED_LEN(sizeof bytes, sodium_base64_VARIANT_URLSAFE_NO_PADDING)];
    sodium_bin2base64(text, sizeof text, bytes, sizeof bytes,
                      sodium_base64_VARIANT_URLSAFE_NO_PADDING);
    sodium_memzero(bytes, sizeof bytes);
    return text;
}

std::string TokenHash(std::string_view token) {
    Ready();
    unsigned char digest[32];
    // No key or salt, so the same token always gives the same 64 hex digits.
    crypto_generichash(digest, sizeof digest, reinterpret_cast<const unsigned char*>(token.data()),
                       token.size(), nullptr, 0);
    char hex[2 * sizeof digest + 1];
    sodium_bin2hex(hex, sizeof hex, digest, sizeof digest);
    return hex;
}

std::string KeptTokenHash(std::string_view kept) {
    // A 32-character token from NewSessionToken is too short to pass for a hash, so it gets
    // hashed; converting twice changes nothing.
    const bool hashed = kept.size() == 64 && std::all_of(kept.begin(), kept.end(), [](char c) {
                            return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
                        });
    return hashed || kept.empty() ? std::string(kept) : TokenHash(kept);
}

} // namespace gubra::net
