// Codes to text: the six layouts, the tokenizer, the 256-code limit, the code
// 0x20 and codes 0x80 to 0xFF.
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "conversion/codes_to_text.h"
#include "conversion/notation.h"
#include "conversion/text_to_codes.h"
#include "platform.h"
#include "test_support.h"

namespace durerur {
namespace {

using test::caseName;
using test::chars;
using test::CutView;
using test::page;

// A row gives its lines, or, where `error` is set, raises EConvertError
// quoting that text (in every layout of its radix).
struct CodesCase {
    const char* name;
    friend void PrintTo(const CodesCase& c, std::ostream* os) { *os << c.name; }
    unsigned codePage;
    std::u16string_view text;
    CharsLayout layout;
    Lines lines;
    std::u16string_view error = {};
};

const CodesCase codesCases[] = {
    // The codes of A, B and C in every layout.
    {"PlainHex", 1252, u"41 42 43", chars(""), {u"ABC"}},
    {"PlainDecimal", 1252, u"65 66 67", chars("d"), {u"ABC"}},
    {"CodeHex", 1252, u"41 42 43", chars("c"), {u"  [0x41]A  [0x42]B  [0x43]C"}},
    {"CodeDecimal", 1252, u"65 66 67", chars("cd"), {u"  [65]A  [66]B  [67]C"}},
    {"PerLineHex", 1252, u"41 42 43", chars("l"), {u"A", u"B", u"C"}},
    {"PerLineDecimal", 1252, u"65 66 67", chars("ld"), {u"A", u"B", u"C"}},
    {"CodePerLineHex", 1252, u"41 42 43", chars("cl"), {u"  [0x41]A", u"  [0x42]B", u"  [0x43]C"}},
    {"CodePerLineDecimal", 1252, u"65 66 67", chars("cld"), {u"  [65]A", u"  [66]B", u"  [67]C"}},

    // Separators: leading, trailing and repeated spaces act as one.
    {"ExtraSpaces", 1252, u"  41   42 ", chars(""), {u"AB"}},
    {"SingleCode", 1252, u"41", chars("l"), {u"A"}},
    {"ControlsAroundText", 1252, u"\t41 42\n", chars(""), {u"AB"}},
    // A tab right after a separating space is trimmed away with it...
    {"TabAfterSeparator", 1252, u"41 \t42", chars(""), {u"AB"}},
    {"ControlsAfterSeparator", 1252, u"41 \t\n\r 42", chars(""), {u"AB"}},
    // ...but one right before the space stays in the token.
    {"TabBeforeSeparator", 1252, u"41\t 42", chars(""), {}, u"0x41\t"},
    // Only the space separates: a tab or a wide space joins two codes.
    {"TabBetween", 1252, u"41\t42", chars(""), {}, u"0x41\t42"},
    {"FullWidthSpaceBetween", 1252, u"41\u300042", chars(""), {}, u"0x41\u300042"},
    {"NoBreakSpaceBetween", 1252, u"41\u00A042", chars("d"), {}, u"41\u00A042"},

    // decimal chooses how the same digits are read.
    {"SameDigitsDecimal", 1252, u"41 42 43", chars("d"), {u")*+"}},
    {"HexLettersInDecimalMode", 1252, u"41 4A", chars("d"), {}, u"4A"},
    {"LetterInDecimalMode", 1252, u"1a", chars("d"), {}, u"1a"},
    // Decimals are signed 32-bit: a four-byte code of 0x80000000 or more
    // (the decimal that TextToCodes writes for U+1F600 in UTF-8) is refused.
    {"DecimalBeyondInt32", 65001, u"4036991104", chars("d"), {}, u"4036991104"},
    // Hex digits in either case; the code shown is upper case.
    {"LowerCaseHex", 1252, u"7e", chars("c"), {u"  [0x7E]~"}},
    {"MixedCaseHex", 1252, u"4a 4B", chars("cl"), {u"  [0x4A]J", u"  [0x4B]K"}},
    {"NotAHexDigit", 1252, u"4G", chars(""), {}, u"0x4G"},
    // A bad code fails the whole conversion, also after good ones; the
    // first bad one is quoted.
    {"BadAfterGoodOnes", 1252, u"41 42 4G 43", chars(""), {}, u"0x4G"},
    {"OnlyTheFirstBadOneCounts", 1252, u"41 ZZ 4G", chars(""), {}, u"0xZZ"},
    // Decimal mode reads a hex prefix, as the value of a token does; hex
    // mode puts "0x" in front, so a typed 0x doubles it.
    {"DecimalModeHexPrefix", 1252, u"0x41 $42 x43", chars("d"), {u"ABC"}},
    {"PrefixInHexMode", 1252, u"0x41", chars(""), {}, u"0x0x41"},
    {"SignInHexMode", 1252, u"-1", chars(""), {}, u"0x-1"},
    {"SignOnlyDecimal", 1252, u"-", chars("d"), {}, u"-"},
    // Leading zeros do not count.
    {"DecimalModeLeadingZeros", 1252, u"0065", chars("cd"), {u"  [65]A"}},
    {"HexLeadingZeros", 1252, u"0000041", chars("c"), {u"  [0x41]A"}},

    // Only the stored low 8 bits count.
    {"Hex141", 1252, u"141", chars("c"), {u"  [0x41]A"}},
    {"Decimal321", 1252, u"321", chars("cd"), {u"  [65]A"}},
    {"DecimalMinus191", 1252, u"-191", chars("cd"), {u"  [65]A"}},
    {"HexAllBitsSet", 1252, u"FFFFFF41", chars("cl"), {u"  [0x41]A"}},
    {"NineHexDigits", 1252, u"41 100000000", chars(""), {}, u"0x100000000"},
    {"DecimalHighestValue", 1252, u"2147483647", chars("cld"), {u"  [255]\u00FF"}},
    {"DecimalTooLarge", 1252, u"2147483648", chars("d"), {}, u"2147483648"},
    {"DecimalLowestValue", 1252, u"-2147483648", chars("cld"),
     {u"  [0]" + std::u16string(1, u'\0')}},
    {"DecimalTooSmall", 1252, u"-2147483649", chars("d"), {}, u"-2147483649"},

    // Code 0 is a character of its own, not the end of the line.
    {"CodeZeroOneLine", 1252, u"41 0 42", chars(""), {std::u16string(u"A\0B", 3)}},
    {"CodeZeroPerLine", 1252, u"0", chars("cld"), {std::u16string(u"  [0]\0", 6)}},
    {"LineFeedCode", 1252, u"0A", chars("c"), {u"  [0x0A]\n"}},

    // Every code read is shown: 0x20 is a space like any other code.
    {"SpaceBetweenOneLine", 1252, u"41 20 42", chars(""), {u"A B"}},
    {"SpaceBetweenPerLine", 1252, u"41 20 42", chars("l"), {u"A", u" ", u"B"}},
    {"SpaceAloneOneLine", 1252, u"20", chars(""), {u" "}},
    {"SpaceAlonePerLine", 1252, u"20", chars("l"), {u" "}},
    {"SpaceFirstOneLine", 1252, u"20 41", chars(""), {u" A"}},
    {"SpaceFirstPerLine", 1252, u"20 41", chars("l"), {u" ", u"A"}},
    {"SpaceWithCodeHex", 1252, u"20", chars("c"), {u"  [0x20] "}},
    {"SpaceWithCodeDecimal", 1252, u"32", chars("cld"), {u"  [32] "}},
    // Values whose low 8 bits are 0x20.
    {"SpaceFromHex120", 1252, u"120 41", chars(""), {u" A"}},
    {"SpaceFromDecimal288", 1252, u"288", chars("cd"), {u"  [32] "}},
    {"TwoSpaces", 1252, u"20 20", chars(""), {u"  "}},

    // Codes 0x80 to 0xFF: the code page's reading of that one byte.
    {"Cp1252Euro", 1252, u"80", chars("c"), {u"  [0x80]\u20AC"}},
    {"Cp1252EAcute", 1252, u"E9", chars("l"), {u"\u00E9"}},
    {"Cp1252HexFF", 1252, u"FF", chars("c"), {u"  [0xFF]\u00FF"}},
    {"Cp1252Decimal200", 1252, u"200", chars("cd"), {u"  [200]\u00C8"}},
    {"Cp1252DecimalMinus1", 1252, u"-1", chars("cd"), {u"  [255]\u00FF"}},
    {"Cp1252HighBytesKeepTheirPlace", 1252, u"41 E9 42", chars(""), {u"A\u00E9" u"B"}},
    {"Cp936Euro", 936, u"128", chars("cld"), {u"  [128]\u20AC"}},
    // A lead byte alone is no character.
    {"Cp936LeadByte", 936, u"A1", chars("c"), {u"  [0xA1]\uFFFD"}},
    // Two codes are two characters, even where their bytes would form one.
    {"Cp936BytesOfChinese", 936, u"D6 D0", chars(""), {u"\uFFFD\uFFFD"}},
    {"Cp936Ascii", 936, u"41 42", chars("cl"), {u"  [0x41]A", u"  [0x42]B"}},

    // Format directives in a token are quoted as typed.
    {"PercentSHex", 1252, u"%s", chars(""), {}, u"0x%s"},
    {"PercentDDecimal", 1252, u"41 %d", chars("d"), {}, u"%d"},
    {"PercentNHex", 1252, u"%n%n%n", chars(""), {}, u"0x%n%n%n"},

    // The token is the text before the first space, at any length.
    {"LongHexTokenThenMore", 1252,
     u"00000000000000000000000000000000000000000000000000000000000000000000000000000000"
     u"00000000000000000000000000000000000000000000000000000000000000000000000000000041 42",
     chars(""), {u"AB"}},
    {"LongDecimalTokenThenMore", 1252,
     u"00000000000000000000000000000000000000000000000000000000000000000000000000000000"
     u"00000000000000000000000000000000000000000000000000000000000000000000000000000065 66",
     chars("ld"), {u"A", u"B"}},
    {"LongTokenLast", 1252,
     u"42 00000000000000000000000000000000000000000000000000000000000000000000000000000000"
     u"00000000000000000000000000000000000000000000000000000000000000000000000000000041",
     chars(""), {u"BA"}},
    {"LongBadToken", 1252,
     u"41 0000000000000000000000000000000000000000000000000000000000000000"
     u"0000000000000000000000000000000000000000000000000000000000000000G 42",
     chars(""), {},
     u"0x0000000000000000000000000000000000000000000000000000000000000000"
     u"0000000000000000000000000000000000000000000000000000000000000000G"},
};

class CodesToTextTest : public testing::TestWithParam<CodesCase> {
protected:
    // The lines, or the message of the EConvertError raised.
    static Lines outcome(const CodesCase& c, std::u16string_view text, CharsLayout layout,
                         CodeWidth width = CodeWidth::lowByte)
    {
        try {
            return CodesToText(text, layout, page(c.codePage), width);
        } catch (const EConvertError& e) {
            return {u"EConvertError: " + e.message()};
        }
    }
    static Lines expected(const CodesCase& c)
    {
        if (c.error.empty())
            return c.lines;
        return {u"EConvertError: " + test::messageFor(c.error)};
    }
};

TEST_P(CodesToTextTest, GivesTheLinesOrRaisesConvertError)
{
    const CodesCase& c = GetParam();
    EXPECT_EQ(outcome(c, c.text, c.layout), expected(c));
    if (c.error.empty())
        return;
    // A bad code fails every layout of its radix alike, and whole codes alike.
    for (CodeWidth width : {CodeWidth::lowByte, CodeWidth::whole}) {
        for (const CharsLayout layout : test::everyCharsLayout) {
            if (layout.decimal != c.layout.decimal)
                continue;
            SCOPED_TRACE(testing::Message() << test::layoutName(layout) << ", whole "
                                            << (width == CodeWidth::whole));
            EXPECT_EQ(outcome(c, c.text, layout, width), expected(c));
        }
    }
}

TEST_P(CodesToTextTest, ViewFromLongerBufferStopsAtItsEnd)
{
    // Reading past the end would add a code, change the last one, or make
    // a bad last token good.
    const CodesCase& c = GetParam();
    CutView cut(c.text, u"1 43");
    EXPECT_EQ(outcome(c, cut.view, c.layout), expected(c));
}

INSTANTIATE_TEST_SUITE_P(Rows, CodesToTextTest, testing::ValuesIn(codesCases),
                         caseName<CodesCase>);

// Whole codes: the value's bytes, big-endian without leading zero bytes, read
// as one character.
struct WholeCase {
    const char* name;
    friend void PrintTo(const WholeCase& c, std::ostream* os) { *os << c.name; }
    unsigned codePage;
    std::u16string_view text;
    CharsLayout layout;
    Lines lines;
};

const WholeCase wholeCases[] = {
    {"TwoBytes936", 936, u"D6D0", chars(""), {u"\u4E2D"}},
    {"TwoBytes936Shown", 936, u"D6D0 41", chars("c"), {u"  [0xD6D0]\u4E2D  [0x41]A"}},
    {"TwoBytes936Decimal", 936, u"54992", chars("cld"), {u"  [54992]\u4E2D"}},
    {"ThreeBytesUtf8", 65001, u"E4B8AD", chars("cl"), {u"  [0xE4B8AD]\u4E2D"}},
    {"FourBytesUtf8IsAPair", 65001, u"F09F9880", chars(""), {u"\U0001F600"}},
    {"FourBytesGb18030", 54936, u"81308130", chars(""), {u"\u0080"}},
    // A single byte reads as the low-byte codes read it.
    {"OneByte", 1252, u"41 80", chars("c"), {u"  [0x41]A  [0x80]\u20AC"}},
    {"LeadByteAlone936", 936, u"D6", chars(""), {u"\uFFFD"}},
    {"UnassignedByte936", 936, u"FF", chars(""), {u"\uFFFD"}},
    // Leading zero bytes are not part of the code; zero itself is one byte.
    {"LeadingZerosDropped", 936, u"0000D6D0", chars("c"), {u"  [0xD6D0]\u4E2D"}},
    {"Zero", 1252, u"0", chars("cl"), {std::u16string(u"  [0x00]\0", 9)}},
    {"ZeroDecimal", 1252, u"0", chars("cld"), {std::u16string(u"  [0]\0", 6)}},
    // Bytes that make two characters, or none, read as U+FFFD.
    {"TwoCharacters", 1252, u"4142", chars("c"), {u"  [0x4142]\uFFFD"}},
    {"TwoCharacters936", 936, u"41D6D0", chars(""), {u"\uFFFD"}},
    {"TruncatedUtf8", 65001, u"E4B8", chars(""), {u"\uFFFD"}},
    {"AllOnes", 936, u"FFFFFFFF", chars("c"), {u"  [0xFFFFFFFF]\uFFFD"}},
    // A negative decimal value is its unsigned 32-bit pattern.
    {"MinusOne", 1252, u"-1", chars("cd"), {u"  [4294967295]\uFFFD"}},
    // Hex prefixes and signs as valueOfToken reads them.
    {"DollarPrefixDecimal", 936, u"$D6D0", chars("d"), {u"\u4E2D"}},
};

class WholeCodesTest : public test::SkipsMissingTables<WholeCase> {};

TEST_P(WholeCodesTest, ReadsTheWholeValue)
{
    const WholeCase& c = GetParam();
    EXPECT_EQ(CodesToText(c.text, c.layout, page(c.codePage), CodeWidth::whole),
              c.lines);
}

INSTANTIATE_TEST_SUITE_P(Rows, WholeCodesTest, testing::ValuesIn(wholeCases),
                         caseName<WholeCase>);

// What TextToCodes writes reads back as the text, where the code page has
// its characters.
struct WholeRoundTripCase {
    const char* name;
    friend void PrintTo(const WholeRoundTripCase& c, std::ostream* os) { *os << c.name; }
    unsigned codePage;
    std::u16string_view text;
    std::u16string_view readBack;
    // Decimal codes read back too where every code is below 2^31: the
    // grammar takes signed 32-bit decimals only.
    bool decimalToo = true;
};

const WholeRoundTripCase wholeRoundTripCases[] = {
    {"Chinese936", 936, u"\u4E2D\u6587Az\u20AC", u"\u4E2D\u6587Az\u20AC"},
    {"ChineseUtf8", 65001, u"\u4E2D\u6587Az\u20AC\U0001F600", u"\u4E2D\u6587Az\u20AC\U0001F600", false},
    {"Gb18030", 54936, u"\u00E9\U0001F600\u4E2D", u"\u00E9\U0001F600\u4E2D", false},
    {"Big5", 950, u"\u4E2D\u6587", u"\u4E2D\u6587"},
    {"ShiftJis", 932, u"\u65E5\u672C\uFF76", u"\u65E5\u672C\uFF76"},
    // A character the code page lacks reads back as the "?" written for it.
    {"Unrepresentable1252", 1252, u"A\u4E2DB", u"A?B"},
    {"LoneSurrogate", 936, u"A\xD800" u"B", u"A?B"},
};

class WholeRoundTripTest : public test::SkipsMissingTables<WholeRoundTripCase> {};

TEST_P(WholeRoundTripTest, CodesReadBackAsTheText)
{
    const WholeRoundTripCase& c = GetParam();
    const CodePage& cp = page(c.codePage);
    for (bool decimal : {false, true}) {
        if (decimal && !c.decimalToo)
            continue;
        SCOPED_TRACE(decimal ? "decimal" : "hex");
        std::u16string codes;
        for (const std::u16string& line : TextToCodes(c.text, {.perLine = true, .decimal = decimal}, cp)) {
            if (!codes.empty())
                codes += u' ';
            codes += decimal ? line : line.substr(2); // without "0x"
        }
        EXPECT_EQ(CodesToText(codes, {.decimal = decimal}, cp, CodeWidth::whole),
                  Lines{std::u16string(c.readBack)});
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, WholeRoundTripTest, testing::ValuesIn(wholeRoundTripCases),
                         caseName<WholeRoundTripCase>);

// Every code's forms read back as the same code and character.
TEST(CodesToTextRoundTrip, EveryCodeShowsItsOwnForms)
{
    const CodePage& cp = page(1252);
    for (unsigned code = 0; code <= 255; ++code) {
        SCOPED_TRACE(code);
        const auto c = static_cast<unsigned char>(code);
        const std::u16string character(1, characterOfCode(c, cp));
        EXPECT_EQ(CodesToText(hexForm(c), chars("cl"), cp),
                  Lines{u"  [0x" + hexForm(c) + u"]" + character});
        EXPECT_EQ(CodesToText(decimalForm(c), chars("cld"), cp),
                  Lines{u"  [" + decimalForm(c) + u"]" + character});
    }
}

// -------------------------------------------------------- the 256-code limit

class CodesToTextLimitTest : public testing::Test {
protected:
    // 256 codes: 41, 42, ... cycling through the 26 capital letters.
    static std::u16string codes256()
    {
        std::u16string text;
        for (int i = 0; i < maxCodes; ++i) {
            if (i)
                text += u' ';
            text += hexForm(static_cast<unsigned char>(u'A' + i % 26));
        }
        return text;
    }
    static std::u16string letters256()
    {
        std::u16string text;
        for (int i = 0; i < maxCodes; ++i)
            text += static_cast<char16_t>(u'A' + i % 26);
        return text;
    }
    const CodePage& cp = page(1252);
};

TEST_F(CodesToTextLimitTest, AllOf256CodesAreShown)
{
    EXPECT_EQ(CodesToText(codes256(), {}, cp), Lines{letters256()});
    const Lines perLine = CodesToText(codes256(), chars("l"), cp);
    ASSERT_EQ(perLine.size(), 256u);
    EXPECT_EQ(perLine.back(), u"V"); // code 256 is the 22nd letter
}

TEST_F(CodesToTextLimitTest, The257thCodeIsIgnoredEvenWhenInvalid)
{
    for (std::u16string_view extra : {u" 43", u" 4G", u" %s", u"   0x0x41  ", u" 41\t42 ZZ"}) {
        SCOPED_TRACE(testing::PrintToString(std::u16string(extra)));
        EXPECT_EQ(CodesToText(codes256() + std::u16string(extra), {}, cp),
                  Lines{letters256()});
        EXPECT_EQ(CodesToText(codes256() + std::u16string(extra), chars("cl"), cp).size(),
                  256u);
    }
}

TEST_F(CodesToTextLimitTest, SpacesAmong256CodesDoNotEndTheLine)
{
    // With 0x20 codes all through, every one of the 256 is still shown.
    std::u16string text;
    for (int i = 0; i < maxCodes; ++i)
        text += i % 2 ? u"20 " : u"41 ";
    text += u"42";
    std::u16string expected;
    for (int i = 0; i < maxCodes; ++i)
        expected += i % 2 ? u' ' : u'A';
    EXPECT_EQ(CodesToText(text, {}, cp), Lines{expected});
    EXPECT_EQ(CodesToText(text, chars("l"), cp).size(), 256u);
}

TEST_F(CodesToTextLimitTest, BadCodeAmongTheFirst256Throws)
{
    std::u16string text = codes256();
    text.replace(text.size() - 2, 2, u"4G"); // the 256th code
    EXPECT_EQ(test::convertErrorMessage([&] { CodesToText(text, {}, cp); }),
              test::messageFor(u"0x4G"));
    text = u"4G " + codes256();
    EXPECT_EQ(test::convertErrorMessage([&] { CodesToText(text, chars("l"), cp); }),
              test::messageFor(u"0x4G"));
}

TEST_F(CodesToTextLimitTest, TextAfterThe256thCodeIsNotRead)
{
    // A megabyte of further text, bad codes included, changes nothing.
    std::u16string text = codes256();
    for (int i = 0; i < 100000; ++i)
        text += u" ZZ 4G 41";
    EXPECT_EQ(CodesToText(text, {}, cp), Lines{letters256()});
}

} // namespace
} // namespace durerur
