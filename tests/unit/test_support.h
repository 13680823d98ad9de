// Shared helpers for the library tests.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "conversion/code_page.h"
#include "conversion/layout.h"
#include "conversion/notation.h"

namespace durerur::test {

// Names a parameterised test after its row's `name`.
template <typename Case>
std::string caseName(const testing::TestParamInfo<Case>& info)
{
    return info.param.name;
}

// A layout written as durerur-cli's letters for it: "c" the bracketed
// character (or code), "l" one line per entry, "d" decimal; "" for none.
constexpr CodesLayout codes(std::string_view letters)
{
    return {.showCharacter = letters.find('c') != std::string_view::npos,
            .perLine = letters.find('l') != std::string_view::npos,
            .decimal = letters.find('d') != std::string_view::npos};
}
constexpr CharsLayout chars(std::string_view letters)
{
    return {.showCode = letters.find('c') != std::string_view::npos,
            .perLine = letters.find('l') != std::string_view::npos,
            .decimal = letters.find('d') != std::string_view::npos};
}

// The eight layouts of text to codes, and the eight of codes to text.
inline constexpr CodesLayout everyCodesLayout[] = {codes(""),   codes("d"),   codes("l"),  codes("ld"),
                                                   codes("c"),  codes("cd"),  codes("cl"), codes("cld")};
inline constexpr CharsLayout everyCharsLayout[] = {chars(""),   chars("d"),   chars("l"),  chars("ld"),
                                                   chars("c"),  chars("cd"),  chars("cl"), chars("cld")};

// A layout in a failure message: "-cld", or "no options".
inline std::string layoutName(bool bracketed, bool perLine, bool decimal)
{
    std::string name = "-";
    if (bracketed)
        name += 'c';
    if (perLine)
        name += 'l';
    if (decimal)
        name += 'd';
    return name == "-" ? "no options" : name;
}
inline std::string layoutName(CodesLayout l) { return layoutName(l.showCharacter, l.perLine, l.decimal); }
inline std::string layoutName(CharsLayout l) { return layoutName(l.showCode, l.perLine, l.decimal); }

// A code page opened once per test program. Tests always name their code
// page, so they never depend on the machine's locale.
inline const CodePage& page(unsigned number)
{
    static std::map<unsigned, CodePage> pages;
    auto it = pages.find(number);
    if (it == pages.end())
        it = pages.emplace(number, CodePage::open(number)).first;
    return it->second;
}

// The same text placed at the start of a longer buffer, followed by `tail`:
// a view of it that reads past its end picks up the tail and changes the
// result.
struct CutView {
    CutView(std::u16string_view text, std::u16string_view tail)
        : buffer(std::u16string(text) + std::u16string(tail)), view(buffer.data(), text.size())
    {
    }
    CutView(const CutView&) = delete;
    CutView& operator=(const CutView&) = delete;
    std::u16string buffer;
    std::u16string_view view;
};

// The quoted text of the EConvertError that `call` raises, or a note that it
// raised none.
template <typename Call>
std::u16string convertErrorMessage(Call call)
{
    try {
        call();
    } catch (const EConvertError& e) {
        return e.message();
    }
    return u"<no EConvertError>";
}

inline std::u16string messageFor(std::u16string_view text)
{
    return u"''" + std::u16string(text) + u"'' is not a valid integer value";
}

// Bytes written as hex pairs, for readable failures: "D6 D0".
inline std::string hexBytes(std::string_view bytes)
{
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string out;
    for (char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        if (!out.empty())
            out += ' ';
        out += digits[b >> 4];
        out += digits[b & 0xF];
    }
    return out;
}

} // namespace durerur::test
