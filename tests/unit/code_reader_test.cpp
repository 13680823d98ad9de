// CodeReader: codes split out of a stream and read, whatever the pieces the
// stream arrives in.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "conversion/code_reader.h"
#include "test_support.h"

namespace durerur {
namespace {

using test::caseName;
using enum CodeWidth;

// One input with both of its results: the values delivered and, for bad input, the code quoted in
// the error. A row can have both, since values before the bad code are still handed over.
struct ReadCase {
    const char* name;
    friend void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.name; }
    bool decimal;
    CodeWidth width;
    std::u16string text;
    std::vector<std::uint32_t> values;
    // Left empty in rows that must succeed; the test then requires that no exception came.
    std::optional<std::u16string> quoted = std::nullopt; // the bad code's quoted text
};

// Values arrive as full 32-bit numbers even with lowByte, so D6D0 is not cut to D0. Decimal -191
// becomes 2^32 - 191, which is 0xFFFFFF41. The decimal 2147483648 is 2^31, too large for the
// signed reading but accepted with whole. Hex without whole quotes "0x" in front of what was
// typed, so "0x42" is reported as "0x0x42".
const ReadCase readCases[] = {
    {"SpacesTabsLineBreaks", false, lowByte, u"  41\t42\r\n43\n\n 44 ", {0x41, 0x42, 0x43, 0x44}},
    {"OtherControlsSeparateToo", false, lowByte, u"41\x01" u"42", {0x41, 0x42}},
    {"HexIsReadWide", false, lowByte, u"D6D0 FFFFFFFF", {0xD6D0, 0xFFFFFFFF}},
    {"PrefixNotAllowedWithoutWhole", false, lowByte, u"41 0x42", {0x41}, u"0x0x42"},
    {"WholePrefixOptional", false, whole, u"0x41 0XD6D0 42 0 00 0x0", {0x41, 0xD6D0, 0x42, 0, 0, 0}},
    {"WholeZeroThenDigit", false, whole, u"01 0A", {1, 0x0A}},
    {"WholeBadAfterPrefix", false, whole, u"0x4G", {}, u"0x4G"},
    {"WholeNineDigitsTooMany", false, whole, u"0x123456789", {}, u"0x123456789"},
    {"WholeLeadingZerosDoNotCount", false, whole, u"0x0000000012345678", {0x12345678}},
    {"Decimal", true, lowByte, u"65 -191 $41 0x41", {65, 0xFFFFFF41, 0x41, 0x41}},
    {"DecimalSignedWithoutWhole", true, lowByte, u"2147483648", {}, u"2147483648"},
    {"DecimalUnsignedWithWhole", true, whole, u"4294967295 2147483648", {0xFFFFFFFF, 0x80000000}},
    {"DecimalBeyondWithWhole", true, whole, u"4294967296", {}, u"4294967296"},
    {"BadCodeQuotedAsTyped", false, lowByte, u"41 4G 42", {0x41}, u"0x4G"},
    {"Empty", false, whole, u" \t\r\n", {}},
};

class CodeReaderTest : public testing::TestWithParam<ReadCase> {};

// The text in two pieces, split at every place (a code, a prefix or a
// "\r\n" cut in two among them), reads as the text whole.
TEST_P(CodeReaderTest, ReadsTheSameWhereverThePiecesAreCut)
{
    const ReadCase& c = GetParam();
    // Includes both ends: at 0 the first piece is empty, and at the full size the second one is,
    // so empty reads must change nothing.
    for (std::size_t at = 0; at <= c.text.size(); ++at) {
        SCOPED_TRACE(at);
        CodeReader reader(c.decimal, c.width);
        std::vector<std::uint32_t> values;
        // Returning true asks the reader to go on. The vector lives outside the try block, so what
        // arrived before an exception can still be compared.
        const CodeReader::Take take = [&](std::uint32_t value) {
            values.push_back(value);
            return true;
        };
        std::optional<std::u16string> quoted;
        try {
            reader.read(std::u16string_view(c.text).substr(0, at), take);
            reader.read(std::u16string_view(c.text).substr(at), take);
            // A last code with no separator after it is complete only once the reader hears that
            // no more text follows, as with the 42 that ends "41 0x42".
            reader.finish(take);
        } catch (const EConvertError& e) {
            quoted = e.message();
        }
        EXPECT_EQ(values, c.values);
        EXPECT_EQ(reader.count(), values.size());
        if (c.quoted)
            EXPECT_EQ(quoted, test::messageFor(*c.quoted));
        else
            EXPECT_EQ(quoted, std::nullopt);
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, CodeReaderTest, testing::ValuesIn(readCases), caseName<ReadCase>);

TEST(CodeReaderStop, NothingIsReadAfterTakeSaysStop)
{
    CodeReader reader(false, CodeWidth::lowByte);
    std::vector<std::uint32_t> values;
    const CodeReader::Take take = [&](std::uint32_t value) {
        values.push_back(value);
        // Gives true for the first value and false for the second, which stops the reader after
        // 0x42. The malformed 4G behind it must then raise no error.
        return values.size() < 2;
    };
    EXPECT_FALSE(reader.read(u"41 42 4G 43", take));
    EXPECT_EQ(values, (std::vector<std::uint32_t>{0x41, 0x42}));
}

TEST(CodeReaderLong, AnyLengthReadsAndAMessageStaysShort)
{
    CodeReader reader(false, CodeWidth::whole);
    std::vector<std::uint32_t> values;
    const CodeReader::Take take = [&](std::uint32_t value) {
        values.push_back(value);
        return true;
    };
    const std::u16string zeros(100000, u'0');
    reader.read(u"0x", take);
    // Feeds a million zeros after the prefix in ten pieces. The code is still 0x41, so leading
    // zeros must not count toward the digit limit, even across calls.
    for (int i = 0; i < 10; ++i)
        reader.read(zeros, take);
    // The space ends the code, so the value arrives without a call to finish and the same reader
    // can take the bad code next.
    reader.read(u"41 ", take);
    EXPECT_EQ(values, std::vector<std::uint32_t>{0x41});

    const std::u16string bad = u"G" + zeros;
    try {
        reader.read(bad, take);
        reader.finish(take);
        ADD_FAILURE() << "no error";
    } catch (const EConvertError& e) {
        // Of the 100001 units typed, the message keeps the first 1024, with "0x" in front and
        // "..." behind. Either read or finish may raise it, as both are inside the try block.
        EXPECT_EQ(e.message(), test::messageFor(u"0x" + bad.substr(0, 1024) + u"..."));
    }
}

} // namespace
} // namespace durerur
