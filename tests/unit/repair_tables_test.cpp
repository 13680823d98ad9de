// The repairer's own pieces, apart from the search that uses them: a code
// page's table of readings and bytes, bytes read back with what a reading
// lost, and the model that judges a reading.
#include <algorithm>
#include <cstddef>
#include <cstdint>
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

// The repair takes a line whose only characters above ASCII that a page
// reads are U+FFFD as having nothing to undo there, since ASCII reads back
// as itself in every page it writes in.
TEST(PageTable, AsciiReadsAsItselfInEveryPageWritten)
{
    for (unsigned number : {936u, 950u, 932u, 949u, 1250u, 1251u, 1252u, 1253u}) {
        if (!isSupportedCodePage(number))
            continue;
        const PageTable t = tableOf(page(number));
        for (unsigned b = 0; b < 0x80; ++b)
            EXPECT_EQ(static_cast<unsigned>(t.single[b]), b) << number;
    }
}

// Each lead byte's row is read in one piece, each pair between line feeds:
// that gives what reading each pair on its own gives, on every system.
TEST(PageTable, RowsReadWholeAsPairByPair)
{
    for (unsigned number : {932u, 936u, 949u, 950u}) {
        SCOPED_TRACE(number);
        const PageTable byRows = tableOf(page(number));
        PageTable byPairs = byRows;
        readPairs(byPairs, page(number), false);
        EXPECT_EQ(byPairs.lead, byRows.lead);
        ASSERT_EQ(byPairs.pair.size(), byRows.pair.size());
        for (std::size_t v = 0; v < byRows.pair.size(); ++v)
            ASSERT_EQ(std::uint32_t{byRows.pair[v]}, std::uint32_t{byPairs.pair[v]}) << "bytes " << std::hex << v;
    }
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
    decodeUtf8(std::vector<int>{0xE4, 0xB8, 0xAD, gap, 0x41, 0xE4, gap, 0xAD, 0x42}, tokens);
    EXPECT_EQ(reads(tokens), (std::vector<Read>{{K::ok, U'\u4E2D', 0, 3},
                                                {K::lost, replacementCharacter, 3, 4},
                                                {K::ok, U'A', 4, 5},
                                                {K::lost, replacementCharacter, 5, 8},
                                                {K::ok, U'B', 8, 9}}));
    tokens.clear();
    // A lone continuation byte is no UTF-8.
    decodeUtf8(std::vector<int>{0x80, 0x41}, tokens);
    EXPECT_EQ(reads(tokens), (std::vector<Read>{{K::error, 0, 0, 1}, {K::ok, U'A', 1, 2}}));
    tokens.clear();
    // Well-formed bytes of a plane where nothing is assigned (U+B18F3) are
    // no character either; an emoji of plane 1 is one.
    decodeUtf8(std::vector<int>{0xF2, 0xB1, 0xA3, 0xB3, 0xF0, 0x9F, 0x98, 0x80}, tokens);
    EXPECT_EQ(reads(tokens), (std::vector<Read>{{K::error, 0, 0, 1},
                                                {K::error, 0, 1, 2},
                                                {K::error, 0, 2, 3},
                                                {K::error, 0, 3, 4},
                                                {K::ok, U'\U0001F600', 4, 8}}));

    tokens.clear();
    // In 936: 中, a lead byte whose trail was lost, A, a lead byte at the end.
    decodePage(table(936), std::vector<int>{0xD6, 0xD0, 0xD6, gap, 0x41, 0xD6}, tokens);
    EXPECT_EQ(reads(tokens), (std::vector<Read>{{K::ok, U'\u4E2D', 0, 2},
                                                {K::lost, replacementCharacter, 2, 4},
                                                {K::ok, U'A', 4, 5},
                                                {K::error, 0, 5, 6}}));
}

