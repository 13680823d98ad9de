// durerur-cli's logic as a script sees it, driven in-process: arguments and
// standard input in, lines, messages and an exit status out. The same table
// runs on every platform (under Wine for the Windows build).
#include <algorithm>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cli.h"
#include "command.h"
#include "conversion/code_page.h"
#include "in_process.h"
#include "info/char_info.h"
#include "output_reader.h"

namespace durerur {
namespace {

using test::ToolRun;
using test::runInProcess;

// Standard input made by `make` on the first read, for tests that watch
// whether and how it is read.
class MadeInput final : public Input {
public:
    explicit MadeInput(std::function<std::string()> make) : make_(std::move(make)) {}
    std::size_t read(char* buffer, std::size_t size) override
    {
        if (!made_) {
            made_ = true;
            text_ = make_();
            rest_ = text_;
        }
        const std::size_t count = std::min(size, rest_.size());
        rest_.copy(buffer, count);
        rest_.remove_prefix(count);
        return count;
    }

private:
    std::function<std::string()> make_;
    bool made_ = false;
    std::string text_;
    std::string_view rest_;
};


struct Case {
    const char* name;
    std::vector<std::string> args;
    std::string input;
    int status;
    std::string out;
    std::optional<std::string> err; // exact; unset: only "not empty"
    unsigned needsCodePage = 0;     // skipped where this code page cannot be opened
};

class CliTest : public testing::TestWithParam<Case> {};

TEST_P(CliTest, GivesOutputMessageAndStatus)
{
    const Case& c = GetParam();
    if (c.needsCodePage != 0 && !isSupportedCodePage(c.needsCodePage))
        GTEST_SKIP() << "code page " << c.needsCodePage << " cannot be opened here";
    const ToolRun run = runInProcess(c.args, c.input);
    EXPECT_EQ(run.status, c.status);
    EXPECT_EQ(run.out, c.out);
    if (c.err)
        EXPECT_EQ(run.err, *c.err);
    else
        EXPECT_FALSE(run.err.empty()) << "a failure must say why on stderr";
}

const std::string cp1252 = "--code-page=1252";

// Where 1252 lacks a character, Windows writes its best-fit look-alike
// (U+0100 gives "A"); ICU writes "?".
#ifdef _WIN32
const std::string bestFitOfAMacron = "  0x41\n";
#else
const std::string bestFitOfAMacron = "  0x3F\n";
#endif

std::string caseName(const testing::TestParamInfo<Case>& row) { return row.param.name; }

std::string repeated(std::string_view piece, int times)
{
    std::string s;
    for (int i = 0; i < times; ++i)
        s += piece;
    return s;
}

// The library's message, which the window shows too: it names the number
// and the code pages supported here.
std::string unsupportedMessage(const std::string& number)
{
    return "durerur-cli: " + std::string(CodePageUnavailable(static_cast<unsigned>(std::stoul(number))).what()) +
           "\nTry 'durerur-cli --help'.\n";
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Codes, CliTest, testing::Values(
    Case{"OneLineHex", {"codes", cp1252, "AB"}, "", 0, "  0x41  0x42\n", ""},
    Case{"AllOptionsLong", {"codes", "--char", "--per-line", "--decimal", cp1252, "AB"}, "", 0,
         "[A]0x41(65)\n[B]0x42(66)\n", ""},
    Case{"BundledShortOptions", {"codes", "-cd", cp1252, "AB"}, "", 0, "  [A]65  [B]66\n", ""},
    Case{"CodePageAsTwoArguments", {"codes", "--code-page", "1252", "A"}, "", 0, "  0x41\n", ""},
    // Arguments are joined with single spaces, which are converted too.
    Case{"ArgumentsJoined", {"codes", "-l", cp1252, "A", "B"}, "", 0, "0x41\n0x20\n0x42\n", ""},
    Case{"ChineseIn936", {"codes", "-c", "--code-page", "936", "中"}, "", 0, "  [中]0xD6D0\n", ""},
    Case{"ChineseIn936PerLineDecimal", {"codes", "-cld", "--code-page", "936", "中A"}, "", 0,
         "[中]0xD6D0(54992)\n[A]0x41(65)\n", ""},
    Case{"Gb18030FourBytes", {"codes", "--code-page", "54936", "\xF0\x9F\x98\x80"}, "", 0,
         "  0x9439FC36\n", "", 54936},
    Case{"Utf8CodePage", {"codes", "-d", "--code-page", "65001", "é"}, "", 0, "  50089\n", ""},
    Case{"Unrepresentable", {"codes", "-c", cp1252, "中"}, "", 0, "  [?]0x3F\n", ""},
    Case{"UnrepresentableIn936", {"codes", "--code-page", "936", "☃"}, "", 0, "  0x3F\n", ""},
    Case{"BestFitOrQuestionMark", {"codes", cp1252, "Ā"}, "", 0, bestFitOfAMacron, ""},
    // The window's 256 limit does not apply here.
    Case{"LongerThanTheField", {"codes", "-l", cp1252, std::string(300, 'a')}, "", 0,
         repeated("0x61\n", 300), ""},
    // Far more than one piece of output: the one-line layout is still one line.
    Case{"OneLineOverManyPieces", {"codes", cp1252}, std::string(100000, 'a'), 0,
         repeated("  0x61", 100000) + "\n", ""},
    Case{"PerLineOverManyPieces", {"codes", "-cld", cp1252}, std::string(100000, 'a'), 0,
         repeated("[a]0x61(97)\n", 100000), ""},
    // Leading and trailing spaces are converted, not dropped.
    Case{"SpacesKept", {"codes", cp1252, " A "}, "", 0, "  0x20  0x41  0x20\n", ""},
    Case{"EmptyText", {"codes", cp1252, "  "}, "", 1, "",
         "durerur-cli: nothing to look up: the text is empty\n"}
), caseName);

INSTANTIATE_TEST_SUITE_P(Chars, CliTest, testing::Values(
    Case{"Hex", {"chars", cp1252, "41 42 43"}, "", 0, "ABC\n", ""},
    Case{"ArgumentsJoined", {"chars", cp1252, "48", "49"}, "", 0, "HI\n", ""},
    Case{"CodesShown", {"chars", "-c", cp1252, "41", "7e"}, "", 0, "  [0x41]A  [0x7E]~\n", ""},
    Case{"DecimalPerLine", {"chars", "-cld", cp1252, "65 66"}, "", 0, "  [65]A\n  [66]B\n", ""},
    Case{"LongOptions", {"chars", "--code", "--per-line", "--decimal", cp1252, "65"}, "", 0,
         "  [65]A\n", ""},
    Case{"NegativeAfterDashDash", {"chars", "-d", cp1252, "--", "-191"}, "", 0, "A\n", ""},
    Case{"SpaceCodeShown", {"chars", cp1252, "48 20 49"}, "", 0, "H I\n", ""},
    Case{"HighCodeIn1252", {"chars", cp1252, "80 E9"}, "", 0, "€é\n", ""},
    Case{"LeadByteAloneIn936", {"chars", "-c", "--code-page", "936", "A1"}, "", 0,
         "  [0xA1]\xEF\xBF\xBD\n", ""},
    // Without --whole a code keeps its low byte only.
    Case{"WideCodeKeepsLowByte", {"chars", "-c", "--code-page", "936", "D6D0"}, "", 0,
         "  [0xD0]\xEF\xBF\xBD\n", ""},
    // --whole: the value's bytes big-endian without leading zero bytes.
    Case{"WholeChinese", {"chars", "-w", "--code-page", "936", "D6D0 CEC4 41"}, "", 0, "中文A\n", ""},
    Case{"WholeShownWhole", {"chars", "-cw", "--code-page", "936", "D6D0"}, "", 0,
         "  [0xD6D0]中\n", ""},
    Case{"WholeShownDecimal", {"chars", "--code", "--whole", "-d", "--code-page", "936", "54992"}, "",
         0, "  [54992]中\n", ""},
    Case{"WholeUtf8ThreeBytes", {"chars", "-w", "--code-page", "65001", "E4B8AD"}, "", 0, "中\n", ""},
    Case{"WholeGb18030FourBytes", {"chars", "-w", "--code-page", "54936", "9439FC36"}, "", 0,
         "\xF0\x9F\x98\x80\n", "", 54936},
    Case{"WholeSingleByte", {"chars", "-w", cp1252, "41 80"}, "", 0, "A€\n", ""},
    // Two characters' bytes in one code are no single character.
    Case{"WholeTwoCharacters", {"chars", "-w", "--code-page", "936", "4142"}, "", 0,
         "\xEF\xBF\xBD\n", ""},
    Case{"WholeBadCode", {"chars", "-w", "--code-page", "936", "D6D0 XY"}, "", 1, "",
         "''0xXY'' is not a valid integer value.\n"},
    Case{"BadCode", {"chars", cp1252, "41 4G"}, "", 1, "",
         "''0x4G'' is not a valid integer value.\n"},
    // The message quotes the token verbatim, format characters included.
    Case{"BadCodeWithPercent", {"chars", "-d", cp1252, "%s%n"}, "", 1, "",
         "''%s%n'' is not a valid integer value.\n"},
    Case{"OnlySpaces", {"chars", cp1252, "   "}, "", 1, "",
         "durerur-cli: nothing to look up: no codes given\n"}
), caseName);

// chars reads codes separated by any run of blanks; with -w also a "0x" of
// the code's own and decimals up to 4294967295, and every code, not 256.
INSTANTIATE_TEST_SUITE_P(CodeGrammar, CliTest, testing::Values(
    Case{"TabsAndLineBreaksSeparate", {"chars", cp1252}, "41\t42\n43\r\n44\r\n", 0, "ABCD\n", ""},
    Case{"PrefixIsAnErrorWithoutWhole", {"chars", cp1252, "0x41"}, "", 1, "",
         "''0x0x41'' is not a valid integer value.\n"},
    Case{"WholePrefixOptional", {"chars", "-w", cp1252}, "0x41 0X42 43", 0, "ABC\n", ""},
    Case{"WholePrefixAloneIsBad", {"chars", "-w", cp1252}, "41 0x", 1, "",
         "''0x'' is not a valid integer value.\n"},
    Case{"WholeZeroAndLeadingZeros", {"chars", "-cw", cp1252}, "0 0x0041", 0,
         std::string("  [0x00]") + '\0' + "  [0x41]A\n", ""},
    Case{"WholeBadPrefixedCode", {"chars", "-w", cp1252}, "41 0xZZ", 1, "",
         "''0xZZ'' is not a valid integer value.\n"},
    Case{"WholeDecimalUnsigned", {"chars", "-cdw", "--code-page", "65001"}, "4036991104", 0,
         "  [4036991104]\xF0\x9F\x98\x80\n", ""},
    Case{"WholeDecimalTooLarge", {"chars", "-dw", cp1252}, "65 4294967296", 1, "",
         "''4294967296'' is not a valid integer value.\n"},
    Case{"DecimalStaysSignedWithoutWhole", {"chars", "-d", cp1252}, "2147483713", 1, "",
         "''2147483713'' is not a valid integer value.\n"},
    Case{"WholeNegativeDecimalAsBefore", {"chars", "-dw", cp1252, "--", "-191"}, "", 0, "\xEF\xBF\xBD\n",
         ""},
    // The 256-code limit: the rest is not read, bad codes included.
    Case{"LimitWithoutWhole", {"chars", cp1252}, repeated("41\n", 256) + "4G", 0,
         std::string(256, 'A') + "\n", ""},
    Case{"NoLimitWithWhole", {"chars", "-w", cp1252}, repeated("41\n", 300), 0,
         std::string(300, 'A') + "\n", ""},
    Case{"WholeBadCodeAfterTheLimit", {"chars", "-w", cp1252}, repeated("41\n", 300) + "4G", 1, "",
         "''0x4G'' is not a valid integer value.\n"},
    // A code of any length reads; the message of a bad one quotes at most
    // 1024 units of it.
    Case{"LongZeroPaddedCode", {"chars", "-w", cp1252}, std::string(100000, '0') + "41", 0, "A\n", ""},
    Case{"LongBadCode", {"chars", "-d", cp1252}, std::string(5000, '9'), 1, "",
         "''" + std::string(1024, '9') + "...'' is not a valid integer value.\n"}
), caseName);

INSTANTIATE_TEST_SUITE_P(StandardInput, CliTest, testing::Values(
    Case{"Read", {"chars", cp1252}, "41 42", 0, "AB\n", ""},
    Case{"OneLineFeedDropped", {"codes", "-l", cp1252}, "A\n", 0, "0x41\n", ""},
    Case{"OneCrLfDropped", {"codes", "-l", cp1252}, "A\r\n", 0, "0x41\n", ""},
    // Only one trailing line break goes; the second is data.
    Case{"SecondLineFeedKept", {"codes", "-l", cp1252}, "A\n\n", 0, "0x41\n0x0A\n", ""},
    Case{"LoneCarriageReturnKept", {"codes", "-l", cp1252}, "A\r", 0, "0x41\n0x0D\n", ""},
    Case{"Utf8", {"codes", "--code-page", "936"}, "中\n", 0, "  0xD6D0\n", ""},
    Case{"Empty", {"codes", cp1252}, "", 1, "", "durerur-cli: nothing to look up: the text is empty\n"},
    Case{"OnlyALineBreak", {"codes", cp1252}, "\n", 1, "", std::nullopt},
    // Converted up to the first bad byte, which the message names (from 0).
    Case{"NotUtf8", {"codes", cp1252}, "\xFF\xFE", 2, "",
         "durerur-cli: standard input is not valid UTF-8 at byte 0\n"},
    Case{"EncodedSurrogateIsNotUtf8", {"codes", cp1252}, "\xED\xA0\x80", 2, "", std::nullopt},
    Case{"BadByteAfterText", {"codes", cp1252}, "AB\xFF" "C", 2, "  0x41  0x42\n",
         "durerur-cli: standard input is not valid UTF-8 at byte 2\n"},
    Case{"TruncatedCharacterAtTheEnd", {"codes", "-l", "--code-page", "936"}, "\xE4\xB8\xAD\xE6\x96",
         2, "0xD6D0\n", "durerur-cli: standard input is not valid UTF-8 at byte 3\n"},
    // Far beyond the first piece of output: everything before the bad byte
    // has been written.
    Case{"BadByteAtTheEndComesAfterTheText", {"codes", "-l", cp1252},
         std::string(100000, 'a') + "\xFF", 2, repeated("0x61\n", 100000),
         "durerur-cli: standard input is not valid UTF-8 at byte 100000\n"},
    Case{"BadCodesInput", {"chars", cp1252}, "41 \xC3(", 2, "",
         "durerur-cli: standard input is not valid UTF-8 at byte 3\n"},
    // A leading run of blanks is held until text follows; blanks alone stay
    // empty input.
    Case{"BlanksBeforeText", {"codes", "-l", cp1252}, " \t\nA", 0, "0x20\n0x09\n0x0A\n0x41\n", ""},
    Case{"OnlyBlanks", {"codes", cp1252}, std::string(200000, ' ') + "\n", 1, "",
         "durerur-cli: nothing to look up: the text is empty\n"}
), caseName);

// info with the code pages named; the default ones depend on the system.
INSTANTIATE_TEST_SUITE_P(Info, CliTest, testing::Values(
    Case{"Characters", {"info", "--code-page", "936", "--code-page", "950", "中€"}, "", 0,
         "char  unicode  utf-8   936   950   区位码  国标码\n"
         "中    U+4E2D   E4B8AD  D6D0  A4A4  5448    5650\n"
         "€     U+20AC   E282AC  80    A3E1  -       -\n", ""},
    Case{"Codes", {"info", "--codes", "--code-page", "936", "--code-page=932", "D6D0", "0xA4A4"}, "", 0,
         "code  936  932\n"
         "D6D0  中   ﾖﾐ\n"
         "A4A4  い   ､､\n", ""},
    Case{"CodesDecimal", {"info", "--codes", "-d", "--code-page", "936", "54992"}, "", 0,
         "code   936\n"
         "54992  中\n", ""},
    Case{"StandardInput", {"info", cp1252}, "é\n", 0,
         "char  unicode  utf-8  1252  区位码  国标码\n"
         "é     U+00E9   C3A9   E9    0806    2826\n", ""},
    // Not trimmed: a space is a character too, shown by its U+ form.
    Case{"SpaceKept", {"info", cp1252, " "}, "", 0,
         "char    unicode  utf-8  1252  区位码  国标码\n"
         "U+0020  U+0020   20     20    -       -\n", ""},
    Case{"CodesFromStandardInput", {"info", "--codes", cp1252}, "41\n0x42\t43\n", 0,
         "code  1252\n41    A\n42    B\n43    C\n", ""},
    Case{"EmptyText", {"info", cp1252}, "\n", 1, "",
         "durerur-cli: nothing to look up: the text is empty\n"},
    Case{"NoCodes", {"info", "--codes", cp1252}, " \t\n", 1, "",
         "durerur-cli: nothing to look up: no codes given\n"},
    Case{"BadCode", {"info", "--codes", cp1252, "41", "4G"}, "", 1, "",
         "''0x4G'' is not a valid integer value.\n"},
    Case{"NotUtf8", {"info", cp1252}, "A\xFF", 2,
         "char  unicode  utf-8  1252  区位码  国标码\n"
         "A     U+0041   41     41    -       -\n",
         "durerur-cli: standard input is not valid UTF-8 at byte 1\n"},
    Case{"UnsupportedCodePage", {"info", "--code-page", "936", "--code-page", "437", "A"}, "", 2, "",
         unsupportedMessage("437")},
    Case{"CodePageNotANumber", {"info", "--code-page", "al", "A"}, "", 2, "",
         "durerur-cli: --code-page needs a code-page number or all, not 'al'\nTry 'durerur-cli --help'.\n"},
    Case{"AllOnlyForInfo", {"codes", "--code-page", "all", "A"}, "", 2, "", std::nullopt},
    Case{"NamesWithCodes", {"info", "--codes", "-n", "41"}, "", 2, "",
         "durerur-cli: --names is for characters, not with --codes\nTry 'durerur-cli --help'.\n"},
    Case{"DecimalWithoutCodes", {"info", "-d", "A"}, "", 2, "",
         "durerur-cli: --decimal reads decimal codes: it goes with --codes\nTry 'durerur-cli --help'.\n"}
), caseName);

INSTANTIATE_TEST_SUITE_P(Usage, CliTest, testing::Values(
    // "name version" first, as help2man reads it; then the copyright and the licence.
    Case{"Version", {"--version"}, "", 0,
         "durerur-cli 1.0.0.1008\n"
         "Copyright (c) 2026 The Durerur developers\n"
             "Licence: MIT <https://opensource.org/licenses/MIT>\n", ""},
    Case{"NoCommand", {}, "", 2, "", std::nullopt},
    Case{"UnknownCommand", {"decode", "41"}, "", 2, "", std::nullopt},
    Case{"UnknownLongOption", {"chars", "--hex", "41"}, "", 2, "",
         "durerur-cli: unknown option '--hex'\nTry 'durerur-cli --help'.\n"},
    // Without --, a negative code reads as an option.
    Case{"NegativeWithoutDashDash", {"chars", "-d", "-191"}, "", 2, "", std::nullopt},
    // -c means --char for codes and --code for chars; the long names do not swap.
    Case{"CharOptionOnChars", {"chars", "--char", "41"}, "", 2, "", std::nullopt},
    Case{"CodeOptionOnCodes", {"codes", "--code", "A"}, "", 2, "", std::nullopt},
    // Only chars reads codes, so only chars has --whole.
    Case{"WholeOnCodes", {"codes", "--whole", "A"}, "", 2, "", std::nullopt},
    Case{"ShortWholeOnCodes", {"codes", "-w", "A"}, "", 2, "", std::nullopt},
    Case{"UnsupportedCodePage", {"codes", "--code-page", "437", "A"}, "", 2, "",
         unsupportedMessage("437")},
    Case{"UnsupportedCodePageWithEquals", {"chars", "--code-page=1200", "41"}, "", 2, "",
         unsupportedMessage("1200")},
    Case{"CodePageNotANumber", {"codes", "--code-page", "utf8", "A"}, "", 2, "", std::nullopt},
    Case{"CodePageMissing", {"codes", "--code-page"}, "", 2, "", std::nullopt},
    Case{"ArgumentNotUtf8", {"codes", cp1252, "\xC3"}, "", 2, "",
         "durerur-cli: the arguments are not valid UTF-8\nTry 'durerur-cli --help'.\n"}
), caseName);
// clang-format on

TEST(CliHelp, PrintsUsageAndSucceedsAnywhereBeforeDashDash)
{
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--help"}, {"codes", "-l", "--help"}, {"-h"}}) {
        const ToolRun run = runInProcess(args);
        EXPECT_EQ(run.status, 0);
        EXPECT_NE(run.out.find("durerur-cli codes"), std::string::npos);
        EXPECT_NE(run.out.find("durerur-cli chars"), std::string::npos);
        EXPECT_EQ(run.err, "");
    }
    // After --, "--help" is text to convert.
    const ToolRun run = runInProcess({"codes", "--code-page=1252", "--", "--help"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, "  0x2D  0x2D  0x68  0x65  0x6C  0x70\n");
}

TEST(CliInput, IsReadOnlyWhenNeededAndAfterTheOptionsAreChecked)
{
    struct Row {
        const char* name;
        std::vector<std::string> args;
        bool reads;
    };
    for (const Row& row : {
             Row{"operands given", {"codes", cp1252, "A"}, false},
             Row{"bad option", {"codes", "--bogus"}, false},
             Row{"unsupported code page", {"codes", "--code-page", "437"}, false},
             Row{"no operands", {"codes", cp1252}, true},
             Row{"only options after --", {"chars", cp1252, "--"}, true},
         }) {
        bool read = false;
        StringOutput out;
        StringOutput err;
        MadeInput in([&] { read = true; return std::string("41"); });
        runCli(row.args, in, out, err);
        EXPECT_EQ(read, row.reads) << row.name;
    }
}

// What codes writes, chars --whole reads back (hex codes without their
// "0x", as chars reads hex): the text itself, with a character the code page
// lacks as the character it gave instead.
TEST(CliWhole, ReadsBackWhatCodesWrites)
{
    struct Row {
        const char* name;
        const char* codePage;
        std::string text;
        std::string readBack;
        // Decimal codes are read as signed 32-bit values, so four-byte codes
        // from 0x80000000 on do not read back in decimal.
        bool decimalToo = true;
    };
    for (const Row& row : {
             Row{"936", "936", "中文Az€", "中文Az€"},
             Row{"936 lacks the snowman", "936", "A☃B", "A?B"},
             Row{"1252", "1252", "Aé€", "Aé€"},
             Row{"949", "949", "한국어", "한국어"},
             Row{"65001", "65001", "中é", "中é"},
             Row{"65001 four bytes", "65001", "\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80", false},
             Row{"54936 four bytes", "54936", "中\xF0\x9F\x98\x80", "中\xF0\x9F\x98\x80", false},
         }) {
        if (!isSupportedCodePage(static_cast<unsigned>(std::stoul(row.codePage))))
            continue;
        for (const bool decimal : {false, true}) {
            if (decimal && !row.decimalToo)
                continue;
            const std::string what = std::string(row.name) + (decimal ? ", decimal" : ", hex");
            std::vector<std::string> args{"codes", "--code-page", row.codePage, row.text};
            if (decimal)
                args.push_back("-d");
            const ToolRun codes = runInProcess(args);
            ASSERT_EQ(codes.status, 0) << what;
            std::string written = codes.out;
            for (std::size_t at; (at = written.find("0x")) != std::string::npos;)
                written.erase(at, 2);
            std::vector<std::string> back{"chars", "-w", "--code-page", row.codePage, "--", written};
            if (decimal)
                back.insert(back.begin() + 1, "-d");
            // The line break that ends codes's line is trimmed like any input.
            const ToolRun chars = runInProcess(back);
            EXPECT_EQ(chars.status, 0) << what;
            EXPECT_EQ(chars.out, row.readBack + "\n") << what;
        }
    }
}

// An endless "41\n41\n...", as `yes 41` gives.
class EndlessInput final : public Input {
public:
    std::size_t read(char* buffer, std::size_t size) override
    {
        for (std::size_t i = 0; i < size; ++i)
            buffer[i] = "41\n"[(total + i) % 3];
        total += size;
        return size;
    }
    std::size_t total = 0;
};

TEST(CliChars, StopsReadingAtTheLimit)
{
    EndlessInput in;
    StringOutput out;
    StringOutput err;
    EXPECT_EQ(runCli({"chars", cp1252}, in, out, err), exitSuccess);
    EXPECT_EQ(out.text, std::string(256, 'A') + "\n");
    EXPECT_EQ(err.text, "");
    EXPECT_LE(in.total, std::size_t{1} << 20) << "read far beyond the 256th code";
}

// Characters split between two reads, one byte a time, come out whole.
TEST(CliInput, ACharacterSplitBetweenReadsIsJoined)
{
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"codes", "-c", "--code-page", "65001"},
          {"chars", "-w", "--code-page", "65001"}}) {
        const std::string input = args[0] == "codes" ? "中\xF0\x9F\x98\x80é\r\n" : "E4B8AD\r\nF09F9880";
        const ToolRun whole = runInProcess(args, input);
        StringInput bytewise(input, 1);
        StringOutput out;
        StringOutput err;
        EXPECT_EQ(runCli(args, bytewise, out, err), exitSuccess) << args[0];
        EXPECT_EQ(out.text, whole.out) << args[0];
        EXPECT_EQ(whole.status, 0) << args[0];
    }
}

