/*
 * Cleans player names: UTF-8 is decoded one character at a time, unwanted characters are dropped,
 * the others are put in capitals and encoded again until the length limit is reached. Two sorted
 * tables, searched by bisection, decide what is dropped and what becomes which capital, so the
 * result does not depend on the locale. Names in the form of a server account skip all this and
 * stay as they are.
 */
#include "PlayerNames.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace gubra {

namespace {

// Both ends belong to the range. The rows of Dropped must be sorted and must not overlap, or the
// search in DroppedFromName misses some.
struct Range {
    char32_t first, last;
};

// Unicode's Cc, Cf, Zl and Zp, as Qt 6.4 classifies them: a line break,
// a tab or an invisible mark would break the one-line form of a saved game
// or make two names look alike.
constexpr Range Dropped[] = {
    {0x0, 0x1F},        {0x7F, 0x9F},       {0xAD, 0xAD},       {0x600, 0x605},
    {0x61C, 0x61C},     {0x6DD, 0x6DD},     {0x70F, 0x70F},     {0x890, 0x891},
    {0x8E2, 0x8E2},     {0x180E, 0x180E},   {0x200B, 0x200F},   {0x2028, 0x202E},
    {0x2060, 0x2064},   {0x2066, 0x206F},   {0xFEFF, 0xFEFF},   {0xFFF9, 0xFFFB},
    {0x110BD, 0x110BD}, {0x110CD, 0x110CD}, {0x13430, 0x13438}, {0x1BCA0, 0x1BCA3},
    {0x1D173, 0x1D17A}, {0xE0001, 0xE0001}, {0xE0020, 0xE007F}};

// Simple upper-case mappings: each `stride`-th character from `first` to
// `last` moves by `delta`.
struct Capital {
    char32_t first, last;
    std::int32_t delta;
    // 2 where small letters and capitals alternate: from 0x101 to 0x12F the odd codes move down by
    // one, and the even ones between them are left alone.
    std::int32_t stride;
};
// Sorted by `first` without overlap, as NameCapital's search needs. A character in no row is its
// own capital, such as 0xDF, whose full capital form would be two letters.
constexpr Capital Capitals[] = {
    {0x61, 0x7A, -32, 1},        {0xB5, 0xB5, 743, 1},       {0xE0, 0xF6, -32, 1},
    {0xF8, 0xFE, -32, 1},        {0xFF, 0xFF, 121, 1},       {0x101, 0x12F, -1, 2},
    {0x131, 0x131, -232, 1},     {0x133, 0x137, -1, 2},      {0x13A, 0x148, -1, 2},
    {0x14B, 0x177, -1, 2},       {0x17A, 0x17E, -1, 2},      {0x17F, 0x17F, -300, 1},
    {0x180, 0x180, 195, 1},      {0x183, 0x185, -1, 2},      {0x188, 0x188, -1, 1},
    {0x18C, 0x18C, -1, 1},       {0x192, 0x192, -1, 1},      {0x195, 0x195, 97, 1},
    {0x199, 0x199, -1, 1},       {0x19A, 0x19A, 163, 1},     {0x19E, 0x19E, 130, 1},
    {0x1A1, 0x1A5, -1, 2},       {0x1A8, 0x1A8, -1, 1},      {0x1AD, 0x1AD, -1, 1},
    {0x1B0, 0x1B0, -1, 1},       {0x1B4, 0x1B6, -1, 2},      {0x1B9, 0x1B9, -1, 1},
    {0x1BD, 0x1BD, -1, 1},       {0x1BF, 0x1BF, 56, 1},      {0x1C5, 0x1C5, -1, 1},
    {0x1C6, 0x1C6, -2, 1},       {0x1C8, 0x1C8, -1, 1},      {0x1C9, 0x1C9, -2, 1},
    {0x1CB, 0x1CB, -1, 1},       {0x1CC, 0x1CC, -2, 1},      {0x1CE, 0x1DC, -1, 2},
    {0x1DD, 0x1DD, -79, 1},      {0x1DF, 0x1EF, -1, 2},      {0x1F2, 0x1F2, -1, 1},
    {0x1F3, 0x1F3, -2, 1},       {0x1F5, 0x1F5, -1, 1},      {0x1F9, 0x21F, -1, 2},
    {0x223, 0x233, -1, 2},       {0x23C, 0x23C, -1, 1},      {0x23F, 0x240, 10815, 1},
    {0x242, 0x242, -1, 1},       {0x247, 0x24F, -1, 2},      {0x250, 0x250, 10783, 1},
    {0x251, 0x251, 10780, 1},    {0x252, 0x252, 10782, 1},   {0x253, 0x253, -210, 1},
    {0x254, 0x254, -206, 1},     {0x256, 0x257, -205, 1},    {0x259, 0x259, -202, 1},
    {0x25B, 0x25B, -203, 1},     {0x25C, 0x25C, 42319, 1},   {0x260, 0x260, -205, 1},
    {0x261, 0x261, 42315, 1},    {0x263, 0x263, -207, 1},    {0x265, 0x265, 42280, 1},
    {0x266, 0x266, 42308, 1},    {0x268, 0x268, -209, 1},    {0x269, 0x269, -211, 1},
    {0x26A, 0x26A, 42308, 1},    {0x26B, 0x26B, 10743, 1},   {0x26C, 0x26C, 42305, 1},
    {0x26F, 0x26F, -211, 1},     {0x271, 0x271, 10749, 1},   {0x272, 0x272, -213, 1},
    {0x275, 0x275, -214, 1},     {0x27D, 0x27D, 10727, 1},   {0x280, 0x280, -218, 1},
    {0x282, 0x282, 42307, 1},    {0x283, 0x283, -218, 1},    {0x287, 0x287, 42282, 1},
    {0x288, 0x288, -218, 1},     {0x289, 0x289, -69, 1},     {0x28A, 0x28B, -217, 1},
    {0x28C, 0x28C, -71, 1},      {0x292, 0x292, -219, 1},    {0x29D, 0x29D, 42261, 1},
    {0x29E, 0x29E, 42258, 1},    {0x345, 0x345, 84, 1},      {0x371, 0x373, -1, 2},
    {0x377, 0x377, -1, 1},       {0x37B, 0x37D, 130, 1},     {0x3AC, 0x3AC, -38, 1},
    {0x3AD, 0x3AF, -37, 1},      {0x3B1, 0x3C1, -32, 1},     {0x3C2, 0x3C2, -31, 1},
    {0x3C3, 0x3CB, -32, 1},      {0x3CC, 0x3CC, -64, 1},     {0x3CD, 0x3CE, -63, 1},
    {0x3D0, 0x3D0, -62, 1},      {0x3D1, 0x3D1, -57, 1},     {0x3D5, 0x3D5, -47, 1},
    {0x3D6, 0x3D6, -54, 1},      {0x3D7, 0x3D7, -8, 1},      {0x3D9, 0x3EF, -1, 2},
    {0x3F0, 0x3F0, -86, 1},      {0x3F1, 0x3F1, -80, 1},     {0x3F2, 0x3F2, 7, 1},
    {0x3F3, 0x3F3, -116, 1},     {0x3F5, 0x3F5, -96, 1},     {0x3F8, 0x3F8, -1, 1},
    {0x3FB, 0x3FB, -1, 1},       {0x430, 0x44F, -32, 1},     {0x450, 0x45F, -80, 1},
    {0x461, 0x481, -1, 2},       {0x48B, 0x4BF, -1, 2},      {0x4C2, 0x4CE, -1, 2},
    {0x4CF, 0x4CF, -15, 1},      {0x4D1, 0x52F, -1, 2},      {0x561, 0x586, -48, 1},
    {0x10D0, 0x10FA, 3008, 1},   {0x10FD, 0x10FF, 3008, 1},  {0x13F8, 0x13FD, -8, 1},
    {0x1C80, 0x1C80, -6254, 1},  {0x1C81, 0x1C81, -6253, 1}, {0x1C82, 0x1C82, -6244, 1},
    {0x1C83, 0x1C84, -6242, 1},  {0x1C85, 0x1C85, -6243, 1}, {0x1C86, 0x1C86, -6236, 1},
    {0x1C87, 0x1C87, -6181, 1},  {0x1C88, 0x1C88, 35266, 1}, {0x1D79, 0x1D79, 35332, 1},
    {0x1D7D, 0x1D7D, 3814, 1},   {0x1D8E, 0x1D8E, 35384, 1}, {0x1E01, 0x1E95, -1, 2},
    {0x1E9B, 0x1E9B, -59, 1},    {0x1EA1, 0x1EFF, -1, 2},    {0x1F00, 0x1F07, 8, 1},
    {0x1F10, 0x1F15, 8, 1},      {0x1F20, 0x1F27, 8, 1},     {0x1F30, 0x1F37, 8, 1},
    {0x1F40, 0x1F45, 8, 1},      {0x1F51, 0x1F57, 8, 2},     {0x1F60, 0x1F67, 8, 1},
    {0x1F70, 0x1F71, 74, 1},     {0x1F72, 0x1F75, 86, 1},    {0x1F76, 0x1F77, 100, 1},
    {0x1F78, 0x1F79, 128, 1},    {0x1F7A, 0x1F7B, 112, 1},   {0x1F7C, 0x1F7D, 126, 1},
    {0x1FB0, 0x1FB1, 8, 1},      {0x1FBE, 0x1FBE, -7205, 1}, {0x1FD0, 0x1FD1, 8, 1},
    {0x1FE0, 0x1FE1, 8, 1},      {0x1FE5, 0x1FE5, 7, 1},     {0x214E, 0x214E, -28, 1},
    {0x2170, 0x217F, -16, 1},    {0x2184, 0x2184, -1, 1},    {0x24D0, 0x24E9, -26, 1},
    {0x2C30, 0x2C5F, -48, 1},    {0x2C61, 0x2C61, -1, 1},    {0x2C65, 0x2C65, -10795, 1},
    {0x2C66, 0x2C66, -10792, 1}, {0x2C68, 0x2C6C, -1, 2},    {0x2C73, 0x2C73, -1, 1},
    {0x2C76, 0x2C76, -1, 1},     {0x2C81, 0x2CE3, -1, 2},    {0x2CEC, 0x2CEE, -1, 2},
    {0x2CF3, 0x2CF3, -1, 1},     {0x2D00, 0x2D25, -7264, 1}, {0x2D27, 0x2D27, -7264, 1},
    {0x2D2D, 0x2D2D, -7264, 1},  {0xA641, 0xA66D, -1, 2},    {0xA681, 0xA69B, -1, 2},
    {0xA723, 0xA72F, -1, 2},     {0xA733, 0xA76F, -1, 2},    {0xA77A, 0xA77C, -1, 2},
    {0xA77F, 0xA787, -1, 2},     {0xA78C, 0xA78C, -1, 1},    {0xA791, 0xA793, -1, 2},
    {0xA794, 0xA794, 48, 1},     {0xA797, 0xA7A9, -1, 2},    {0xA7B5, 0xA7C3, -1, 2},
    {0xA7C8, 0xA7CA, -1, 2},     {0xA7D1, 0xA7D1, -1, 1},    {0xA7D7, 0xA7D9, -1, 2},
    {0xA7F6, 0xA7F6, -1, 1},     {0xAB53, 0xAB53, -928, 1},  {0xAB70, 0xABBF, -38864, 1},
    {0xFF41, 0xFF5A, -32, 1},    {0x10428, 0x1044F, -40, 1}, {0x104D8, 0x104FB, -40, 1},
    {0x10597, 0x105A1, -39, 1},  {0x105A3, 0x105B1, -39, 1}, {0x105B3, 0x105B9, -39, 1},
    {0x105BB, 0x105BC, -39, 1},  {0x10CC0, 0x10CF2, -64, 1}, {0x118C0, 0x118DF, -32, 1},
    {0x16E60, 0x16E7F, -32, 1},  {0x1E922, 0x1E943, -34, 1}};

// Writes c as one to four UTF-8 bytes: the lead byte holds the top bits, each later byte six more.
// 0x10C gives 0xC4 (0x10C >> 6 is 4) and 0x8C. Nothing is checked here, so c must already be a
// valid code point.
void Append(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | c >> 6);
        out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += char(0xE0 | c >> 12);
        out += char(0x80 | (c >> 6 & 0x3F));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xF0 | c >> 18);
        out += char(0x80 | (c >> 12 & 0x3F));
        out += char(0x80 | (c >> 6 & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}

} // namespace