TEST(TextModel, TextCostsLessThanItsGarbling)
{
    const TextModel model;
    struct Row {
        std::u32string_view text, garbled;
    };
    // Each line against a garbling of it: 中文 as UTF-8 read as 1252 and as
    // 936, Italian and Polish read in the wrong page, Russian in 1252.
    const Row rows[] = {
        {U"\u4E2D\u6587", U"\u00E4\u00B8\u00AD\u00E6\u2013\u2021"},
        {U"\u4E2D\u6587", U"\u6D93\uE15F\u6783"},
        {U"non \u00E8 disponibile", U"non \u00C3\u00A8 disponibile"},
        {U"lista dost\u0119pnych opcji", U"lista dost\u00EApnych opcji"},
        {U"\u041F\u0440\u0438\u0432\u0435\u0442", U"\u00CF\u00F0\u00E8\u00E2\u00E5\u00F2"},
    };
    for (const Row& r : rows)
        EXPECT_LT(model.lineCost(r.text), model.lineCost(r.garbled)) << std::string(r.text.begin(), r.text.end());
}

TEST(TextModel, ReadsTextAsItWasLearned)
{
    const TextModel model;
    const TextModel::Ends whole{.start = true, .end = true};
    // Capitals are read in lower case, every digit as 0, a run of spaces as one.
    EXPECT_EQ(model.cost(U"Wort", whole), model.cost(U"wort", whole));
    EXPECT_EQ(model.cost(U"a 1997 b", whole), model.cost(U"a 2024 b", whole));
    EXPECT_EQ(model.cost(U"a   b", whole), model.cost(U"a b", whole));
    // A C1 control is all but never text; a character of the astral planes is
    // one the model does not know, which costs, but no more than the text it is in.
    EXPECT_GT(model.oddity(U"gro\u00C3\u009F").alone, model.oddity(U"gro\u00DF").alone);
    EXPECT_GT(model.oddity(U"non \u00C3\u00A8 disponibile").inContext, model.oddity(U"non \u00E8 disponibile").inContext);
    EXPECT_GT(model.cost(U"\U0001F600", whole), 0u);
}

// A bound only lets the judgement stop early: below it, the judgement is
// the one without it; at or above it, some cost at or above it. Whether the
// line costs less than the bound, asked alone, is the same answer.
TEST(TextModel, JudgementBelowItsBoundIsExact)
{
    const TextModel model;
    const std::u32string_view lines[] = {
        U"\u4E2D\u6587\u6C49\u5B57\u6D4B\u8BD5",
        U"Gr\u00F6\u00DFe, Ger\u00E4t und \u00DCbermut",
        U"\u041F\u0440\u0438\u0432\u0435\u0442, \u043A\u0430\u043A \u0434\u0435\u043B\u0430?",
        U"\u6D93\uE15F\u6783 x \u00C3\u00A8",
        U"a",
    };
    for (std::u32string_view line : lines) {
        const TextModel::Judgement exact = model.judge(line);
        const std::string name(line.begin(), line.end());
        // The best of every family's whole cost, with the scripts' mix.
        std::uint32_t least = TextModel::unbounded;
        for (std::size_t family = 0; family < model.families(); ++family)
            least = std::min(least, model.cost(line, {.start = true, .end = true}, family));
        EXPECT_EQ(exact.cost, least + TextModel::scriptMixCost(TextModel::lettersOf(line))) << name;
        for (std::uint32_t bound : {1u, exact.cost / 2, exact.cost, exact.cost + 1, exact.cost * 2}) {
            const TextModel::Judgement j = model.judge(line, bound);
            if (exact.cost < bound) {
                EXPECT_EQ(j.cost, exact.cost) << name << " bound " << bound;
                EXPECT_EQ(j.family, exact.family) << name << " bound " << bound;
            } else {
                EXPECT_GE(j.cost, bound) << name << " bound " << bound;
            }
            EXPECT_EQ(model.costsLess(line, bound), exact.cost < bound) << name << " bound " << bound;
        }
    }
}

using Edit = TextModel::Edit;

// A line with edits made to it: at the ends of the line, beside runs of
// spaces that an edit makes or breaks, with a character the model does not
// know, and with an edit that takes characters away.
struct EditRow {
    std::u32string_view line;
    std::vector<Edit> edits;

    std::u32string edited() const
    {
        std::u32string text;
        std::size_t at = 0;
        for (const Edit& e : edits) {
            text += line.substr(at, e.from - at);
            text += e.by;
            at = e.to;
        }
        return text + std::u32string(line.substr(at));
    }
};