// Fails every write, or only the flush, with the reason a full disk gives.
class FailingOutput final : public Output {
public:
    explicit FailingOutput(bool onWrite) : onWrite_(onWrite) {}
    void write(std::string_view utf8) override
    {
        if (onWrite_)
            throw WriteError("No space left on device");
        written += utf8;
    }
    void flush() override { throw WriteError("No space left on device"); }
    std::string written;

private:
    bool onWrite_;
};

TEST(CliErrors, AFailedWriteOrFlushIsReportedWithStatusOne)
{
    struct Row {
        const char* name;
        std::vector<std::string> args;
        bool failOnWrite;
    };
    for (const Row& row : {
             Row{"codes, write", {"codes", cp1252, "A"}, true},
             Row{"codes, flush", {"codes", cp1252, "A"}, false},
             Row{"codes per line, write", {"codes", "-l", cp1252, std::string(100000, 'a')}, true},
             Row{"chars, write", {"chars", cp1252, "41"}, true},
             Row{"chars, flush", {"chars", cp1252, "41"}, false},
             Row{"help, write", {"--help"}, true},
             Row{"version, flush", {"--version"}, false},
         }) {
        FailingOutput out(row.failOnWrite);
        StringOutput err;
        StringInput in("");
        EXPECT_EQ(runCli(row.args, in, out, err), exitFailure) << row.name;
        EXPECT_EQ(err.text, "durerur-cli: cannot write the result: No space left on device\n")
            << row.name;
    }
}

