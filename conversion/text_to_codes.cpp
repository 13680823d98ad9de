#include "text_to_codes.h"

#include "notation.h"

namespace durerur {
namespace {

bool isHighSurrogate(char16_t u) { return u >= 0xD800 && u <= 0xDBFF; }
bool isLowSurrogate(char16_t u) { return u >= 0xDC00 && u <= 0xDFFF; }

// The bracketed character of an entry: for a single byte the character of
// that code, for several the code page's reading of them (so 中 in 936 shows
// as itself).
std::u16string characterOfBytes(const std::string& bytes, CodePage& codePage)
{
    if (bytes.size() == 1)
        return std::u16string(1, characterOfCode(static_cast<unsigned char>(bytes[0]), codePage));
    return codePage.decode(bytes);
}

std::u16string piece(const std::string& bytes, bool showCharacter, bool perLine, bool decimal,
                     CodePage& codePage)
{
    std::u16string out;
    if (!perLine)
        out += u"  ";
    if (showCharacter) {
        out += u'[';
        out += characterOfBytes(bytes, codePage);
        out += u']';
    }
    if (decimal && !(showCharacter && perLine)) {
        out += decimalForm(bytes);
        return out;
    }
    out += u"0x";
    out += hexForm(bytes);
    if (decimal) { // showCharacter and perLine: both forms
        out += u'(';
        out += decimalForm(bytes);
        out += u')';
    }
    return out;
}

} // namespace

Lines TextToCodes(std::u16string_view text, bool showCharacter, bool perLine, bool decimal,
                  CodePage& codePage)
{
    Lines lines;
    std::u16string oneLine;
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t units =
            (i + 1 < text.size() && isHighSurrogate(text[i]) && isLowSurrogate(text[i + 1])) ? 2 : 1;
        const std::string bytes = codePage.encode(text.substr(i, units));
        i += units;
        std::u16string entry = piece(bytes, showCharacter, perLine, decimal, codePage);
        if (perLine)
            lines.push_back(std::move(entry));
        else
            oneLine += entry;
    }
    if (!perLine)
        lines.push_back(std::move(oneLine));
    return lines;
}

} // namespace durerur
