#include "utf8.h"

#include <cstdint>
#include <cstring>
#include <iterator>
#include <stdexcept>

namespace durerur {
namespace {

constexpr bool isHighSurrogate(char16_t u) { return u >= 0xD800 && u <= 0xDBFF; }
constexpr bool isLowSurrogate(char16_t u) { return u >= 0xDC00 && u <= 0xDFFF; }

bool isContinuation(unsigned char b) { return (b & 0xC0) == 0x80; }

// The number of UTF-8 bytes of `utf16`, lone surrogates counted as U+FFFD.
std::size_t utf8Size(std::u16string_view utf16)
{
    std::size_t size = 0;
    for (std::size_t i = 0; i < utf16.size(); ++i) {
        const char16_t u = utf16[i];
        if (u < 0x80)
            size += 1;
        else if (u < 0x800)
            size += 2;
        else if (isHighSurrogate(u) && i + 1 < utf16.size() && isLowSurrogate(utf16[i + 1])) {
            size += 4;
            ++i;
        } else
            size += 3;
    }
    return size;
}

} // namespace

std::optional<std::size_t> decodeUtf8Part(std::string_view& utf8, char16_t* out, std::size_t capacity)
{
    if (capacity < 8)
        throw std::invalid_argument("decodeUtf8Part needs room for eight units");
    char16_t* o = out;
    // Room for eight units (an ASCII run) or one pair is kept free below it.
    char16_t* const oLimit = out + capacity - 8;
    const auto* p = reinterpret_cast<const unsigned char*>(utf8.data());
    const unsigned char* const end = p + utf8.size();
    auto done = [&] {
        utf8.remove_prefix(static_cast<std::size_t>(p - reinterpret_cast<const unsigned char*>(utf8.data())));
        return static_cast<std::size_t>(o - out);
    };
    while (p < end && o <= oLimit) {
        // ASCII eight bytes at a time: most text is mostly ASCII.
        if (end - p >= 8) {
            std::uint64_t word;
            std::memcpy(&word, p, 8);
            if ((word & 0x8080808080808080u) == 0) {
                for (int i = 0; i < 8; ++i)
                    o[i] = p[i];
                o += 8;
                p += 8;
                continue;
            }
        }
        const unsigned char b0 = *p;
        if (b0 < 0x80) {
            *o++ = b0;
            ++p;
            continue;
        }
        const std::size_t left = static_cast<std::size_t>(end - p);
        if (b0 < 0xC2) // a continuation byte, or an overlong two-byte form
            return std::nullopt;
        if (b0 < 0xE0) {
            if (left < 2 || !isContinuation(p[1]))
                return std::nullopt;
            *o++ = static_cast<char16_t>(((b0 & 0x1Fu) << 6) | (p[1] & 0x3Fu));
            p += 2;
        } else if (b0 < 0xF0) {
            if (left < 3 || !isContinuation(p[1]) || !isContinuation(p[2]))
                return std::nullopt;
            if ((b0 == 0xE0 && p[1] < 0xA0) || (b0 == 0xED && p[1] >= 0xA0)) // overlong, surrogate
                return std::nullopt;
            *o++ = static_cast<char16_t>(((b0 & 0x0Fu) << 12) | ((p[1] & 0x3Fu) << 6) | (p[2] & 0x3Fu));
            p += 3;
        } else if (b0 < 0xF5) {
            if (left < 4 || !isContinuation(p[1]) || !isContinuation(p[2]) || !isContinuation(p[3]))
                return std::nullopt;
            if ((b0 == 0xF0 && p[1] < 0x90) || (b0 == 0xF4 && p[1] >= 0x90)) // overlong, > U+10FFFF
                return std::nullopt;
            const std::uint32_t cp = ((b0 & 0x07u) << 18) | ((p[1] & 0x3Fu) << 12) |
                                     ((p[2] & 0x3Fu) << 6) | (p[3] & 0x3Fu);
            *o++ = static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10));
            *o++ = static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF));
            p += 4;
        } else {
            return std::nullopt;
        }
    }
    return done();
}

std::optional<std::u16string> fromUtf8(std::string_view utf8)
{
    // Decoded through a small buffer and appended, so the result's memory is
    // written once (a string sized up front would be zero-filled first).
    // Every byte gives at most one unit (four bytes give two), so the
    // input's size bounds the output's.
    std::u16string out;
    out.reserve(utf8.size());
    char16_t buffer[4096];
    while (!utf8.empty()) {
        const std::optional<std::size_t> units = decodeUtf8Part(utf8, buffer, std::size(buffer));
        if (!units)
            return std::nullopt;
        out.append(buffer, *units);
    }
    return out;
}

bool isUtf8(std::string_view utf8)
{
    char16_t buffer[4096];
    while (!utf8.empty())
        if (!decodeUtf8Part(utf8, buffer, std::size(buffer)))
            return false;
    return true;
}

void appendUtf8(std::u16string_view utf16, std::string& out)
{
    const std::size_t start = out.size();
    out.resize(start + utf8Size(utf16));
    auto* o = reinterpret_cast<unsigned char*>(out.data() + start);
    for (std::size_t i = 0; i < utf16.size(); ++i) {
        const char16_t u = utf16[i];
        if (u < 0x80) {
            *o++ = static_cast<unsigned char>(u);
        } else if (u < 0x800) {
            *o++ = static_cast<unsigned char>(0xC0 | (u >> 6));
            *o++ = static_cast<unsigned char>(0x80 | (u & 0x3F));
        } else if (isHighSurrogate(u) && i + 1 < utf16.size() && isLowSurrogate(utf16[i + 1])) {
            const std::uint32_t cp =
                0x10000u + ((static_cast<std::uint32_t>(u) - 0xD800u) << 10) + (utf16[i + 1] - 0xDC00u);
            *o++ = static_cast<unsigned char>(0xF0 | (cp >> 18));
            *o++ = static_cast<unsigned char>(0x80 | ((cp >> 12) & 0x3F));
            *o++ = static_cast<unsigned char>(0x80 | ((cp >> 6) & 0x3F));
            *o++ = static_cast<unsigned char>(0x80 | (cp & 0x3F));
            ++i;
        } else {
            const char16_t c = (isHighSurrogate(u) || isLowSurrogate(u)) ? u'\uFFFD' : u;
            *o++ = static_cast<unsigned char>(0xE0 | (c >> 12));
            *o++ = static_cast<unsigned char>(0x80 | ((c >> 6) & 0x3F));
            *o++ = static_cast<unsigned char>(0x80 | (c & 0x3F));
        }
    }
}

std::string toUtf8(std::u16string_view utf16)
{
    std::string out;
    appendUtf8(utf16, out);
    return out;
}

} // namespace durerur