TEST(CliErrors, AFailedReadIsReportedNotTakenForEmptyInput)
{
    StringOutput out;
    StringOutput err;
    MadeInput in([]() -> std::string { throw ReadError("Is a directory"); });
    const int status = runCli({"codes", cp1252}, in, out, err);
    EXPECT_EQ(status, exitFailure);
    EXPECT_EQ(out.text, "");
    EXPECT_EQ(err.text, "durerur-cli: cannot read standard input: Is a directory\n");
}

TEST(CliErrors, NoMemoryIsAMessageAndStatusOne)
{
    StringOutput out;
    StringOutput err;
    MadeInput in([]() -> std::string { throw std::bad_alloc(); });
    const int status = runCli({"codes", cp1252}, in, out, err);
    EXPECT_EQ(status, exitFailure);
    EXPECT_EQ(err.text, "durerur-cli: out of memory\n");
}

TEST(CliErrors, AFailingStandardErrorKeepsTheStatus)
{
    StringOutput out;
    FailingOutput err(true);
    StringInput in("");
    EXPECT_EQ(runCli({"codes", "--bogus"}, in, out, err), exitUsage);
    EXPECT_EQ(runCli({"chars", cp1252, "4G"}, in, out, err), exitFailure);
    EXPECT_EQ(out.text, "");
}

