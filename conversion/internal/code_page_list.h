// The code pages the library knows: each Windows number with the name of the
// ICU converter that stands in for it where Windows' own conversions are not
// available. Not part of the library's interface.
#pragma once

#include <array>

namespace durerur::detail {

struct KnownCodePage {
    unsigned number;
    const char* icuName;
    // The name help texts give it beside the number, if any.
    const char* commonName = nullptr;
};

// In ascending order of number.
inline constexpr std::array<KnownCodePage, 17> knownCodePages{{
    {874, "windows-874-2000"},
    {932, "ibm-943_P15A-2003"}, // Windows-31J
    {936, "windows-936-2000"},
    {949, "windows-949-2000"},
    {950, "windows-950-2000"},
    {1250, "ibm-5346_P100-1998"},
    {1251, "ibm-5347_P100-1998"},
    {1252, "ibm-5348_P100-1997"},
    {1253, "ibm-5349_P100-1998"},
    {1254, "ibm-5350_P100-1998"},
    {1255, "ibm-9447_P100-2002"},
    {1256, "ibm-9448_X100-2005"},
    {1257, "ibm-9449_P100-2002"},
    {1258, "ibm-5354_P100-1998"},
    {28591, "ISO-8859-1", "ISO-8859-1"}, // Latin-1, many programs' default reader
    {54936, "gb18030", "GB18030"},
    {65001, "UTF-8", "UTF-8"},
}};

// The code page that stands in where no other is known: for an unknown
// locale, and for a system code page that cannot be opened.
inline constexpr unsigned fallbackCodePage = 1252;

// The entry of `number`, or nullptr for a code page the library does not know.
constexpr const KnownCodePage* findKnownCodePage(unsigned number)
{
    for (const KnownCodePage& page : knownCodePages)
        if (page.number == number)
            return &page;
    return nullptr;
}

} // namespace durerur::detail
