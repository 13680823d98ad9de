#include "utf8.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <stdexcept>

namespace durerur {
namespace {

bool isContinuation(unsigned char b) { return (b & 0xC0) == 0x80; }

// The number of UTF-8 bytes of `utf16`, lone surrogates counted as U+FFFD.
std::size_t utf8Size(std::u16string_view utf16)
{
    // These sizes must match putUtf8 branch for branch, since appendUtf8 allocates exactly this
    // many bytes and putUtf8 checks no bound. A lone surrogate falls through to three, the length
    // of U+FFFD.
    std::size_t size = 0;
    for (std::size_t i = 0; i < utf16.size(); ++i) {
        const char16_t u = utf16[i];
        if (u < 0x80)
            size += 1;
        else if (u < 0x800)
            size += 2;
        else if (startsPair(utf16, i)) {
            size += 4;
            ++i;
        } else
            size += 3;
    }
    return size;
}

} // namespace

namespace {

// The length of the well-formed character of two to four bytes that starts
// at p[0] (at least 0x80), with `left` bytes there; 0 where it is
// ill-formed: a stray or missing continuation byte, an overlong form, an
// encoded surrogate or a value beyond U+10FFFF.
[[gnu::always_inline]] inline std::size_t sequenceLength(const unsigned char* p, std::size_t left)
{
    const unsigned char b0 = p[0];
    if (b0 < 0xC2) // a continuation byte, or an overlong two-byte form
        return 0;
    if (b0 < 0xE0)
        return left >= 2 && isContinuation(p[1]) ? 2 : 0;
    if (b0 < 0xF0) {
        if (left < 3 || !isContinuation(p[1]) || !isContinuation(p[2]))
            return 0;
        if ((b0 == 0xE0 && p[1] < 0xA0) || (b0 == 0xED && p[1] >= 0xA0)) // overlong, surrogate
            return 0;
        return 3;
    }
    if (b0 < 0xF5) {
        if (left < 4 || !isContinuation(p[1]) || !isContinuation(p[2]) || !isContinuation(p[3]))
            return 0;
        if ((b0 == 0xF0 && p[1] < 0x90) || (b0 == 0xF4 && p[1] >= 0x90)) // overlong, > U+10FFFF
            return 0;
        return 4;
    }
    return 0;
}

bool asciiWord(const unsigned char* p)
{
    std::uint64_t word;
    std::memcpy(&word, p, 8);
    return (word & 0x8080808080808080u) == 0;
}

// Reads the well-formed UTF-8 at `p` (up to `end`), handing each code point
// to `put`, ASCII eight bytes at a time, while `more()` holds. Returns where
// it stopped: at the end, where `more()` failed, or at an ill-formed
// character (`illFormed` is then set).
template <class More, class Put>
const unsigned char* readUtf8(const unsigned char* p, const unsigned char* end, More more, Put put, bool& illFormed)
{
    while (p < end && more()) {
        // Most text is mostly ASCII.
        if (end - p >= 8 && asciiWord(p)) {
            for (int i = 0; i < 8; ++i)
                put(char32_t{p[i]});
            p += 8;
            continue;
        }
        const unsigned char b = *p;
        if (b < 0x80) {
            put(char32_t{b});
            ++p;
            continue;
        }
        switch (sequenceLength(p, static_cast<std::size_t>(end - p))) {
        case 2:
            put((b & 0x1Fu) << 6 | (p[1] & 0x3Fu));
            p += 2;
            break;
        case 3:
            put((b & 0x0Fu) << 12 | (p[1] & 0x3Fu) << 6 | (p[2] & 0x3Fu));
            p += 3;
            break;
        case 4:
            put((b & 0x07u) << 18 | (p[1] & 0x3Fu) << 12 | (p[2] & 0x3Fu) << 6 | (p[3] & 0x3Fu));
            p += 4;
            break;
        default:
            illFormed = true;
            return p;
        }
    }
    return p;
}

} // namespace

Utf8Part decodeUtf8Part(std::string_view& utf8, char16_t* out, std::size_t capacity)
{
    if (capacity < 8)
        throw std::invalid_argument("decodeUtf8Part needs room for eight units");
    char16_t* o = out;
    // Room for eight units (an ASCII run) or one pair is kept free below it.
    char16_t* const oLimit = out + capacity - 8;
    const auto* const begin = reinterpret_cast<const unsigned char*>(utf8.data());
    bool illFormed = false;
    const unsigned char* const stop = readUtf8(
        begin, begin + utf8.size(), [&] { return o <= oLimit; },
        [&](char32_t c) {
            if (c < 0x10000) {
                *o++ = static_cast<char16_t>(c);
            } else {
                *o++ = static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
                *o++ = static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
            }
        },
        illFormed);
    utf8.remove_prefix(static_cast<std::size_t>(stop - begin));
    return Utf8Part{static_cast<std::size_t>(o - out), illFormed};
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
    // Ends for any input: each call either consumes at least one character or reports ill-formed
    // input.
    while (!utf8.empty()) {
        const Utf8Part part = decodeUtf8Part(utf8, buffer, std::size(buffer));
        if (part.illFormed)
            return std::nullopt;
        out.append(buffer, part.units);
    }
    return out;
}

bool isUtf8(std::string_view utf8) { return wellFormedUtf8Length(utf8) == utf8.size(); }

bool isAscii(std::string_view bytes)
{
    // Eight bytes at a time.
    std::size_t i = 0;
    for (; i + 8 <= bytes.size(); i += 8) {
        std::uint64_t word;
        std::memcpy(&word, bytes.data() + i, 8);
        if (word & 0x8080808080808080u)
            return false;
    }
    // Checks the last zero to seven bytes, too few for a whole word.
    return std::all_of(bytes.begin() + static_cast<std::ptrdiff_t>(i), bytes.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

std::size_t wellFormedUtf8Length(std::string_view utf8)
{
    // Checked, not decoded: with nothing to put, the reading of each
    // character's value falls away.
    const auto* const begin = reinterpret_cast<const unsigned char*>(utf8.data());
    bool illFormed = false;
    const unsigned char* const stop =
        readUtf8(begin, begin + utf8.size(), [] { return true; }, [](char32_t) {}, illFormed);
    return static_cast<std::size_t>(stop - begin);
}

void appendUtf8(std::u16string_view utf16, std::string& out)
{
    const std::size_t start = out.size();
    out.resize(start + utf8Size(utf16));
    putUtf8(out.data() + start, utf16);
}

void appendUtf8(std::u32string_view codePoints, std::string& out)
{
    // Written in place with room for the most it can take, then cut:
    // appending a character at a time, or sizing first, costs more.
    const std::size_t start = out.size();
    out.resize(start + 4 * codePoints.size());
    char* next = out.data() + start;
    for (char32_t c : codePoints)
        next = putUtf8(next, static_cast<std::uint32_t>(c));
    out.resize(static_cast<std::size_t>(next - out.data()));
}

std::size_t completeUtf8Length(std::string_view utf8)
{
    const std::size_t size = utf8.size();
    // Three bytes back is enough, since a lead byte with three bytes after it is complete. For a
    // text ending in E2 82, the lead is found at back 2 and needs 3, so both bytes are left out.
    for (std::size_t back = 1; back <= std::min<std::size_t>(3, size); ++back) {
        const auto byte = static_cast<unsigned char>(utf8[size - back]);
        if (isContinuation(byte))
            continue; // look further back for its lead byte
        const std::size_t need = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC0 ? 2 : 1;
        return need > back ? size - back : size;
    }
    return size;
}

std::string toUtf8(std::u16string_view utf16)
{
    std::string out;
    appendUtf8(utf16, out);
    return out;
}

void codePointsOf(std::string_view utf8, std::u32string& out)
{
    codePointsOfUtf8(utf8, out);
}

bool codePointsOfUtf8(std::string_view bytes, std::u32string& out)
{
    // Never more code points than bytes: written in place, then cut.
    out.resize(bytes.size());
    char32_t* next = out.data();
    const auto* const begin = reinterpret_cast<const unsigned char*>(bytes.data());
    bool illFormed = false;
    readUtf8(begin, begin + bytes.size(), [] { return true; }, [&](char32_t c) { *next++ = c; }, illFormed);
    out.resize(static_cast<std::size_t>(next - out.data()));
    return !illFormed;
}

std::u32string codePointsOf(std::string_view utf8)
{
    std::u32string out;
    codePointsOf(utf8, out);
    return out;
}

std::u32string codePointsOf(std::u16string_view utf16)
{
    std::u32string out;
    out.reserve(utf16.size());
    for (std::size_t i = 0; i < utf16.size(); ++i) {
        if (startsPair(utf16, i)) {
            // D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
            out += static_cast<char32_t>(0x10000 + ((char32_t{utf16[i]} - 0xD800) << 10) +
                                         (char32_t{utf16[i + 1]} - 0xDC00));
            ++i;
        } else {
            out += utf16[i];
        }
    }
    return out;
}

} // namespace durerur