// Keeps the size of the largest single write.
class MeasuringOutput final : public Output {
public:
    void write(std::string_view utf8) override
    {
        total += utf8.size();
        largest = std::max(largest, utf8.size());
    }
    void flush() override {}
    std::size_t total = 0;
    std::size_t largest = 0;
};

TEST(CliStreaming, CodesAreWrittenInPiecesNotHeldWhole)
{
    // 1 MiB of text gives 6 MiB of output in the one-line layout and 12 MiB
    // per line with every option; it must leave in pieces far smaller.
    const std::string input(std::size_t{1} << 20, 'a');
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"codes", cp1252}, {"codes", "-cld", cp1252}}) {
        MeasuringOutput out;
        StringOutput err;
        StringInput in(input);
        ASSERT_EQ(runCli(args, in, out, err), exitSuccess);
        EXPECT_GT(out.total, 6 * input.size());
        EXPECT_LE(out.largest, std::size_t{1} << 18) << args[1];
    }
}

using test::tableCells;

using test::linesOf;

TEST(CliInfo, DefaultCodePagesThenTheSystems)
{
    const ToolRun run = runInProcess({"info", "中€啊\xF0\x9F\x98\x80"});
    ASSERT_EQ(run.status, 0) << run.err;
    const std::vector<std::string> rows = linesOf(run.out);
    ASSERT_EQ(rows.size(), 5u);
    std::vector<std::string> header{"char", "unicode", "utf-8"};
    for (unsigned number : defaultInfoCodePages())
        header.push_back(std::to_string(number));
    header.insert(header.end(), {"区位码", "国标码"});
    EXPECT_EQ(tableCells(rows[0]), header);
    // Wine has no tables for GB18030 (54936): its column shows "-" there
    // instead of the codes.
    const bool gb18030 = isSupportedCodePage(54936);
    const std::vector<std::vector<std::string>> expected{
        {"中", "U+4E2D", "E4B8AD", "E4B8AD", "D6D0", gb18030 ? "D6D0" : "-", "A4A4", "9286", "F1E9", "-", "-"},
        {"€", "U+20AC", "E282AC", "E282AC", "80", gb18030 ? "A2E3" : "-", "A3E1", "-", "A2E6", "80", "88"},
        {"啊", "U+554A", "E5958A", "E5958A", "B0A1", gb18030 ? "B0A1" : "-", "B0DA", "-", "-", "-", "-"},
        {"\xF0\x9F\x98\x80", "U+1F600", "F09F9880", "F09F9880", "-", gb18030 ? "9439FC36" : "-", "-", "-", "-",
         "-", "-"},
    };
    const std::vector<std::vector<std::string>> gb2312{{"5448", "5650"}, {"-", "-"}, {"1601", "3021"}, {"-", "-"}};
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const std::vector<std::string> cells = tableCells(rows[i + 1]);
        ASSERT_EQ(cells.size(), header.size()) << rows[i + 1];
        EXPECT_TRUE(std::equal(expected[i].begin(), expected[i].end(), cells.begin())) << rows[i + 1];
        EXPECT_EQ(std::vector<std::string>(cells.end() - 2, cells.end()), gb2312[i]) << rows[i + 1];
    }
}

