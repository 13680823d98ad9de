#include "text_to_codes.h"

#include <array>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>

#include "text_parts.h"
#include "utf8.h"

namespace durerur {
namespace {

using Code = CodePage::Code;

constexpr std::size_t chunkSize = 64 * 1024;
constexpr std::size_t blockUnits = 16 * 1024;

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
std::size_t entryRoom(std::u16string_view shownText)
{
    return entryFrame + 3 + 3 * shownText.size();
}

// Up to three decimal digits of each value below 1000, and how many; and
// the three digits of each, zero-padded.
struct ThreeDigits {
    std::array<char, 3> digits;
    char count;
    std::array<char, 3> padded;
};

constexpr auto threeDigits = [] {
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

// One entry of a layout, written at `p`; returns its end. `shownText` is the
// bracketed character when it is not a single unit.
template <bool showCharacter, bool perLine, bool decimal, typename Char>
[[gnu::always_inline]] inline Char* putEntry(Char* p, Code c, std::u16string_view shownText)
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

// The code of the character at text[i], and the index after it.
[[gnu::always_inline]] inline Code nextCode(const char16_t* text, std::size_t size, std::size_t& i,
                                            const CodePage& codePage)
{
    const char16_t u = text[i];
    if (detail::isHighSurrogate(u) && i + 1 < size && detail::isLowSurrogate(text[i + 1]))
        [[unlikely]] {
        i += 2;
        return codePage.code(u, text[i - 1]);
    }
    ++i;
    return codePage.code(u);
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

template <bool showCharacter, bool perLine, bool decimal>
void linesOf(std::u16string_view text, const CodePage& codePage, Lines& lines, std::u16string& oneLine)
{
    std::u16string shownText;
    std::u16string entry;
    for (std::size_t i = 0; i < text.size();) {
        const Code c = nextCode(text.data(), text.size(), i, codePage);
        if constexpr (showCharacter) {
            if (!c.shownIsUnit) [[unlikely]]
                shownText = codePage.decode(c.bytes());
        }
        entry.resize(entryRoom(shownText));
        char16_t* const end = putEntry<showCharacter, perLine, decimal>(entry.data(), c, shownText);
        const std::u16string_view written(entry.data(), static_cast<std::size_t>(end - entry.data()));
        if constexpr (perLine)
            lines.emplace_back(written);
        else
            oneLine += written;
    }
}

// Fills a buffer of chunkSize bytes and hands it on whenever the next entry
// might not fit.
class Chunks {
public:
    explicit Chunks(const std::function<void(std::string_view)>& sink)
        : sink_(sink), buffer_(new char[chunkSize])
    {
    }
    char* begin() const { return buffer_.get(); }
    char* end() const { return buffer_.get() + chunkSize; }
    void flush(char* p)
    {
        if (p != begin())
            sink_(std::string_view(begin(), static_cast<std::size_t>(p - begin())));
    }
    const std::function<void(std::string_view)>& sink() const { return sink_; }

private:
    const std::function<void(std::string_view)>& sink_;
    std::unique_ptr<char[]> buffer_;
};

// Writes the entries of one layout into chunks, a block of text at a time.
template <bool showCharacter, bool perLine, bool decimal>
class LayoutWriter {
public:
    explicit LayoutWriter(const CodePage& codePage, Chunks& chunks)
        : codePage_(codePage), chunks_(chunks), p_(chunks.begin())
    {
    }

    // The entries of the characters of `text`, which holds whole characters
    // (a pair is never split between two blocks).
    void entries(std::u16string_view text)
    {
        char* p = p_;
        // Below this an entry of one shown unit always fits.
        char* const limit = chunks_.end() - (entryFrame + 3);
        const char16_t* const s = text.data();
        const std::size_t n = text.size();
        for (std::size_t i = 0; i < n;) {
            const Code c = nextCode(s, n, i, codePage_);
            std::u16string_view shown;
            if constexpr (showCharacter) {
                if (!c.shownIsUnit) [[unlikely]] {
                    shownText_ = codePage_.decode(c.bytes());
                    shown = shownText_;
                }
            }
            if (p > limit || !shown.empty()) [[unlikely]] {
                const std::size_t room = entryRoom(shown);
                if (static_cast<std::size_t>(chunks_.end() - p) < room) {
                    chunks_.flush(p);
                    p = chunks_.begin();
                }
                if (room > chunkSize) { // a bracketed text longer than any code page gives
                    std::string entry(room, '\0');
                    char* const end = putEntry<showCharacter, perLine, decimal>(entry.data(), c, shown);
                    entry.resize(static_cast<std::size_t>(end - entry.data()));
                    if constexpr (perLine)
                        entry += '\n';
                    for (std::size_t at = 0; at < entry.size(); at += chunkSize)
                        chunks_.sink()(std::string_view(entry).substr(at, chunkSize));
                    continue;
                }
            }
            p = putEntry<showCharacter, perLine, decimal>(p, c, shown);
            if constexpr (perLine)
                *p++ = '\n';
        }
        p_ = p;
    }

    // Ends the one line of a one-line layout and hands on what is left.
    void finish()
    {
        if constexpr (!perLine) {
            if (p_ == chunks_.end()) {
                chunks_.flush(p_);
                p_ = chunks_.begin();
            }
            *p_++ = '\n';
        }
        chunks_.flush(p_);
        p_ = chunks_.begin();
    }

private:
    const CodePage& codePage_;
    Chunks& chunks_;
    char* p_;
    std::u16string shownText_;
};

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
    withLayout(showCharacter, perLine, decimal, [&](auto s, auto p, auto d) {
        linesOf<decltype(s)::value, decltype(p)::value, decltype(d)::value>(text, codePage, lines,
                                                                            oneLine);
    });
    if (!perLine)
        lines.push_back(std::move(oneLine));
    return lines;
}

void writeCodes(std::u16string_view text, bool showCharacter, bool perLine, bool decimal,
                const CodePage& codePage, const std::function<void(std::string_view)>& sink)
{
    Chunks chunks(sink);
    withLayout(showCharacter, perLine, decimal, [&](auto s, auto p, auto d) {
        LayoutWriter<decltype(s)::value, decltype(p)::value, decltype(d)::value> writer(codePage,
                                                                                      chunks);
        writer.entries(text);
        writer.finish();
    });
}

void writeCodes(std::string_view utf8Text, bool showCharacter, bool perLine, bool decimal,
                const CodePage& codePage, const std::function<void(std::string_view)>& sink)
{
    if (!isUtf8(utf8Text))
        throw std::invalid_argument("the text is not well-formed UTF-8");
    Chunks chunks(sink);
    withLayout(showCharacter, perLine, decimal, [&](auto s, auto p, auto d) {
        LayoutWriter<decltype(s)::value, decltype(p)::value, decltype(d)::value> writer(codePage,
                                                                                      chunks);
        // Decoded a block at a time: no copy of the whole text in UTF-16.
        std::unique_ptr<char16_t[]> block(new char16_t[blockUnits]);
        std::string_view rest = utf8Text;
        while (!rest.empty()) {
            const std::size_t units = decodeUtf8Part(rest, block.get(), blockUnits).value();
            writer.entries(std::u16string_view(block.get(), units));
        }
        writer.finish();
    });
}

} // namespace durerur
