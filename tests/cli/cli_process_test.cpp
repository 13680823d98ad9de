// What only the real process shows: pipes, exit statuses, a terminal, and
// the system's own failures of standard output and input (a full disk, a
// closed stream, a reader gone, a directory as input, a memory limit). Each
// case is a short shell script in which $CLI names the program. Built
// natively with DURERUR_CLI_UNDER_WINE, the same cases run durerur-cli.exe
// under Wine ($CLI then starts it there), where the system's failures are
// worded as Wine's FormatMessage words them.
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>

#include <gtest/gtest.h>

#ifndef DURERUR_CLI_UNDER_WINE
#define DURERUR_CLI_UNDER_WINE 0
#endif

namespace {

constexpr bool underWine = DURERUR_CLI_UNDER_WINE;

// The system's wording of a failure, as the program under test reports it:
// the C library's, or Wine's FormatMessage.
std::string systemSays(const char* posix, const char* wine) { return underWine ? wine : posix; }

struct ToolRun {
    int status = -1;
    std::string out;
    std::string err;
};

std::string slurp(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Runs `script` under /bin/sh in a fresh folder, which it may use for files,
// with a UTF-8 locale (the cases hold Chinese text); its standard output and
// error are kept.
ToolRun runScript(const std::string& script)
{
    const auto dir = std::filesystem::temp_directory_path() /
                     ("durerur-cli-process-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir / "work");
    std::ofstream(dir / "script.sh") << "export LC_ALL=C.UTF-8\nCLI='" DURERUR_CLI_PATH "'\ncd '"
                                     << (dir / "work").string()
                                     << "'\n"
                                     << script << "\n";
    const std::string command = "/bin/sh '" + (dir / "script.sh").string() + "' >'" +
                                (dir / "out").string() + "' 2>'" + (dir / "err").string() + "'";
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
    const char* script;
    int status;
    std::string out;
    std::string err;
    // Whether the case means the same under Wine.
    bool underWineToo = true;
};

// A row shows as its name in GoogleTest's and ctest's lists.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class CliProcessTest : public testing::TestWithParam<Case> {};

TEST_P(CliProcessTest, GivesOutputMessageAndStatus)
{
    const Case& c = GetParam();
    if (underWine && !c.underWineToo)
        GTEST_SKIP() << "a POSIX case only (see its row)";
    const ToolRun run = runScript(c.script);
    EXPECT_EQ(run.status, c.status);
    EXPECT_EQ(run.out, c.out);
    EXPECT_EQ(run.err, c.err);
}

std::string caseName(const testing::TestParamInfo<Case>& row) { return row.param.name; }

const std::string diskFull = systemSays("No space left on device\n", "Disk full\n");

// clang-format off
INSTANTIATE_TEST_SUITE_P(Process, CliProcessTest, testing::Values(
    Case{"ArgumentsToPipe", R"sh("$CLI" codes -c --code-page 936 中A | cat)sh", 0,
         "  [中]0xD6D0  [A]0x41\n", ""},
    Case{"PipeToStandardInput", R"sh(printf '41 42\n' | "$CLI" chars --code-page 1252)sh", 0, "AB\n", ""},
    Case{"FileAsStandardInput", R"sh(printf '中文\r\n' >in; "$CLI" codes --code-page 936 <in)sh", 0,
         "  0xD6D0  0xCEC4\n", ""},
    Case{"WholeCodeArgument", R"sh("$CLI" chars -w --code-page 65001 E4B8AD)sh", 0, "中\n", ""},
    // What codes writes in decimal, chars -w -d reads back through the shell.
    Case{"WholeRoundTrip",
         R"sh("$CLI" chars -d -w --code-page 936 -- $("$CLI" codes -d --code-page 936 中文Az€))sh", 0,
         "中文Az€\n", ""},
    // Megabytes of input, through a pipe (read in blocks) and from a file
    // (read into one buffer of its size), come out whole and in order: every
    // byte's decimal code, as od shows them.
    Case{"LongInputWholeAndInOrder",
         R"sh(seq 1 300000 >in
            head -c -1 in | od -An -v -tu1 | tr -s ' ' '\n' | sed '/^$/d' >want
            cat in | "$CLI" codes -l -d --code-page 1252 >from-pipe
            "$CLI" codes -l -d --code-page 1252 <in >from-file
            cmp want from-pipe && cmp want from-file && echo same)sh", 0, "same\n", ""},
    // Reading stops at the 256th code, so an endless input ends.
    Case{"EndlessInputEnds", R"sh(yes 41 | "$CLI" chars --code-page 1252 | wc -c)sh", 0, "257\n", ""},
    // What codes writes in any code-only layout, chars -w reads back.
    Case{"RoundTripThroughAPipe",
         R"sh(printf '中文\tA\r\nz€\n' >in
            printf '中文\tA\r\nz€\n' >want
            "$CLI" codes --code-page 936 <in | "$CLI" chars -w --code-page 936 | cmp - want &&
            "$CLI" codes -l --code-page 936 <in | "$CLI" chars -w --code-page 936 | cmp - want &&
            "$CLI" codes -d --code-page 936 <in | "$CLI" chars -wd --code-page 936 | cmp - want &&
            "$CLI" codes -ld --code-page 936 <in | "$CLI" chars -wd --code-page 936 | cmp - want &&
            echo same)sh", 0, "same\n", ""},
    Case{"UsageStatus", R"sh("$CLI" codes --bogus A)sh", 2, "",
         "durerur-cli: unknown option '--bogus'\nTry 'durerur-cli --help'.\n"},
    Case{"BadCodeStatus", R"sh("$CLI" chars --code-page 1252 4G)sh", 1, "",
         "''0x4G'' is not a valid integer value.\n"},
    Case{"BlankArgumentStatus", R"sh("$CLI" chars "   ")sh", 1, "",
         "durerur-cli: nothing to look up: no codes given\n"},
    Case{"StandardInputNotUtf8Status", R"sh(printf '\377\376' | "$CLI" codes --code-page 1252)sh", 2, "",
         "durerur-cli: standard input is not valid UTF-8 at byte 0\n"},
    // The message goes on to list the code pages this system has.
    Case{"UnknownCodePageStatus",
         R"sh("$CLI" codes --code-page 1234 A 2>err; status=$?
            sed 's/; the code pages supported here are .*//' err >&2; exit $status)sh", 2, "",
         "durerur-cli: code page 1234 is not an ANSI code page this program knows\n"
         "Try 'durerur-cli --help'.\n"},
    // On a terminal (a Windows console under Wine, which writes it in the
    // terminal's UTF-8 with escape sequences around each write) the text
    // shows as it is, however it is split between writes: never a U+FFFD.
    Case{"TerminalShowsTheCharacters",
         R"sh(script -qec "'$CLI' codes -c --code-page 936 中文" /dev/null </dev/null |
            sed 's/\x1b\[[?0-9;]*[A-Za-z]//g' | tr -d '\r')sh", 0, "  [中]0xD6D0  [文]0xCEC4\n", ""},
    Case{"TerminalGetsSplitCharactersWhole",
         R"sh(printf '中文汉字%.0s' $(seq 10000) >in
            script -qec "'$CLI' codes -c -l --code-page 936 <in" /dev/null </dev/null >out
            sed 's/\x1b\[[?0-9;]*[A-Za-z]//g' out | grep -c '^\[[中文汉字]\]0x[0-9A-F]\{4\}'
            grep -c "$(printf '\357\277\275')" out || true)sh", 0, "40000\n0\n", ""},
    Case{"FullDisk", R"sh("$CLI" codes --code-page 1252 abc >/dev/full)sh", 1, "",
         "durerur-cli: cannot write the result: " + diskFull},
    Case{"FullDiskForHelp", R"sh("$CLI" --help >/dev/full)sh", 1, "",
         "durerur-cli: cannot write the result: " + diskFull},
    Case{"StandardOutputClosed", R"sh("$CLI" codes --code-page 1252 abc >&-)sh", 1, "",
         "durerur-cli: cannot write the result: " +
             systemSays("Bad file descriptor\n", "Invalid handle\n")},
    // With SIGPIPE ignored the write fails with EPIPE instead of ending the
    // process; a megabyte of output is far more than a pipe holds.
    Case{"ReaderGoneWithSigpipeIgnored",
         R"sh(trap '' PIPE
            head -c 200000 /dev/zero | tr '\0' a >in
            { "$CLI" codes -l --code-page 1252 <in 2>err; echo $? >status; } | head -c 1 >/dev/null
            cat err >&2; exit "$(cat status)")sh", 1, "",
         "durerur-cli: cannot write the result: " + systemSays("Broken pipe\n", "Pipe not connected\n")},
    Case{"DirectoryAsStandardInput", R"sh("$CLI" codes --code-page 1252 </)sh", 1, "",
         "durerur-cli: cannot read standard input: " + systemSays("Is a directory\n", "Invalid function\n")},
    // Under Wine a closed standard input is not closed for the program: Wine
    // opens files of its own on the free descriptor, and a read of it fails
    // ("Invalid function").
    Case{"StandardInputClosedReadsAsEmpty", R"sh("$CLI" codes --code-page 1252 <&-)sh", 1, "",
         "durerur-cli: nothing to look up: the text is empty\n", false}
), caseName);
// clang-format on

#if !defined(__SANITIZE_ADDRESS__) && !defined(__has_feature)
#define DURERUR_ADDRESS_SANITIZER 0
#elif defined(__SANITIZE_ADDRESS__)
#define DURERUR_ADDRESS_SANITIZER 1
#elif __has_feature(address_sanitizer)
#define DURERUR_ADDRESS_SANITIZER 1
#else
#define DURERUR_ADDRESS_SANITIZER 0
#endif

// 96 MiB of input through a pipe under a 100 MiB address-space limit: the
// input does not fit beside the program, so it must stream, in every
// layout, codes and chars -w alike. (Running out of memory itself is a
// message and status 1: CliErrors.NoMemoryIsAMessageAndStatusOne.)
TEST(CliProcess, NinetySixMiBStreamUnderAHundredMiBLimit)
{
    if (DURERUR_ADDRESS_SANITIZER)
        GTEST_SKIP() << "AddressSanitizer needs more address space than the limit allows";
    if (underWine)
        GTEST_SKIP() << "Wine needs more address space than the limit allows";
    const ToolRun run = runScript(R"sh(ulimit -v 102400 || exit 99
        head -c 100663296 /dev/zero | tr '\0' a | "$CLI" codes --code-page 1252 | wc -c
        head -c 100663296 /dev/zero | tr '\0' a | "$CLI" codes -cld --code-page 1252 | wc -l
        yes D6D0 | head -c 100663296 | "$CLI" chars -w --code-page 936 | wc -c)sh");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, "603979777\n100663296\n60397979\n");
    EXPECT_EQ(run.err, "");
}

} // namespace
