// durerur-cli detect driven in-process on files written for the test: a file
// in one page, a file of UTF-8 with lines in another page, a file of ASCII,
// JSON, standard input, and a file that cannot be read among files that can.
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "in_process.h"

namespace durerur {
namespace {

using test::runInProcess;
using test::ToolRun;

// 中文编码 and 你好，世界！ in GBK.
const std::string gbk1 = "\xD6\xD0\xCE\xC4\xB1\xE0\xC2\xEB\n";
const std::string gbk2 = "\xC4\xE3\xBA\xC3\xA3\xAC\xCA\xC0\xBD\xE7\xA3\xA1\n";

class Detect : public testing::Test {
protected:
    void SetUp() override
    {
        folder_ = std::filesystem::temp_directory_path() /
                  ("durerur-detect-" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::create_directories(folder_);
    }
    void TearDown() override { std::filesystem::remove_all(folder_); }

    // A file of `bytes` in the test's folder; its name as the tool is given it.
    std::string file(const std::string& name, const std::string& bytes) const
    {
        const std::filesystem::path path = folder_ / name;
        std::ofstream(path, std::ios::binary) << bytes;
        return path.string();
    }

    std::filesystem::path folder_;
};

TEST_F(Detect, NamesEachFilesPagesMostLinesFirst)
{
    const std::string notes = file("notes.txt", gbk1 + gbk2 + gbk1);
    const std::string log = file("app.log", "start\n" + gbk1 + "正常\n好的\n完成\n" + gbk2);
    const std::string plain = file("plain.txt", "just ASCII\r\nlines\n");
    const ToolRun r = runInProcess({"detect", notes, log, plain});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, notes + ": 936\n" + log + ": 65001 (3 lines), 936 (2 lines)\n" + plain + ": ascii\n");
    EXPECT_EQ(r.err, "");
}

TEST_F(Detect, WritesOneJsonObjectPerFile)
{
    const std::string log = file("app.log", "start\n" + gbk1 + "正常\n");
    const ToolRun r = runInProcess({"detect", "--json", log});
    EXPECT_EQ(r.status, 0);
    std::string name = log;
    for (std::size_t at = 0; (at = name.find('\\', at)) != std::string::npos; at += 2)
        name.insert(at, 1, '\\');
    EXPECT_EQ(r.out, "{\"file\":\"" + name +
                         "\",\"pages\":[{\"page\":936,\"lines\":1},{\"page\":65001,\"lines\":1}],\"ascii_lines\":1}\n");
}

TEST_F(Detect, ReadsStandardInputWithoutFilesOrForADash)
{
    EXPECT_EQ(runInProcess({"detect"}, gbk1 + gbk2).out, "-: 936\n");
    const std::string plain = file("plain.txt", "ascii\n");
    const ToolRun r = runInProcess({"detect", plain, "-"}, gbk1, 3);
    EXPECT_EQ(r.out, plain + ": ascii\n-: 936\n");
}

TEST_F(Detect, TellsOfAFileItCannotReadAndGoesOn)
{
    const std::string missing = (folder_ / "missing.txt").string();
    const std::string notes = file("notes.txt", gbk1);
    const ToolRun r = runInProcess({"detect", missing, notes});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, notes + ": 936\n");
    EXPECT_EQ(r.err.rfind("durerur-cli: " + missing + ": ", 0), 0u) << r.err;
}

TEST(DetectOptions, TakesNoCodePage)
{
    const ToolRun r = runInProcess({"detect", "--code-page", "936"});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "durerur-cli: 'detect' takes no --code-page\nTry 'durerur-cli --help'.\n");
}

} // namespace
} // namespace durerur
