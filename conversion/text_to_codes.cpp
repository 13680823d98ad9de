#include "text_to_codes.h"

#include <array>
#include <cstdint>
#include <memory>
#include <type_traits>

#include "text_parts.h"

namespace durerur {
namespace {

using Code = CodePage::Code;

constexpr std::size_t chunkSize = 64 * 1024;

// The most units an entry takes besides its bracketed character: two
// spaces, brackets, "0x", eight hex digits, ten decimal digits in
// parentheses and a line break.
constexpr std::size_t entryFrame = 32;

constexpr auto hexPairs = [] {
    constexpr char digits[] = "0123456789ABCDEF";
    std::array<std::array<char, 2>, 256> pairs{};
    for (std::size_t b = 0; b < 256; ++b)
        pairs[b] = {digits[b >> 4], digits[b & 0xF]};
    return pairs;
}();

template <typename Char>
Char* putHex(Char* p, const Code& c)
{
    for (unsigned shift = 8 * c.size; shift != 0;) {
        shift -= 8;
        const auto& pair = hexPairs[(c.value >> shift) & 0xFF];
        *p++ = static_cast<Char>(pair[0]);
        *p++ = static_cast<Char>(pair[1]);
    }
    return p;
}

template <typename Char>
Char* putDecimal(Char* p, std::uint32_t value)
{
    char digits[10];
    int n = 0;
    do {
        digits[n++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value != 0);
    while (n != 0)
        *p++ = static_cast<Char>(digits[--n]);
    return p;
}

char16_t* putUnit(char16_t* p, char16_t u)
{
    *p++ = u;
    return p;
}

// One unit as UTF-8; a lone surrogate as U+FFFD.
char* putUnit(char* p, char16_t u)
{
    if (u < 0x80) {
        *p++ = static_cast<char>(u);
    } else if (u < 0x800) {
        *p++ = static_cast<char>(0xC0 | (u >> 6));
        *p++ = static_cast<char>(0x80 | (u & 0x3F));
    } else {
        if (detail::isHighSurrogate(u) || detail::isLowSurrogate(u))
            u = u'\uFFFD';
        *p++ = static_cast<char>(0xE0 | (u >> 12));
        *p++ = static_cast<char>(0x80 | ((u >> 6) & 0x3F));
        *p++ = static_cast<char>(0x80 | (u & 0x3F));
    }
    return p;
}

char16_t* putText(char16_t* p, std::u16string_view text)
{
    for (char16_t u : text)
        *p++ = u;
    return p;
}

char* putText(char* p, std::u16string_view text)
{
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t u = text[i];
        if (detail::isHighSurrogate(u) && i + 1 < text.size() && detail::isLowSurrogate(text[i + 1])) {
            const std::uint32_t cp = 0x10000u + ((static_cast<std::uint32_t>(u) - 0xD800u) << 10) +
                                     (static_cast<std::uint32_t>(text[++i]) - 0xDC00u);
            *p++ = static_cast<char>(0xF0 | (cp >> 18));
            *p++ = static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
            *p++ = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            *p++ = static_cast<char>(0x80 | (cp & 0x3F));
        } else {
            p = putUnit(p, u);
        }
    }
    return p;
}

// The room an entry may need, in units of either output.
std::size_t entryRoom(const Code& c, std::u16string_view shownText)
{
    return entryFrame + (c.shownIsUnit ? 3 : 3 * shownText.size());
}

// One entry of a layout, written at `p`; returns its end. `shownText` is the
// bracketed character when it is not a single unit.
template <bool showCharacter, bool perLine, bool decimal, typename Char>
Char* putEntry(Char* p, const Code& c, std::u16string_view shownText)
{
    if constexpr (!perLine) {
        *p++ = ' ';
        *p++ = ' ';
    }
    if constexpr (showCharacter) {
        *p++ = '[';
        p = c.shownIsUnit ? putUnit(p, c.shown) : putText(p, shownText);
        *p++ = ']';
    }
    if constexpr (decimal && !(showCharacter && perLine)) {
        p = putDecimal(p, c.value);
    } else {
        *p++ = '0';
        *p++ = 'x';
        p = putHex(p, c);
        if constexpr (decimal) { // showCharacter and perLine: both forms
            *p++ = '(';
            p = putDecimal(p, c.value);
            *p++ = ')';
        }
    }
    return p;
}

// Calls `visit(code, shownText)` for each character of `text` in order.
// shownText is filled only where the bracketed character is wanted and is
// not a single unit.
template <bool showCharacter, typename Visit>
void forEachCode(std::u16string_view text, const CodePage& codePage, Visit visit)
{
    const char16_t* const s = text.data();
    const std::size_t n = text.size();
    std::u16string shownText;
    for (std::size_t i = 0; i < n;) {
        const char16_t u = s[i];
        Code c;
        if (detail::isHighSurrogate(u) && i + 1 < n && detail::isLowSurrogate(s[i + 1])) [[unlikely]] {
            c = codePage.code(u, s[i + 1]);
            i += 2;
        } else {
            c = codePage.code(u);
            ++i;
        }
        if constexpr (showCharacter) {
            if (!c.shownIsUnit) [[unlikely]]
                shownText = codePage.decode(c.bytes());
        }
        visit(c, std::u16string_view(shownText));
    }
}

// Calls f(showCharacter, perLine, decimal) with each flag as a compile-time
// constant, so each layout gets its own loop.
template <typename F>
void withLayout(bool showCharacter, bool perLine, bool decimal, F f)
{
    auto choose = [](bool flag, auto next) {
        if (flag)
            next(std::true_type{});
        else
            next(std::false_type{});
    };
    choose(showCharacter, [&](auto s) {
        choose(perLine, [&](auto p) { choose(decimal, [&](auto d) { f(s, p, d); }); });
    });
}

} // namespace

Lines TextToCodes(std::u16string_view text, bool showCharacter, bool perLine, bool decimal,
                  const CodePage& codePage)
{
    Lines lines;
    std::u16string oneLine;
    if (perLine)
        lines.reserve(text.size());
    else
        oneLine.reserve(text.size() * 8);
    withLayout(showCharacter, perLine, decimal, [&](auto showC, auto perL, auto dec) {
        constexpr bool s = decltype(showC)::value;
        constexpr bool p = decltype(perL)::value;
        constexpr bool d = decltype(dec)::value;
        std::u16string entry;
        forEachCode<s>(text, codePage, [&](const Code& c, std::u16string_view shownText) {
            entry.resize(entryRoom(c, shownText));
            char16_t* const begin = entry.data();
            char16_t* const end = putEntry<s, p, d>(begin, c, shownText);
            const std::u16string_view written(begin, static_cast<std::size_t>(end - begin));
            if constexpr (p)
                lines.emplace_back(written);
            else
                oneLine += written;
        });
    });
    if (!perLine)
        lines.push_back(std::move(oneLine));
    return lines;
}

void writeCodes(std::u16string_view text, bool showCharacter, bool perLine, bool decimal,
                const CodePage& codePage, const std::function<void(std::string_view)>& sink)
{
    const std::unique_ptr<char[]> buffer(new char[chunkSize]);
    char* const begin = buffer.get();
    char* p = begin;
    auto flush = [&] {
        if (p != begin)
            sink(std::string_view(begin, static_cast<std::size_t>(p - begin)));
        p = begin;
    };
    withLayout(showCharacter, perLine, decimal, [&](auto showC, auto perL, auto dec) {
        constexpr bool s = decltype(showC)::value;
        constexpr bool l = decltype(perL)::value;
        constexpr bool d = decltype(dec)::value;
        forEachCode<s>(text, codePage, [&](const Code& c, std::u16string_view shownText) {
            const std::size_t room = entryRoom(c, shownText);
            if (static_cast<std::size_t>(begin + chunkSize - p) < room) [[unlikely]] {
                flush();
                if (room > chunkSize) { // a bracketed text longer than any code page gives
                    std::string entry(room, '\0');
                    char* const end = putEntry<s, l, d>(entry.data(), c, shownText);
                    entry.resize(static_cast<std::size_t>(end - entry.data()));
                    if constexpr (l)
                        entry += '\n';
                    for (std::size_t at = 0; at < entry.size(); at += chunkSize)
                        sink(std::string_view(entry).substr(at, chunkSize));
                    return;
                }
            }
            p = putEntry<s, l, d>(p, c, shownText);
            if constexpr (l)
                *p++ = '\n';
        });
    });
    if (!perLine) {
        if (p == begin + chunkSize)
            flush();
        *p++ = '\n';
    }
    flush();
}

} // namespace durerur
