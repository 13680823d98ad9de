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

using test::CutView;
using test::page;

struct LayoutCase {
    const char* name;
    friend void PrintTo(const LayoutCase& c, std::ostream* os) { *os << c.name; }
    unsigned codePage;
    std::u16string_view text;
    bool chk1; // character in brackets before the code
    bool chk2; // one line per character
    bool chk3; // decimal codes
    Lines lines;
};

std::string layoutCaseName(const testing::TestParamInfo<LayoutCase>& info)
{
    return info.param.name;
}

const LayoutCase layoutCases[] = {
    // The text AB in every layout.
    {"Layout000", 1252, u"AB", false, false, false, {u"  0x41  0x42"}},
    {"Layout001", 1252, u"AB", false, false, true, {u"  65  66"}},
    {"Layout010", 1252, u"AB", false, true, false, {u"0x41", u"0x42"}},
    {"Layout011", 1252, u"AB", false, true, true, {u"65", u"66"}},
    {"Layout100", 1252, u"AB", true, false, false, {u"  [A]0x41  [B]0x42"}},
    {"Layout101", 1252, u"AB", true, false, true, {u"  [A]65  [B]66"}},
    {"Layout110", 1252, u"AB", true, true, false, {u"[A]0x41", u"[B]0x42"}},
    // Layout 111 shows both forms although chk3 asks for decimal.
    {"Layout111", 1252, u"AB", true, true, true, {u"[A]0x41(65)", u"[B]0x42(66)"}},

    // Spaces at either end are converted like any other character.
    {"SpacesAtEndsLayout000", 1252, u" A ", false, false, false, {u"  0x20  0x41  0x20"}},
    {"UpperCaseHexNoLeadingZerosLayout111", 1252, u" J~ ", true, true, true,
     {u"[ ]0x20(32)", u"[J]0x4A(74)", u"[~]0x7E(126)", u"[ ]0x20(32)"}},
    // Brackets in the text are not escaped.
    {"OpenBracketLayout110", 1252, u"[", true, true, false, {u"[[]0x5B"}},
    {"CloseBracketLayout101", 1252, u"]", true, false, true, {u"  []]93"}},
    // Control characters stand unchanged between the brackets.
    {"NulLayout110", 1252, std::u16string_view(u"\0", 1), true, true, false,
     {std::u16string(u"[\0]0x00", 7)}},
    {"TabAndLineFeedLayout101", 1252, u"\t\n", true, false, true, {u"  [\t]9  [\n]10"}},
    {"DeleteLayout111", 1252, u"\x7F", true, true, true, {u"[\x7F]0x7F(127)"}},

    // An empty text gives one empty line, or no line at all.
    {"EmptyLayout000", 1252, u"", false, false, false, {u""}},
    {"EmptyLayout101", 1252, u"", true, false, true, {u""}},
    {"EmptyLayout010", 1252, u"", false, true, false, {}},
    {"EmptyLayout111", 1252, u"", true, true, true, {}},

    // Codes 0x80 to 0xFF: two upper-case digits, 128 to 255, the character itself.
    {"Cp1252EuroLayout111", 1252, u"\u20AC", true, true, true, {u"[\u20AC]0x80(128)"}},
    {"Cp1252AccentsLayout100", 1252, u"\u00E9\u00FF", true, false, false,
     {u"  [\u00E9]0xE9  [\u00FF]0xFF"}},
    {"Cp1252AccentsLayout001", 1252, u"\u00E9\u00FF", false, false, true, {u"  233  255"}},
    {"Cp936EuroLayout110", 936, u"\u20AC", true, true, false, {u"[\u20AC]0x80"}},

    // A two-byte character is one entry: its bytes run together, read as
    // one big-endian number, and it shows as itself.
    {"Cp936ChineseLayout000", 936, u"\u4E2D", false, false, false, {u"  0xD6D0"}},
    {"Cp936ChineseLayout001", 936, u"\u4E2D", false, false, true, {u"  54992"}},
    {"Cp936ChineseLayout010", 936, u"\u4E2D", false, true, false, {u"0xD6D0"}},
    {"Cp936ChineseLayout011", 936, u"\u4E2D", false, true, true, {u"54992"}},
    {"Cp936ChineseLayout100", 936, u"\u4E2D", true, false, false, {u"  [\u4E2D]0xD6D0"}},
    {"Cp936ChineseLayout101", 936, u"\u4E2D", true, false, true, {u"  [\u4E2D]54992"}},
    {"Cp936ChineseLayout110", 936, u"\u4E2D", true, true, false, {u"[\u4E2D]0xD6D0"}},
    {"Cp936ChineseLayout111", 936, u"\u4E2D", true, true, true, {u"[\u4E2D]0xD6D0(54992)"}},
    {"Cp936MixedLayout111", 936, u"A\u4E2D\u6587B", true, true, true,
     {u"[A]0x41(65)", u"[\u4E2D]0xD6D0(54992)", u"[\u6587]0xCEC4(52932)", u"[B]0x42(66)"}},
    {"Cp936MixedLayout000", 936, u"A\u4E2D", false, false, false, {u"  0x41  0xD6D0"}},
    {"Cp936IdeographicSpaceLayout101", 936, u"\u3000", true, false, true, {u"  [\u3000]41377"}},

    // What the code page cannot represent is one "?" (0x3F) per character.
    {"Cp1252ChineseLayout111", 1252, u"\u4E2D", true, true, true, {u"[?]0x3F(63)"}},
    {"Cp1252SurrogatePairLayout111", 1252, u"A\U0001F600" u"B", true, true, true,
     {u"[A]0x41(65)", u"[?]0x3F(63)", u"[B]0x42(66)"}},
    {"Cp936SurrogatePairLayout000", 936, u"\U0001F600", false, false, false, {u"  0x3F"}},
    {"LoneHighSurrogateLayout110", 1252, u"\xD83D" u"A", true, true, false,
     {u"[?]0x3F", u"[A]0x41"}},
    {"LoneLowSurrogateLayout011", 936, u"\xDE00", false, true, true, {u"63"}},
    {"LoneHighSurrogateAtEndLayout100", 1252, u"A\xD83D", true, false, false,
     {u"  [A]0x41  [?]0x3F"}},
    {"ReversedPairLayout010", 1252, u"\xDE00\xD83D", false, true, false, {u"0x3F", u"0x3F"}},
    // Converters silently drop these; they still get their entry.
    {"ZeroWidthSpaceLayout111", 1252, u"\u200B", true, true, true, {u"[?]0x3F(63)"}},
    {"CombiningGraphemeJoinerLayout101", 1252, u"A\u034F", true, false, true,
     {u"  [A]65  [?]63"}},

    // A supplementary character in GB18030 is four bytes.
    {"Gb18030SurrogatePairLayout111", 54936, u"\U0001F600", true, true, true,
     {u"[\U0001F600]0x9439FC36(2486828086)"}},
};

