// durerur-cli fix as a script sees it, driven in-process: the repaired text,
// the explanation, line ends kept, clean text untouched, text in other code
// pages than UTF-8, long lines and input that arrives a byte at a time. The same table runs under
// Wine for the Windows build, where Windows' own tables do the repair.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cli.h"
#include "in_process.h"
#include "conversion/code_page.h"

namespace durerur {
namespace {

using test::ToolRun;
using test::runInProcess;

struct Case {
    const char* name;
    friend void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }
    std::vector<std::string> args;
    std::string input;
    int status;
    std::string out;
    std::string err;
};

const Case cases[] = {
    {"Utf8As936", {"fix", "浣犲ソ涓栫晫"}, "", 0, "你好世界\n", ""},
    {"GbkAs1252", {"fix", "ÖÐÎÄ±àÂë"}, "", 0, "中文编码\n", ""},
    {"Utf8As1252", {"fix", "ä¸–ç•Œ"}, "", 0, "世界\n", ""},
    {"ReplacementAs936", {"fix", "锟斤拷"}, "", 0, "\xEF\xBF\xBD\xEF\xBF\xBD\n", ""},
    {"Explained", {"fix", "-e", "浣犲ソ涓栫晫"}, "", 0, "你好世界\n", "line 1: 65001 as 936\n"},
    {"ExplainedLong", {"fix", "--explain", "ÖÐÎÄ±àÂë"}, "", 0, "中文编码\n", "line 1: 936 as 1252\n"},
    {"TwoRounds", {"fix", "-e", "Ã¤Â¸â€“Ã§â€¢Å’"}, "", 0, "世界\n",
     "line 1: 65001 as 1252, then 65001 as 1252\n"},
    {"ArgumentsJoined", {"fix", "GrÃ¶ÃŸe", "und", "GerÃ¤t"}, "", 0, "Größe und Gerät\n", ""},
    {"DashText", {"fix", "--", "-GrÃ¶ÃŸe-"}, "", 0, "-Größe-\n", ""},
    // Standard input: each line on its own, line ends kept, the last line
    // without one left without one.
    {"LinesAndEnds", {"fix", "-e"}, "ÖÐÎÄ±àÂë\r\nclean line\nä¸–ç•Œ", 0, "中文编码\r\nclean line\n世界",
     "line 1: 936 as 1252\nline 3: 65001 as 1252\n"},
    {"PartOfALine", {"fix"}, "error: cannot open ä¸–ç•Œ.txt (中文 kept)\n", 0,
     "error: cannot open 世界.txt (中文 kept)\n", ""},
    {"LeftAloneSaysWhy", {"fix", "-e"}, "烫烫烫\n", 0, "烫烫烫\n",
     "line 1: left alone: uninitialised memory (bytes CC or CD) read as 936\n"},
    {"LostBytes", {"fix", "-e"}, "\xC3\xA4\xC2\xB8\xEF\xBF\xBD\xC3\xA8\xC2\xA6\xC2\x81\n", 0,
     "\xEF\xBF\xBD要\n", "line 1: 65001 as 1252 (1 character lost)\n"},
    {"EmptyInput", {"fix"}, "", 0, "", ""},
    // Lines that are not UTF-8 are read in the page that reads them best.
    {"Gbk", {"fix", "-e"}, "\xD6\xD0\xCE\xC4\xB1\xE0\xC2\xEB\n\xC4\xE3\xBA\xC3\xA3\xAC\xCA\xC0\xBD\xE7\xA3\xA1\n", 0,
     "中文编码\n你好，世界！\n", "line 1: read as 936\nline 2: read as 936\n"},
    {"Utf8AmongGbk", {"fix", "-e"}, "\xD6\xD0\xCE\xC4\xB1\xE0\xC2\xEB\r\n你好，世界！\r\n\xD6\xD0\xCE\xC4\xB1\xE0\xC2\xEB", 0,
     "中文编码\r\n你好，世界！\r\n中文编码", "line 1: read as 936\nline 3: read as 936\n"},
    // 常游 in UTF-8 read as 1251 (еёёжёё), then saved as GBK.
    {"ReadThenRepaired", {"fix", "-e"}, "\xA7\xD6\xA7\xD7\xA7\xD7\xA7\xD8\xA7\xD7\xA7\xD7\n", 0, "常游\n",
     "line 1: read as 936, then repaired: 65001 as 1251\n"},
    {"NoPageReadsIt", {"fix", "-e"}, "\xD6\xD0\xCE\xC4\xB1\xE0\xC2\xEB\n\xFF\xFE\x01\x80\xFF\n", 0,
     "中文编码\n\xEF\xBF\xBD\xEF\xBF\xBD\x01€\xEF\xBF\xBD\n",
     "line 1: read as 936\nline 2: no code page reads it plausibly; read as 936 (3 bytes it cannot read "
     "replaced)\n"},
    // fix reads every page itself: a code page given is a mistake, not ignored.
    {"CodePageRefused", {"fix", "--code-page", "936", "x"}, "", 2, "",
     "durerur-cli: 'fix' takes no --code-page\nTry 'durerur-cli --help'.\n"},
    {"CodePageRefusedJoined", {"fix", "--code-page=936", "x"}, "", 2, "",
     "durerur-cli: 'fix' takes no --code-page\nTry 'durerur-cli --help'.\n"},
};

class FixTest : public testing::TestWithParam<Case> {};

TEST_P(FixTest, RepairsExplainsAndExits)
{
    const Case& c = GetParam();
    const ToolRun r = runInProcess(c.args, c.input);
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.out, c.out);
    EXPECT_EQ(r.err, c.err);
    // The same when standard input arrives a byte at a time.
    if (!c.input.empty()) {
        const ToolRun split = runInProcess(c.args, c.input, 1);
        EXPECT_EQ(split.out, c.out);
        EXPECT_EQ(split.err, c.err);
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, FixTest, testing::ValuesIn(cases),
                         [](const testing::TestParamInfo<Case>& row) { return std::string(row.param.name); });

TEST(Fix, CleanTextComesBackByteForByte)
{
    const std::string clean = "中文编码测试\r\n日本語の文章です。\n한국어 문장입니다.\n"
                              "Привет, как дела?\nGröße, Gerät — « très cher » 20 €\n"
                              "Ã is a Latin capital A with tilde\n\n  trailing spaces  \r\n"
                              "emoji \xF0\x9F\x98\x80 math ∑ ≤ ∞\nno line break at the end";
    const ToolRun r = runInProcess({"fix"}, clean);
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(r.out == clean);
    EXPECT_EQ(r.err, "");
}

TEST(Fix, VeryLongLinePassesAsItIs)
{
    // Longer than the longest line repaired: written as it came, in bounded
    // memory, and the lines after it repaired again.
    std::string garbled;
    while (garbled.size() < 200 * 1024)
        garbled += "ä¸–ç•Œ ";
    const std::string input = garbled + "\nä¸–ç•Œ\n";
    const ToolRun r = runInProcess({"fix", "-e"}, input, 4096);
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(r.out == garbled + "\n世界\n");
    EXPECT_EQ(r.err, "line 1: left alone: longer than 64 KiB, written as it is\nline 2: 65001 as 1252\n");
}

TEST(Fix, VeryLongLineNotUtf8IsReadInTheMainPage)
{
    // Its parts end wherever the reader's blocks do, inside a character
    // too: a lead byte at a part's end goes with the next.
    std::string gbk, text;
    while (gbk.size() < 200 * 1024) {
        gbk += "\xD6\xD0\xCE\xC4\xB1\xE0\xC2\xEB "; // 中文编码
        text += "中文编码 ";
    }
    const std::string input = "\xD6\xD0\xCE\xC4\n" + gbk + "\n";
    const ToolRun r = runInProcess({"fix", "-e"}, input, 4093);
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(r.out == "中文\n" + text + "\n");
    EXPECT_EQ(r.err, "line 1: read as 936\nline 2: left alone: longer than 64 KiB, read as 936 without a repair\n");
}

TEST(Fix, UnknownOptionIsAUsageError)
{
    const ToolRun r = runInProcess({"fix", "-x", "text"});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err, "");
}

} // namespace
} // namespace durerur
