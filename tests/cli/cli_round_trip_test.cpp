// The round trip through the real program, natively and under Wine: a few
// MiB of mixed Chinese, ASCII and emoji text through `durerur-cli codes` in
// each code-only layout, piped into `durerur-cli chars -w`, gives the text
// back, with each character the code page lacks as the character codes gave
// for it. One row per code page the system supports.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "conversion/code_page.h"
#include "conversion/codes_to_text.h"
#include "conversion/utf8.h"
#include "info/table.h"
#include "output_reader.h"

namespace durerur {
namespace {

namespace fs = std::filesystem;

// About 2 MiB; line breaks and tabs inside, none at the end (standard input
// drops one trailing line break).
std::string mixedText()
{
    const std::string line = "中文汉字，测试编码。The quick brown fox 0123\t😀🎉👍 한국어 日本語 é€ Ā\r\n"
                             "繁體字 Привет مرحبا שלום ไทย Ελληνικά\n";
    std::string text;
    while (text.size() < (std::size_t{2} << 20))
        text += line;
    return text + "END";
}

// What chars -w gives back for `text`: each character as the reading of
// the code codes writes for it.
std::string readBack(const std::string& text, const CodePage& codePage)
{
    const std::u16string units = *fromUtf8(text);
    std::u16string back;
    forEachCharacter(units, [&](std::u16string_view character) {
        appendCodeEntry(back, valueOfBytes(codePage.encode(character)), {}, codePage, CodeWidth::whole);
    });
    return toUtf8(back) + "\n";
}

std::string slurp(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The program as a shell command: quoted for /bin/sh; cmd.exe, which runs
// std::system's commands on Windows, takes it bare.
std::string program()
{
    const std::string path = fs::path(DURERUR_CLI_PATH).make_preferred().string();
#ifdef _WIN32
    return path;
#else
    return "'" + path + "'";
#endif
}

class CliRoundTripTest : public testing::TestWithParam<unsigned> {};

TEST_P(CliRoundTripTest, CodesPipedIntoCharsWholeGiveTheTextBack)
{
    const unsigned number = GetParam();
    if (!isSupportedCodePage(number))
        GTEST_SKIP() << "code page " << number << " cannot be opened here";
    if (program().find(' ') != std::string::npos)
        GTEST_SKIP() << "the program's path has a space, which cmd.exe would need quoted";
    const CodePage codePage = CodePage::open(number);
    // A folder of this run's own: other builds on the machine run the same
    // test side by side.
    const fs::path dir = fs::temp_directory_path() / ("durerur-round-trip-" + std::to_string(number) + "-" +
                                                      std::to_string(std::random_device{}()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const std::string text = mixedText();
    std::ofstream(dir / "text", std::ios::binary) << text;
    const std::string want = readBack(text, codePage);
    // Where the code page has every character, that is the text itself.
    if (number == 65001 || number == 54936) {
        EXPECT_EQ(want, text + "\n");
    }

    const std::string page = " --code-page " + std::to_string(number);
    for (const char* layout : {"", "-l", "-d", "-ld"}) {
        const bool decimal = std::string(layout).find('d') != std::string::npos;
        const fs::path in = dir / "text";
        const fs::path out = dir / "back";
        const std::string command = program() + " codes " + layout + page + " <" + in.string() + " | " +
                                    program() + " chars -w" + (decimal ? " -d" : "") + page + " >" +
                                    out.string();
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
        const std::string back = slurp(out);
        EXPECT_EQ(back.size(), want.size()) << "layout '" << layout << "'";
        EXPECT_TRUE(back == want) << "layout '" << layout << "': the text does not come back";
    }
    fs::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(CodePages, CliRoundTripTest,
                         testing::Values(874u, 932u, 936u, 949u, 950u, 1250u, 1251u, 1252u, 1253u,
                                         1254u, 1255u, 1256u, 1257u, 1258u, 28591u, 54936u,
                                         65001u),
                         [](const testing::TestParamInfo<unsigned>& row) {
                             return "CodePage" + std::to_string(row.param);
                         });

// ----------------------------------------------------------------- info

// The display columns at which a table line's cells start: after each run
// of two or more spaces.
std::vector<std::size_t> cellStarts(std::string_view line)
{
    std::vector<std::size_t> starts{0};
    std::size_t column = 0;
    std::size_t spaces = 0;
    for (std::size_t i = 0; i < line.size();) {
        std::size_t length = 1;
        while (i + length < line.size() && (static_cast<unsigned char>(line[i + length]) & 0xC0) == 0x80)
            ++length;
        if (line[i] == ' ') {
            ++spaces;
        } else {
            if (spaces >= 2)
                starts.push_back(column);
            spaces = 0;
        }
        column += textWidth(line.substr(i, length));
        i += length;
    }
    return starts;
}

class CliInfoProgramTest : public testing::Test {
protected:
    void SetUp() override
    {
        if (program().find(' ') != std::string::npos)
            GTEST_SKIP() << "the program's path has a space, which cmd.exe would need quoted";
        // A folder of each test's own: ctest runs them side by side, and
        // other builds on the machine may run them too.
        dir_ = fs::temp_directory_path() /
               ("durerur-info-" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name()) + "-" +
                std::to_string(std::random_device{}()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    // The program's standard output for `arguments` with `input` on its
    // standard input; the exit status must be 0.
    std::string run(const std::string& arguments, const std::string& input)
    {
        std::ofstream(dir_ / "in", std::ios::binary) << input;
        const std::string command = program() + " info " + arguments + " <" + (dir_ / "in").string() + " >" +
                                    (dir_ / "out").string();
        EXPECT_EQ(std::system(command.c_str()), 0) << command;
        return slurp(dir_ / "out");
    }

    fs::path dir_;
};

// Far more rows than the table holds to measure its columns, so most are
// written as they come, with widths fixed: every line still lines up with
// the header.
TEST_F(CliInfoProgramTest, LongTextStreamsAligned)
{
    const std::string piece = "中€A\xF0\x9F\x98\x80é\t한";
    std::string text;
    for (int i = 0; i < 5000; ++i)
        text += piece;
    const std::vector<std::string> lines =
        test::linesOf(run("--code-page 65001 --code-page 936 --code-page 1252", text));
    ASSERT_EQ(lines.size(), 1 + 7 * 5000u);
    const std::vector<std::size_t> header = cellStarts(lines[0]);
    ASSERT_EQ(header.size(), 8u) << lines[0];
    for (std::size_t i = 1; i < lines.size(); ++i)
        ASSERT_EQ(cellStarts(lines[i]), header) << "line " << i << ": " << lines[i];
    EXPECT_TRUE(lines[6].starts_with("U+0009  ")) << "a tab shows by its U+ form: " << lines[6];
}

TEST_F(CliInfoProgramTest, LongCodeListStreamsAligned)
{
    std::string codes;
    for (int i = 0; i < 5000; ++i)
        codes += "D6D0 A4A4 9286 0A\n";
    const std::vector<std::string> lines = test::linesOf(run("--codes --code-page 936 --code-page 932", codes));
    ASSERT_EQ(lines.size(), 1 + 4 * 5000u);
    const std::vector<std::size_t> header = cellStarts(lines[0]);
    for (std::size_t i = 1; i < lines.size(); ++i)
        ASSERT_EQ(cellStarts(lines[i]), header) << "line " << i << ": " << lines[i];
}

TEST_F(CliInfoProgramTest, JsonLinesParse)
{
    const std::vector<std::string> characters{"中", "€", "A", "\xF0\x9F\x98\x80", "\"", "\\", "\t"};
    std::string input;
    for (int i = 0; i < 2000; ++i)
        for (const std::string& character : characters)
            input += character;
    const std::vector<std::string> lines = test::linesOf(run("--json -n", input));
    ASSERT_EQ(lines.size(), characters.size() * 2000);
    for (std::size_t i = 0; i < lines.size(); ++i)
        ASSERT_EQ(test::JsonReader::read(lines[i])["char"].text, characters[i % characters.size()]) << lines[i];
}

} // namespace
} // namespace durerur
