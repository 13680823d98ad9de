// The code-page layer: which code page a locale stands for, opening code
// pages, one character's bytes, one byte's character, and UTF-8 at the edges.
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>

#include <gtest/gtest.h>

#include "conversion/code_page.h"
#include "conversion/utf8.h"
#include "platform.h"
#include "test_support.h"

namespace durerur {
namespace {

using test::caseName;

using test::page;

// ------------------------------------------------------- locale to code page

struct LocaleCase {
    // Identifies the row in output through PrintTo below, so a failing row can be found in the
    // table by this text.
    const char* name;
    // GoogleTest finds this friend by argument-dependent lookup and prints the name instead of
    // dumping the bytes of the struct.
    friend void PrintTo(const LocaleCase& c, std::ostream* os) { *os << c.name; }
    // Given apart from the locale because the two need not agree: "zh_CN" names no codeset, yet
    // comes with GB2312 in one row and decides 936 there.
    std::string_view codeset;
    // Has the form language, _territory, .codeset, @modifier, where the later parts may be absent:
    // "ja", "sr_RS@latin" and the empty string are rows too.
    std::string_view locale;
    unsigned codePage;
};

// The rows fix an order of decision. CP1251 with zh_CN gives 1251, but UTF-8 settles nothing, so
// zh_CN.UTF-8 goes by language to 936. A modifier matters where it changes the script: sr_RS.UTF-8
// gives 1251 and its @latin form 1250, while az_AZ.UTF-8 gives 1254 and its @cyrillic form 1251.
// When nothing matches, as for C, POSIX or an empty locale, the result is 1252.
const LocaleCase localeCases[] = {
    // A codeset that is itself an ANSI code page decides.
    {"CodesetGbk", "GBK", "zh_CN.GBK", 936},
    {"CodesetGb2312", "GB2312", "zh_CN", 936},
    {"CodesetGb2312LowerCase", "gb2312", "zh_CN.gb2312", 936},
    {"CodesetBig5", "BIG5", "zh_TW.BIG5", 950},
    {"CodesetShiftJis", "SHIFT_JIS", "ja_JP.SJIS", 932},
    {"CodesetEucKr", "EUC-KR", "ko_KR.EUC-KR", 949},
    {"CodesetCp1251", "CP1251", "ru_RU.CP1251", 1251},
    {"CodesetCp1250", "CP1250", "pl_PL.CP1250", 1250},
    {"CodesetCp1255", "CP1255", "he_IL.CP1255", 1255},
    {"CodesetIso88591", "ISO-8859-1", "en_US", 1252},
    {"CodesetIso88591Spelling", "iso88591", "de_DE.iso88591", 1252},
    // The codeset wins over the language.
    {"CodesetBeatsLanguage", "CP1251", "zh_CN.CP1251", 1251},
    // UTF-8 and plain locales map by language and territory.
    {"ChineseChina", "UTF-8", "zh_CN.UTF-8", 936},
    {"ChineseSingapore", "UTF-8", "zh_SG.UTF-8", 936},
    {"ChineseTaiwan", "UTF-8", "zh_TW.UTF-8", 950},
    {"ChineseHongKong", "UTF-8", "zh_HK.UTF-8", 950},
    {"ChineseMacao", "UTF-8", "zh_MO.UTF-8", 950},
    {"Japanese", "UTF-8", "ja_JP.UTF-8", 932},
    {"Korean", "UTF-8", "ko_KR.UTF-8", 949},
    {"Russian", "UTF-8", "ru_RU.UTF-8", 1251},
    {"Ukrainian", "UTF-8", "uk_UA.UTF-8", 1251},
    {"Belarusian", "UTF-8", "be_BY.UTF-8", 1251},
    {"Bulgarian", "UTF-8", "bg_BG.UTF-8", 1251},
    {"Serbian", "UTF-8", "sr_RS.UTF-8", 1251},
    // Languages written in two scripts: the modifier names the script.
    {"SerbianLatin", "UTF-8", "sr_RS.UTF-8@latin", 1250},
    {"SerbianLatinWithoutCodeset", "ISO-8859-2", "sr_RS@latin", 1250},
    {"SerbianCyrillicNamed", "UTF-8", "sr_RS.UTF-8@cyrillic", 1251},
    {"Azerbaijani", "UTF-8", "az_AZ.UTF-8", 1254},
    {"AzerbaijaniCyrillic", "UTF-8", "az_AZ.UTF-8@cyrillic", 1251},
    {"Uzbek", "UTF-8", "uz_UZ.UTF-8", 1254},
    {"UzbekLatinNamed", "UTF-8", "uz_UZ.UTF-8@latin", 1254},
    {"UzbekCyrillic", "UTF-8", "uz_UZ.UTF-8@cyrillic", 1251},
    {"Kazakh", "UTF-8", "kk_KZ.UTF-8", 1251},
    {"Urdu", "UTF-8", "ur_PK.UTF-8", 1256},
    {"UrduIndia", "UTF-8", "ur_IN.UTF-8", 1256},
    {"Macedonian", "UTF-8", "mk_MK.UTF-8", 1251},
    {"Polish", "UTF-8", "pl_PL.UTF-8", 1250},
    {"Czech", "UTF-8", "cs_CZ.UTF-8", 1250},
    {"Slovak", "UTF-8", "sk_SK.UTF-8", 1250},
    {"Hungarian", "UTF-8", "hu_HU.UTF-8", 1250},
    {"Slovenian", "UTF-8", "sl_SI.UTF-8", 1250},
    {"Croatian", "UTF-8", "hr_HR.UTF-8", 1250},
    {"Romanian", "UTF-8", "ro_RO.UTF-8", 1250},
    {"Greek", "UTF-8", "el_GR.UTF-8", 1253},
    {"Turkish", "UTF-8", "tr_TR.UTF-8", 1254},
    {"Hebrew", "UTF-8", "he_IL.UTF-8", 1255},
    {"Arabic", "UTF-8", "ar_EG.UTF-8", 1256},
    {"Persian", "UTF-8", "fa_IR.UTF-8", 1256},
    {"Lithuanian", "UTF-8", "lt_LT.UTF-8", 1257},
    {"Latvian", "UTF-8", "lv_LV.UTF-8", 1257},
    {"Estonian", "UTF-8", "et_EE.UTF-8", 1257},
    {"Vietnamese", "UTF-8", "vi_VN.UTF-8", 1258},
    {"Thai", "UTF-8", "th_TH.UTF-8", 874},
    {"English", "UTF-8", "en_US.UTF-8", 1252},
    {"German", "UTF-8", "de_DE.UTF-8", 1252},
    {"French", "UTF-8", "fr_FR.UTF-8", 1252},
    // A modifier after the language does not hide it.
    {"ModifierAfterLanguage", "UTF-8", "ru_RU.UTF-8@cyrillic", 1251},
    {"ModifierWithoutCodeset", "ISO-8859-15", "de_DE@euro", 1252},
    {"LanguageOnly", "UTF-8", "ja", 932},
    {"CLocale", "ANSI_X3.4-1968", "C", 1252},
    {"CUtf8", "UTF-8", "C.UTF-8", 1252},
    {"Posix", "ANSI_X3.4-1968", "POSIX", 1252},
    {"NothingKnown", "", "", 1252},
};

class LocaleCodePageTest : public testing::TestWithParam<LocaleCase> {};

TEST_P(LocaleCodePageTest, MapsAsWindowsDoes)
{
    const LocaleCase& c = GetParam();
    // Both arguments are string views, so swapping codeset and locale would still compile; the
    // codeset comes first.
    EXPECT_EQ(codePageForLocale(c.codeset, c.locale), c.codePage);
}

// Closes the gap between mapping and opening: a number that codePageForLocale returns but CodePage
// cannot open would leave a locale without a usable page. No row is skipped here, so the mapped
// pages must open wherever the suite runs.
TEST_P(LocaleCodePageTest, TheCodePageOpens)
{
    const LocaleCase& c = GetParam();
    EXPECT_TRUE(isSupportedCodePage(codePageForLocale(c.codeset, c.locale)));
}

// A row runs through both tests above, so a new locale is checked for its number and for that
// number being opened.
INSTANTIATE_TEST_SUITE_P(Rows, LocaleCodePageTest, testing::ValuesIn(localeCases),
                         caseName<LocaleCase>);

// ------------------------------------------------------- opening code pages

struct OpenCase {
    const char* name;
    friend void PrintTo(const OpenCase& c, std::ostream* os) { *os << c.name; }
    unsigned number;
    // Says whether the number belongs to the accepted set, whatever this machine has installed;
    // the test combines it with hasTables before expecting success.
    bool opens;
};

// The refused numbers sit close to accepted ones where a range check could slip: 1249 and 1259
// enclose 1250 to 1258, and 65000 is next to 65001. The largest 32-bit value checks that a huge
// number is refused like any other.
const OpenCase openCases[] = {
    {"Thai874", 874, true},         {"Japanese932", 932, true},
    {"Chinese936", 936, true},      {"Korean949", 949, true},
    {"Chinese950", 950, true},      {"CentralEurope1250", 1250, true},
    {"Cyrillic1251", 1251, true},   {"Western1252", 1252, true},
    {"Greek1253", 1253, true},      {"Turkish1254", 1254, true},
    {"Hebrew1255", 1255, true},     {"Arabic1256", 1256, true},
    {"Baltic1257", 1257, true},     {"Vietnamese1258", 1258, true},
    {"Latin1", 28591, true},        {"Gb18030", 54936, true},
    {"Utf8", 65001, true},
    // Not ANSI code pages, or no code page at all.
    {"Zero", 0, false},             {"OemUs437", 437, false},
    {"Below1250", 1249, false},     {"Above1258", 1259, false},
    {"Utf7", 65000, false},         {"Utf16", 1200, false},
    {"Huge", 4294967295u, false},
};

class OpenCodePageTest : public testing::TestWithParam<OpenCase> {};

TEST_P(OpenCodePageTest, OpensOnlyAnsiCodePages)
{
    const OpenCase& c = GetParam();
    // An accepted number still needs its conversion tables. If 54936 has none here, opens becomes
    // false and the row takes the refusal path below, so isSupportedCodePage and open must agree
    // on the machine as it is.
    const bool opens = c.opens && test::hasTables(c.number);
    EXPECT_EQ(isSupportedCodePage(c.number), opens);
    if (opens) {
        EXPECT_EQ(CodePage::open(c.number).number(), c.number);
        // Leaves before the refusal check, which would report a successful open as a failure.
        return;
    }
    // Refused with an error that names the number and what does open here.
    try {
        (void)CodePage::open(c.number);
        // Reached when open returns normally; without this line a missing exception would let the
        // test pass.
        ADD_FAILURE() << "code page " << c.number << " opened";
    } catch (const CodePageUnavailable& e) {
        EXPECT_EQ(e.number(), c.number);
        const std::string message = e.what();
        // The space after the number makes the match exact: for 1249 a message about 12490 would
        // not do.
        EXPECT_NE(message.find("code page " + std::to_string(c.number) + " "), std::string::npos)
            << message;
        // None of the numbers marked false contains the digits 1252, so for those rows the match
        // has to come from the list of pages that open, not from the refused number.
        EXPECT_NE(message.find("1252"), std::string::npos) << message;
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, OpenCodePageTest, testing::ValuesIn(openCases),
                         caseName<OpenCase>);

// The number of --code-page: decimal digits, nothing else.
TEST(ParseCodePageNumber, TakesDecimalDigitsOnly)
{
    // An empty optional means refused, which keeps bad input apart from "0", a valid number with
    // the value 0. Leading zeros are accepted, so "00936" is 936, while a sign, a blank or a hex
    // prefix refuses the whole text.
    const std::pair<std::string_view, std::optional<unsigned>> rows[] = {
        {"936", 936u},
        {"0", 0u},
        {"00936", 936u},
        {"4294967295", 4294967295u},
        {"4294967296", std::nullopt}, // beyond unsigned: not cut to 0
        {"99999999999999999999", std::nullopt},
        {"", std::nullopt},
        {"-1", std::nullopt},
        {"+936", std::nullopt},
        {" 936", std::nullopt},
        {"936 ", std::nullopt},
        {"0x3A8", std::nullopt},
        {"936abc", std::nullopt},
        {"Ù£", std::nullopt}, // ARABIC-INDIC DIGIT THREE
    };
    // The quotes around the text in the failure message make a leading or trailing space visible,
    // as in " 936" and "936 ".
    for (const auto& [text, number] : rows)
        EXPECT_EQ(parseCodePageNumber(text), number) << "'" << text << "'";
}

// Every code page the program opens, by the same rules.
class EachCodePageTest : public test::SkipsMissingTables<unsigned> {};

TEST_P(EachCodePageTest, AsciiRoundTripsInBothDirections)
{
    const CodePage& cp = page(GetParam());
    // Starts at 1 and ends before 0x80; NUL is encoded in the next test instead, with an explicit
    // length.
    for (char16_t unit = 1; unit < 0x80; ++unit) {
        // Converted to unsigned so that the trace shows a number; a char16_t cannot be streamed to
        // a narrow ostream.
        SCOPED_TRACE(unsigned{unit});
        const std::string bytes = cp.encode(std::u16string(1, unit));
        EXPECT_EQ(bytes, std::string(1, static_cast<char>(unit)));
        EXPECT_EQ(cp.decodeByte(static_cast<unsigned char>(unit)), unit);
        // Decoding a one-byte string and calling decodeByte are separate entry points, and for
        // ASCII they must give the same unit.
        EXPECT_EQ(cp.decode(std::string(1, static_cast<char>(unit))), std::u16string(1, unit));
    }
}

TEST_P(EachCodePageTest, NeverFailsOnWhatItCannotRepresent)
{
    // Each character gives one to four bytes, never none.
    const CodePage& cp = page(GetParam());
    // The inputs are a Chinese character, a surrogate pair, each half of a pair alone, two
    // invisible characters, a noncharacter and NUL. NUL needs its length of 1 spelled out, since a
    // view made from the pointer alone would stop at once and be empty.
    for (std::u16string_view character :
         {std::u16string_view(u"\u4E2D"), std::u16string_view(u"\U0001F600"),
          std::u16string_view(u"\xD83D"), std::u16string_view(u"\xDE00"),
          std::u16string_view(u"\u200B"), std::u16string_view(u"\u034F"),
          std::u16string_view(u"\uFFFF"), std::u16string_view(u"\0", 1)}) {
        SCOPED_TRACE(testing::PrintToString(std::u16string(character)));
        const std::string bytes = cp.encode(character);
        EXPECT_GE(bytes.size(), 1u);
        // Four is reached by the surrogate pair, which takes four bytes in GB18030 and in UTF-8.
        EXPECT_LE(bytes.size(), 4u);
    }
}

TEST_P(EachCodePageTest, HighByteOfItsOwnEncodesBackToItself)
{
    // A byte that is a character of its own encodes back to itself.
    const CodePage& cp = page(GetParam());
    // The counter is wider than a byte on purpose: an unsigned char would wrap from 0xFF to 0 and
    // the loop would never end.
    for (unsigned byte = 0x80; byte <= 0xFF; ++byte) {
        // U+FFFD marks a byte that is no character alone, such as the lead byte 0xD6 in 936, and
        // such bytes are skipped. In 936 the byte 0x80 reads as U+20AC and has to encode back to
        // the single byte 0x80.
        const char16_t unit = cp.decodeByte(static_cast<unsigned char>(byte));
        if (unit == u'\uFFFD')
            continue;
        SCOPED_TRACE(byte);
        EXPECT_EQ(cp.encode(std::u16string(1, unit)), std::string(1, static_cast<char>(byte)));
    }
}

// Lists the same numbers as the rows marked true in openCases; a page added to one list without
// the other would miss half of the checks.
INSTANTIATE_TEST_SUITE_P(Numbers, EachCodePageTest,
                         testing::Values(874u, 932u, 936u, 949u, 950u, 1250u, 1251u, 1252u, 1253u,
                                         1254u, 1255u, 1256u, 1257u, 1258u, 28591u, 54936u,
                                         65001u),
                         [](const testing::TestParamInfo<unsigned>& row) {
                             // GoogleTest accepts letters, digits and underscores in a parameter
                             // name, and the prefix gives names such as Cp936.
                             return "Cp" + std::to_string(row.param);
                         });


TEST(SystemCodePage, IsAlwaysUsable)
{
    // Whatever the machine's locale, the stand-in opens.
    EXPECT_TRUE(isSupportedCodePage(CodePage::system().number()));
    // Compares addresses, so system() has to return a reference to one lasting object, not an
    // equal page built again on each call.
    EXPECT_EQ(&CodePage::system(), &CodePage::system()); // opened once for the run
}

// ----------------------------------------------------- one character's bytes

struct EncodeCase {
    const char* name;
    friend void PrintTo(const EncodeCase& c, std::ostream* os) { *os << c.name; }
    unsigned codePage;
    // One character, but not always one unit: U+1F600 is the two units D83D DE00.
    std::u16string_view character;
    // The value "?" has a second role: the decoding test takes it as the sign that the character
    // was substituted.
    std::string_view bytes;
};

// The pair U+1F600 checks that substitution counts characters: its two units give one "?" in 1252
// and in 936. UTF-8 spreads the bits of U+4E2D over three bytes, E4 B8 AD, where 936 needs the two
// bytes D6 D0.
const EncodeCase encodeCases[] = {
    {"Cp1252Letter", 1252, u"A", "A"},
    {"Cp1252Euro", 1252, u"\u20AC", "\x80"},
    {"Cp1252EAcute", 1252, u"\u00E9", "\xE9"},
    {"Cp936Chinese", 936, u"\u4E2D", "\xD6\xD0"},
    {"Cp936IdeographicSpace", 936, u"\u3000", "\xA1\xA1"},
    {"Cp936Euro", 936, u"\u20AC", "\x80"},
    // One "?" per character, never one per unit and never none.
    {"Cp1252Chinese", 1252, u"\u4E2D", "?"},
    {"Cp1252SurrogatePair", 1252, u"\U0001F600", "?"},
    {"Cp936SurrogatePair", 936, u"\U0001F600", "?"},
    {"Cp1252LoneHigh", 1252, u"\xD83D", "?"},
    {"Cp936LoneLow", 936, u"\xDE00", "?"},
    {"Cp1252ZeroWidthSpace", 1252, u"\u200B", "?"},
    {"Cp1252CombiningGraphemeJoiner", 1252, u"\u034F", "?"},
    // Supplementary characters are four bytes in GB18030 and UTF-8.
    {"Gb18030SurrogatePair", 54936, u"\U0001F600", "\x94\x39\xFC\x36"},
    {"Utf8SurrogatePair", 65001, u"\U0001F600", "\xF0\x9F\x98\x80"},
    {"Utf8Chinese", 65001, u"\u4E2D", "\xE4\xB8\xAD"},
    // ISO-8859-1 is the first 256 code points, C1 controls included.
    {"Latin1EAcute", 28591, u"\u00E9", "\xE9"},
    {"Latin1C1Control", 28591, u"\u0081", "\x81"},
    {"Latin1Chinese", 28591, u"\u4E2D", "?"},
};

class EncodeTest : public test::SkipsMissingTables<EncodeCase> {};

TEST_P(EncodeTest, BytesOfOneCharacter)
{
    const EncodeCase& c = GetParam();
    // Both sides pass through hexBytes, so the comparison is made on that form of the bytes and
    // not on raw text.
    EXPECT_EQ(test::hexBytes(page(c.codePage).encode(c.character)), test::hexBytes(c.bytes));
}

TEST_P(EncodeTest, DecodingTheBytesGivesTheCharacterBack)
{
    // A substituted character reads back as the "?" it became.
    const EncodeCase& c = GetParam();
    // Substitution loses the character, so the round trip has two outcomes. U+4E2D in 1252 was
    // written as "?" and reads back as "?", while in 936 its bytes D6 D0 give U+4E2D again.
    EXPECT_EQ(page(c.codePage).decode(c.bytes), c.bytes == "?" ? u"?" : c.character);
}

INSTANTIATE_TEST_SUITE_P(Rows, EncodeTest, testing::ValuesIn(encodeCases),
                         caseName<EncodeCase>);

struct DecodeCase {
    const char* name;
    friend void PrintTo(const DecodeCase& c, std::ostream* os) { *os << c.name; }
    unsigned codePage;
    std::string_view bytes;
    std::u16string_view text;
};

// Some literals are split before "B" because a hex escape takes in every hex digit that follows:
// "\xD0B" would be one escape, not the byte D0 and a letter. In the mixed row four bytes become
// three units. The truncated row keeps its "A" and turns the lone lead byte into one U+FFFD.
const DecodeCase decodeCases[] = {
    {"Empty", 1252, "", u""},
    {"Cp936Mixed", 936, "A\xD6\xD0" "B", u"A\u4E2D" u"B"},
    // A lead byte with nothing after it reads as U+FFFD.
    {"Cp936TruncatedAtEnd", 936, "A\xD6", u"A\uFFFD"},
    {"Utf8StrayContinuation", 65001, "A\x80" "B", u"A\uFFFD" u"B"},
    {"Cp1252HighBytes", 1252, "\x80\xE9\xFF", u"\u20AC\u00E9\u00FF"},
    {"Latin1HighBytes", 28591, "\x80\x9D\xE9\xFF", u"\u0080\u009D\u00E9\u00FF"},
};

class DecodeTest : public testing::TestWithParam<DecodeCase> {};

TEST_P(DecodeTest, ReadsTheBytes)
{
    const DecodeCase& c = GetParam();
    EXPECT_EQ(page(c.codePage).decode(c.bytes), c.text);
}

INSTANTIATE_TEST_SUITE_P(Rows, DecodeTest, testing::ValuesIn(decodeCases),
                         caseName<DecodeCase>);

// A thousand rounds give 3000 bytes and 2000 units. The repeating three bytes also shift the
// two-byte character against a buffer with a power-of-two size: a cut after 512 bytes, which is 3
// * 170 + 2, would fall between D6 and D0.
TEST(Decode, LongTextComesBackWhole)
{
    // Longer than any internal buffer the converter may use.
    std::string bytes;
    std::u16string text;
    for (int i = 0; i < 1000; ++i) {
        bytes += "A\xD6\xD0";
        text += u"A\u4E2D";
    }
    EXPECT_EQ(page(936).decode(bytes), text);
}

// ------------------------------------------------------------------- UTF-8

struct Utf8Case {
    const char* name;
    friend void PrintTo(const Utf8Case& c, std::ostream* os) { *os << c.name; }
    std::string_view utf8;
    std::u16string_view utf16;
};

// The rows hold in both directions, so the same table serves fromUtf8 and toUtf8. The NUL row
// carries explicit lengths to keep all three characters. In the run rows, ten letters are one
// block of eight plus two, eight fill a block exactly, and seventeen make two blocks plus one.
const Utf8Case utf8Cases[] = {
    {"Empty", "", u""},
    {"Ascii", "AB", u"AB"},
    {"EmbeddedNul", std::string_view("A\0B", 3), std::u16string_view(u"A\0B", 3)},
    {"TwoBytes", "\xC3\xA9", u"\u00E9"},
    {"ThreeBytes", "\xE4\xB8\xAD", u"\u4E2D"},
    {"FourBytes", "\xF0\x9F\x98\x80", u"\U0001F600"},
    {"HighestCodePoint", "\xF4\x8F\xBF\xBF", u"\U0010FFFF"},
    {"ReplacementCharacter", "\xEF\xBF\xBD", u"\uFFFD"},
    // ASCII is read eight bytes at a time: other characters before, inside
    // and after such runs.
    {"AsciiRunThenTwoBytes", "ABCDEFGHIJ\xC3\xA9", u"ABCDEFGHIJ\u00E9"},
    {"ThreeBytesBetweenRuns", "ABCDEFGH\xE4\xB8\xAD" "abcdefghi", u"ABCDEFGH\u4E2Dabcdefghi"},
    {"FourBytesThenRun", "\xF0\x9F\x98\x80" "ABCDEFGHIJKLMNOPQ", u"\U0001F600ABCDEFGHIJKLMNOPQ"},
};

class Utf8Test : public testing::TestWithParam<Utf8Case> {};

TEST_P(Utf8Test, FromUtf8)
{
    const Utf8Case& c = GetParam();
    const std::optional<std::u16string> converted = fromUtf8(c.utf8);
    // ASSERT ends the test here on failure, because the next line dereferences the optional and
    // that needs a value.
    ASSERT_TRUE(converted.has_value());
    EXPECT_EQ(*converted, c.utf16);
}

TEST_P(Utf8Test, IsWellFormed)
{
    EXPECT_TRUE(isUtf8(GetParam().utf8));
    // For well-formed text the length covers the whole input, which is 0 for the empty row.
    EXPECT_EQ(wellFormedUtf8Length(GetParam().utf8), GetParam().utf8.size());
}

TEST_P(Utf8Test, ToUtf8)
{
    const Utf8Case& c = GetParam();
    EXPECT_EQ(toUtf8(c.utf16), c.utf8);
}

TEST_P(Utf8Test, AppendUtf8KeepsWhatIsThere)
{
    const Utf8Case& c = GetParam();
    // The text already there ends in a two-byte character, so an append that overwrote or cut the
    // old end would show up in the comparison.
    std::string out = "x\xC3\xA9";
    appendUtf8(c.utf16, out);
    // Building the string from the view keeps its length, so the row with an embedded NUL adds
    // three bytes and does not stop after "A".
    EXPECT_EQ(out, "x\xC3\xA9" + std::string(c.utf8));
}

INSTANTIATE_TEST_SUITE_P(Rows, Utf8Test, testing::ValuesIn(utf8Cases), caseName<Utf8Case>);

struct BadUtf8Case {
    const char* name;
    friend void PrintTo(const BadUtf8Case& c, std::ostream* os) { *os << c.name; }
    std::string_view utf8;
};

// Several rows have the right shape but a forbidden value. E0 80 AF would be U+002F and F0 8F BF
// BF would be U+FFFF, both longer than needed; ED A0 80 would be the surrogate U+D800, and F4 90
// 80 80 would be U+110000, one past the last code point. The rows with eight or sixteen letters
// put the bad bytes right after full ASCII blocks.
const BadUtf8Case badUtf8Cases[] = {
    {"LoneContinuation", "\x80"},
    {"InvalidByteFF", "A\xFF"},
    {"OverlongNul", std::string_view("\xC0\x80", 2)},
    {"OverlongSlash", "\xE0\x80\xAF"},
    {"EncodedSurrogate", "\xED\xA0\x80"},
    {"TruncatedAtEnd", "A\xE4\xB8"},
    {"TruncatedBeforeAscii", "\xE4\xB8" "A"},
    {"BeyondLastCodePoint", "\xF4\x90\x80\x80"},
    {"OverlongFourBytes", "\xF0\x8F\xBF\xBF"},
    {"LeadByteF5", "\xF5\x80\x80\x80"},
    {"AsciiInsideSequence", "\xE4" "A" "\xAD"},
    {"InvalidAfterAsciiRun", "ABCDEFGH\xFF"},
    {"TruncatedAfterAsciiRun", "ABCDEFGHIJKLMNOP\xF0\x9F\x98"},
};

class BadUtf8Test : public testing::TestWithParam<BadUtf8Case> {};

TEST_P(BadUtf8Test, IsRejected)
{
    EXPECT_FALSE(fromUtf8(GetParam().utf8).has_value());
    // The check that does not decode must reject the same input as the decoder, or callers of the
    // two would disagree about one text.
    EXPECT_FALSE(isUtf8(GetParam().utf8));
}

// The check without decoding stops where the decoder does.
TEST_P(BadUtf8Test, CheckStopsWhereTheDecoderDoes)
{
    // Passed to decodeUtf8Part by reference and moved forward by it, so after the loop it holds
    // what the decoder did not take.
    std::string_view rest = GetParam().utf8;
    char16_t units[64];
    // Decodes part by part until one is reported as ill-formed. The assertion in the body stops
    // the test if the input runs out first, which would otherwise loop forever on an empty rest.
    while (!decodeUtf8Part(rest, units, std::size(units)).illFormed)
        ASSERT_FALSE(rest.empty());
    // The bytes taken are the full size minus the rest. For "A\xE4\xB8" that is 3 - 2 = 1 when the
    // decoder stops before the cut sequence, so the length must be 1.
    EXPECT_EQ(wellFormedUtf8Length(GetParam().utf8), GetParam().utf8.size() - rest.size());
}

INSTANTIATE_TEST_SUITE_P(Rows, BadUtf8Test, testing::ValuesIn(badUtf8Cases),
                         caseName<BadUtf8Case>);

struct LoneSurrogateCase {
    const char* name;
    friend void PrintTo(const LoneSurrogateCase& c, std::ostream* os) { *os << c.name; }
    std::u16string_view utf16;
    std::string_view utf8;
};

// In the last row a lone high surrogate stands before a complete pair. The converter may replace
// just the first unit; if it consumed the next one as well, the pair would be broken and F0 9F 98
// 80 would be lost. The reversed pair gives two replacements because neither half has its partner
// in the right place.
const LoneSurrogateCase loneSurrogateCases[] = {
    {"LoneHigh", u"A\xD83D" u"B", "A\xEF\xBF\xBD" "B"},
    {"LoneLowAtEnd", u"A\xDE00", "A\xEF\xBF\xBD"},
    {"ReversedPair", u"\xDE00\xD83D", "\xEF\xBF\xBD\xEF\xBF\xBD"},
    {"HighThenPair", u"\xD83D\U0001F600", "\xEF\xBF\xBD\xF0\x9F\x98\x80"},
};

class LoneSurrogateUtf8Test : public testing::TestWithParam<LoneSurrogateCase> {};

// Tested in one direction because the replacement cannot be undone: EF BF BD reads back as U+FFFD,
// not as the surrogate.
TEST_P(LoneSurrogateUtf8Test, BecomesReplacementCharacter)
{
    const LoneSurrogateCase& c = GetParam();
    EXPECT_EQ(toUtf8(c.utf16), c.utf8);
}

INSTANTIATE_TEST_SUITE_P(Rows, LoneSurrogateUtf8Test, testing::ValuesIn(loneSurrogateCases),
                         caseName<LoneSurrogateCase>);

} // namespace
} // namespace durerur
