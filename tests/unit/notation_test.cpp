// The rules of code notation: trimming, the hex and decimal forms, the
// character of a code, the byte form and the value of a token.
#include <cstdint>
#include <limits>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "conversion/notation.h"
#include "conversion/utf8.h"
#include "test_support.h"

namespace durerur {
namespace {

using test::caseName;
using test::CutView;
using test::page;

// ---------------------------------------------------------------- trimming

struct TrimCase {
    const char* name;
    friend void PrintTo(const TrimCase& c, std::ostream* os) { *os << c.name; }
    std::u16string_view text;
    std::u16string_view expected;
};

const TrimCase trimCases[] = {
    {"Empty", u"", u""},
    {"NothingToTrim", u"AB", u"AB"},
    {"SpacesBothEnds", u"  AB ", u"AB"},
    {"InnerSpacesStay", u"A  B", u"A  B"},
    {"InnerControlsStay", u" A\t\nB ", u"A\t\nB"},
    {"OnlyTabSpaceLineFeed", u"\t \n", u""},
    // U+0000 is a control unit like any other up to U+0020.
    {"NulAtBothEnds", std::u16string_view(u"\0A\0", 3), u"A"},
    {"AllControls", u"\x01\x1F\x20", u""},
    // Units above U+0020 stay even where they look blank.
    {"DeleteStays", u"\x7F" u"A\x7F", u"\x7F" u"A\x7F"},
    {"NoBreakSpaceStays", u"\u00A0A\u00A0", u"\u00A0A\u00A0"},
    {"IdeographicSpaceStays", u"\u3000A\u3000", u"\u3000A\u3000"},
    {"SingleUnit", u" x ", u"x"},
};

class TrimmingTest : public testing::TestWithParam<TrimCase> {};

TEST_P(TrimmingTest, TrimsUnitsUpToSpaceAtBothEnds)
{
    const TrimCase& c = GetParam();
    EXPECT_EQ(trimmed(c.text), c.expected);
}

TEST_P(TrimmingTest, ViewFromLongerBufferStopsAtItsEnd)
{
    // A tail of spaces would be trimmed as well; a tail of X would be kept:
    // neither may show up in the result.
    const TrimCase& c = GetParam();
    CutView cut(c.text, u"X ");
    EXPECT_EQ(trimmed(cut.view), c.expected);
}

TEST_P(TrimmingTest, ResultIsAViewIntoTheText)
{
    const TrimCase& c = GetParam();
    const std::u16string owned(c.text);
    const std::u16string_view result = trimmed(owned);
    if (!result.empty()) {
        EXPECT_GE(result.data(), owned.data());
        EXPECT_LE(result.data() + result.size(), owned.data() + owned.size());
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, TrimmingTest, testing::ValuesIn(trimCases), caseName<TrimCase>);

// ---------------------------------------------------- hex and decimal forms

struct FormCase {
    const char* name;
    friend void PrintTo(const FormCase& c, std::ostream* os) { *os << c.name; }
    unsigned char code;
    std::u16string_view hex;
    std::u16string_view decimal;
};

const FormCase formCases[] = {
    {"Zero", 0, u"00", u"0"},
    {"Nine", 9, u"09", u"9"},
    {"Ten", 10, u"0A", u"10"},
    {"Fifteen", 15, u"0F", u"15"},
    {"Sixteen", 16, u"10", u"16"},
    {"LetterA", 65, u"41", u"65"},
    {"Hundred", 100, u"64", u"100"},
    {"LastAscii", 127, u"7F", u"127"},
    // Codes 0x80 to 0xFF: two upper-case digits and 128 to 255.
    {"FirstHigh", 128, u"80", u"128"},
    {"LatinSmallEAcute", 0xE9, u"E9", u"233"},
    {"Last", 255, u"FF", u"255"},
};

class FormTest : public testing::TestWithParam<FormCase> {};

TEST_P(FormTest, HexFormIsTwoUpperCaseDigits)
{
    const FormCase& c = GetParam();
    EXPECT_EQ(hexForm(c.code), c.hex);
    const char byte = static_cast<char>(c.code);
    EXPECT_EQ(hexForm(std::string_view(&byte, 1)), c.hex);
}

TEST_P(FormTest, DecimalFormHasNoLeadingZeros)
{
    const FormCase& c = GetParam();
    EXPECT_EQ(decimalForm(c.code), c.decimal);
    const char byte = static_cast<char>(c.code);
    EXPECT_EQ(decimalForm(std::string_view(&byte, 1)), c.decimal);
}

INSTANTIATE_TEST_SUITE_P(Rows, FormTest, testing::ValuesIn(formCases), caseName<FormCase>);

struct MultiByteFormCase {
    const char* name;
    friend void PrintTo(const MultiByteFormCase& c, std::ostream* os) { *os << c.name; }
    std::string_view bytes;
    std::u16string_view hex;
    std::u16string_view decimal;
};

const MultiByteFormCase multiByteFormCases[] = {
    // U+4E2D in code page 936.
    {"TwoBytes", "\xD6\xD0", u"D6D0", u"54992"},
    // A low byte of zero keeps its two digits.
    {"TrailingZeroByte", std::string_view("\x81\x00", 2), u"8100", u"33024"},
    {"LeadingZeroByte", std::string_view("\x00\x41", 2), u"0041", u"65"},
    {"FourBytesAllSet", "\xFF\xFF\xFF\xFF", u"FFFFFFFF", u"4294967295"},
    {"FourBytesGb18030", "\x81\x30\x81\x30", u"81308130", u"2167439664"},
};

class MultiByteFormTest : public testing::TestWithParam<MultiByteFormCase> {};

TEST_P(MultiByteFormTest, BytesRunTogetherAndReadBigEndian)
{
    const MultiByteFormCase& c = GetParam();
    EXPECT_EQ(hexForm(c.bytes), c.hex);
    EXPECT_EQ(decimalForm(c.bytes), c.decimal);
}

// The same digits in UTF-8, after what the string holds, for every size of
// value (the code-page dump writes its tables so).
TEST_P(MultiByteFormTest, AppendHexWritesTheSameDigitsAtTheEnd)
{
    const MultiByteFormCase& c = GetParam();
    std::string out = "U+";
    appendHex(out, valueOfBytes(c.bytes), static_cast<unsigned>(c.bytes.size()));
    EXPECT_EQ(out, "U+" + toUtf8(c.hex));
}

INSTANTIATE_TEST_SUITE_P(Rows, MultiByteFormTest, testing::ValuesIn(multiByteFormCases),
                         caseName<MultiByteFormCase>);

// Every code's forms read back as the same code, the way the codes-to-text
// conversion reads them: "0x" before the hex form, the decimal form alone.
TEST(FormRoundTrip, EveryCodeReadsBackThroughValueOfToken)
{
    for (unsigned code = 0; code <= 255; ++code) {
        SCOPED_TRACE(code);
        const auto c = static_cast<unsigned char>(code);
        EXPECT_EQ(valueOfToken(u"0x" + hexForm(c)), static_cast<std::int32_t>(code));
        EXPECT_EQ(valueOfToken(decimalForm(c)), static_cast<std::int32_t>(code));
    }
}

// ------------------------------------------------------ character of a code

TEST(CharacterOfCode, AsciiCodesAreTheirOwnUnitInEveryCodePage)
{
    for (unsigned number : {1252u, 936u}) {
        for (unsigned code = 0; code < 0x80; ++code) {
            SCOPED_TRACE(testing::Message() << "code page " << number << ", code " << code);
            EXPECT_EQ(characterOfCode(static_cast<unsigned char>(code), page(number)),
                      static_cast<char16_t>(code));
        }
    }
}

struct CharacterCase {
    const char* name;
    friend void PrintTo(const CharacterCase& c, std::ostream* os) { *os << c.name; }
    unsigned codePage;
    unsigned char code;
    char16_t expected;
};

const CharacterCase characterCases[] = {
    {"Cp1252Euro", 1252, 0x80, u'\u20AC'},
    {"Cp1252EAcute", 1252, 0xE9, u'\u00E9'},
    {"Cp1252NoBreakSpace", 1252, 0xA0, u'\u00A0'},
    {"Cp1252YDiaeresis", 1252, 0xFF, u'\u00FF'},
    {"Cp1252LeftDoubleQuote", 1252, 0x93, u'\u201C'},
    {"Cp936Euro", 936, 0x80, u'\u20AC'},
    // Lead bytes of a two-byte character are no character on their own.
    {"Cp936LeadByteA1", 936, 0xA1, u'\uFFFD'},
    {"Cp936LeadByteD6", 936, 0xD6, u'\uFFFD'},
    {"Cp936FirstLeadByte", 936, 0x81, u'\uFFFD'},
};

class CharacterOfCodeTest : public testing::TestWithParam<CharacterCase> {};

TEST_P(CharacterOfCodeTest, HighCodesReadThroughTheCodePage)
{
    const CharacterCase& c = GetParam();
    EXPECT_EQ(characterOfCode(c.code, page(c.codePage)), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Rows, CharacterOfCodeTest, testing::ValuesIn(characterCases),
                         caseName<CharacterCase>);

// ---------------------------------------------------------------- byte form

struct ByteFormCase {
    const char* name;
    friend void PrintTo(const ByteFormCase& c, std::ostream* os) { *os << c.name; }
    unsigned codePage;
    std::u16string_view text;
    std::string_view bytes;
};

const ByteFormCase byteFormCases[] = {
    {"Empty", 1252, u"", ""},
    {"SpaceLetterTilde", 1252, u" A~", " A~"},
    {"Nul", 1252, std::u16string_view(u"\0", 1), std::string_view("\0", 1)},
    {"Cp1252Euro", 1252, u"\u20AC", "\x80"},
    {"Cp1252Accents", 1252, u"\u00E9\u00FF", "\xE9\xFF"},
    {"Cp936Chinese", 936, u"\u4E2D", "\xD6\xD0"},
    {"Cp936Mixed", 936, u"A\u4E2D\u6587B", "A\xD6\xD0\xCE\xC4" "B"},
    {"Cp936Euro", 936, u"\u20AC", "\x80"},
    // Characters the code page lacks give one "?" each, whatever their size.
    {"Cp1252Chinese", 1252, u"\u4E2D", "?"},
    {"Cp1252SurrogatePair", 1252, u"\U0001F600", "?"},
    {"Cp936SurrogatePair", 936, u"A\U0001F600B", "A?B"},
    {"LoneHighSurrogate", 1252, u"A\xD83D" u"B", "A?B"},
    {"LoneLowSurrogate", 936, u"A\xDE00" u"B", "A?B"},
    {"LoneHighSurrogateAtEnd", 1252, u"A\xD83D", "A?"},
    // A low surrogate before a high one is two lone surrogates, not a pair.
    {"ReversedPair", 1252, u"\xDE00\xD83D", "??"},
    // Converters drop some default-ignorable characters; they still give "?".
    {"ZeroWidthSpace", 1252, u"A\u200B" u"B", "A?B"},
    {"CombiningGraphemeJoiner", 1252, u"A\u034F" u"B", "A?B"},
};

class ByteFormTest : public testing::TestWithParam<ByteFormCase> {};

TEST_P(ByteFormTest, BytesOfEachCharacterInOrder)
{
    const ByteFormCase& c = GetParam();
    EXPECT_EQ(test::hexBytes(byteForm(c.text, page(c.codePage))), test::hexBytes(c.bytes));
}

TEST_P(ByteFormTest, ViewFromLongerBufferStopsAtItsEnd)
{
    // The tail's low surrogate would complete a trailing high surrogate.
    const ByteFormCase& c = GetParam();
    CutView cut(c.text, u"\xDE00Z");
    EXPECT_EQ(test::hexBytes(byteForm(cut.view, page(c.codePage))), test::hexBytes(c.bytes));
}

INSTANTIATE_TEST_SUITE_P(Rows, ByteFormTest, testing::ValuesIn(byteFormCases),
                         caseName<ByteFormCase>);

TEST(ByteForm, AsciiUnitsGiveTheSameByteInEveryCodePage)
{
    for (unsigned number : {1252u, 936u}) {
        for (char16_t unit = 1; unit < 0x80; ++unit) {
            SCOPED_TRACE(testing::Message() << "code page " << number << ", unit " << unsigned{unit});
            EXPECT_EQ(byteForm(std::u16string(1, unit), page(number)),
                      std::string(1, static_cast<char>(unit)));
        }
    }
}

// ---------------------------------------------------------- value of a token

constexpr std::int32_t int32Min = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t int32Max = std::numeric_limits<std::int32_t>::max();
constexpr std::optional<std::int32_t> invalid;

struct TokenCase {
    const char* name;
    friend void PrintTo(const TokenCase& c, std::ostream* os) { *os << c.name; }
    std::u16string_view token;
    std::optional<std::int32_t> value; // invalid: EConvertError quoting the token
};

const TokenCase tokenCases[] = {
    {"Empty", u"", invalid},
    {"Decimal41", u"41", 41},
    {"Zero", u"0", 0},
    {"LeadingZerosDecimal", u"007", 7},
    {"ManyLeadingZerosDecimal", u"000000000000002147483647", int32Max},

    // Only spaces are skipped at the start, and nothing at the end.
    {"LeadingSpacesSkipped", u"  12", 12},
    {"OnlySpaces", u"  ", invalid},
    {"TrailingSpace", u"12 ", invalid},
    {"LeadingTab", u"\t12", invalid},
    {"LeadingNoBreakSpace", u"\u00A012", invalid},

    // One sign, followed at once by the number.
    {"PlusDecimal", u"+5", 5},
    {"MinusZero", u"-0", 0},
    {"SpaceAfterSign", u"- 5", invalid},
    {"TwoMinusSigns", u"--5", invalid},
    {"PlusThenMinus", u"+-5", invalid},
    {"SignOnly", u"-", invalid},
    {"PlusOnly", u"+", invalid},

    // Hex prefixes; at least one digit after them.
    {"Prefix0x", u"0x41", 65},
    {"Prefix0X", u"0X41", 65},
    {"PrefixDollar", u"$41", 65},
    {"PrefixLowerX", u"x41", 65},
    {"PrefixUpperX", u"X41", 65},
    {"PlusThenPrefix", u"+0x41", 65},
    {"LowerCaseHexDigits", u"0x7f", 127},
    {"MixedCaseHexDigits", u"0xaB", 171},
    {"MinusDollar", u"-$10", -16},
    {"Minus0x", u"-0x10", -16},
    {"SpacesThenSignThenHex", u"   -x10", -16},
    {"PrefixOnly", u"0x", invalid},
    {"DollarOnly", u"$", invalid},
    {"SignAndPrefixOnly", u"-0x", invalid},
    {"DoublePrefix", u"0x0x41", invalid},
    {"SignAfterPrefix", u"0x-1", invalid},
    {"SpaceAfterPrefix", u"0x 41", invalid},
    {"NotAHexDigit", u"0xG", invalid},
    {"NoHexDigits", u"0xZZ", invalid},
    {"PrefixInTheMiddle", u"1x2", invalid},

    // Decimal digits are 0 to 9 only, to the end of the text.
    {"HexLetterInDecimal", u"1a", invalid},
    {"Exponent", u"1e3", invalid},
    {"DecimalPoint", u"1.0", invalid},
    {"FullWidthDigits", u"\uFF11\uFF12", invalid},
    {"NulInside", std::u16string_view(u"1\0" u"2", 3), invalid},

    // Decimal range.
    {"HighestDecimal", u"2147483647", int32Max},
    {"DecimalOneAboveMax", u"2147483648", invalid},
    {"LowestDecimal", u"-2147483648", int32Min},
    {"DecimalOneBelowMin", u"-2147483649", invalid},
    {"DecimalBeyond64Bits", u"99999999999999999999999", invalid},

    // Hex: eight significant digits, a 32-bit pattern read as signed.
    {"HighestPositiveHex", u"0x7FFFFFFF", int32Max},
    {"LowestNegativeHex", u"0x80000000", int32Min},
    {"AllBitsSet", u"0xFFFFFFFF", -1},
    {"NineSignificantHexDigits", u"0x100000000", invalid},
    // Leading zeros are not significant digits.
    {"NineDigitsLeadingZero", u"0x000000001", 1},
    {"ManyLeadingZerosHex", u"0x0000000000000000FFFFFFFF", -1},
    {"NineHexDigitsAfterZeros", u"0x000123456789", invalid},
    // A sign negates the pattern with wrap-around.
    {"MinusAllBitsSet", u"-0xFFFFFFFF", 1},
    {"MinusLowestNegative", u"-0x80000000", int32Min},
};

class ValueOfTokenTest : public testing::TestWithParam<TokenCase> {
protected:
    // The value as text, or the message of the EConvertError raised.
    static std::u16string outcome(std::u16string_view token)
    {
        try {
            return u"value " + decimal(valueOfToken(token));
        } catch (const EConvertError& e) {
            return e.message();
        }
    }
    static std::u16string expected(const TokenCase& c)
    {
        return c.value ? u"value " + decimal(*c.value) : test::messageFor(c.token);
    }
    static std::u16string decimal(std::int32_t value)
    {
        const std::string digits = std::to_string(value);
        return std::u16string(digits.begin(), digits.end());
    }
};

TEST_P(ValueOfTokenTest, ReadsTheValueOrRaisesConvertError)
{
    const TokenCase& c = GetParam();
    EXPECT_EQ(outcome(c.token), expected(c));
}

TEST_P(ValueOfTokenTest, ViewFromLongerBufferStopsAtItsEnd)
{
    // A further digit would change every value, make it invalid, or make
    // the empty text, a lone sign and a bare prefix valid.
    const TokenCase& c = GetParam();
    CutView cut(c.token, u"1");
    EXPECT_EQ(outcome(cut.view), expected(c));
}

INSTANTIATE_TEST_SUITE_P(Rows, ValueOfTokenTest, testing::ValuesIn(tokenCases),
                         caseName<TokenCase>);

// ------------------------------------------------------ the error's message

struct MessageCase {
    const char* name;
    friend void PrintTo(const MessageCase& c, std::ostream* os) { *os << c.name; }
    std::u16string_view text;
    std::u16string_view message;
    std::string_view utf8;
};

const MessageCase messageCases[] = {
    {"HexZZ", u"0xZZ", u"''0xZZ'' is not a valid integer value",
     "''0xZZ'' is not a valid integer value"},
    {"DoublePrefix", u"0x0x41", u"''0x0x41'' is not a valid integer value",
     "''0x0x41'' is not a valid integer value"},
    {"Empty", u"", u"'''' is not a valid integer value", "'''' is not a valid integer value"},
    // Leading spaces are part of the quoted text.
    {"LeadingSpaces", u"  1 ", u"''  1 '' is not a valid integer value",
     "''  1 '' is not a valid integer value"},
    // The text is inserted verbatim, never read as a format string.
    {"PercentS", u"%s", u"''%s'' is not a valid integer value",
     "''%s'' is not a valid integer value"},
    {"PercentD", u"0x%d%n", u"''0x%d%n'' is not a valid integer value",
     "''0x%d%n'' is not a valid integer value"},
    {"Apostrophes", u"'a'", u"'''a''' is not a valid integer value",
     "'''a''' is not a valid integer value"},
    {"Chinese", u"\u4E2D", u"''\u4E2D'' is not a valid integer value",
     "''\xE4\xB8\xAD'' is not a valid integer value"},
    // what() is UTF-8; a lone surrogate there reads as U+FFFD.
    {"LoneSurrogate", u"\xD83D", u"''\xD83D'' is not a valid integer value",
     "''\xEF\xBF\xBD'' is not a valid integer value"},
};

class ConvertErrorMessageTest : public testing::TestWithParam<MessageCase> {};

TEST_P(ConvertErrorMessageTest, MessageQuotesTheTextVerbatim)
{
    const MessageCase& c = GetParam();
    try {
        valueOfToken(c.text);
        FAIL() << "no EConvertError";
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.message(), c.message);
        EXPECT_EQ(std::string_view(e.what()), c.utf8);
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, ConvertErrorMessageTest, testing::ValuesIn(messageCases),
                         caseName<MessageCase>);

TEST(ConvertError, IsAStdException)
{
    // Callers that catch std::exception still see the message.
    try {
        valueOfToken(u"0xG");
        FAIL() << "no exception";
    } catch (const std::exception& e) {
        EXPECT_STREQ(e.what(), "''0xG'' is not a valid integer value");
    }
}

// Both programs end a message with a full stop unless it has one, or ends in
// a character below it (a closing bracket, a quote).
TEST(NeedsFullStop, OnlyAfterALetterOrOtherCharacterAboveTheStop)
{
    EXPECT_TRUE(needsFullStop(u"no codes"));
    EXPECT_TRUE(needsFullStop(u"''4G'' is not a valid integer value"));
    EXPECT_TRUE(needsFullStop(u"\u4E2D"));
    EXPECT_TRUE(needsFullStop(u"path/"));
    EXPECT_FALSE(needsFullStop(u""));
    EXPECT_FALSE(needsFullStop(u"done."));
    EXPECT_FALSE(needsFullStop(u"(see above)"));
    EXPECT_FALSE(needsFullStop(u"'x'"));
    EXPECT_FALSE(needsFullStop(u"a-"));
}

} // namespace
} // namespace durerur
