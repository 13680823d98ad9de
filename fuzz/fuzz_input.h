// How the fuzz targets read their input bytes.
//
// The first byte chooses: bits 0 to 2 the layout of a conversion (the
// bracketed character or code, one line per entry, decimal codes),
// bit 3 how the rest is read (clear: one unit per byte, so ASCII seeds stay
// readable; set: UTF-16 little-endian, reaching surrogates and wide
// characters), bits 4 to 7 the code page. With the bytes '0' to '7' the rest
// is ASCII text in code page 1252, with '@' and 'A' to 'G' in code page 936.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "conversion/code_page.h"
#include "conversion/layout.h"

namespace durerur::fuzz {

struct Input {
    // The same three bits, for either direction.
    CodesLayout codesLayout;
    CharsLayout charsLayout;
    unsigned codePage = 1252;
    std::u16string text;
};

inline constexpr std::array<unsigned, 16> codePages{874,  932,  949,  1252, 936,  950,
                                                    1250, 1251, 1253, 1254, 1255, 1256,
                                                    1257, 1258, 54936, 65001};

inline Input readInput(const std::uint8_t* data, std::size_t size)
{
    Input in;
    if (size == 0)
        return in;
    const std::uint8_t flags = data[0];
    const bool bracketed = (flags & 1) != 0;
    const bool perLine = (flags & 2) != 0;
    const bool decimal = (flags & 4) != 0;
    in.codesLayout = {.showCharacter = bracketed, .perLine = perLine, .decimal = decimal};
    in.charsLayout = {.showCode = bracketed, .perLine = perLine, .decimal = decimal};
    in.codePage = codePages[flags >> 4];
    ++data;
    --size;
    if (flags & 8) {
        for (std::size_t i = 0; i + 1 < size; i += 2)
            in.text += static_cast<char16_t>(data[i] | (data[i + 1] << 8));
    } else {
        for (std::size_t i = 0; i < size; ++i)
            in.text += static_cast<char16_t>(data[i]);
    }
    return in;
}

// Stops the run with a message when a property does not hold; libFuzzer
// reports it as a crash and keeps the input.
[[noreturn]] inline void fail(const char* what)
{
    std::fprintf(stderr, "property does not hold: %s\n", what);
    std::abort();
}

inline void check(bool holds, const char* what)
{
    if (!holds)
        fail(what);
}

// The code page of that number, opened once for the run; nullptr where this
// system lacks its tables (Wine has none for GB18030), and the input is
// then skipped.
inline const CodePage* codePage(unsigned number)
{
    static std::optional<CodePage> pages[codePages.size()];
    static bool tried[codePages.size()] = {};
    for (std::size_t i = 0; i < codePages.size(); ++i) {
        if (codePages[i] != number)
            continue;
        if (!tried[i]) {
            tried[i] = true;
            if (isSupportedCodePage(number))
                pages[i].emplace(CodePage::open(number));
        }
        return pages[i] ? &*pages[i] : nullptr;
    }
    fail("unknown code page");
}

} // namespace durerur::fuzz
