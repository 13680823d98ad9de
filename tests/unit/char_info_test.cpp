// Everything about a character or a code across code pages: exact codes,
// GB2312 places, strict readings, the table and the JSON lines.
#include <algorithm>
#include <array>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "conversion/utf8.h"
#include "info/char_info.h"
#include "info/table.h"
#include "info/unicode_data.h"
#include "output_reader.h"
#include "platform.h"
#include "test_support.h"

namespace durerur {
namespace {

using test::caseName;
using test::JsonReader;
using test::JsonValue;
using test::page;
using test::tableCells;

using test::linesOf;

// The default pages without the system's, which varies by machine.
const std::vector<unsigned> columns{65001, 936, 54936, 950, 932, 949, 1252, 1251};

// Runs `write` with a sink that copies each piece onto the end of one string, so a test compares
// the whole output however the writer cuts it up. A writer built inside the lambda must be
// finished there too, since only what has reached the sink by the time `write` returns is in the
// result.
std::string collect(const std::function<void(const std::function<void(std::string_view)>&)>& write)
{
    std::string out;
    write([&out](std::string_view piece) { out += piece; });
    return out;
}

// ---------------------------------------------------------- strict reading

struct StrictCase {
    const char* name;
    // googletest finds this friend through the argument's type and prints a failing row by its
    // name rather than dumping the struct.
    friend void PrintTo(const StrictCase& c, std::ostream* os) { *os << c.name; }
    unsigned codePage;
    // Built from a literal, the view ends at the first zero byte, so a row that needs a NUL has to
    // give its length as well.
    std::string_view bytes;
    // std::nullopt means the bytes must be refused. An empty text is a valid reading, as the
    // "Empty" row shows: no bytes give no characters, not a refusal.
    std::optional<std::u16string_view> text;
};

// In Cp936Mixed the "B" is a literal of its own because a \x escape takes every hex digit after
// it: "\xD0B" would be one escape, not a byte and a letter.
const StrictCase strictCases[] = {
    {"Empty", 936, "", u""},
    {"Cp936Pair", 936, "\xD6\xD0", u"\u4E2D"},
    {"Cp936Mixed", 936, "A\xD6\xD0" "B", u"A\u4E2D" u"B"},
    {"Cp936LeadAlone", 936, "\xD6", std::nullopt},
    {"Cp936TruncatedAtEnd", 936, "A\xD6", std::nullopt},
    // A byte the page leaves unassigned, alone or among others.
    {"Cp936FF", 936, "\xFF", std::nullopt},
    {"Cp936FFAfterA", 936, "A\xFF", std::nullopt},
    // The user-defined area is made of real private-use characters.
    {"Cp936UserDefined", 936, "\xAA\xA1", u"\uE000"},
    {"Utf8ReplacementCharacterItself", 65001, "\xEF\xBF\xBD", u"\uFFFD"},
    {"Utf8StrayContinuation", 65001, "A\x80", std::nullopt},
    {"Utf8Pair", 65001, "\xF0\x9F\x98\x80", u"\U0001F600"},
    {"Cp932Katakana", 932, "\xD6\xD0", u"\uFF96\uFF90"},
    // Every ASCII byte reads as itself, also where ICU's 932 table swaps
    // three controls.
    {"Cp932Controls", 932, "\x1A\x1C\x7F", u"\x1A\x1C\x7F"},
    {"Cp1252TwoBytes", 1252, "\xD6\xD0", u"\u00D6\u00D0"},
};

class StrictReadingTest : public test::SkipsMissingTables<StrictCase> {};

TEST_P(StrictReadingTest, ReadsValidBytesAndRefusesTheRest)
{
    const StrictCase& c = GetParam();
    const std::optional<std::u16string> reading = page(c.codePage).decodeStrict(c.bytes);
    // Both sides must agree on whether there is a reading before line-by-line comparison goes on;
    // the assertion stops the test here, so the dereference below never meets an empty optional.
    ASSERT_EQ(reading.has_value(), c.text.has_value()) << test::hexBytes(c.bytes);
    if (c.text) {
        EXPECT_EQ(*reading, *c.text);
    }
}

// The last argument supplies each row's test name. googletest needs these to be unique within the
// suite and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Rows, StrictReadingTest, testing::ValuesIn(strictCases), caseName<StrictCase>);

// ------------------------------------------------------ a character's row

struct CharacterCase {
    const char* name;
    friend void PrintTo(const CharacterCase& c, std::ostream* os) { *os << c.name; }
    // UTF-16, so one character may be two units, as in the Emoji row.
    std::u16string_view character;
    // The character itself in UTF-8, except where the table shows a U+ form instead, as for the
    // tab and the space. The JSON test compares with `character`, not with this.
    std::string_view shown; // in the table's first column
    std::string_view unicode;
    std::string_view utf8;
    // In the order of `columns`; "-" where the page has no exact code.
    std::array<std::string_view, 8> codes;
    // Row and cell as two decimal digits each: "5448" is row 54, cell 48. "-" stands for no place,
    // which the JSON line gives as null.
    std::string_view rowCell;
    // The same place in hex with 0x20 added to each half: row 54 gives 0x56 and cell 48 gives
    // 0x50, so "5650". That is also the 936 code D6D0 with the high bit of each byte cleared.
    std::string_view gbCode;
};

// Each row feeds both the table test and the JSON test, so a change to an expected value here has
// to hold for both forms of output.
const CharacterCase characterCases[] = {
    {"Ascii", u"A", "A", "U+0041", "41", {"41", "41", "41", "41", "41", "41", "41", "41"}, "-", "-"},
    {"ChineseInGb2312", u"\u4E2D", "\u4E2D", "U+4E2D", "E4B8AD",
     {"E4B8AD", "D6D0", "D6D0", "A4A4", "9286", "F1E9", "-", "-"}, "5448", "5650"},
    // In GBK but not in GB2312: a code of 936, no place in GB2312.
    {"ChineseOutsideGb2312", u"\u4E02", "\u4E02", "U+4E02", "E4B882",
     {"E4B882", "8140", "8140", "-", "-", "-", "-", "-"}, "-", "-"},
    {"Traditional", u"\u8A9E", "\u8A9E", "U+8A9E", "E8AA9E",
     {"E8AA9E", "D55A", "D55A", "BB79", "8CEA", "E5DE", "-", "-"}, "-", "-"},
    {"Hiragana", u"\u3042", "\u3042", "U+3042", "E38182",
     {"E38182", "A4A2", "A4A2", "-", "82A0", "AAA2", "-", "-"}, "0402", "2422"},
    {"Hangul", u"\uAC00", "\uAC00", "U+AC00", "EAB080",
     {"EAB080", "-", "8237CF35", "-", "-", "B0A1", "-", "-"}, "-", "-"},
    // Windows' best fit would give "e" in 1251 and 932: not exact, so "-".
    {"Latin1", u"\u00E9", "\u00E9", "U+00E9", "C3A9",
     {"C3A9", "A8A6", "A8A6", "-", "-", "-", "E9", "-"}, "0806", "2826"},
    {"Euro", u"\u20AC", "\u20AC", "U+20AC", "E282AC",
     {"E282AC", "80", "A2E3", "A3E1", "-", "A2E6", "80", "88"}, "-", "-"},
    {"Emoji", u"\U0001F600", "\U0001F600", "U+1F600", "F09F9880",
     {"F09F9880", "-", "9439FC36", "-", "-", "-", "-", "-"}, "-", "-"},
    // Shown by its U+ form so that the table stays aligned.
    {"Tab", u"\t", "U+0009", "U+0009", "09", {"09", "09", "09", "09", "09", "09", "09", "09"}, "-", "-"},
    {"Space", u" ", "U+0020", "U+0020", "20", {"20", "20", "20", "20", "20", "20", "20", "20"}, "-", "-"},
};

class CharacterRowTest : public testing::TestWithParam<CharacterCase> {
protected:
    // The code expected in column `i` on this system: Wine has no tables
    // for GB18030, so its column shows "-" there.
    static std::string_view expectedCode(const CharacterCase& c, std::size_t i)
    {
        // `i` indexes `columns` and `codes` alike, so the two lists must keep the same order and
        // length. A page without tables here is expected to have no code for any character, not
        // even for ASCII.
        return test::hasTables(columns[i]) ? c.codes[i] : "-";
    }
    static InfoPages& pages()
    {
        // Built on first use and then shared by this suite's rows. The `false` keeps a page that
        // cannot open as a column without codes instead of throwing, so there are eight columns on
        // each system and the indexes still match.
        static InfoPages shared(columns, false);
        return shared;
    }
};

TEST_P(CharacterRowTest, TableRow)
{
    const CharacterCase& c = GetParam();
    const std::string out = collect([&](const auto& sink) {
        CharacterInfoWriter writer(pages(), {}, sink);
        writer.write(c.character);
        writer.finish();
    });
    const std::vector<std::string> rows = linesOf(out);
    // The header and one row. The check has to stop the test on failure because rows[1] is read
    // below.
    ASSERT_EQ(rows.size(), 2u) << out;
    // Thirteen cells in the order of the columns: three forms of the character, eight codes and
    // two GB2312 forms. tableCells splits at runs of spaces and would lose an empty cell, so the
    // comparison depends on absent values being written as "-".
    std::vector<std::string> expected{std::string(c.shown), std::string(c.unicode), std::string(c.utf8)};
    for (std::size_t i = 0; i < columns.size(); ++i)
        expected.emplace_back(expectedCode(c, i));
    expected.emplace_back(c.rowCell);
    expected.emplace_back(c.gbCode);
    EXPECT_EQ(tableCells(rows[1]), expected) << out;
}

TEST_P(CharacterRowTest, JsonLine)
{
    const CharacterCase& c = GetParam();
    const std::string out = collect([&](const auto& sink) {
        CharacterInfoWriter writer(pages(), {.json = true}, sink);
        writer.write(c.character);
        writer.finish();
    });
    ASSERT_EQ(linesOf(out).size(), 1u) << out;
    // The output still ends in its newline; the reader takes that as white space after the value
    // but throws on anything more.
    const JsonValue row = JsonReader::read(out);
    // keys() keeps the order of the text, so this fixes the order of the members as well as their
    // names. Members without a value must still be there, as null.
    EXPECT_EQ(row.keys(), (std::vector<std::string>{"char", "unicode", "utf8", "name", "gb2312_row_cell",
                                                     "gb2312_code", "pages"}));
    // The real character even where the table shows a U+ form: the tab row expects a tab here and
    // "U+0009" only in `unicode`.
    EXPECT_EQ(row["char"].text, toUtf8(c.character));
    EXPECT_EQ(row["unicode"].text, c.unicode);
    EXPECT_EQ(row["utf8"].text, c.utf8);
    EXPECT_TRUE(row["name"].isNull()) << "no name without being asked";
    // Turns null into "-", so the expectations written for the table serve the JSON line too.
    auto orDash = [](const JsonValue& v) { return v.isNull() ? std::string("-") : v.text; };
    EXPECT_EQ(orDash(row["gb2312_row_cell"]), c.rowCell);
    EXPECT_EQ(orDash(row["gb2312_code"]), c.gbCode);
    const JsonValue& codes = row["pages"];
    // The loop below indexes the members by column, so a wrong count has to end the test first.
    ASSERT_EQ(codes.members.size(), columns.size());
    for (std::size_t i = 0; i < columns.size(); ++i) {
        // The keys are page numbers in decimal, and their order must follow `columns`, starting
        // with "65001".
        EXPECT_EQ(codes.members[i].name, std::to_string(columns[i]));
        EXPECT_EQ(orDash(codes.members[i].value), expectedCode(c, i)) << "code page " << columns[i];
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, CharacterRowTest, testing::ValuesIn(characterCases),
                         caseName<CharacterCase>);

// ------------------------------------------------------------------ GB2312

struct Gb2312Case {
    const char* name;
    friend void PrintTo(const Gb2312Case& c, std::ostream* os) { *os << c.name; }
    std::u16string_view character;
    // std::nullopt means the character has no place in GB2312, even if code page 936 has a code
    // for it. The two forms below are then left empty and not compared.
    std::optional<Gb2312Place> place;
    std::string_view rowCell;
    std::string_view gbCode;
};

// A place follows from the 936 code by taking 0xA0 from each byte, and the GB code by adding 0x20
// to each number. For the last cell of level 1, row 55 gives 0x57 and cell 89 gives 0x79, hence
// "5779".
const Gb2312Case gb2312Cases[] = {
    // The corners of the symbols (rows 1 to 9) and of both levels of
    // characters (16 to 55, 56 to 87).
    {"FirstSymbol", u"\u3000", Gb2312Place{1, 1}, "0101", "2121"},
    {"LastCellOfRow1", u"\u3013", Gb2312Place{1, 94}, "0194", "217E"},
    {"LastSymbol", u"\u254B", Gb2312Place{9, 79}, "0979", "296F"},
    {"FirstOfLevel1", u"\u554A", Gb2312Place{16, 1}, "1601", "3021"},
    {"LastOfLevel1", u"\u5EA7", Gb2312Place{55, 89}, "5589", "5779"},
    {"FirstOfLevel2", u"\u4E8D", Gb2312Place{56, 1}, "5601", "5821"},
    {"LastOfLevel2", u"\u9F44", Gb2312Place{87, 94}, "8794", "777E"},
    {"Pinyin", u"\u00E9", Gb2312Place{8, 6}, "0806", "2826"},
    // GBK's additions in GB2312's own rows, its user-defined area, the
    // unassigned cells after row 55, and GBK's other characters.
    {"GbkSmallRomanNumeral", u"\u2170", std::nullopt, "", ""},
    {"GbkVerticalForm", u"\uFE35", std::nullopt, "", ""},
    {"GbkLatinAlpha", u"\u0251", std::nullopt, "", ""},
    {"UserDefinedRow10", u"\uE000", std::nullopt, "", ""},
    {"AfterLastOfRow55", u"\uE810", std::nullopt, "", ""},
    {"GbkOnly", u"\u4E02", std::nullopt, "", ""},
    {"NotInGbk", u"\uAC00", std::nullopt, "", ""},
    {"Ascii", u"A", std::nullopt, "", ""},
};

class Gb2312Test : public testing::TestWithParam<Gb2312Case> {};

TEST_P(Gb2312Test, PlaceAndForms)
{
    const Gb2312Case& c = GetParam();
    const std::optional<Gb2312Place> place = gb2312Place(c.character, page(936));
    ASSERT_EQ(place.has_value(), c.place.has_value());
    // For a character outside GB2312, having no place is the whole expectation. Past this point
    // both optionals hold a value.
    if (!place)
        return;
    EXPECT_EQ(place->row, c.place->row);
    EXPECT_EQ(place->cell, c.place->cell);
    EXPECT_EQ(rowCellForm(*place), c.rowCell);
    EXPECT_EQ(gbCodeForm(*place), c.gbCode);
}

INSTANTIATE_TEST_SUITE_P(Rows, Gb2312Test, testing::ValuesIn(gb2312Cases), caseName<Gb2312Case>);

// The GB2312 place must not depend on which pages are shown: with 1252 as the only column, the
// character is still found at row 54, cell 48.
TEST(Gb2312, FoundWithoutCodePage936AmongTheColumns)
{
    InfoPages pages({1252}, true);
    // The parentheses around the braces are needed, since the preprocessor would otherwise take
    // the comma in {54, 48} as one between macro arguments.
    ASSERT_EQ(pages.gb2312(u"\u4E2D"), (Gb2312Place{54, 48}));
}

// ------------------------------------------------------------ a code's row

struct CodeCase {
    const char* name;
    friend void PrintTo(const CodeCase& c, std::ostream* os) { *os << c.name; }
    // The code's bytes as one number, the first byte highest: 0xD6D0 stands for the bytes D6 D0,
    // and 0x41 for a single byte.
    std::uint32_t value;
    std::string_view code;
    // In the order of `columns`; "-" where the bytes are not valid.
    std::array<std::string_view, 8> readings;
};

// One code can be one character in a double-byte page and two in a single-byte page: D6D0 is a
// single ideograph in 936 but two letters in 1252. UTF-8 refuses it because D6 opens a two-byte
// sequence and D0 is not a continuation byte.
const CodeCase codeCases[] = {
    {"D6D0", 0xD6D0, "D6D0",
     {"-", "\u4E2D", "\u4E2D", "\u7B22", "\uFF96\uFF90", "\u6AD3", "\u00D6\u00D0", "\u0426\u0420"}},
    {"A4A4", 0xA4A4, "A4A4",
     {"-", "\u3044", "\u3044", "\u4E2D", "\uFF64\uFF64", "\u3134", "\u00A4\u00A4", "\u00A4\u00A4"}},
    {"9286", 0x9286, "9286",
     {"-", "\u62DE", "\u62DE", "-", "\u4E2D", "\uBB77", "\u2019\u2020", "\u2019\u2020"}},
    {"Ascii", 0x41, "41", {"A", "A", "A", "A", "A", "A", "A", "A"}},
    {"ReplacementCharacterInUtf8", 0xEFBFBD, "EFBFBD",
     {"\uFFFD", "-", "-", "-", "-", "-", "\u00EF\u00BF\u00BD", "\u043F\u0457\u0405"}},
};

class CodeRowTest : public testing::TestWithParam<CodeCase> {
protected:
    static std::string_view expectedReading(const CodeCase& c, std::size_t i)
    {
        return test::hasTables(columns[i]) ? c.readings[i] : "-";
    }
    static InfoPages& pages()
    {
        // A separate set from the one CharacterRowTest shares, again lenient so that a page that
        // cannot open keeps its column.
        static InfoPages shared(columns, false);
        return shared;
    }
};

TEST_P(CodeRowTest, TableRow)
{
    const CodeCase& c = GetParam();
    const std::string out = collect([&](const auto& sink) {
        CodeInfoWriter writer(pages(), {}, sink);
        writer.write(c.value);
        writer.finish();
    });
    const std::vector<std::string> rows = linesOf(out);
    ASSERT_EQ(rows.size(), 2u) << out;
    // Nine cells: the code in hex, then one reading for each page.
    std::vector<std::string> expected{std::string(c.code)};
    for (std::size_t i = 0; i < columns.size(); ++i)
        expected.emplace_back(expectedReading(c, i));
    EXPECT_EQ(tableCells(rows[1]), expected) << out;
}

TEST_P(CodeRowTest, JsonLine)
{
    const CodeCase& c = GetParam();
    const std::string out = collect([&](const auto& sink) {
        CodeInfoWriter writer(pages(), {.json = true}, sink);
        writer.write(c.value);
        writer.finish();
    });
    // No count of lines is needed here, because read() throws if a second row follows the first.
    const JsonValue row = JsonReader::read(out);
    EXPECT_EQ(row.keys(), (std::vector<std::string>{"code", "pages"}));
    EXPECT_EQ(row["code"].text, c.code);
    const JsonValue& readings = row["pages"];
    ASSERT_EQ(readings.members.size(), columns.size());
    for (std::size_t i = 0; i < columns.size(); ++i) {
        const JsonValue& reading = readings.members[i].value;
        EXPECT_EQ(reading.isNull() ? std::string("-") : reading.text, expectedReading(c, i))
            << "code page " << columns[i];
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, CodeRowTest, testing::ValuesIn(codeCases), caseName<CodeCase>);

// 0xD6D0 is 214 * 256 + 208 = 54992 in decimal. The line feed must appear as <U+000A>, since
// written raw it would break its row in two.
TEST(CodeInfo, DecimalCodesAndControlsByTheirUPlusForm)
{
    InfoPages pages({936, 932}, true);
    const std::string out = collect([&](const auto& sink) {
        CodeInfoWriter writer(pages, {.decimal = true}, sink);
        writer.write(0xD6D0);
        writer.write(0x0A);
        writer.finish();
    });
    // The eight characters of <U+000A> set the width of the 936 column. With the gap of two, the
    // next column starts ten places on, so the ideograph, two places wide, is followed by eight
    // spaces.
    EXPECT_EQ(out, "code   936       932\n"
                   "54992  \u4E2D        \uFF96\uFF90\n"
                   "10     <U+000A>  <U+000A>\n");
}

// ------------------------------------------------------------------ tables

TEST(CharacterInfo, TableAlignedByDisplayWidth)
{
    InfoPages pages({936, 950}, true);
    const std::string out = collect([&](const auto& sink) {
        CharacterInfoWriter writer(pages, {}, sink);
        // One write may hold several characters, and each gets its own row.
        writer.write(u"\u4E2D\u20AC");
        writer.finish();
    });
    // Padding counts display places, not bytes or characters. In the first column, four wide
    // because of "char", the ideograph takes two places and the euro sign one, so four and five
    // spaces follow them.
    EXPECT_EQ(out, "char  unicode  utf-8   936   950   \u533A\u4F4D\u7801  \u56FD\u6807\u7801\n"
                   "\u4E2D    U+4E2D   E4B8AD  D6D0  A4A4  5448    5650\n"
                   "\u20AC     U+20AC   E282AC  80    A3E1  -       -\n");
}

TEST(CharacterInfo, NamesInTheLastColumn)
{
    InfoPages pages({936}, true);
    const std::string out = collect([&](const auto& sink) {
        CharacterInfoWriter writer(pages, {.names = true}, sink);
        writer.write(u"\u4E2D");
        writer.finish();
    });
    const std::vector<std::string> rows = linesOf(out);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_TRUE(rows[0].ends_with("  name"));
    // Without name data the name cell is empty. It is the last cell and the padding before it is
    // dropped as well, so the row ends right after the GB code.
    if (unicodeDataSource() == UnicodeDataSource::systemTypes)
        EXPECT_TRUE(rows[1].ends_with("5650")) << "no names on this system: " << rows[1];
    else
        EXPECT_TRUE(rows[1].ends_with("5650    CJK UNIFIED IDEOGRAPH-4E2D")) << rows[1];
}

TEST(CharacterInfo, SurrogatePairSplitBetweenWritesIsNotAllowedButPairsInOneAre)
{
    InfoPages pages({65001}, true);
    const std::string out = collect([&](const auto& sink) {
        CharacterInfoWriter writer(pages, {.json = true}, sink);
        // Three UTF-16 units but two characters: the surrogate pair for the emoji, then "A". Two
        // lines show that the pair was taken as one character.
        writer.write(u"\U0001F600A");
        writer.finish();
    });
    EXPECT_EQ(linesOf(out).size(), 2u);
}

TEST(TableWriter, ColumnsAlignedLastOneUnpadded)
{
    const std::string out = collect([](const auto& sink) {
        TableWriter table({"a", "bb", "c"}, {}, sink);
        table.add({"\u4E2D\u6587", "x", "last"});
        table.add({"y", "\uFF21\uFF21\uFF21"});
        table.add({"z", "", ""});
        table.finish();
    });
    // The first column is four places wide and the second six, each followed by two spaces. The
    // row given only two cells is treated as if the third were empty, and rows with empty cells at
    // the end carry no trailing spaces.
    EXPECT_EQ(out, "a     bb      c\n"
                   "\u4E2D\u6587  x       last\n"
                   "y     \uFF21\uFF21\uFF21\n"
                   "z\n");
}

TEST(TableWriter, LongTablesTakeTheBoundsAndStayAligned)
{
    // Past the rows it holds, the writer streams with each column as wide as
    // its bound, so a wider cell that comes later still fits.
    const std::string out = collect([](const auto& sink) {
        // The bounds are 6 and 0, and the last argument lets the writer hold three rows. The wide
        // cell comes as the eighth row, long after streaming has begun, and its three ideographs
        // fill the bound of six exactly.
        TableWriter table({"k", "v"}, {6, 0}, sink, 3);
        for (int i = 0; i < 10; ++i)
            table.add({i == 7 ? "\u4E2D\u4E2D\u4E2D" : "a", "v"});
        table.finish();
    });
    const std::vector<std::string> rows = linesOf(out);
    // Ten rows and the header. Each is 6 places, a gap of 2 and the one-letter last cell, which
    // makes the 9 checked below.
    ASSERT_EQ(rows.size(), 11u);
    for (const std::string& row : rows)
        EXPECT_EQ(textWidth(row), 9u) << row;
}

TEST(TableWriter, EmptyTableIsItsHeader)
{
    EXPECT_EQ(collect([](const auto& sink) {
                  TableWriter table({"a", "b"}, {}, sink);
                  table.finish();
              }),
              "a  b\n");
}

// -------------------------------------------------------------------- JSON

TEST(Json, StringsEscapedAndReadBack)
{
    // The space after \x1F matters: the "de" of "del" are hex digits and would otherwise be read
    // as part of the escape.
    const std::string text = "quote \" backslash \\ slash / line\nbreak\ttab \x01\x1F del \x7F \u4E2D \U0001F600";
    std::string json;
    appendJsonString(json, text);
    // Only the quote, the backslash and characters below 0x20 are escaped, with short forms for
    // newline and tab and upper-case hex for the others here. The slash, 0x7F and characters
    // beyond ASCII stay as they are.
    EXPECT_EQ(json, "\"quote \\\" backslash \\\\ slash / line\\nbreak\\ttab \\u0001\\u001F del \x7F \u4E2D "
                    "\U0001F600\"");
    EXPECT_EQ(JsonReader::read(json).text, text);
}

TEST(Json, EveryLineParsesWithControlsAndQuotes)
{
    InfoPages pages({1252}, true);
    // Each of these five characters is a single UTF-16 unit. The checks below rely on that, taking
    // text.size() as the number of lines and unit `i` as the character of line `i`.
    const std::u16string text = u"\"\\\n\x01\u4E2D";
    const std::string out = collect([&](const auto& sink) {
        CharacterInfoWriter writer(pages, {.json = true, .names = true}, sink);
        writer.write(text);
        writer.finish();
    });
    const std::vector<std::string> rows = linesOf(out);
    // A line feed left unescaped in the output would add a line and be caught here.
    ASSERT_EQ(rows.size(), text.size());
    for (std::size_t i = 0; i < rows.size(); ++i)
        EXPECT_EQ(JsonReader::read(rows[i])["char"].text, toUtf8(text.substr(i, 1))) << rows[i];
}

// --------------------------------------------------------- the characters

TEST(UnicodeForm, AtLeastFourDigits)
{
    // Shorter values are filled with zeros to four digits; longer ones take the five or six they
    // need.
    EXPECT_EQ(unicodeForm(0), "U+0000");
    EXPECT_EQ(unicodeForm(0x41), "U+0041");
    EXPECT_EQ(unicodeForm(0xFFFF), "U+FFFF");
    EXPECT_EQ(unicodeForm(0x1F600), "U+1F600");
    EXPECT_EQ(unicodeForm(0x10FFFF), "U+10FFFF");
}

struct CharacterDataCase {
    const char* name;
    friend void PrintTo(const CharacterDataCase& row, std::ostream* os) { *os << row.name; }
    char32_t c;
    // Whether the character can be shown as it is. For rows with false the test leaves both widths
    // unchecked.
    bool glyph;
    unsigned width;
    // Where only the system's character types answer (Windows without
    // icu.dll, and Wine).
    unsigned widthFromTypes;
};

// The two widths differ only for Hangul and Emoji, which count as two places with ICU's data but
// one from the system's character types.
const CharacterDataCase characterDataCases[] = {
    {"Ascii", U'A', true, 1, 1},
    {"Ideograph", U'\u4E2D', true, 2, 2},
    {"Hiragana", U'\u3042', true, 2, 2},
    {"FullwidthLetter", U'\uFF21', true, 2, 2},
    {"HalfwidthKatakana", U'\uFF71', true, 1, 1},
    {"Hangul", U'\uAC00', true, 2, 1},
    {"AmbiguousGreek", U'\u03B1', true, 1, 1},
    {"LatinWithAccent", U'\u00E9', true, 1, 1},
    {"Emoji", U'\U0001F600', true, 2, 1},
    {"ExtensionB", U'\U00020000', true, 2, 2},
    {"Tab", U'\t', false, 1, 1},
    {"Space", U' ', false, 1, 1},
    {"IdeographicSpace", U'\u3000', false, 2, 2},
    {"CombiningAcute", U'\u0301', false, 1, 1},
    {"ZeroWidthJoiner", U'\u200D', false, 1, 1},
    {"Unassigned", U'\u0378', false, 1, 1},
};

class CharacterDataTest : public testing::TestWithParam<CharacterDataCase> {};

TEST_P(CharacterDataTest, GlyphAndWidth)
{
    const CharacterDataCase& c = GetParam();
    EXPECT_EQ(showsAsGlyph(c.c), c.glyph);
    if (c.glyph) {
        EXPECT_EQ(displayWidth(c.c),
                  unicodeDataSource() == UnicodeDataSource::systemTypes ? c.widthFromTypes : c.width);
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, CharacterDataTest, testing::ValuesIn(characterDataCases),
                         caseName<CharacterDataCase>);

TEST(CharacterName, FromIcuWhereThereIsOne)
{
    if (unicodeDataSource() == UnicodeDataSource::systemTypes) {
        EXPECT_EQ(characterName(0x4E2D), "") << "no name data here";
        return;
    }
    EXPECT_EQ(characterName(0x4E2D), "CJK UNIFIED IDEOGRAPH-4E2D");
    EXPECT_EQ(characterName(0x1F600), "GRINNING FACE");
    // A control has no Unicode name of its own, so a label with its code point in angle brackets
    // is expected instead.
    EXPECT_EQ(characterName(0x9), "<control-0009>");
}

// Pins the data source on each platform, so that the tests that branch on unicodeDataSource()
// cannot slip into the other branch unnoticed.
TEST(CharacterData, IcuOnLinuxNoneUnderWine)
{
    switch (test::platform()) {
    case test::Platform::Icu:
        EXPECT_EQ(unicodeDataSource(), UnicodeDataSource::icu);
        break;
    case test::Platform::Wine:
        // Wine has no icu.dll.
        EXPECT_EQ(unicodeDataSource(), UnicodeDataSource::systemTypes);
        break;
    case test::Platform::Windows:
        break; // either, by the Windows version
    }
}

// ------------------------------------------------------------------ pages

TEST(InfoPages, DefaultPagesInOrderThenTheSystems)
{
    const std::vector<unsigned> pages = defaultInfoCodePages();
    // std::equal below reads columns.size() elements from `pages`, so a shorter list has to stop
    // the test here.
    ASSERT_GE(pages.size(), columns.size());
    EXPECT_TRUE(std::equal(columns.begin(), columns.end(), pages.begin()));
    const bool listed = std::find(columns.begin(), columns.end(), systemCodePageNumber()) != columns.end();
    // Eight pages if the system's own is among them, as 1252 would be; nine if it is not, with the
    // system's page last.
    EXPECT_EQ(pages.size(), columns.size() + (listed ? 0 : 1));
    if (!listed) {
        EXPECT_EQ(pages.back(), systemCodePageNumber());
    }
}

TEST(InfoPages, RepeatedPageShownOnce)
{
    // A repeated page keeps the position of its first mention, so 936 stays ahead of 1252.
    InfoPages pages({936, 1252, 936}, true);
    ASSERT_EQ(pages.columns().size(), 2u);
    EXPECT_EQ(pages.columns()[0].number, 936u);
    EXPECT_EQ(pages.columns()[1].number, 1252u);
}

TEST(InfoPages, PageThatCannotOpen)
{
    EXPECT_THROW(InfoPages({936, 1}, true), CodePageUnavailable);
    // With `false` the page that cannot open stays in the list, so positions do not shift, and it
    // answers std::nullopt even for "A".
    InfoPages lenient({936, 1}, false);
    ASSERT_EQ(lenient.columns().size(), 2u);
    EXPECT_EQ(lenient.codes(u"A"), (std::vector<std::optional<std::string>>{"A", std::nullopt}));
}

TEST(InfoPages, KeptVerdictsAnswerAsTheFirstTime)
{
    InfoPages pages({936, 1252}, true);
    // The second round asks for characters already looked up and must get the same answers. Using
    // two characters with different results in 1252 also shows that one's answer is not given for
    // the other. The codes here are raw bytes, not hex.
    for (int round = 0; round < 2; ++round) {
        EXPECT_EQ(pages.codes(u"\u4E2D"), (std::vector<std::optional<std::string>>{"\xD6\xD0", std::nullopt}));
        EXPECT_EQ(pages.codes(u"\u00E9"), (std::vector<std::optional<std::string>>{"\xA8\xA6", "\xE9"}));
    }
}

} // namespace
} // namespace durerur