// The lead byte gives the length and the top bits, and each following byte adds six: 0xC4 0x8D
// gives 4, then 4 << 6 | 0x0D, which is 0x10D. `i` must be below s.size(), as the first byte is
// read without a test. Use c only when the result is true.
bool DecodeUtf8(std::string_view s, std::size_t& i, char32_t& c) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char b = byte(i);
    int length = 0;
    char32_t min = 0;
    if (b < 0x80) {
        c = b;
        ++i;
        return true;
    } else if (b >= 0xC2 && b <= 0xDF) {
        // 0xC0 and 0xC1 are left out, as they could only start overlong forms of ASCII; `min`
        // catches the overlong forms of longer sequences.
        length = 2, c = b & 0x1F, min = 0x80;
    } else if (b >= 0xE0 && b <= 0xEF) {
        length = 3, c = b & 0x0F, min = 0x800;
    } else if (b >= 0xF0 && b <= 0xF4) {
        length = 4, c = b & 0x07, min = 0x10000;
    } else {
        ++i;
        return false;
    }
    // A sequence cut off by the end of the text fails before a byte past the end is read.
    if (i + std::size_t(length) > s.size()) {
        ++i;
        return false;
    }
    for (int k = 1; k < length; ++k) {
        const unsigned char n = byte(i + std::size_t(k));
        if ((n & 0xC0) != 0x80) {
            // Only the lead byte is skipped, so the byte that broke the sequence is tried as a
            // start itself: after a stray 0xC3, a following 0x41 is still read as 'A'.
            ++i;
            return false;
        }
        c = c << 6 | (n & 0x3F);
    }
    // 0xE0 0x80 0x80 would give 0, below min; 0xED 0xA0 0x80 the surrogate 0xD800; 0xF4 0x90 0x80
    // 0x80 would give 0x110000.
    if (c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
        ++i;
        return false;
    }
    i += std::size_t(length);
    return true;
}

