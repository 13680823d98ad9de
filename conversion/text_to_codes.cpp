#include "text_to_codes.h"

#include "notation.h"
#include "text_parts.h"

namespace durerur {
namespace {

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
    detail::ResultLines lines(perLine);
    detail::forEachCharacter(text, [&](std::u16string_view character) {
        lines.add(piece(codePage.encode(character), showCharacter, perLine, decimal, codePage));
    });
    return std::move(lines).take();
}

} // namespace durerur
