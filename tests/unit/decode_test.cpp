// Text in a code page not known beforehand: a short line in each page read
// on its own, files whose lines are in one page, in two, or in a page and
// UTF-8, bytes no page reads, and the bound on the lines that wait for
// context.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "conversion/code_page.h"
#include "conversion/utf8.h"
#include "repair/decode.h"
#include "test_support.h"

namespace durerur {
namespace {

using test::caseName;
using test::page;

const PageGuesser& guesser()
{
    static const Repairer repairer;
    static const PageGuesser g(repairer);
    return g;
}

// `text` (UTF-8) in code page `number`.
std::string bytesIn(unsigned number, std::string_view text)
{
    const CodePage& p = page(number);
    std::string bytes;
    forEachCharacter(*fromUtf8(text), [&](std::u16string_view c) { bytes += p.encode(c); });
    return bytes;
}

struct Read {
    std::string text; // UTF-8: a line's own, or its reading
    unsigned page;    // 0 for a line of UTF-8
    bool plausible = true;
    std::size_t replaced = 0;
};

// Every line of `lines` through one decoder, as they come out.
std::vector<Read> decodeAll(const std::vector<std::string>& lines)
{
    LineDecoder decoder(guesser());
    std::vector<Read> out;
    const auto take = [&] {
        LineDecoder::Line line;
        while (decoder.next(line)) {
            if (line.utf8) {
                out.push_back({line.bytes, 0});
                continue;
            }
            std::string text;
            appendUtf8(line.decoded.text, text);
            out.push_back({text, line.decoded.page, line.decoded.plausible, line.decoded.replaced});
        }
    };
    for (const std::string& line : lines) {
        decoder.add(line, "\n");
        take();
    }
    decoder.finish();
    take();
    return out;
}

struct Case {
    const char* name;
    friend void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }
    unsigned page;
    const char* text;
};

// A short line alone, in each page: no context to lean on.
class ShortLine : public testing::TestWithParam<Case> {};

TEST_P(ShortLine, IsReadInItsPage)
{
    const Case& c = GetParam();
    const std::vector<Read> read = decodeAll({bytesIn(c.page, c.text)});
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(read[0].text, c.text);
    EXPECT_EQ(read[0].page, c.page);
    EXPECT_TRUE(read[0].plausible);
}

INSTANTIATE_TEST_SUITE_P(Pages, ShortLine,
                         testing::Values(Case{"Gbk", 936, "中文编码测试"}, Case{"GbkTwo", 936, "你好"},
                                         Case{"Big5", 950, "繁體中文"}, Case{"Big5Two", 950, "你好"},
                                         Case{"ShiftJis", 932, "日本語の文章です"},
                                         Case{"Uhc", 949, "한국어 문장입니다"},
                                         Case{"Polish1250", 1250, "Zażółć gęślą jaźń"},
                                         Case{"Russian1251", 1251, "Привет, как дела?"},
                                         Case{"German1252", 1252, "Größe und Gerät"},
                                         Case{"Greek1253", 1253, "Καλημέρα κόσμε"},
                                         Case{"Turkish1254", 1254, "Türkçe karakterler: ğ, ş ve ı"}),
                         caseName<Case>);

// A line read in the one page of its context without judging the others
// in full: wherever that answers, it is what judging them all would give
// (no other page's reading costs the margin less; the pages that read the
// line alike), and it does not answer for a line another page reads better.
// Lines in each page, and each with a byte changed here and there (bytes
// some page cannot read, pairs GBK lacks).
TEST(PageGuesser, SettledReadingIsWhatJudgingEveryPageGives)
{
    constexpr std::int64_t margin = 100;
    const Case lines[] = {{"Gbk", 936, "配置文件的路径和名称"},  {"Big5", 950, "這是一個繁體中文的句子"},
                          {"ShiftJis", 932, "日本語の文章です"}, {"Uhc", 949, "한국어 문장입니다"},
                          {"Polish", 1250, "Zażółć gęślą jaźń"},   {"Hungarian", 1250, "Kérem, várjon"},
                          {"Russian", 1251, "Привет, как дела?"},  {"German", 1252, "Größe und Gerät"},
                          {"Short", 936, "中文"},
                          // Read plausibly in other pages, but better in their own.
                          {"PolishMostlyAscii", 1250, "Nie można otworzyć pliku konfiguracyjnego"},
                          {"Gb18030Emoji", 54936, "Status: OK 😀 done"},
                          {"GbkAmongWords", 936, "[注意] see the manual"},
                          {"GbkBeforeWords", 936, "提示: run it again"}};
    const unsigned contexts[] = {936, 950, 932, 949, 1250, 1251, 1252};
    std::vector<std::pair<std::string, std::string>> inputs; // name, bytes
    for (const Case& line : lines) {
        if (!isSupportedCodePage(line.page))
            continue; // GB18030, which some systems lack
        const std::string bytes = bytesIn(line.page, line.text);
        inputs.emplace_back(line.name, bytes);
        for (std::size_t k = 1; k <= 4; ++k) {
            std::string changed = bytes;
            changed[k * 7 % changed.size()] = static_cast<char>(0x80 + k * 37 % 0x80);
            inputs.emplace_back(std::string(line.name) + " changed " + std::to_string(k), changed);
        }
    }
    int answered = 0;
    for (const auto& [name, bytes] : inputs) {
        for (unsigned context : contexts) {
            SCOPED_TRACE(name + " in " + std::to_string(context));
            PageGuesser::Pages alike = 0;
            const std::optional<DecodedLine> settled =
                guesser().settledReading(bytes, context, margin, alike);
            const std::vector<PageGuesser::Reading> all = guesser().readings(bytes, PageGuesser::bitOf(context));
            const auto in = std::find_if(all.begin(), all.end(), [&](const auto& r) { return r.page == context; });
            ASSERT_NE(in, all.end());
            const bool switches = std::any_of(all.begin(), all.end(), [&](const auto& r) {
                return r.text != in->text && r.cost <= in->cost - margin;
            });
            if (!settled)
                continue;
            ++answered;
            EXPECT_FALSE(switches);
            EXPECT_EQ(settled->text, in->text);
            ASSERT_TRUE(settled->judged);
            if (settled->judged->atMost)
                EXPECT_GE(settled->judged->cost, in->cost);
            else
                EXPECT_EQ(settled->judged->cost, in->cost);
            PageGuesser::Pages same = 0;
            for (const PageGuesser::Reading& r : all)
                if (r.text == in->text)
                    same |= PageGuesser::bitOf(r.page);
            EXPECT_EQ(alike, same);
            if (name == "Big5" && context == 936)
                ADD_FAILURE() << "a Big5 line among GBK lines is read as Big5";
        }
    }
    EXPECT_GT(answered, 0) << "the shortcut never answers";
}

// A line with a character GBK lacks, in GB18030's four bytes.
TEST(LineDecoder, ReadsGb18030WhereGbkLeavesBytesUnread)
{
    if (!isSupportedCodePage(54936))
        GTEST_SKIP() << "this system has no GB18030";
    const std::vector<Read> read = decodeAll({bytesIn(54936, "中文编码 😀 完成"), bytesIn(936, "中文编码")});
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(read[0].page, 54936u);
    EXPECT_EQ(read[0].text, "中文编码 😀 完成");
    EXPECT_EQ(read[1].page, 936u) << "GBK where it reads every byte";
}

TEST(LineDecoder, ReadsAFileInOnePage)
{
    const std::vector<std::string> texts{"第一行：配置文件的路径", "中文", "编码转换每个字符两个字节"};
    std::vector<std::string> lines;
    for (const std::string& text : texts)
        lines.push_back(bytesIn(936, text));
    const std::vector<Read> read = decodeAll(lines);
    ASSERT_EQ(read.size(), 3u);
    for (std::size_t i = 0; i < read.size(); ++i) {
        EXPECT_EQ(read[i].page, 936u) << i;
        EXPECT_EQ(read[i].text, texts[i]) << i;
    }
}

// 1250 and 1252 read á, é, ö and ü alike: the line with ő shows the page,
// and the lines before it, which either reads, count for it.
TEST(LineDecoder, LinesPagesReadAlikeCountForThePageTheFileShows)
{
    const std::vector<std::string> texts{"Kérem, várjon", "A fájl mérete", "Hosszú szöveg és őszi levelek"};
    LineDecoder decoder(guesser());
    for (const std::string& text : texts)
        decoder.add(bytesIn(1250, text), "\n");
    decoder.finish();
    LineDecoder::Line line;
    for (const std::string& text : texts) {
        ASSERT_TRUE(decoder.next(line));
        std::string read;
        appendUtf8(line.decoded.text, read);
        EXPECT_EQ(read, text);
    }
    EXPECT_EQ(decoder.mainPage(), 1250u);
    EXPECT_EQ(decoder.linesPerPage(), (std::map<unsigned, std::uint64_t>{{1250, 3}}));
}

TEST(LineDecoder, TakesUtf8AsItIsAmongLinesInAPage)
{
    const std::vector<std::string> lines{bytesIn(936, "配置文件的路径"), "UTF-8 行：你好，世界",
                                         bytesIn(936, "编码转换")};
    const std::vector<Read> read = decodeAll(lines);
    ASSERT_EQ(read.size(), 3u);
    EXPECT_EQ(read[0].text, "配置文件的路径");
    EXPECT_EQ(read[1].page, 0u);
    EXPECT_EQ(read[1].text, "UTF-8 行：你好，世界");
    EXPECT_EQ(read[2].text, "编码转换");
}

// A line clearly in another page than its neighbours is read in that one.
TEST(LineDecoder, ReadsALineInAnotherPageThanItsNeighbours)
{
    const std::vector<std::string> lines{bytesIn(936, "配置文件的路径和名称"), bytesIn(950, "這是一個繁體中文的句子"),
                                         bytesIn(936, "编码转换每个字符两个字节")};
    const std::vector<Read> read = decodeAll(lines);
    ASSERT_EQ(read.size(), 3u);
    EXPECT_EQ(read[0].page, 936u);
    EXPECT_EQ(read[1].page, 950u);
    EXPECT_EQ(read[1].text, "這是一個繁體中文的句子");
    EXPECT_EQ(read[2].page, 936u);
}

// Bytes no page reads as text are read in the page most lines were read in,
// each byte that page cannot read as U+FFFD, and said to be so.
TEST(LineDecoder, ReadsBytesNoPageReadsInTheMainPage)
{
    const std::vector<std::string> lines{bytesIn(936, "配置文件的路径和名称"), std::string("\xFF\xFE\x01\x80\xFF", 5)};
    const std::vector<Read> read = decodeAll(lines);
    ASSERT_EQ(read.size(), 2u);
    EXPECT_FALSE(read[1].plausible);
    EXPECT_EQ(read[1].page, 936u);
    EXPECT_GT(read[1].replaced, 0u);
    EXPECT_TRUE(isUtf8(read[1].text));
}

// Lines that show no page wait for one, but no more than maxWaitingLines:
// then they are read each on its own, and come out in order.
TEST(LineDecoder, LinesWaitingForContextAreBounded)
{
    LineDecoder decoder(guesser());
    LineDecoder::Line line;
    const std::string noText("\xFF\xFE\x01\x80\xFF", 5); // no page reads it plausibly
    for (std::size_t i = 0; i < LineDecoder::maxWaitingLines - 1; ++i) {
        decoder.add(noText, "\n");
        EXPECT_FALSE(decoder.next(line)) << i;
    }
    decoder.add("plain", "\n");
    EXPECT_FALSE(decoder.next(line)) << "a line of UTF-8 waits behind the lines before it";
    decoder.add(noText, "\n");
    std::size_t out = 0;
    while (decoder.next(line)) {
        EXPECT_EQ(line.utf8, out == LineDecoder::maxWaitingLines - 1) << out;
        ++out;
    }
    EXPECT_EQ(out, LineDecoder::maxWaitingLines + 1);
}

} // namespace
} // namespace durerur
