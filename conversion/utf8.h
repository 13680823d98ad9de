// UTF-8 and UTF-16 at the program's edges (command line, terminal, files,
// messages), and the surrogate tests every part of the program shares. One
// portable implementation; lengths are size_t throughout, so any text that
// fits in memory converts.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace durerur {

constexpr bool isHighSurrogate(char16_t u) { return u >= 0xD800 && u <= 0xDBFF; }
constexpr bool isLowSurrogate(char16_t u) { return u >= 0xDC00 && u <= 0xDFFF; }
constexpr bool isSurrogate(char16_t u) { return u >= 0xD800 && u <= 0xDFFF; }

// Whether text[i] and text[i + 1] are a well-formed surrogate pair.
constexpr bool startsPair(std::u16string_view text, std::size_t i)
{
    return i + 1 < text.size() && isHighSurrogate(text[i]) && isLowSurrogate(text[i + 1]);
}

// Whether `text` is exactly one character: one unit, or one surrogate pair.
constexpr bool isOneCharacter(std::u16string_view text)
{
    return text.size() == 1 || (text.size() == 2 && startsPair(text, 0));
}

// Calls `visit` with each character of `text` in order: a surrogate pair as
// one character, every other unit (a lone surrogate too) on its own.
template <typename Visit>
void forEachCharacter(std::u16string_view text, Visit visit)
{
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t units = startsPair(text, i) ? 2 : 1;
        visit(text.substr(i, units));
        i += units;
    }
}

// Writes the UTF-8 of the code point `cp` (at most U+10FFFF, no surrogate)
// at `out` and returns the end: one to four bytes.
inline char* putUtf8(char* out, std::uint32_t cp)
{
    if (cp < 0x80) {
        *out++ = static_cast<char>(cp);
    } else if (cp < 0x800) {
        *out++ = static_cast<char>(0xC0 | (cp >> 6));
        *out++ = static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        *out++ = static_cast<char>(0xE0 | (cp >> 12));
        *out++ = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        *out++ = static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        *out++ = static_cast<char>(0xF0 | (cp >> 18));
        *out++ = static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        *out++ = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        *out++ = static_cast<char>(0x80 | (cp & 0x3F));
    }
    return out;
}

// Writes the UTF-8 of `utf16` at `out` (room for three bytes per unit is
// always enough) and returns the end. A lone surrogate becomes U+FFFD.
inline char* putUtf8(char* out, std::u16string_view utf16)
{
    for (std::size_t i = 0; i < utf16.size(); ++i) {
        const char16_t u = utf16[i];
        if (u < 0x80) {
            *out++ = static_cast<char>(u);
        } else if (startsPair(utf16, i)) {
            out = putUtf8(out, 0x10000u + ((std::uint32_t{u} - 0xD800u) << 10) +
                                   (std::uint32_t{utf16[i + 1]} - 0xDC00u));
            ++i;
        } else {
            out = putUtf8(out, isSurrogate(u) ? std::uint32_t{0xFFFD} : std::uint32_t{u});
        }
    }
    return out;
}

// UTF-8 to UTF-16. Returns nothing for input that is not well-formed UTF-8:
// a stray or missing continuation byte, an overlong form, an encoded
// surrogate or a value beyond U+10FFFF.
std::optional<std::u16string> fromUtf8(std::string_view utf8);

// Whether `utf8` is well-formed UTF-8, as fromUtf8 judges it.
bool isUtf8(std::string_view utf8);

// Whether every byte is ASCII (below 0x80).
bool isAscii(std::string_view bytes);

// How many bytes at the start of `utf8` are well-formed whole characters:
// the offset of the first ill-formed one (or of a character cut off at the
// end), the size when there is none.
std::size_t wellFormedUtf8Length(std::string_view utf8);

// Decodes the start of `utf8` into `out`, which has room for `capacity`
// units (at least 8): whole characters, until the input ends, fewer than
// eight units of room are left, or the next character is ill-formed (as
// fromUtf8 judges it; illFormed is then set). Returns the number of units
// written and removes the bytes read from the front of `utf8`, which then
// starts at the ill-formed character, if any. For converting a long text a
// piece at a time.
struct Utf8Part {
    std::size_t units;
    bool illFormed;
};
Utf8Part decodeUtf8Part(std::string_view& utf8, char16_t* out, std::size_t capacity);

// The length of the longest start of `utf8` that does not end inside a
// character: a lead byte at the end, with fewer continuation bytes after it
// than it announces, is left out (at most three bytes). For text that
// arrives in pieces, so that a character split between two is joined.
std::size_t completeUtf8Length(std::string_view utf8);

// The code points of well-formed UTF-8 (isUtf8), one char32_t each.
std::u32string codePointsOf(std::string_view utf8);
// The same into `out`, which keeps its storage from call to call.
void codePointsOf(std::string_view utf8, std::u32string& out);
// Whether `bytes` are well-formed UTF-8 (isUtf8), and their code points
// into `out`, in one pass (where they are not, the code points of the
// well-formed start).
bool codePointsOfUtf8(std::string_view bytes, std::u32string& out);

// The code points of UTF-16; a lone surrogate stays as it is.
std::u32string codePointsOf(std::u16string_view utf16);

// UTF-16 to UTF-8. A lone surrogate becomes U+FFFD; never fails.
std::string toUtf8(std::u16string_view utf16);

// Appends the UTF-8 of `utf16` to `out`, as toUtf8 writes it.
void appendUtf8(std::u16string_view utf16, std::string& out);

// Appends the UTF-8 of code points (codePointsOf's, or any valid ones) to
// `out`.
void appendUtf8(std::u32string_view codePoints, std::string& out);

} // namespace durerur