TEST(CliInfo, AllCodePagesSupportedHere)
{
    const ToolRun run = runInProcess({"info", "--code-page", "936", "--code-page=all", "A"});
    ASSERT_EQ(run.status, 0) << run.err;
    std::vector<std::string> header{"char", "unicode", "utf-8"};
    for (unsigned number : supportedCodePages())
        header.push_back(std::to_string(number));
    header.insert(header.end(), {"区位码", "国标码"});
    EXPECT_EQ(tableCells(linesOf(run.out).at(0)), header);
}

TEST(CliInfo, JsonLinesParse)
{
    const ToolRun chars = runInProcess({"info", "--json", "-n", "--code-page", "936", "中\"\t"});
    ASSERT_EQ(chars.status, 0) << chars.err;
    const std::vector<std::string> rows = linesOf(chars.out);
    ASSERT_EQ(rows.size(), 3u);
    const test::JsonValue zhong = test::JsonReader::read(rows[0]);
    EXPECT_EQ(zhong.keys(), (std::vector<std::string>{"char", "unicode", "utf8", "name", "gb2312_row_cell",
                                                       "gb2312_code", "pages"}));
    EXPECT_EQ(zhong["char"].text, "中");
    EXPECT_EQ(zhong["gb2312_row_cell"].text, "5448");
    EXPECT_EQ(zhong["gb2312_code"].text, "5650");
    EXPECT_EQ(zhong["pages"]["936"].text, "D6D0");
    // The name comes from ICU; Windows without icu.dll (Wine) has none.
    EXPECT_TRUE(zhong["name"].isNull() || zhong["name"].text == "CJK UNIFIED IDEOGRAPH-4E2D");
    EXPECT_EQ(test::JsonReader::read(rows[1])["char"].text, "\"");
    EXPECT_EQ(test::JsonReader::read(rows[2])["char"].text, "\t");
    EXPECT_TRUE(test::JsonReader::read(rows[2])["gb2312_code"].isNull());

    const ToolRun codes = runInProcess({"info", "--codes", "--json", "--code-page", "936", "--code-page", "65001", "D6D0"});
    ASSERT_EQ(codes.status, 0) << codes.err;
    const test::JsonValue code = test::JsonReader::read(codes.out);
    EXPECT_EQ(code["code"].text, "D6D0");
    EXPECT_EQ(code["pages"]["936"].text, "中");
    EXPECT_TRUE(code["pages"]["65001"].isNull());
}

