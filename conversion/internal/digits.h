// How a code's digits are written, for every place that writes them: hex
// pairs and decimal digits put at a pointer into the caller's buffer, in
// either char (UTF-8) or char16_t. Not part of the library's interface.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace durerur::detail {

inline constexpr auto hexPairs = [] {
    constexpr char digits[] = "0123456789ABCDEF";
    std::array<std::array<char, 2>, 256> pairs{};
    for (std::size_t b = 0; b < 256; ++b)
        pairs[b] = {digits[b >> 4], digits[b & 0xF]};
    return pairs;
}();

// The `size` low bytes of `value`, most significant first, as two upper-case
// hex digits each: (0xD6D0, 2) gives "D6D0", (0x0A, 1) gives "0A".
template <typename Char>
Char* putHex(Char* p, std::uint32_t value, unsigned size)
{
    for (unsigned shift = 8 * size; shift != 0;) {
        shift -= 8;
        const auto& pair = hexPairs[(value >> shift) & 0xFF];
        *p++ = static_cast<Char>(pair[0]);
        *p++ = static_cast<Char>(pair[1]);
    }
    return p;
}

// Up to three decimal digits of each value below 1000, and how many; and
// the three digits of each, zero-padded.
struct ThreeDigits {
    std::array<char, 3> digits;
    char count;
    std::array<char, 3> padded;
};

inline constexpr auto threeDigits = [] {
    std::array<ThreeDigits, 1000> table{};
    for (std::size_t v = 0; v < 1000; ++v) {
        const auto d = [v](std::size_t div) { return static_cast<char>('0' + v / div % 10); };
        table[v].padded = {d(100), d(10), d(1)};
        if (v < 10)
            table[v].digits = {d(1), 0, 0};
        else if (v < 100)
            table[v].digits = {d(10), d(1), 0};
        else
            table[v].digits = table[v].padded;
        table[v].count = static_cast<char>(v < 10 ? 1 : v < 100 ? 2 : 3);
    }
    return table;
}();

// The most digits putDecimal writes (4294967295); it may write up to two
// bytes beyond its end, so callers leave room for twelve.
inline constexpr std::size_t maxDecimalDigits = 10;

// The value in decimal without leading zeros, three digits at a time.
template <typename Char>
[[gnu::always_inline]] inline Char* putDecimal(Char* p, std::uint32_t value)
{
    std::uint32_t groups[3];
    int n = 0;
    while (value >= 1000) {
        groups[n++] = value % 1000;
        value /= 1000;
    }
    const ThreeDigits& head = threeDigits[value];
    p[0] = static_cast<Char>(head.digits[0]);
    p[1] = static_cast<Char>(head.digits[1]);
    p[2] = static_cast<Char>(head.digits[2]);
    p += head.count;
    while (n != 0) {
        const ThreeDigits& group = threeDigits[groups[--n]];
        p[0] = static_cast<Char>(group.padded[0]);
        p[1] = static_cast<Char>(group.padded[1]);
        p[2] = static_cast<Char>(group.padded[2]);
        p += 3;
    }
    return p;
}

} // namespace durerur::detail
