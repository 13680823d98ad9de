// Character names and widths on Windows: from the system's ICU (icu.dll,
// Windows 10 1903 and later) when it is there, loaded from System32 only;
// otherwise from the system's character types.
#include <windows.h>

#include <cstdint>

#include "info/unicode_data.h"

namespace durerur {
namespace {

// The parts of ICU's C interface used here, as uchar.h declares them; the
// values are fixed by ICU's stable C API.
using UErrorCode = int;
constexpr int uExtendedCharName = 2;    // U_EXTENDED_CHAR_NAME
constexpr int uEastAsianWidth = 0x1004; // UCHAR_EAST_ASIAN_WIDTH
constexpr int uEaFullwidth = 3;         // U_EA_FULLWIDTH
constexpr int uEaWide = 5;              // U_EA_WIDE
// u_charType's general categories that show no glyph of their own.
constexpr int uUnassigned = 0, uNonSpacingMark = 6, uEnclosingMark = 7, uCombiningSpacingMark = 8,
              uSpaceSeparator = 12, uLineSeparator = 13, uParagraphSeparator = 14, uControlChar = 15,
              uFormatChar = 16, uSurrogate = 18;

using CharNameFunction = std::int32_t (*)(std::int32_t, int, char*, std::int32_t, UErrorCode*);
using IntPropertyFunction = std::int32_t (*)(std::int32_t, int);
using CharTypeFunction = std::int8_t (*)(std::int32_t);

struct SystemIcu {
    CharNameFunction charName = nullptr;
    IntPropertyFunction intProperty = nullptr;
    CharTypeFunction charType = nullptr;
    bool complete() const { return charName && intProperty && charType; }
};

template <typename Function>
Function find(HMODULE module, const char* name)
{
    // GetProcAddress returns a generic function pointer; its real type is the
    // one ICU declares.
    return reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

// Loaded once and kept for the run. Without all three functions none is
// used, so that names, glyphs and widths come from one source.
const SystemIcu& systemIcu()
{
    static const SystemIcu icu = [] {
        SystemIcu found;
        HMODULE module = LoadLibraryExW(L"icu.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
        if (!module)
            return found;
        found.charName = find<CharNameFunction>(module, "u_charName");
        found.intProperty = find<IntPropertyFunction>(module, "u_getIntPropertyValue");
        found.charType = find<CharTypeFunction>(module, "u_charType");
        if (!found.complete()) {
            FreeLibrary(module);
            return SystemIcu{};
        }
        return found;
    }();
    return icu;
}

// GetStringTypeW's answer for the character, whose UTF-16 is one or two
// units; for a surrogate pair the answer for its first unit.
WORD characterType(char32_t c, DWORD infoType)
{
    wchar_t units[2];
    int count = 1;
    if (c >= 0x10000) {
        units[0] = static_cast<wchar_t>(0xD800 + ((c - 0x10000) >> 10));
        units[1] = static_cast<wchar_t>(0xDC00 + (c & 0x3FF));
        count = 2;
    } else {
        units[0] = static_cast<wchar_t>(c);
    }
    WORD types[2] = {0, 0};
    if (!GetStringTypeW(infoType, units, count, types))
        return 0;
    return types[0];
}

} // namespace

std::string characterName(char32_t c)
{
    const SystemIcu& icu = systemIcu();
    if (!icu.complete())
        return {};
    char buffer[128];
    UErrorCode status = 0;
    const std::int32_t length = icu.charName(static_cast<std::int32_t>(c), uExtendedCharName, buffer,
                                             sizeof buffer, &status);
    // ICU's failure codes are the positive ones.
    if (status > 0 || length <= 0 || length >= static_cast<std::int32_t>(sizeof buffer))
        return {};
    return std::string(buffer, static_cast<std::size_t>(length));
}

bool showsAsGlyph(char32_t c)
{
    const SystemIcu& icu = systemIcu();
    if (icu.complete()) {
        switch (icu.charType(static_cast<std::int32_t>(c))) {
        case uUnassigned:
        case uControlChar:
        case uFormatChar:
        case uSpaceSeparator:
        case uLineSeparator:
        case uParagraphSeparator:
        case uNonSpacingMark:
        case uEnclosingMark:
        case uCombiningSpacingMark:
        case uSurrogate:
            return false;
        default:
            return true;
        }
    }
    if (c >= 0xD800 && c <= 0xDFFF)
        return false;
    if (c >= 0x10000)
        return true; // the system's types say nothing more of a surrogate pair
    const WORD ctype1 = characterType(c, CT_CTYPE1);
    const WORD ctype3 = characterType(c, CT_CTYPE3);
    if (!(ctype1 & C1_DEFINED) || (ctype1 & (C1_CNTRL | C1_SPACE | C1_BLANK)))
        return false;
    // A combining mark; precomposed letters carry the non-spacing flag too,
    // but as letters.
    return !((ctype3 & C3_NONSPACING) && !(ctype3 & C3_ALPHA));
}

unsigned displayWidth(char32_t c)
{
    const SystemIcu& icu = systemIcu();
    if (icu.complete()) {
        const std::int32_t width = icu.intProperty(static_cast<std::int32_t>(c), uEastAsianWidth);
        return width == uEaWide || width == uEaFullwidth ? 2 : 1;
    }
    // The supplementary ideographic planes are wide throughout.
    if (c >= 0x20000 && c <= 0x3FFFD)
        return 2;
    if (c >= 0x10000)
        return 1;
    const WORD ctype3 = characterType(c, CT_CTYPE3);
    if (ctype3 & C3_HALFWIDTH)
        return 1;
    return (ctype3 & (C3_FULLWIDTH | C3_IDEOGRAPH | C3_HIRAGANA | C3_KATAKANA)) ? 2 : 1;
}

UnicodeDataSource unicodeDataSource()
{
    return systemIcu().complete() ? UnicodeDataSource::systemIcu : UnicodeDataSource::systemTypes;
}

} // namespace durerur