TEST(CliStreaming, InfoRowsLeaveInPieces)
{
    // 100 000 characters give about 4 MiB of table and 10 MiB of JSON.
    const std::string input = repeated("中A", 50000);
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"info", "--code-page", "936"}, {"info", "--json", "--code-page", "936"}}) {
        MeasuringOutput out;
        StringOutput err;
        StringInput in(input);
        ASSERT_EQ(runCli(args, in, out, err), exitSuccess);
        EXPECT_GT(out.total, std::size_t{3} << 20);
        EXPECT_LE(out.largest, std::size_t{1} << 18) << args[1];
    }
}

// The command table's reading of options, with a command of every kind of
// option: a flag with a letter, one without, and one that takes a value.
constexpr cli::Option demoOptions[] = {
    {'x', "extra", "a flag"},
    {0, "long-only", "a flag without a letter"},
    {0, "from", "an option with a value", true},
};
constexpr cli::Command demoCommands[] = {
    {"demo", "TEXT", "a command for the test", demoOptions, nullptr},
    {"other", "TEXT", "another", {}, nullptr},
    {"many", "TEXT", "one that shows several code pages", {}, nullptr, cli::CodePageChoice::several},
};

cli::Request parsed(const std::vector<std::string>& arguments)
{
    return cli::parseArguments(demoCommands, arguments);
}

