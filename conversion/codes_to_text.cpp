#include "codes_to_text.h"

#include <array>

#include "notation.h"
#include "text_parts.h"

namespace durerur {

Lines CodesToText(std::u16string_view text, bool showCode, bool perLine, bool decimal,
                  CodePage& codePage)
{
    // Every code is read before any line is built, so a bad code leaves no
    // partial result.
    std::array<unsigned char, maxCodes> codes{};
    int count = 0;
    std::u16string hexToken;
    std::u16string_view remaining = trimmed(text);
    while (count < maxCodes && !remaining.empty()) {
        const std::size_t space = remaining.find(u' ');
        const std::u16string_view token = remaining.substr(0, space);
        // The remainder keeps the trimmed end of the whole text, so only its
        // start needs trimming; nothing behind the 256th code is scanned.
        remaining = space == std::u16string_view::npos ? std::u16string_view{}
                                                       : trimmed(remaining.substr(space + 1));
        std::int32_t value;
        if (decimal) {
            value = valueOfToken(token);
        } else {
            hexToken.assign(u"0x");
            hexToken += token;
            value = valueOfToken(hexToken);
        }
        codes[static_cast<std::size_t>(count++)] = static_cast<unsigned char>(value & 0xFF);
    }

    detail::ResultLines lines(perLine);
    for (int i = 0; i < count; ++i) {
        const unsigned char code = codes[static_cast<std::size_t>(i)];
        std::u16string entry;
        if (showCode) {
            entry += decimal ? u"  [" : u"  [0x";
            entry += decimal ? decimalForm(code) : hexForm(code);
            entry += u']';
        }
        entry += characterOfCode(code, codePage);
        lines.add(std::move(entry));
    }
    return std::move(lines).take();
}

} // namespace durerur
