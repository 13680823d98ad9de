// Where Windows' conversions and ICU's give different answers, each row
// states both, and the test checks the one of the system it runs on. Wine
// answers as Windows does here. The rows that agree are kept beside them so
// that a change on either side shows up.
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "conversion/code_page.h"
#include "platform.h"
#include "test_support.h"

namespace durerur {
namespace {

using test::caseName;
using test::Platform;

bool usesWindowsTables() { return test::platform() != Platform::Icu; }

// ------------------------------------------------------ one character's bytes

struct EncodeCase {
    const char* name;
    unsigned codePage;
    std::u16string_view character;
    std::string_view icu;
    std::string_view windows;
};

const EncodeCase encodeCases[] = {
    // Windows' best-fit tables substitute a look-alike; ICU's tables for the
    // single-byte pages have no such fallbacks, so "?".
    {"Cp1252AMacron", 1252, u"\u0100", "?", "A"},
    {"Cp1252DStroke", 1252, u"\u0110", "?", "\xD0"},
    {"Cp1252Minus", 1252, u"\u2212", "?", "-"},
    {"Cp1252Prime", 1252, u"\u2032", "?", "'"},
    {"Cp1252Infinity", 1252, u"\u221E", "?", "8"},
    {"Cp1252IdeographicSpace", 1252, u"\u3000", "?", " "},
    {"Cp1252DentalClick", 1252, u"\u01C0", "?", "|"},
    // IBM's fallbacks in ICU's 936 table send the half-width arrows to
    // control bytes; Windows has no mapping for them.
    {"Cp936HalfwidthLeftArrow", 936, u"\uFFE9", "\x1B", "?"},
    {"Cp936HalfwidthWhiteCircle", 936, u"\uFFEE", "\x09", "?"},
    // Both sides agree on these one-way fallbacks and on the default.
    {"Cp936AMacronFallsBackToSmall", 936, u"\u0100", "\xA8\xA1", "\xA8\xA1"},
    {"Cp874SmileyToControlByte", 874, u"\u263A", "\x01", "\x01"},
    {"Cp936Snowman", 936, u"\u2603", "?", "?"},
    {"Cp1252Euro", 1252, u"\u20AC", "\x80", "\x80"},
};

class PlatformEncodeTest : public testing::TestWithParam<EncodeCase> {};

TEST_P(PlatformEncodeTest, GivesThisPlatformsBytes)
{
    const EncodeCase& c = GetParam();
    const std::string_view expected = usesWindowsTables() ? c.windows : c.icu;
    EXPECT_EQ(test::page(c.codePage).encode(c.character), expected);
}

INSTANTIATE_TEST_SUITE_P(Rows, PlatformEncodeTest, testing::ValuesIn(encodeCases),
                         caseName<EncodeCase>);

// ---------------------------------------------------------- one byte's reading

struct DecodeByteCase {
    const char* name;
    unsigned codePage;
    unsigned char byte;
    char16_t icu;
    char16_t windows;
};

const DecodeByteCase decodeByteCases[] = {
    // Bytes left unassigned read as private-use placeholders in both tables;
    // the layer treats them as no character on both.
    {"Cp936FF", 936, 0xFF, u'\uFFFD', u'\uFFFD'},
    {"Cp874DB", 874, 0xDB, u'\uFFFD', u'\uFFFD'},
    {"Cp950FF", 950, 0xFF, u'\uFFFD', u'\uFFFD'},
    {"Cp936LeadByte", 936, 0xA1, u'\uFFFD', u'\uFFFD'},
    {"Cp936Euro", 936, 0x80, u'\u20AC', u'\u20AC'},
    {"Cp1252Unassigned81", 1252, 0x81, u'\u0081', u'\u0081'},
    // The tables themselves differ: Windows passes 0x80 through in 932,
    // assigns 0xCA in 1255 (a newer Hebrew point) and leaves 0xAA in 1253
    // unassigned.
    {"Cp932Byte80", 932, 0x80, u'\uFFFD', u'\u0080'},
    {"Cp1255HolamHaser", 1255, 0xCA, u'\uFFFD', u'\u05BA'},
    {"Cp1253ByteAA", 1253, 0xAA, u'\u00AA', u'\uFFFD'},
};

class PlatformDecodeByteTest : public testing::TestWithParam<DecodeByteCase> {};

TEST_P(PlatformDecodeByteTest, GivesThisPlatformsCharacter)
{
    const DecodeByteCase& c = GetParam();
    const char16_t expected = usesWindowsTables() ? c.windows : c.icu;
    EXPECT_EQ(static_cast<unsigned>(test::page(c.codePage).decodeByte(c.byte)),
              static_cast<unsigned>(expected));
}

INSTANTIATE_TEST_SUITE_P(Rows, PlatformDecodeByteTest, testing::ValuesIn(decodeByteCases),
                         caseName<DecodeByteCase>);

// ------------------------------------------------------------------ opening

TEST(PlatformCodePages, Gb18030OpensWhereTheSystemHasItsTables)
{
    // Windows and ICU have GB18030; Wine has no tables for it.
    EXPECT_EQ(isSupportedCodePage(54936), test::platform() != Platform::Wine);
}

} // namespace
} // namespace durerur