std::string usageError(const std::vector<std::string>& arguments)
{
    try {
        parsed(arguments);
    } catch (const cli::UsageError& e) {
        return e.message;
    }
    return "<no error>";
}

TEST(CliCommandTable, ReadsEachKindOfOption)
{
    const cli::Request r = parsed({"demo", "-x", "a", "--from", "936", "--long-only", "--from=1", "--", "-x"});
    EXPECT_EQ(r.action, cli::Request::Action::run);
    EXPECT_EQ(r.command, &demoCommands[0]);
    EXPECT_TRUE(r.options.has("extra"));
    EXPECT_TRUE(r.options.has("long-only"));
    EXPECT_FALSE(r.options.has("from"));
    EXPECT_EQ(r.options.value("from"), "1"); // the last one counts
    EXPECT_EQ(r.options.value("extra"), std::nullopt);
    EXPECT_EQ(r.options.operands, (std::vector<std::string>{"a", "-x"}));

    const cli::Request plain = parsed({"other", "--code-page=936"});
    EXPECT_EQ(plain.command, &demoCommands[1]);
    EXPECT_EQ(plain.options.codePage, 936u);
    EXPECT_TRUE(plain.options.flags.empty());
}

TEST(CliCommandTable, SeveralCodePagesInOrderOrAll)
{
    const cli::Request r = parsed({"many", "--code-page", "950", "--code-page=936", "--code-page", "950"});
    EXPECT_EQ(r.options.codePages, (std::vector<unsigned>{950, 936, 950}));
    EXPECT_FALSE(r.options.allCodePages);
    EXPECT_TRUE(parsed({"many", "--code-page=all"}).options.allCodePages);
    EXPECT_EQ(usageError({"many", "--code-page", "x"}), "--code-page needs a code-page number or all, not 'x'");
    // Elsewhere "all" is no number, and the last code page counts.
    EXPECT_EQ(usageError({"other", "--code-page", "all"}), "--code-page needs a code-page number, not 'all'");
    EXPECT_EQ(parsed({"other", "--code-page", "950", "--code-page", "936"}).options.codePage, 936u);
}

TEST(CliCommandTable, FaultsNameTheArgument)
{
    EXPECT_EQ(usageError({}), "missing command: demo, other or many");
    EXPECT_EQ(usageError({"nope"}), "unknown command 'nope': expected demo, other or many");
    EXPECT_EQ(usageError({"demo", "--from"}), "--from needs a value");
    EXPECT_EQ(usageError({"demo", "--extra=1"}), "unknown option '--extra=1'");
    EXPECT_EQ(usageError({"demo", "-xf"}), "unknown option '-f' in '-xf' (a negative code goes after --)");
    // Another command's option, and a value option's letter, are unknown.
    EXPECT_EQ(usageError({"other", "-x"}), "unknown option '-x' in '-x' (a negative code goes after --)");
    EXPECT_EQ(usageError({"other", "--from", "1"}), "unknown option '--from'");
    // Help wins over a fault, even in place of a value.
    EXPECT_EQ(parsed({"demo", "--bogus", "--help"}).action, cli::Request::Action::help);
    EXPECT_EQ(parsed({"demo", "--from", "-h"}).action, cli::Request::Action::help);
}

} // namespace
} // namespace durerur
