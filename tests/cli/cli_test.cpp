// durerur-cli as a script sees it: arguments and standard input in, lines,
// messages and an exit status out.
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

struct ToolRun {
    int status = -1;
    std::string out;
    std::string err;
};

std::string shellQuoted(const std::string& arg)
{
    std::string quoted = "'";
    for (char c : arg)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

std::string slurp(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Runs the tool with `input` as standard input (an empty file when none).
ToolRun runTool(const std::vector<std::string>& args, const std::string& input = {})
{
    const auto dir = std::filesystem::temp_directory_path() /
                     ("durerur-cli-test-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "in", std::ios::binary) << input;
    std::string command = shellQuoted(DURERUR_CLI_PATH);
    for (const std::string& arg : args)
        command += ' ' + shellQuoted(arg);
    command += " <" + shellQuoted((dir / "in").string()) + " >" +
               shellQuoted((dir / "out").string()) + " 2>" + shellQuoted((dir / "err").string());
    const int raw = std::system(command.c_str());
    ToolRun run;
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    run.out = slurp(dir / "out");
    run.err = slurp(dir / "err");
    std::filesystem::remove_all(dir);
    return run;
}

struct Case {
    const char* name;
    std::vector<std::string> args;
    std::string input;
    int status;
    std::string out;
    std::optional<std::string> err; // exact; unset: only "not empty"
};

class CliTest : public testing::TestWithParam<Case> {};

TEST_P(CliTest, GivesOutputMessageAndStatus)
{
    const Case& c = GetParam();
    const ToolRun run = runTool(c.args, c.input);
    EXPECT_EQ(run.status, c.status);
    EXPECT_EQ(run.out, c.out);
    if (c.err)
        EXPECT_EQ(run.err, *c.err);
    else
        EXPECT_FALSE(run.err.empty()) << "a failure must say why on stderr";
}

const std::string cp1252 = "--code-page=1252";

std::string caseName(const testing::TestParamInfo<Case>& row) { return row.param.name; }

// clang-format off
INSTANTIATE_TEST_SUITE_P(Codes, CliTest, testing::Values(
    Case{"OneLineHex", {"codes", cp1252, "AB"}, "", 0, "  0x41  0x42\n", ""},
    Case{"AllOptionsLong", {"codes", "--char", "--per-line", "--decimal", cp1252, "AB"}, "", 0,
         "[A]0x41(65)\n[B]0x42(66)\n", ""},
    Case{"BundledShortOptions", {"codes", "-cd", cp1252, "AB"}, "", 0, "  [A]65  [B]66\n", ""},
    // Arguments are joined with single spaces, which are converted too.
    Case{"ArgumentsJoined", {"codes", "-l", cp1252, "A", "B"}, "", 0, "0x41\n0x20\n0x42\n", ""},
    Case{"ChineseIn936", {"codes", "-c", "--code-page", "936", "中"}, "", 0, "  [中]0xD6D0\n", ""},
    Case{"Gb18030FourBytes", {"codes", "--code-page", "54936", "\xF0\x9F\x98\x80"}, "", 0,
         "  0x9439FC36\n", ""},
    Case{"Utf8CodePage", {"codes", "-d", "--code-page", "65001", "é"}, "", 0, "  50089\n", ""},
    Case{"Unrepresentable", {"codes", "-c", cp1252, "中"}, "", 0, "  [?]0x3F\n", ""},
    // The window's 256 limit does not apply here.
    Case{"LongerThanTheField", {"codes", "-l", cp1252, std::string(300, 'a')}, "", 0,
         [] { std::string s; for (int i = 0; i < 300; ++i) s += "0x61\n"; return s; }(), ""},
    // Leading and trailing spaces are converted, not dropped.
    Case{"SpacesKept", {"codes", cp1252, " A "}, "", 0, "  0x20  0x41  0x20\n", ""},
    Case{"EmptyText", {"codes", cp1252, "  "}, "", 1, "", std::nullopt}
), caseName);

INSTANTIATE_TEST_SUITE_P(Chars, CliTest, testing::Values(
    Case{"Hex", {"chars", cp1252, "41 42 43"}, "", 0, "ABC\n", ""},
    Case{"ArgumentsJoined", {"chars", cp1252, "48", "49"}, "", 0, "HI\n", ""},
    Case{"CodesShown", {"chars", "-c", cp1252, "41", "7e"}, "", 0, "  [0x41]A  [0x7E]~\n", ""},
    Case{"DecimalPerLine", {"chars", "-cld", cp1252, "65 66"}, "", 0, "  [65]A\n  [66]B\n", ""},
    Case{"NegativeAfterDashDash", {"chars", "-d", cp1252, "--", "-191"}, "", 0, "A\n", ""},
    Case{"SpaceCodeShown", {"chars", cp1252, "48 20 49"}, "", 0, "H I\n", ""},
    Case{"HighCodeIn1252", {"chars", cp1252, "80 E9"}, "", 0, "€é\n", ""},
    Case{"BadCode", {"chars", cp1252, "41 4G"}, "", 1, "",
         "''0x4G'' is not a valid integer value.\n"},
    // The message quotes the token verbatim, format characters included.
    Case{"BadCodeWithPercent", {"chars", "-d", cp1252, "%s%n"}, "", 1, "",
         "''%s%n'' is not a valid integer value.\n"},
    Case{"OnlySpaces", {"chars", cp1252, "   "}, "", 1, "", std::nullopt}
), caseName);

INSTANTIATE_TEST_SUITE_P(StandardInput, CliTest, testing::Values(
    Case{"Read", {"chars", cp1252}, "41 42", 0, "AB\n", ""},
    Case{"OneLineFeedDropped", {"codes", "-l", cp1252}, "A\n", 0, "0x41\n", ""},
    Case{"OneCrLfDropped", {"codes", "-l", cp1252}, "A\r\n", 0, "0x41\n", ""},
    // Only one trailing line break goes; the second is data.
    Case{"SecondLineFeedKept", {"codes", "-l", cp1252}, "A\n\n", 0, "0x41\n0x0A\n", ""},
    Case{"Utf8", {"codes", "--code-page", "936"}, "中\n", 0, "  0xD6D0\n", ""},
    Case{"Empty", {"codes", cp1252}, "", 1, "", std::nullopt},
    Case{"NotUtf8", {"codes", cp1252}, "\xFF\xFE", 2, "", std::nullopt},
    Case{"EncodedSurrogateIsNotUtf8", {"codes", cp1252}, "\xED\xA0\x80", 2, "", std::nullopt}
), caseName);

INSTANTIATE_TEST_SUITE_P(Usage, CliTest, testing::Values(
    Case{"Version", {"--version"}, "", 0, "1.0.0.1008\n", ""},
    Case{"NoCommand", {}, "", 2, "", std::nullopt},
    Case{"UnknownCommand", {"decode", "41"}, "", 2, "", std::nullopt},
    Case{"UnknownLongOption", {"chars", "--hex", "41"}, "", 2, "", std::nullopt},
    // Without --, a negative code reads as an option.
    Case{"NegativeWithoutDashDash", {"chars", "-d", "-191"}, "", 2, "", std::nullopt},
    // -c means --char for codes and --code for chars; the long names do not swap.
    Case{"CharOptionOnChars", {"chars", "--char", "41"}, "", 2, "", std::nullopt},
    Case{"UnsupportedCodePage", {"codes", "--code-page", "437", "A"}, "", 2, "",
         "durerur-cli: unsupported code page: 437 (supported here: 874, 932, 936, 949, 950, "
         "1250, 1251, 1252, 1253, 1254, 1255, 1256, 1257, 1258, 54936, 65001)\n"
         "Try 'durerur-cli --help'.\n"},
    Case{"CodePageNotANumber", {"codes", "--code-page", "utf8", "A"}, "", 2, "", std::nullopt},
    Case{"CodePageMissing", {"codes", "--code-page"}, "", 2, "", std::nullopt},
    Case{"ArgumentNotUtf8", {"codes", cp1252, "\xC3"}, "", 2, "", std::nullopt}
), caseName);
// clang-format on

TEST(CliHelp, PrintsUsageAndSucceedsAnywhereBeforeDashDash)
{
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--help"}, {"codes", "-l", "--help"}, {"-h"}}) {
        const ToolRun run = runTool(args);
        EXPECT_EQ(run.status, 0);
        EXPECT_NE(run.out.find("durerur-cli codes"), std::string::npos);
        EXPECT_NE(run.out.find("durerur-cli chars"), std::string::npos);
    }
    // After --, "--help" is text to convert.
    const ToolRun run = runTool({"codes", "--code-page=1252", "--", "--help"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, "  0x2D  0x2D  0x68  0x65  0x6C  0x70\n");
}

} // namespace
