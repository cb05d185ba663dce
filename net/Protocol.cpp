#include "Protocol.h"

#include "GameFile.h"
#include "PlayerNames.h"
#include "Transcript.h"

#include <arpa/inet.h>

#include <array>
#include <cstdio>
#include <random>

namespace gubra::net {

std::vector<std::string_view> Words(std::string_view line) {
    std::vector<std::string_view> words;
    std::size_t start = 0;
    for (;;) {
        const std::size_t space = line.find(' ', start);
        words.push_back(line.substr(start, space - start));
        if (space == std::string_view::npos) return words;
        start = space + 1;
    }
}

std::string_view TrimCarriageReturn(std::string_view line) {
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    return line;
}

bool IsUtf8(std::string_view text) {
    std::size_t i = 0;
    char32_t c = 0;
    while (i < text.size())
        if (!DecodeUtf8(text, i, c)) return false;
    return true;
}

bool SameSecret(std::string_view a, std::string_view b) {
    // Every byte of the longer one is looked at, whatever the other holds.
    const std::size_t n = std::max(a.size(), b.size());
    unsigned diff = a.size() == b.size() ? 0u : 1u;
    for (std::size_t i = 0; i < n; ++i) {
        const unsigned char x = i < a.size() ? static_cast<unsigned char>(a[i]) : 0;
        const unsigned char y = i < b.size() ? static_cast<unsigned char>(b[i]) : 0;
        diff |= unsigned(x ^ y);
    }
    return diff == 0;
}

namespace {

std::string RandomLetters(int length, std::string_view alphabet) {
    // std::random_device reads the system's source (getrandom, /dev/urandom).
    std::random_device source;
    std::uniform_int_distribution<std::size_t> pick(0, alphabet.size() - 1);
    std::string s;
    for (int i = 0; i < length; ++i) s += alphabet[pick(source)];
    return s;
}

constexpr std::string_view CodeLetters = "ABCDEFGHJKLMNPQRSTUVWXYZ23456789";
constexpr std::string_view TokenLetters =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

bool IsAlnum(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

std::optional<int> SmallNumber(std::string_view s) {
    const Whole w = ReadWhole(s, 1'000'000);
    if (w.kind != Whole::Ok) return std::nullopt;
    return int(w.value);
}

} // namespace

// Letters that cannot be mistaken for one another when read aloud or typed.
std::string RandomCode() {
    return RandomLetters(CodeLength, CodeLetters);
}

// About 143 bits: nobody guesses a seat's token.
std::string RandomToken() {
    return RandomLetters(24, TokenLetters);
}

bool IsValidCode(std::string_view code) {
    if (code.size() != std::size_t(CodeLength)) return false;
    for (char c : code)
        if (!IsAlnum(c)) return false;
    return true;
}

std::string AddressKey(std::string_view address) {
    const std::string text(address.substr(0, address.find('%'))); // without a scope
    std::array<unsigned char, 16> bytes{};
    if (inet_pton(AF_INET6, text.c_str(), bytes.data()) == 1) {
        const bool mapped = std::all_of(bytes.begin(), bytes.begin() + 10,
                                        [](unsigned char b) { return b == 0; }) &&
                            bytes[10] == 0xFF && bytes[11] == 0xFF;
        char out[64];
        if (mapped) {
            std::snprintf(out, sizeof out, "%u.%u.%u.%u", bytes[12], bytes[13], bytes[14],
                          bytes[15]);
        } else {
            std::snprintf(out, sizeof out, "%02x%02x:%02x%02x:%02x%02x:%02x%02x::/64", bytes[0],
                          bytes[1], bytes[2], bytes[3], bytes[4], bytes[5], bytes[6], bytes[7]);
        }
        return out;
    }
    return text;
}

std::optional<Hello> ParseHello(std::string_view line) {
    const auto w = Words(line);
    if (w.size() < 2 || w[0] != "hello" || w[1] != "gubra") return std::nullopt;
    Hello h;
    if (w.size() >= 3) h.version = std::string(w[2]);
    if (w.size() != 5 && w.size() != 6) return h; // no code or name: malformed
    h.code = std::string(w[3]);
    h.name = CleanPlayerName(w[4]);
    if (w.size() == 6) h.token = std::string(w[5]);
    return h;
}

std::string HelloLine(std::string_view code, std::string_view name, std::string_view token) {
    std::string line = "hello gubra " + std::to_string(ProtocolVersion) + ' ' + std::string(code) +
                       ' ' + std::string(name);
    if (!token.empty()) (line += ' ') += token;
    return line;
}

std::optional<HostLine> ParseHostLine(std::string_view line) {
    const auto w = Words(line);
    HostLine h;
    const std::string_view word = w[0];
    const std::size_t n = w.size();
    auto rest = [&] { return std::string(line.substr(std::min(line.size(), word.size() + 1))); };
    auto player = [&](std::size_t i) {
        const auto p = i < n ? SmallNumber(w[i]) : std::nullopt;
        if (!p || *p < 1 || *p > 4) return false;
        h.player = *p;
        return true;
    };
    auto number = [&](std::size_t i) {
        const auto v = i < n ? SmallNumber(w[i]) : std::nullopt;
        if (!v) return false;
        h.number = *v;
        return true;
    };
    if (word == "welcome" && n == 3 && player(1)) {
        h.kind = HostLine::Welcome;
        h.text = std::string(w[2]);
    } else if (word == "refused" && n == 2) {
        h.kind = HostLine::Refused;
        h.text = std::string(w[1]);
    } else if (word == "illegal" && n == 2) {
        h.kind = HostLine::Illegal;
        h.text = std::string(w[1]);
    } else if ((word == "board" || word == "players" || word == "name" || word == "colour") &&
               n >= 2) {
        h.kind = HostLine::Header;
        h.text = std::string(line);
    } else if (word == "computer" && n == 3 && player(1) && number(2)) {
        h.kind = HostLine::Computer;
        h.text = std::string(line);
    } else if (word == "move" && n == 6 && player(1)) {
        const auto m = ReadMoveLine(rest().substr(w[1].size() + 1), 0);
        if (!std::holds_alternative<MoveRecord>(m)) return std::nullopt;
        h.kind = HostLine::Move;
        h.move = std::get<MoveRecord>(m);
    } else if (word == "place" && n == 3 && player(1) && number(2)) {
        h.kind = HostLine::Place;
    } else if (word == "resign" && n == 2 && player(1)) {
        h.kind = HostLine::Resign;
    } else if (word == "turn" && n == 2 && player(1)) {
        h.kind = HostLine::Turn;
    } else if (word == "joined" && n >= 3 && player(1)) {
        h.kind = HostLine::Joined;
        h.text = std::string(line.substr(word.size() + w[1].size() + 2));
    } else if (word == "left" && n == 2 && player(1)) {
        h.kind = HostLine::Left;
    } else if (n == 1 && (line == "ready" || line == "over" || line == "ended" ||
                          line == "closing" || line == "ping")) {
        h.kind = line == "ready"     ? HostLine::Ready
                 : line == "over"    ? HostLine::Over
                 : line == "ended"   ? HostLine::Ended
                 : line == "closing" ? HostLine::Closing
                                     : HostLine::Ping;
    } else {
        return std::nullopt;
    }
    return h;
}

} // namespace gubra::net
