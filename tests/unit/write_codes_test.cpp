// Streaming text to codes: writeCodes gives TextToCodes's lines as UTF-8 in
// bounded pieces; and one code page shared by several threads.
#include <algorithm>
#include <cstddef>
#include <ostream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "conversion/text_to_codes.h"
#include "conversion/utf8.h"
#include "platform.h"
#include "test_support.h"

namespace durerur {
namespace {

using test::caseName;
using test::page;

constexpr std::size_t pieceLimit = 64 * 1024;

std::u16string repeated(std::u16string_view piece, std::size_t times)
{
    std::u16string text;
    text.reserve(piece.size() * times);
    for (std::size_t i = 0; i < times; ++i)
        text += piece;
    return text;
}

// Every BMP unit from `first` to `last` once, surrogates excepted.
std::u16string unitRange(char16_t first, char16_t last)
{
    std::u16string text;
    for (unsigned u = first; u <= last; ++u)
        if (!isSurrogate(static_cast<char16_t>(u)))
            text += static_cast<char16_t>(u);
    return text;
}

struct WriteCase {
    const char* name;
    friend void PrintTo(const WriteCase& c, std::ostream* os) { *os << c.name; }
    unsigned codePage;
    std::u16string text;
};

const WriteCase writeCases[] = {
    {"Empty", 1252, u""},
    {"Ascii", 1252, u"AB"},
    {"Nul", 1252, std::u16string(u"A\0B", 3)},
    {"Unrepresentable", 1252, u"A\u4E2D\u0100"},
    {"HighBytes1252", 1252, u"\u20AC\u00E9\u00FF"},
    {"Chinese936", 936, u"\u4E2D\u6587Az\u20AC"},
    {"PairsUtf8", 65001, u"\U0001F600x\U00010000"},
    {"PairGb18030", 54936, u"\U0001F600\u00E9"},
    {"PairUnrepresentable", 936, u"\U0001F600"},
    {"LoneSurrogates", 936, u"\xD800" u"A\xDC00\xDBFF"},
    // Longer than one piece of output in every layout.
    {"LongAscii", 1252, repeated(u"Hello, world! ", 8000)},
    {"LongChinese936", 936, repeated(u"\u4E2D\u6587\u5B57", 20000)},
    {"EveryBmpUnitUtf8", 65001, unitRange(0, 0xFFFF)},
    {"EveryBmpUnit932", 932, unitRange(0, 0xFFFF)},
    // Pairs at every offset from the edges of the blocks UTF-8 input is
    // decoded in.
    {"LongPairsUtf8", 65001, repeated(u"a\U0001F600\u4E2D", 30000)},
};

struct Written {
    std::string text;
    std::vector<std::size_t> pieceSizes;
};

Written written(const WriteCase& c, CodesLayout layout)
{
    Written w;
    writeCodes(c.text, layout, page(c.codePage), [&](std::string_view piece) {
        w.text += piece;
        w.pieceSizes.push_back(piece.size());
    });
    return w;
}

std::string expectedText(const WriteCase& c, CodesLayout layout)
{
    std::string text;
    for (const std::u16string& line : TextToCodes(c.text, layout, page(c.codePage))) {
        appendUtf8(line, text);
        text += '\n';
    }
    return text;
}

class WriteCodesTest : public test::SkipsMissingTables<WriteCase> {};

TEST_P(WriteCodesTest, WritesTextToCodesLinesInBoundedPieces)
{
    const WriteCase& c = GetParam();
    for (const CodesLayout layout : test::everyCodesLayout) {
        SCOPED_TRACE(test::layoutName(layout));
        const Written w = written(c, layout);
        ASSERT_EQ(w.text, expectedText(c, layout));
        for (std::size_t size : w.pieceSizes) {
            EXPECT_GT(size, 0u);
            EXPECT_LE(size, pieceLimit);
        }
        if (!layout.perLine && !layout.showCharacter) { // one line, however long
            EXPECT_EQ(w.text.find('\n'), w.text.size() - 1);
        }
    }
}

TEST_P(WriteCodesTest, Utf8InputWritesTheSame)
{
    // From UTF-8 the text has no lone surrogates: toUtf8 made them U+FFFD.
    const WriteCase& c = GetParam();
    const std::string utf8 = toUtf8(c.text);
    const WriteCase asRead{c.name, c.codePage, fromUtf8(utf8).value()};
    for (const CodesLayout layout : test::everyCodesLayout) {
        SCOPED_TRACE(test::layoutName(layout));
        std::string text;
        std::size_t largest = 0;
        writeCodes(utf8, layout, page(c.codePage), [&](std::string_view piece) {
            text += piece;
            largest = std::max(largest, piece.size());
        });
        ASSERT_EQ(text, expectedText(asRead, layout));
        EXPECT_LE(largest, pieceLimit);
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, WriteCodesTest, testing::ValuesIn(writeCases), caseName<WriteCase>);

TEST(WriteCodes, IllFormedUtf8WritesNothing)
{
    // The bad byte comes after more than one block of good text.
    std::string utf8(100000, 'A');
    utf8 += "\xFF";
    int calls = 0;
    EXPECT_THROW(writeCodes(utf8, test::codes("l"), page(1252), [&](std::string_view) { ++calls; }),
                 std::invalid_argument);
    EXPECT_EQ(calls, 0);
}

TEST(WriteCodes, LongTextComesInSeveralPieces)
{
    // 200,000 entries of six bytes: the output must not be held whole.
    const std::u16string text(200000, u'A');
    std::size_t pieces = 0;
    std::size_t total = 0;
    writeCodes(text, {}, page(1252), [&](std::string_view piece) {
        ++pieces;
        total += piece.size();
    });
    EXPECT_EQ(total, 6 * text.size() + 1);
    EXPECT_GE(pieces, total / pieceLimit);
}

TEST(WriteCodes, ExceptionFromTheSinkStopsTheWriting)
{
    const std::u16string text(100000, u'A');
    int calls = 0;
    EXPECT_THROW(writeCodes(text, test::codes("cld"), page(1252),
                            [&](std::string_view) {
                                if (++calls == 2)
                                    throw std::runtime_error("cannot write");
                            }),
                 std::runtime_error);
    EXPECT_EQ(calls, 2);
}

// One code page used by several threads at once gives each the answers one
// thread alone gets. A freshly opened code page has filled none of its
// entries yet, so the threads race to fill the same ones.
TEST(SharedCodePage, ThreadsGetTheSameCodes)
{
    for (unsigned number : {936u, 65001u, 1252u}) {
        SCOPED_TRACE(number);
        std::u16string text = unitRange(0x4E00, 0x6000) + unitRange(0x80, 0x400);
        text += repeated(u"\U0001F600\U00020000\xD800", 200);
        const Lines expected = TextToCodes(text, test::codes("cld"), CodePage::open(number));

        const CodePage shared = CodePage::open(number);
        std::vector<Lines> results(4);
        std::vector<std::thread> threads;
        for (Lines& result : results)
            threads.emplace_back([&] { result = TextToCodes(text, test::codes("cld"), shared); });
        for (std::thread& t : threads)
            t.join();
        for (const Lines& result : results)
            EXPECT_TRUE(result == expected);
    }
}

} // namespace
} // namespace durerur
