// Text to codes: the eight layouts, characters of several bytes, characters a
// code page cannot represent, and texts of any length.
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "conversion/notation.h"
#include "conversion/text_to_codes.h"
#include "platform.h"
#include "test_support.h"

namespace durerur {
namespace {

using test::codes;
using test::CutView;
using test::page;

struct LayoutCase {
    const char* name;
    friend void PrintTo(const LayoutCase& c, std::ostream* os) { *os << c.name; }
    unsigned codePage;
    std::u16string_view text;
    CodesLayout layout;
    Lines lines;
};

std::string layoutCaseName(const testing::TestParamInfo<LayoutCase>& info)
{
    return info.param.name;
}

const LayoutCase layoutCases[] = {
    // The text AB in every layout.
    {"Plain", 1252, u"AB", codes(""), {u"  0x41  0x42"}},
    {"Decimal", 1252, u"AB", codes("d"), {u"  65  66"}},
    {"PerLine", 1252, u"AB", codes("l"), {u"0x41", u"0x42"}},
    {"PerLineDecimal", 1252, u"AB", codes("ld"), {u"65", u"66"}},
    {"Char", 1252, u"AB", codes("c"), {u"  [A]0x41  [B]0x42"}},
    {"CharDecimal", 1252, u"AB", codes("cd"), {u"  [A]65  [B]66"}},
    {"CharPerLine", 1252, u"AB", codes("cl"), {u"[A]0x41", u"[B]0x42"}},
    // With all three the line shows both forms, although decimal is asked for.
    {"CharPerLineDecimal", 1252, u"AB", codes("cld"), {u"[A]0x41(65)", u"[B]0x42(66)"}},

    // Spaces at either end are converted like any other character.
    {"SpacesAtEndsPlain", 1252, u" A ", codes(""), {u"  0x20  0x41  0x20"}},
    {"UpperCaseHexNoLeadingZerosCharPerLineDecimal", 1252, u" J~ ", codes("cld"),
     {u"[ ]0x20(32)", u"[J]0x4A(74)", u"[~]0x7E(126)", u"[ ]0x20(32)"}},
    // Brackets in the text are not escaped.
    {"OpenBracketCharPerLine", 1252, u"[", codes("cl"), {u"[[]0x5B"}},
    {"CloseBracketCharDecimal", 1252, u"]", codes("cd"), {u"  []]93"}},
    // Control characters stand unchanged between the brackets.
    {"NulCharPerLine", 1252, std::u16string_view(u"\0", 1), codes("cl"),
     {std::u16string(u"[\0]0x00", 7)}},
    {"TabAndLineFeedCharDecimal", 1252, u"\t\n", codes("cd"), {u"  [\t]9  [\n]10"}},
    {"DeleteCharPerLineDecimal", 1252, u"\x7F", codes("cld"), {u"[\x7F]0x7F(127)"}},

    // An empty text gives one empty line, or no line at all.
    {"EmptyPlain", 1252, u"", codes(""), {u""}},
    {"EmptyCharDecimal", 1252, u"", codes("cd"), {u""}},
    {"EmptyPerLine", 1252, u"", codes("l"), {}},
    {"EmptyCharPerLineDecimal", 1252, u"", codes("cld"), {}},

    // Codes 0x80 to 0xFF: two upper-case digits, 128 to 255, the character itself.
    {"Cp1252EuroCharPerLineDecimal", 1252, u"\u20AC", codes("cld"), {u"[\u20AC]0x80(128)"}},
    {"Cp1252AccentsChar", 1252, u"\u00E9\u00FF", codes("c"),
     {u"  [\u00E9]0xE9  [\u00FF]0xFF"}},
    {"Cp1252AccentsDecimal", 1252, u"\u00E9\u00FF", codes("d"), {u"  233  255"}},
    {"Cp936EuroCharPerLine", 936, u"\u20AC", codes("cl"), {u"[\u20AC]0x80"}},

    // A two-byte character is one entry: its bytes run together, read as
    // one big-endian number, and it shows as itself.
    {"Cp936ChinesePlain", 936, u"\u4E2D", codes(""), {u"  0xD6D0"}},
    {"Cp936ChineseDecimal", 936, u"\u4E2D", codes("d"), {u"  54992"}},
    {"Cp936ChinesePerLine", 936, u"\u4E2D", codes("l"), {u"0xD6D0"}},
    {"Cp936ChinesePerLineDecimal", 936, u"\u4E2D", codes("ld"), {u"54992"}},
    {"Cp936ChineseChar", 936, u"\u4E2D", codes("c"), {u"  [\u4E2D]0xD6D0"}},
    {"Cp936ChineseCharDecimal", 936, u"\u4E2D", codes("cd"), {u"  [\u4E2D]54992"}},
    {"Cp936ChineseCharPerLine", 936, u"\u4E2D", codes("cl"), {u"[\u4E2D]0xD6D0"}},
    {"Cp936ChineseCharPerLineDecimal", 936, u"\u4E2D", codes("cld"), {u"[\u4E2D]0xD6D0(54992)"}},
    {"Cp936MixedCharPerLineDecimal", 936, u"A\u4E2D\u6587B", codes("cld"),
     {u"[A]0x41(65)", u"[\u4E2D]0xD6D0(54992)", u"[\u6587]0xCEC4(52932)", u"[B]0x42(66)"}},
    {"Cp936MixedPlain", 936, u"A\u4E2D", codes(""), {u"  0x41  0xD6D0"}},
    {"Cp936IdeographicSpaceCharDecimal", 936, u"\u3000", codes("cd"), {u"  [\u3000]41377"}},

    // What the code page cannot represent is one "?" (0x3F) per character.
    {"Cp1252ChineseCharPerLineDecimal", 1252, u"\u4E2D", codes("cld"), {u"[?]0x3F(63)"}},
    {"Cp1252SurrogatePairCharPerLineDecimal", 1252, u"A\U0001F600" u"B", codes("cld"),
     {u"[A]0x41(65)", u"[?]0x3F(63)", u"[B]0x42(66)"}},
    {"Cp936SurrogatePairPlain", 936, u"\U0001F600", codes(""), {u"  0x3F"}},
    {"LoneHighSurrogateCharPerLine", 1252, u"\xD83D" u"A", codes("cl"),
     {u"[?]0x3F", u"[A]0x41"}},
    {"LoneLowSurrogatePerLineDecimal", 936, u"\xDE00", codes("ld"), {u"63"}},
    {"LoneHighSurrogateAtEndChar", 1252, u"A\xD83D", codes("c"),
     {u"  [A]0x41  [?]0x3F"}},
    {"ReversedPairPerLine", 1252, u"\xDE00\xD83D", codes("l"), {u"0x3F", u"0x3F"}},
    // Converters silently drop these; they still get their entry.
    {"ZeroWidthSpaceCharPerLineDecimal", 1252, u"\u200B", codes("cld"), {u"[?]0x3F(63)"}},
    {"CombiningGraphemeJoinerCharDecimal", 1252, u"A\u034F", codes("cd"),
     {u"  [A]65  [?]63"}},

    // A supplementary character in GB18030 is four bytes.
    {"Gb18030SurrogatePairCharPerLineDecimal", 54936, u"\U0001F600", codes("cld"),
     {u"[\U0001F600]0x9439FC36(2486828086)"}},
};

class TextToCodesLayoutTest : public test::SkipsMissingTables<LayoutCase> {};

TEST_P(TextToCodesLayoutTest, GivesTheLines)
{
    const LayoutCase& c = GetParam();
    EXPECT_EQ(TextToCodes(c.text, c.layout, page(c.codePage)), c.lines);
}

TEST_P(TextToCodesLayoutTest, ViewFromLongerBufferStopsAtItsEnd)
{
    // The tail's low surrogate would pair with a trailing high surrogate.
    const LayoutCase& c = GetParam();
    CutView cut(c.text, u"\xDE00Z");
    EXPECT_EQ(TextToCodes(cut.view, c.layout, page(c.codePage)), c.lines);
}

INSTANTIATE_TEST_SUITE_P(Rows, TextToCodesLayoutTest, testing::ValuesIn(layoutCases),
                         layoutCaseName);

// Long texts: 256 characters fill the window's field; the conversion takes
// more.
class TextToCodesLengthTest : public testing::TestWithParam<std::size_t> {
protected:
    static std::u16string letters(std::size_t count)
    {
        std::u16string text;
        for (std::size_t i = 0; i < count; ++i)
            text += static_cast<char16_t>(u'A' + i % 26);
        return text;
    }
};

TEST_P(TextToCodesLengthTest, OneLineHoldsEveryEntry)
{
    const std::size_t count = GetParam();
    const Lines lines = TextToCodes(letters(count), {}, page(1252));
    ASSERT_EQ(lines.size(), 1u);
    ASSERT_EQ(lines[0].size(), 6 * count);
    for (std::size_t i = 0; i < count; ++i) {
        const std::u16string expected = u"  0x" + hexForm(static_cast<unsigned char>(u'A' + i % 26));
        ASSERT_EQ(lines[0].substr(6 * i, 6), expected) << "entry " << i;
    }
}

TEST_P(TextToCodesLengthTest, OneLinePerCharacter)
{
    const std::size_t count = GetParam();
    const Lines lines = TextToCodes(letters(count), codes("l"), page(1252));
    ASSERT_EQ(lines.size(), count);
    for (std::size_t i = 0; i < count; ++i)
        ASSERT_EQ(lines[i], u"0x" + hexForm(static_cast<unsigned char>(u'A' + i % 26)))
            << "line " << i;
}

TEST_P(TextToCodesLengthTest, TwoByteCharactersNeedNoLimit)
{
    // Twice as many bytes as characters.
    const std::size_t count = GetParam();
    const Lines lines =
        TextToCodes(std::u16string(count, u'\u4E2D'), codes("cl"), page(936));
    ASSERT_EQ(lines.size(), count);
    for (const std::u16string& line : lines)
        ASSERT_EQ(line, u"[\u4E2D]0xD6D0");
}

INSTANTIATE_TEST_SUITE_P(Counts, TextToCodesLengthTest, testing::Values(255, 256, 257, 1000),
                         [](const testing::TestParamInfo<std::size_t>& row) {
                             return "Characters" + std::to_string(row.param);
                         });

// Every single-byte code of 1252 comes back from its character: the entry's
// code is the byte, and the bracketed character reads back as the text.
TEST(TextToCodesCp1252, EveryHighByteCharacterIsOneByteEntry)
{
    const CodePage& cp = page(1252);
    for (unsigned code = 0x80; code <= 0xFF; ++code) {
        const char16_t character = characterOfCode(static_cast<unsigned char>(code), cp);
        if (character == u'\uFFFD')
            continue; // no character for this byte
        SCOPED_TRACE(code);
        const Lines lines = TextToCodes(std::u16string(1, character), codes("cld"), cp);
        const auto c = static_cast<unsigned char>(code);
        EXPECT_EQ(lines, Lines{u"[" + std::u16string(1, character) + u"]0x" + hexForm(c) + u"(" +
                               decimalForm(c) + u")"});
    }
}

} // namespace
} // namespace durerur
