// The repairer's own pieces, apart from the search that uses them: a code
// page's table of readings and bytes, bytes read back with what a reading
// lost, and the costs that judge a reading.
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "internal/page_reading.h"
#include "internal/text_model.h"
#include "test_support.h"

namespace durerur::repairing {
namespace {

using test::page;

const std::vector<PageTable>& tables()
{
    static const std::vector<PageTable> pages = {tableOf(page(65001)), tableOf(page(936)), tableOf(page(950)),
                                                 tableOf(page(1252))};
    return pages;
}

const PageTable& table(unsigned number)
{
    for (const PageTable& t : tables())
        if (t.number == number)
            return t;
    throw std::out_of_range("no table");
}

TEST(PageTable, ReadsBytesAndTakesReadingsBack)
{
    const PageTable& cp1252 = table(1252);
    EXPECT_EQ(cp1252.kind, PageTable::Kind::single);
    EXPECT_EQ(cp1252.single[0x80], u'\u20AC');
    EXPECT_EQ(cp1252.bytesOf[0x20AC], 0x80);
    // A hole of the page reads as the C1 control of its value, as Windows
    // reads it, and is taken back to that byte.
    EXPECT_EQ(cp1252.bytesOf[0x81], 0x81);

    const PageTable& cp936 = table(936);
    EXPECT_EQ(cp936.kind, PageTable::Kind::dual);
    EXPECT_TRUE(cp936.lead[0xD6]);
    EXPECT_EQ(cp936.pair[0xD6D0], u'\u4E2D');
    EXPECT_EQ(cp936.bytesOf[0x4E2D], 0xD6D0);
    EXPECT_EQ(table(65001).kind, PageTable::Kind::utf8);
}

// Other readers take 950's user-defined rows as ETEN's kana; the table takes
// those characters back to the ETEN bytes when the page has none of its own.
TEST(PageTable, Big5TakesEtenKanaBack)
{
    const PageTable& cp950 = table(950);
    EXPECT_EQ(cp950.bytesOf[0x3041], 0xC6A5); // ぁ
}

struct Read {
    Token::Kind kind;
    char32_t character;
    std::uint32_t begin, end;
    friend bool operator==(const Read&, const Read&) = default;
    friend void PrintTo(const Read& r, std::ostream* os)
    {
        *os << static_cast<int>(r.kind) << " U+" << std::hex << static_cast<std::uint32_t>(r.character) << std::dec
            << " [" << r.begin << ", " << r.end << ")";
    }
};

std::vector<Read> reads(const std::vector<Token>& tokens)
{
    std::vector<Read> out;
    for (const Token& t : tokens)
        out.push_back({t.kind, t.character, t.begin, t.end});
    return out;
}

TEST(Decode, LostBytesBecomeOneReplacementWithTheBytesTheyTook)
{
    using K = Token::Kind;
    std::vector<Token> tokens;
    // 中, a lost byte, A; then a character whose second byte was lost, with
    // its third byte still there.
    decodeUtf8({0xE4, 0xB8, 0xAD, gap, 0x41, 0xE4, gap, 0xAD, 0x42}, tokens);
    EXPECT_EQ(reads(tokens), (std::vector<Read>{{K::ok, U'\u4E2D', 0, 3},
                                                {K::lost, replacementCharacter, 3, 4},
                                                {K::ok, U'A', 4, 5},
                                                {K::lost, replacementCharacter, 5, 8},
                                                {K::ok, U'B', 8, 9}}));
    tokens.clear();
    // A lone continuation byte is no UTF-8.
    decodeUtf8({0x80, 0x41}, tokens);
    EXPECT_EQ(reads(tokens), (std::vector<Read>{{K::error, 0, 0, 1}, {K::ok, U'A', 1, 2}}));

    tokens.clear();
    // In 936: 中, a lead byte whose trail was lost, A, a lead byte at the end.
    decodePage(table(936), {0xD6, 0xD0, 0xD6, gap, 0x41, 0xD6}, tokens);
    EXPECT_EQ(reads(tokens), (std::vector<Read>{{K::ok, U'\u4E2D', 0, 2},
                                                {K::lost, replacementCharacter, 2, 4},
                                                {K::ok, U'A', 4, 5},
                                                {K::error, 0, 5, 6}}));
}

TEST(TextModel, CommonTextCostsLessThanItsGarbling)
{
    const CostTable costs = costTable(tables());
    EXPECT_EQ(unitCost(costs, U'A'), 0u);
    // 的 is among the most used characters, 罈 is not; a C1 control is all
    // but never text.
    EXPECT_LT(unitCost(costs, U'\u7684'), unitCost(costs, U'\u7F48'));
    EXPECT_GT(unitCost(costs, U'\u0085'), unitCost(costs, U'\u7F48'));
    // 中文 against its UTF-8 read as 1252, and as 936.
    const std::uint32_t clean = textCost(costs, U"\u4E2D\u6587", 0);
    EXPECT_LT(clean, textCost(costs, U"\u00E4\u00B8\u00AD\u00E6\u2013\u2021", 0));
    EXPECT_LT(clean, textCost(costs, U"\u6D93\uE15F\u6783", 0));
    EXPECT_LT(textCost(costs, U"non \u00E8 disponibile", 0), textCost(costs, U"non \u00C3\u00A8 disponibile", 0));
}

} // namespace
} // namespace durerur::repairing
