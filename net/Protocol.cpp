#include "Protocol.h"

#include "GameFile.h"
#include "PlayerNames.h"
#include "Transcript.h"

#include <QRandomGenerator>

#include <arpa/inet.h>

#include <array>
#include <cstdio>

namespace gubra::net {

// The result has one word more than the line has spaces, so even an empty line gives one empty
// word and w[0] can be read without a check. "a  b" gives "a", "" and "b". The words are views
// into the line and must not outlive it.
std::vector<std::string_view> Words(std::string_view line) {
    std::vector<std::string_view> words;
    std::size_t start = 0;
    for (;;) {
        const std::size_t space = line.find(' ', start);
        // At the last word space is npos; the count is then far too large and substr cuts it at
        // the line's end.
        words.push_back(line.substr(start, space - start));
        if (space == std::string_view::npos) return words;
        start = space + 1;
    }
}

std::string_view SplitLine::After(std::size_t n) const {
    std::size_t at = 0;
    for (std::size_t i = 0; i < n && i < words.size(); ++i) at += words[i].size() + 1;
    return text.substr(std::min(at, text.size()));
}

std::optional<int> SmallNumber(std::string_view s) {
    const Whole w = ReadWhole(s, 1'000'000);
    if (w.kind != Whole::Ok) return std::nullopt;
    return int(w.value);
}

std::optional<int> SeatNumber(std::string_view s) {
    const auto p = SmallNumber(s);
    if (!p || *p < 1 || *p > 4) return std::nullopt;
    return p;
}

std::string_view TrimCarriageReturn(std::string_view line) {
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    return line;
}

bool IsUtf8(std::string_view text) {
    std::size_t i = 0;
    char32_t c = 0;
    // The loop has no step of its own: it ends because DecodeUtf8 moves i past each character it
    // accepts.
    while (i < text.size())
        if (!DecodeUtf8(text, i, c)) return false;
    return true;
}

bool SameSecret(std::string_view a, std::string_view b) {
    // Every byte of the longer one is looked at, whatever the other holds.
    const std::size_t n = std::max(a.size(), b.size());
    // A different length must count by itself: the shorter text is padded with zeros below, and
    // would otherwise equal a longer one that ends in zero bytes.
    unsigned diff = a.size() == b.size() ? 0u : 1u;
    for (std::size_t i = 0; i < n; ++i) {
        const unsigned char x = i < a.size() ? static_cast<unsigned char>(a[i]) : 0;
        const unsigned char y = i < b.size() ? static_cast<unsigned char>(b[i]) : 0;
        // Differences are only gathered here; leaving at the first one would let the time tell how
        // many bytes were right.
        diff |= unsigned(x ^ y);
    }
    return diff == 0;
}

namespace {

std::string RandomLetters(int length, std::string_view alphabet) {
    // The operating system's source (getrandom): nobody can foresee a code
    // or a token from those handed out before.
    QRandomGenerator* source = QRandomGenerator::system();
    std::string s;
    for (int i = 0; i < length; ++i)
        s += alphabet[std::size_t(source->bounded(quint32(alphabet.size())))];
    return s;
}

// Digits and capitals without I, L, O and U: nothing to mistake for
// another when read aloud or typed.
constexpr std::string_view CodeLetters = "0123456789ABCDEFGHJKMNPQRSTVWXYZ";
// No space among them, since a token travels as a single word of the greeting.
constexpr std::string_view TokenLetters =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

// ASCII only and independent of the locale, so bytes of a longer UTF-8 character never pass.
bool IsAlnum(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

// Digits only, no leading zero: one way to write each number.
std::optional<std::int32_t> StrictNumber(std::string_view s) {
    // Four digits at most keep the value at 9999 or less, so the sum below cannot overflow. "0"
    // passes; "07", "12345" and the empty word left by a doubled space do not.
    if (s.empty() || s.size() > 4 || (s.size() > 1 && s[0] == '0')) return std::nullopt;
    std::int32_t v = 0;
    for (char c : s) {
        if (c < '0' || c > '9') return std::nullopt;
        v = v * 10 + (c - '0');
    }
    return v;
}

} // namespace

// 50 bits: at the rate a host checks greetings, years of guessing.
std::string RandomCode(int length) {
    // Each of the 32 letters is worth 5 bits, so the 50 hold for the default length of ten; a
    // shorter length gives fewer.
    return RandomLetters(length, CodeLetters);
}

// About 143 bits: nobody guesses a seat's token.
std::string RandomToken() {
    return RandomLetters(24, TokenLetters);
}

std::string NormalizeCode(std::string_view typed) {
    std::string code;
    for (char c : typed) {
        if (c == '-' || c == ' ') continue;
        // Other characters stay as they are, so that IsValidCode can still turn them down.
        code += (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c;
    }
    return code;
}

bool IsValidCode(std::string_view typed) {
    const std::string code = NormalizeCode(typed);
    // The length counts after normalizing: "ab-cd 12" becomes "ABCD12", six characters, and is
    // just long enough.
    if (code.size() < std::size_t(MinCodeLength) || code.size() > std::size_t(MaxCodeLength))
        return false;
    return std::all_of(code.begin(), code.end(), IsAlnum);
}

// Expects a normalized code, as dashes would count towards the length. Twelve characters come out
// as "ABCD-EFGH-JKMN", ten as "ABCDE-FGHJK"; other lengths are returned unchanged.
std::string FormatCode(std::string_view code) {
    if (code.size() == std::size_t(TableCodeLength))
        return std::string(code.substr(0, 4)) + '-' + std::string(code.substr(4, 4)) + '-' +
               std::string(code.substr(8));
    if (code.size() != std::size_t(CodeLength)) return std::string(code);
    return std::string(code.substr(0, 5)) + '-' + std::string(code.substr(5));
}

std::string CleanChat(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t from = i;
        char32_t c = 0;
        // What is dropped adds nothing to the length. The loop relies on DecodeUtf8 moving i on
        // even when it fails, or a bad byte would hold it here forever.
        if (!DecodeUtf8(text, i, c) || DroppedFromName(c)) continue;
        // Stops rather than skips, so no shorter character from further on slips in after a gap.
        // With 118 bytes kept, a three-byte character would make 121 and ends the text.
        if (out.size() + (i - from) > MaxChatBytes) break;
        out.append(text.substr(from, i - from));
    }
    return out;
}

std::string AddressKey(std::string_view address) {
    const std::string text(address.substr(0, address.find('%'))); // without a scope
    std::array<unsigned char, 16> bytes{};
    // Text that does not read as IPv6, a plain IPv4 address among it, is its own key, less any
    // scope.
    if (inet_pton(AF_INET6, text.c_str(), bytes.data()) != 1) return text;
    auto allZero = [&](int from, int to) {
        return std::all_of(bytes.begin() + from, bytes.begin() + to,
                           [](unsigned char b) { return b == 0; });
    };
    // The mask is XORed into each byte: 0 leaves it alone, 0xFF turns every bit round, so a stored
    // 0x3F comes out as 0xC0, printed 192. The result has the form of a plain IPv4 address, so
    // both ways of arriving share one key.
    auto ipv4 = [&](int at, unsigned char mask) {
        char out[20];
        std::snprintf(out, sizeof out, "%u.%u.%u.%u", unsigned(bytes[at] ^ mask),
                      unsigned(bytes[at + 1] ^ mask), unsigned(bytes[at + 2] ^ mask),
                      unsigned(bytes[at + 3] ^ mask));
        return std::string(out);
    };
    // The IPv4 address a translator or tunnel carries is the one that
    // counts: otherwise every client behind it would share one key.
    if (allZero(0, 10) && bytes[10] == 0xFF && bytes[11] == 0xFF) return ipv4(12, 0);
    if (bytes[0] == 0x00 && bytes[1] == 0x64 && bytes[2] == 0xFF && bytes[3] == 0x9B &&
        allZero(4, 12))
        return ipv4(12, 0);
    // Teredo keeps the client's address with every bit inverted.
    if (bytes[0] == 0x20 && bytes[1] == 0x01 && bytes[2] == 0x00 && bytes[3] == 0x00)
        return ipv4(12, 0xFF);
    char out[64];
    // A link-local address names one machine on one link; its /64 is shared
    // by everybody on every link.
    if (bytes[0] == 0xFE && (bytes[1] & 0xC0) == 0x80) {
        // Only the top ten bits were compared, so fe80 to febf all come here. The scope is already
        // cut off, so the same address on two links gives one key.
        std::snprintf(out, sizeof out,
                      "%02x%02x:%02x%02x:%02x%02x:%02x%02x:%02x%02x:%02x%02x:%02x%02x:%02x%02x",
                      bytes[0], bytes[1], bytes[2], bytes[3], bytes[4], bytes[5], bytes[6],
                      bytes[7], bytes[8], bytes[9], bytes[10], bytes[11], bytes[12], bytes[13],
                      bytes[14], bytes[15]);
        return out;
    }
    // Only the first eight bytes go in: addresses that differ in the last eight alone are counted
    // together.
    std::snprintf(out, sizeof out, "%02x%02x:%02x%02x:%02x%02x:%02x%02x::/64", bytes[0], bytes[1],
                  bytes[2], bytes[3], bytes[4], bytes[5], bytes[6], bytes[7]);
    return out;
}

std::string NameWord(std::string_view name) {
    const std::string clean = CleanPlayerName(name);
    if (clean.empty()) return "?";
    std::string word;
    for (char c : clean)
        if (c == ' ')
            word += "\xC2\xA0"; // U+00A0
        else
            word += c;
    return word;
}

// Checks only how the numbers are written; whether they fit the board or the rules is for the
// caller to decide.
std::optional<MoveRecord> ParseMoveFields(std::string_view fields) {
    const auto w = Words(fields);
    if (w.size() != 4) return std::nullopt;
    std::array<std::int32_t, 4> v{};
    for (std::size_t i = 0; i < 4; ++i) {
        const auto n = StrictNumber(w[i]);
        if (!n) return std::nullopt;
        v[i] = *n;
    }
    return MoveRecord{v[0], v[1], v[2], v[3]};
}

} // namespace gubra::net
