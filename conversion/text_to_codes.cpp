#include "text_to_codes.h"

#include <array>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>

#include "internal/digits.h"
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

char16_t* putUnit(char16_t* p, char16_t u)
{
    *p++ = u;
    return p;
}

// One unit as UTF-8; a lone surrogate as U+FFFD.
char* putUnit(char* p, char16_t u) { return putUtf8(p, std::u16string_view(&u, 1)); }

char16_t* putText(char16_t* p, std::u16string_view text)
{
    for (char16_t u : text)
        *p++ = u;
    return p;
}

char* putText(char* p, std::u16string_view text) { return putUtf8(p, text); }

// The room an entry may need, in units of either output.
std::size_t entryRoom(std::u16string_view shownText)
{
    return entryFrame + 3 + 3 * shownText.size();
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
        p = detail::putDecimal(p, c.value);
    } else {
        *p++ = '0';
        *p++ = 'x';
        p = detail::putHex(p, c.value, c.size);
        if constexpr (decimal) { // showCharacter and perLine: both forms
            *p++ = '(';
            p = detail::putDecimal(p, c.value);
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
    if (isHighSurrogate(u) && i + 1 < size && isLowSurrogate(text[i + 1])) [[unlikely]] {
        i += 2;
        return codePage.code(u, text[i - 1]);
    }
    ++i;
    return codePage.code(u);
}

// Calls f(showCharacter, perLine, decimal) with each field of `layout` as a
// compile-time constant, so each layout gets its own loop.
template <typename F>
void withLayout(CodesLayout layout, F f)
{
    auto choose = [](bool flag, auto next) {
        if (flag)
            next(std::true_type{});
        else
            next(std::false_type{});
    };
    choose(layout.showCharacter, [&](auto s) {
        choose(layout.perLine, [&](auto p) { choose(layout.decimal, [&](auto d) { f(s, p, d); }); });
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
    explicit Chunks(std::function<void(std::string_view)> sink)
        : sink_(std::move(sink)), buffer_(new char[chunkSize])
    {
    }
    char* begin() const { return buffer_.get(); }
    char* end() const { return buffer_.get() + chunkSize; }
    void flush(char* p)
    {
        if (p != begin())
            sink_(std::string_view(begin(), static_cast<std::size_t>(p - begin())));
    }

private:
    std::function<void(std::string_view)> sink_;
    std::unique_ptr<char[]> buffer_;
};

} // namespace

// Writes the entries of one layout into chunks, a block of text at a time.
class CodeWriter::Writer {
public:
    virtual ~Writer() = default;
    // The entries of the characters of `text`, which holds whole characters
    // (a pair is never split between two blocks).
    virtual void entries(std::u16string_view text) = 0;
    // Hands on the entries held, ending the one line of a one-line layout
    // when `endLine` is set.
    virtual void flush(bool endLine) = 0;
};

namespace {

template <bool showCharacter, bool perLine, bool decimal>
class LayoutWriter final : public CodeWriter::Writer {
public:
    LayoutWriter(const CodePage& codePage, std::function<void(std::string_view)> sink)
        : codePage_(codePage), chunks_(std::move(sink)), p_(chunks_.begin())
    {
    }

    void entries(std::u16string_view text) override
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
                    // The reading of at most four bytes: a few units, so the
                    // entry is far smaller than a chunk.
                    shownText_ = codePage_.decode(c.bytes());
                    shown = shownText_;
                }
            }
            if (p > limit || !shown.empty()) [[unlikely]] {
                if (static_cast<std::size_t>(chunks_.end() - p) < entryRoom(shown)) {
                    chunks_.flush(p);
                    p = chunks_.begin();
                }
            }
            p = putEntry<showCharacter, perLine, decimal>(p, c, shown);
            if constexpr (perLine)
                *p++ = '\n';
        }
        p_ = p;
    }

    void flush(bool endLine) override
    {
        if constexpr (!perLine) {
            if (endLine) {
                if (p_ == chunks_.end()) {
                    chunks_.flush(p_);
                    p_ = chunks_.begin();
                }
                *p_++ = '\n';
            }
        }
        chunks_.flush(p_);
        p_ = chunks_.begin();
    }

private:
    const CodePage& codePage_;
    Chunks chunks_;
    char* p_;
    std::u16string shownText_;
};

} // namespace

Lines TextToCodes(std::u16string_view text, CodesLayout layout, const CodePage& codePage)
{
    Lines lines;
    std::u16string oneLine;
    if (layout.perLine)
        lines.reserve(text.size());
    else
        oneLine.reserve(text.size() * 8);
    withLayout(layout, [&](auto s, auto p, auto d) {
        linesOf<decltype(s)::value, decltype(p)::value, decltype(d)::value>(text, codePage, lines,
                                                                            oneLine);
    });
    if (!layout.perLine)
        lines.push_back(std::move(oneLine));
    return lines;
}

CodeWriter::CodeWriter(CodesLayout layout, const CodePage& codePage,
                       std::function<void(std::string_view)> sink)
{
    withLayout(layout, [&](auto s, auto p, auto d) {
        writer_ = std::make_unique<LayoutWriter<decltype(s)::value, decltype(p)::value, decltype(d)::value>>(
            codePage, std::move(sink));
    });
}

CodeWriter::~CodeWriter() = default;

void CodeWriter::write(std::u16string_view text) { writer_->entries(text); }

void CodeWriter::finish() { writer_->flush(true); }

void writeCodes(std::u16string_view text, CodesLayout layout, const CodePage& codePage,
                const std::function<void(std::string_view)>& sink)
{
    CodeWriter writer(layout, codePage, sink);
    writer.write(text);
    writer.finish();
}

void writeCodes(std::string_view utf8Text, CodesLayout layout, const CodePage& codePage,
                const std::function<void(std::string_view)>& sink)
{
    if (!isUtf8(utf8Text))
        throw std::invalid_argument("the text is not well-formed UTF-8");
    CodeWriter writer(layout, codePage, sink);
    // Decoded a block at a time: no copy of the whole text in UTF-16.
    std::unique_ptr<char16_t[]> block(new char16_t[blockUnits]);
    std::string_view rest = utf8Text;
    while (!rest.empty()) {
        const std::size_t units = decodeUtf8Part(rest, block.get(), blockUnits).units;
        writer.write(std::u16string_view(block.get(), units));
    }
    writer.finish();
}

} // namespace durerur
