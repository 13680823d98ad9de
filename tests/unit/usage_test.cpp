// What both programs' command lines share: in the --help texts the list of
// code pages and the wrapping of a paragraph into a column; the reading of
// --code-page and the messages for a fault.
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "conversion/code_page.h"
#include "usage/help_text.h"
#include "usage/program_options.h"
#include "usage/version.h"
#include "test_support.h"

namespace durerur {
namespace {

TEST(ListedCodePages, RunsJoinedAndCommonNamesShown)
{
    EXPECT_EQ(listedCodePages({874, 932, 936, 949, 950, 1250, 1251, 1252, 1253, 1254, 1255, 1256, 1257,
                               1258, 54936, 65001}),
              "874, 932, 936, 949, 950, 1250 to 1258, 54936 (GB18030) or 65001 (UTF-8)");
    // Without GB18030's tables, as under Wine.
    EXPECT_EQ(listedCodePages({874, 1250, 1251, 1252, 65001}), "874, 1250 to 1252 or 65001 (UTF-8)");
    // Two in a row are no run.
    EXPECT_EQ(listedCodePages({1250, 1251, 1253}), "1250, 1251 or 1253");
    EXPECT_EQ(listedCodePages({1252}), "1252");
    EXPECT_EQ(listedCodePages({}), "");
}

TEST(ListedCodePages, EverySupportedPageIsNamed)
{
    const std::vector<unsigned> pages = supportedCodePages();
    const std::string text = listedCodePages(pages);
    for (unsigned page : pages) {
        if (page < 1251 || page > 1257) { // inside the run 1250 to 1258
            EXPECT_NE(text.find(std::to_string(page)), std::string::npos) << page;
        }
    }
}

TEST(Wrapped, BreaksAtSpacesBeforeTheWidth)
{
    // The first line is filled up to the indent by the caller.
    EXPECT_EQ(wrapped("aaa bbb ccc ddd", 12, 4), "aaa bbb\n    ccc ddd");
    EXPECT_EQ(wrapped("aaa bbb ccc", 11, 0), "aaa bbb ccc");
    EXPECT_EQ(wrapped("aaa bbb ccc", 10, 0), "aaa bbb\nccc");
    // A word longer than the line stays whole; runs of spaces count as one.
    EXPECT_EQ(wrapped("a  abcdefghijkl  b ", 5, 1), "a\n abcdefghijkl\n b");
    EXPECT_EQ(wrapped("", 10, 3), "");
    // A character of several bytes takes one column.
    EXPECT_EQ(wrapped("\xE4\xB8\xAD\xE6\x96\x87 ab", 5, 0), "\xE4\xB8\xAD\xE6\x96\x87 ab");
}

struct CodePageValueCase {
    const char* name;
    friend void PrintTo(const CodePageValueCase& c, std::ostream* os) { *os << c.name; }
    std::string text;
    bool allowAll;
    std::optional<unsigned> number;
    bool all;
    std::string error;
};

const CodePageValueCase codePageValueCases[] = {
    {"Number", "936", false, 936, false, ""},
    // Whether such a page exists is CodePage::open's question.
    {"UnknownNumber", "12", false, 12, false, ""},
    {"All", "all", true, std::nullopt, true, ""},
    {"AllWhereNotTaken", "all", false, std::nullopt, false,
     "--code-page needs a code-page number, not 'all'"},
    {"Word", "gbk", true, std::nullopt, false, "--code-page needs a code-page number or all, not 'gbk'"},
    {"Sign", "+936", false, std::nullopt, false, "--code-page needs a code-page number, not '+936'"},
    {"Empty", "", false, std::nullopt, false, "--code-page needs a code-page number, not ''"},
    {"TooBig", "4294967296", false, std::nullopt, false,
     "--code-page needs a code-page number, not '4294967296'"},
};

class CodePageValueTest : public testing::TestWithParam<CodePageValueCase> {};

TEST_P(CodePageValueTest, ReadsANumberOrAllOrSaysWhatIsWrong)
{
    const CodePageValueCase& c = GetParam();
    const CodePageValue value = readCodePageValue(c.text, c.allowAll);
    EXPECT_EQ(value.number, c.number);
    EXPECT_EQ(value.all, c.all);
    EXPECT_EQ(value.error, c.error);
}

INSTANTIATE_TEST_SUITE_P(Rows, CodePageValueTest, testing::ValuesIn(codePageValueCases),
                         test::caseName<CodePageValueCase>);

TEST(ProgramTexts, UsageErrorPointsToHelpAndVersionNamesTheProgram)
{
    EXPECT_EQ(usageErrorText("durerur-cli", "unknown option '-x'"),
              "durerur-cli: unknown option '-x'\nTry 'durerur-cli --help'.\n");
    EXPECT_EQ(missingCodePageValue(), "--code-page needs a code-page number");
    const std::string version = versionText("Durerur");
    EXPECT_EQ(version.substr(0, version.find('\n')), std::string("Durerur ") + versionString);
    EXPECT_NE(version.find("Licence: MIT"), std::string::npos);
}

} // namespace
} // namespace durerur