class TextToCodesLayoutTest : public test::SkipsMissingTables<LayoutCase> {};

TEST_P(TextToCodesLayoutTest, GivesTheLines)
{
    const LayoutCase& c = GetParam();
    EXPECT_EQ(TextToCodes(c.text, c.chk1, c.chk2, c.chk3, page(c.codePage)), c.lines);
}

TEST_P(TextToCodesLayoutTest, ViewFromLongerBufferStopsAtItsEnd)
{
    // The tail's low surrogate would pair with a trailing high surrogate.
    const LayoutCase& c = GetParam();
    CutView cut(c.text, u"\xDE00Z");
    EXPECT_EQ(TextToCodes(cut.view, c.chk1, c.chk2, c.chk3, page(c.codePage)), c.lines);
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
    const Lines lines = TextToCodes(letters(count), false, false, false, page(1252));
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
    const Lines lines = TextToCodes(letters(count), false, true, false, page(1252));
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
        TextToCodes(std::u16string(count, u'\u4E2D'), true, true, false, page(936));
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
        const Lines lines = TextToCodes(std::u16string(1, character), true, true, true, cp);
        const auto c = static_cast<unsigned char>(code);
        EXPECT_EQ(lines, Lines{u"[" + std::u16string(1, character) + u"]0x" + hexForm(c) + u"(" +
                               decimalForm(c) + u")"});
    }
}

} // namespace
} // namespace durerur