bool DroppedFromName(char32_t c) {
    // This finds the first range that starts above c, so only the one before it can hold c. For
    // 0x200D and 0x2010 alike that is 0x200B to 0x200F: the first is dropped, the second lies past
    // its end and is kept.
    const auto* r = std::upper_bound(std::begin(Dropped), std::end(Dropped), c,
                                     [](char32_t v, const Range& d) { return v < d.first; });
    return r != std::begin(Dropped) && c <= std::prev(r)->last;
}

char32_t NameCapital(char32_t c) {
    const auto* r = std::upper_bound(std::begin(Capitals), std::end(Capitals), c,
                                     [](char32_t v, const Capital& k) { return v < k.first; });
    if (r == std::begin(Capitals)) return c;
    const Capital& k = *std::prev(r);
    // 0x10D lies 12 past 0x101, a multiple of the stride 2, and becomes 0x10C; 0x10C lies 11 past
    // it and stays. The row found starts at or below c, so the unsigned subtraction cannot wrap.
    if (c > k.last || (c - k.first) % char32_t(k.stride) != 0) return c;
    return char32_t(std::int32_t(c) + k.delta);
}

std::string CleanPlayerName(std::string_view utf8) {
    std::string name;
    int kept = 0;
    // The limit counts characters kept, so dropped ones use none of it: 'a', a tab and "bcdefg"
    // give "ABCDE". DecodeUtf8 moves `i` on failure too, so the loop ends on any input.
    for (std::size_t i = 0; i < utf8.size() && kept < MaxNameLength;) {
        char32_t c = 0;
        if (!DecodeUtf8(utf8, i, c) || DroppedFromName(c)) continue;
        Append(name, NameCapital(c));
        ++kept;
    }
    return name;
}

std::string CleanShownName(std::string_view utf8) {
    // "Jan_7" stays as it is, "ab" is too short and becomes "AB", and "Jan Novak" has a space and
    // becomes "JAN N". A cleaned name that fits the account form, such as "ABCDE", comes back
    // whole, so a second cleaning changes nothing.
    const bool account = utf8.size() >= 3 && utf8.size() <= std::size_t(MaxAccountNameLength) &&
                         std::all_of(utf8.begin(), utf8.end(), [](char ch) {
                             return (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') ||
                                    (ch >= '0' && ch <= '9') || ch == '-' || ch == '_';
                         });
    return account ? std::string(utf8) : CleanPlayerName(utf8);
}

} // namespace gubra