const std::vector<EditRow>& editRows()
{
    static const std::vector<EditRow> rows = {
        {U"non \u00C3\u00A8 disponibile", {{4, 6, U"\u00E8"}}},
        {U"\u00C3\u00A8 ok \u00C3\u00A8", {{0, 2, U"\u00E8"}, {6, 8, U"\u00E8"}}},
        {U"a  b  c", {{1, 2, U"x"}, {4, 5, U""}}},
        {U"a x b", {{2, 3, U" "}}},
        {U"ab", {{0, 2, U""}}},
        {U"ab", {{0, 1, U""}}},
        {U"\U0001F600 \u00E4\u00B8\u00AD", {{2, 5, U"\u4E2D"}}},
        {U"\u6D93\uE15F\u6783 x", {{0, 3, U"\u4E2D\u6587"}}},
        {U"x  \u00C3\u00A8  y", {{3, 5, U"  "}}},
    };
    return rows;
}

// What a line costs less with edits made, walked over the edits alone, is
// what judging both lines whole gives.
TEST(TextModel, CostChangeOfEditsIsTheDifferenceOfWholeCosts)
{
    const TextModel model;
    const TextModel::Ends whole{.start = true, .end = true};
    for (const EditRow& r : editRows()) {
        const std::u32string edited = r.edited();
        const std::string name(r.line.begin(), r.line.end());
        for (std::size_t family : {TextModel::pooled, std::size_t{2}}) {
            std::vector<std::uint32_t> running;
            model.runningCost(r.line, family, running);
            ASSERT_EQ(running.back(), model.cost(r.line, whole, family)) << name;
            const std::int64_t exact =
                std::int64_t{model.cost(r.line, whole, family)} - std::int64_t{model.cost(edited, whole, family)};
            EXPECT_EQ(model.costChange(r.line, running, r.edits, family, INT64_MIN / 2), exact) << name;
            // Asked only whether it reaches a change above it, a value below.
            EXPECT_LT(model.costChange(r.line, running, r.edits, family, exact + 1), exact + 1) << name;
            EXPECT_EQ(model.costChange(r.line, running, r.edits, family, exact), exact) << name;
        }
    }
}

// The line with edits made costs, in every model, at least what the
// characters no edit touches cost at least: a run's first character what
// it costs anywhere, the others what they cost after the one before (the
// line's end, after a last character kept, too).
TEST(TextModel, KeptCharactersCostAtLeastTheirLeastSteps)
{
    const TextModel model;
    const TextModel::Ends whole{.start = true, .end = true};
    std::vector<EditRow> rows = editRows();
    rows.push_back({U"Gr\u00C3\u00B6\u00C3\u0178e, M\u00C3\u00BCnchen", {}});
    for (const EditRow& r : rows) {
        std::vector<std::uint32_t> steps;
        model.leastSteps(r.line, steps);
        ASSERT_EQ(steps.size(), r.line.size() + 1);
        std::vector<bool> kept(r.line.size(), true);
        for (const Edit& e : r.edits)
            std::fill(kept.begin() + static_cast<std::ptrdiff_t>(e.from),
                      kept.begin() + static_cast<std::ptrdiff_t>(e.to), false);
        std::uint32_t least = 0;
        for (std::size_t i = 0; i < r.line.size(); ++i)
            if (kept[i])
                least += i == 0 || kept[i - 1] ? steps[i] : model.leastCostOf(r.line[i]);
        if (!r.line.empty() && kept.back())
            least += steps.back();
        const std::u32string edited = r.edited();
        const std::string name(r.line.begin(), r.line.end());
        for (std::size_t family = 0; family < model.families(); ++family) {
            EXPECT_GE(model.cost(edited, whole, family), least) << name << " family " << family;
            // Step by step, too: each at most what the model's step costs.
            std::vector<std::uint32_t> running;
            model.runningCost(r.line, family, running);
            for (std::size_t i = 0; i <= r.line.size(); ++i)
                EXPECT_LE(steps[i], running[i + 1] - running[i]) << name << " family " << family << " at " << i;
        }
        if (r.edits.empty()) {
            EXPECT_GT(least, model.lineCost(r.line) / 2) << name; // a bound that can tell something
        }
    }
}

} // namespace
} // namespace durerur::repairing
