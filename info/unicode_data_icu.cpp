// Character names and widths from ICU.
#include <unicode/uchar.h>

#include "info/unicode_data.h"

namespace durerur {

std::string characterName(char32_t c)
{
    char buffer[128];
    // ICU does nothing when the status passed in already holds a failure, so it has to start at
    // zero.
    UErrorCode status = U_ZERO_ERROR;
    const int32_t length =
        u_charName(static_cast<UChar32>(c), U_EXTENDED_CHAR_NAME, buffer, sizeof buffer, &status);
    // A name of exactly 128 bytes raises only a warning, not a failure, so the length test turns
    // it away; 127 is the longest returned.
    if (U_FAILURE(status) || length <= 0 || length >= static_cast<int32_t>(sizeof buffer))
        return {};
    return std::string(buffer, static_cast<std::size_t>(length));
}

bool showsAsGlyph(char32_t c)
{
    switch (u_charType(static_cast<UChar32>(c))) {
    case U_UNASSIGNED: // also the noncharacters
    case U_CONTROL_CHAR:
    case U_FORMAT_CHAR:
    case U_SPACE_SEPARATOR:
    case U_LINE_SEPARATOR:
    case U_PARAGRAPH_SEPARATOR:
    case U_NON_SPACING_MARK:
    case U_ENCLOSING_MARK:
    case U_COMBINING_SPACING_MARK:
    case U_SURROGATE:
        return false;
    // Private-use characters end up here and count as glyphs.
    default:
        return true;
    }
}

unsigned displayWidth(char32_t c)
{
    const int32_t width = u_getIntPropertyValue(static_cast<UChar32>(c), UCHAR_EAST_ASIAN_WIDTH);
    // U+FF21 is Fullwidth and gives 2; U+FF71 is Halfwidth and gives 1.
    return width == U_EA_WIDE || width == U_EA_FULLWIDTH ? 2 : 1;
}

UnicodeDataSource unicodeDataSource() { return UnicodeDataSource::icu; }

} // namespace durerur
