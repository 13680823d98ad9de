// The streaming edges: TextSource (UTF-8 read in blocks, whole characters
// handed on), LineReader (its lines, each with its end), PieceWriter (UTF-8 out in bounded pieces) and CharsWriter
// (CodesToText's lines for codes that come one at a time).
#include <algorithm>
#include <cstdint>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "conversion/codes_to_text.h"
#include "conversion/stream.h"
#include "conversion/utf8.h"
#include "platform.h"
#include "test_support.h"

namespace durerur {
namespace {

using test::caseName;
using test::page;

// Reads `bytes` at most `piece` bytes at a time, as a pipe may deliver them.
ReadBytes reader(std::string_view bytes, std::size_t piece)
{
    // The lambda owns its copy of the view and shortens it on each call, hence `mutable`. The
    // bytes themselves are not copied, so the string behind the view must outlive the source. Once
    // the view is empty the count is 0, which marks the end: "AB" with piece 1 gives 1, 1, 0.
    return [bytes, piece](char* buffer, std::size_t size) mutable {
        const std::size_t count = std::min({size, piece, bytes.size()});
        bytes.copy(buffer, count);
        bytes.remove_prefix(count);
        return count;
    };
}

// The joined text shows what was converted; the separate pieces let a test look at where the
// source cut it.
struct Drained {
    std::u16string text;
    std::vector<std::u16string> pieces;
};

// Everything the source hands on, read to the end.
Drained drain(TextSource& source)
{
    Drained d;
    bool more = true;
    // next() comes before convert(), and convert() runs once more after next() has returned false,
    // so text still held at the end is collected too. A NotUtf8 leaves this function and takes the
    // collected text with it.
    while (more) {
        more = source.next();
        source.convert([&](std::u16string_view piece) {
            d.text += piece;
            // The piece is a view, so it is copied into a string of its own that can be examined
            // after the callback returns.
            d.pieces.emplace_back(piece);
            return true;
        });
    }
    return d;
}

struct SourceCase {
    const char* name;
    // GoogleTest finds this by argument-dependent lookup and prints the row's name in a failure
    // instead of the struct's raw bytes.
    friend void PrintTo(const SourceCase& c, std::ostream* os) { *os << c.name; }
    std::string utf8;
    FinalLineBreak finalLineBreak;
    std::u16string expected;
};

// EveryLength holds characters of 1, 2, 3, 4 and 1 bytes: 11 bytes that become 6 UTF-16 units, as
// the four-byte one turns into a surrogate pair. The drop rows remove at most one line break, with
// LF and CR LF counting as one and a CR alone as text.
const SourceCase sourceCases[] = {
    {"Empty", "", FinalLineBreak::drop, u""},
    {"Ascii", "AB", FinalLineBreak::drop, u"AB"},
    {"EveryLength", "A\xC3\xA9\xE4\xB8\xAD\xF0\x9F\x98\x80Z", FinalLineBreak::keep,
     u"A\u00E9\u4E2D\U0001F600Z"},
    {"LineFeedDropped", "AB\n", FinalLineBreak::drop, u"AB"},
    {"CrLfDropped", "AB\r\n", FinalLineBreak::drop, u"AB"},
    {"OnlyOneDropped", "AB\n\n", FinalLineBreak::drop, u"AB\n"},
    {"LoneCrKept", "AB\r", FinalLineBreak::drop, u"AB\r"},
    {"InnerLineBreaksKept", "A\r\nB\nC", FinalLineBreak::drop, u"A\r\nB\nC"},
    {"LineBreakKept", "AB\r\n", FinalLineBreak::keep, u"AB\r\n"},
    {"OnlyALineBreak", "\n", FinalLineBreak::drop, u""},
};

class TextSourceTest : public testing::TestWithParam<SourceCase> {};

TEST_P(TextSourceTest, GivesTheTextWhateverThePieces)
{
    const SourceCase& c = GetParam();
    // Reads of 1, 2 and 3 bytes all cut the four-byte character of EveryLength, and reads of 1 and
    // 3 also part the CR from the LF in "AB\r\n". SIZE_MAX leaves the caller's buffer size as the
    // limit.
    for (std::size_t piece : {std::size_t{1}, std::size_t{2}, std::size_t{3}, SIZE_MAX}) {
        SCOPED_TRACE(piece);
        TextSource source(reader(c.utf8, piece), c.finalLineBreak);
        const Drained d = drain(source);
        EXPECT_EQ(d.text, c.expected);
        for (const std::u16string& p : d.pieces) {
            // An input without text must give no piece at all, not an empty one; for such rows
            // this loop has nothing to visit. It also makes back() valid on the next line.
            EXPECT_FALSE(p.empty());
            EXPECT_FALSE(isHighSurrogate(p.back())) << "a pair split between two pieces";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, TextSourceTest, testing::ValuesIn(sourceCases), caseName<SourceCase>);

TEST(TextSource, LongInputComesInBoundedPiecesAndWhole)
{
    // Four-byte characters across several blocks: some straddle a block's end.
    std::string utf8;
    std::u16string expected;
    // Each round adds 5 bytes and 3 UTF-16 units, so the text comes to 350000 bytes and 210000
    // units. At 16384 units a piece that takes at least 13 pieces.
    for (int i = 0; i < 70000; ++i) {
        utf8 += "a\xF0\x9F\x98\x80";
        expected += u"a\U0001F600";
    }
    // This line break is missing from `expected`, since the source is told to drop it, here at the
    // end of a long input.
    utf8 += "\r\n";
    TextSource source(reader(utf8, SIZE_MAX), FinalLineBreak::drop);
    const Drained d = drain(source);
    // Comparing inside EXPECT_TRUE keeps a failure from printing both long strings.
    EXPECT_TRUE(d.text == expected);
    EXPECT_GT(d.pieces.size(), 1u);
    for (const std::u16string& p : d.pieces)
        EXPECT_LE(p.size(), 16u * 1024);
}

TEST(TextSource, BadByteComesAfterTheTextBeforeIt)
{
    std::string utf8(100000, 'A');
    // The literal is split before B because a hex escape takes every hex digit that follows, and
    // "\xFFB" would be read as a single escape.
    utf8 += "\xE4\xB8\xAD\xFF" "B";
    TextSource source(reader(utf8, 4096), FinalLineBreak::drop);
    std::u16string before;
    try {
        drain(source);
        // Reached when nothing was thrown. FAIL() records the failure and returns from the test,
        // so the catch below does not swallow it.
        FAIL() << "no NotUtf8";
    } catch (const NotUtf8& e) {
        // 100000 letters and the three bytes of U+4E2D come first, so 0xFF stands at offset
        // 100003, counted from the start of the input and not of a 4096-byte read.
        EXPECT_EQ(e.offset(), 100003u);
        EXPECT_STREQ(e.what(), "not valid UTF-8 at byte 100003");
    }
    // Whatever came before the bad byte was handed on.
    TextSource again(reader(utf8, 4096), FinalLineBreak::drop);
    // The loop of drain() is written out here because drain() loses its result when it throws,
    // while `before` keeps what arrived up to then.
    bool more = true;
    try {
        while (more) {
            more = again.next();
            again.convert([&](std::u16string_view piece) {
                before += piece;
                return true;
            });
        }
    } catch (const NotUtf8&) {
    }
    EXPECT_EQ(before, std::u16string(100000, u'A') + u"\u4E2D");
}

// check() reads nothing out, but finds the same bad byte, across blocks.
TEST(TextSource, CheckFindsTheBadByteConvertFinds)
{
    std::string utf8(100000, 'A');
    utf8 += "\xE4\xB8\xAD\xFF" "B";
    // The second input is cut at 100003 bytes, just after U+4E2D and before 0xFF. It is valid
    // throughout, so no offset is expected.
    for (const auto& [input, bad] : {std::pair{utf8, std::optional<std::uint64_t>(100003)},
                                     std::pair{utf8.substr(0, 100003), std::optional<std::uint64_t>()}}) {
        TextSource source(reader(input, 4096), FinalLineBreak::drop);
        std::optional<std::uint64_t> found;
        try {
            // The same order as in drain(), with check() in place of convert(), and one last
            // check() after next() has returned false.
            for (bool more = true; more;) {
                more = source.next();
                source.check();
            }
        } catch (const NotUtf8& e) {
            found = e.offset();
        }
        EXPECT_EQ(found, bad);
    }
}

TEST(TextSource, CharacterCutShortAtTheEndIsNotUtf8)
{
    TextSource source(reader("AB\xE4\xB8", 1), FinalLineBreak::drop);
    try {
        drain(source);
        FAIL() << "no NotUtf8";
    } catch (const NotUtf8& e) {
        // The offset is that of the unfinished character's first byte, 2, and not the end of the
        // input, 4. With one byte per read the character is known to be cut short only when the
        // input ends.
        EXPECT_EQ(e.offset(), 2u);
    }
}

TEST(TextSource, TakeSaysStopAndTheBytesStayReady)
{
    TextSource source(reader("ABC", SIZE_MAX), FinalLineBreak::keep);
    ASSERT_TRUE(source.next());
    int calls = 0;
    source.convert([&](std::u16string_view) {
        ++calls;
        // Returning false refuses the piece: convert() must not call again, and the bytes must
        // still be in ready() afterwards.
        return false;
    });
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(source.ready(), "ABC");
}

TEST(TextSource, ReadErrorPropagates)
{
    // The return type is spelled out because a body that only throws would be deduced as void,
    // which does not fit a reader that returns a count.
    TextSource source([](char*, std::size_t) -> std::size_t { throw std::runtime_error("cannot read"); },
                      FinalLineBreak::drop);
    EXPECT_THROW(source.next(), std::runtime_error);
}

// Every line a LineReader hands on, as "text|end" for a whole line and with
// "first:" or "later:" before a part of a long one; the line ends written as
// \n and \r\n.
std::vector<std::string> readLines(LineReader& lines)
{
    std::vector<std::string> got;
    LineReader::Line line;
    // One Line is reused for the whole loop, so its text and end are copied into `shown` before
    // the next call overwrites them.
    while (lines.next(line)) {
        std::string shown;
        if (line.part == LineReader::Line::Part::first)
            shown = "first:";
        else if (line.part == LineReader::Line::Part::later)
            shown = "later:";
        // The bar is added even when the end is empty, so "b|" is a line without an end and
        // "later:xx|" a part whose line goes on.
        shown += std::string(line.text) + '|';
        for (char c : line.end)
            shown += c == '\n' ? "\\n" : c == '\r' ? "\\r" : std::string(1, c);
        got.push_back(shown);
    }
    return got;
}

struct LineCase {
    const char* name;
    friend void PrintTo(const LineCase& c, std::ostream* os) { *os << c.name; }
    std::string input;
    // The end given to the input's last line when it has none of its own; empty adds nothing.
    std::string finalEnd;
    std::vector<std::string> expected;
};

// The final end decides whether an input that stops at a line break has one more line: "a\n" gives
// one line without it, and a second, empty line with it. Likewise an empty input gives no line or
// one.
const LineCase lineCases[] = {
    {"Empty", "", "", {}},
    {"EmptyWithAFinalEnd", "", "\n", {"|\\n"}},
    {"LastLineWithoutEnd", "a\nb", "", {"a|\\n", "b|"}},
    {"LastLineGetsTheFinalEnd", "a\nb", "\n", {"a|\\n", "b|\\n"}},
    {"NothingAfterTheLastEnd", "a\n", "", {"a|\\n"}},
    {"EmptyLastLineGetsTheFinalEnd", "a\n", "\n", {"a|\\n", "|\\n"}},
    {"CrLfAndLf", "a\r\nb\n\r\n", "", {"a|\\r\\n", "b|\\n", "|\\r\\n"}},
    {"LoneCrIsText", "a\rb\n\r", "", {"a\rb|\\n", "\r|"}},
    {"Utf8", "\xE4\xB8\xAD\n\xF0\x9F\x98\x80", "", {"\xE4\xB8\xAD|\\n", "\xF0\x9F\x98\x80|"}},
};

class LineReaderTest : public testing::TestWithParam<LineCase> {};

TEST_P(LineReaderTest, HandsOnEachLineWithItsEndWhateverThePieces)
{
    const LineCase& c = GetParam();
    for (std::size_t piece : {std::size_t{1}, std::size_t{2}, SIZE_MAX}) {
        SCOPED_TRACE(piece);
        TextSource source(reader(c.input, piece), FinalLineBreak::keep);
        // The limit of 1024 is well above these lines, so none comes in parts and no expected row
        // has a prefix. The source keeps the final line break, which the reader needs to see.
        LineReader lines(source, 1024, c.finalEnd);
        EXPECT_EQ(readLines(lines), c.expected);
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, LineReaderTest, testing::ValuesIn(lineCases), caseName<LineCase>);

// A line that outgrows the limit comes in parts, the first, then later ones
// up to the one with its end; the lines around it come whole. Ended by its
// line break, and as the input's last line, which gets the final end.
TEST(LineReader, LongLineComesInPartsAndWhole)
{
    const std::string longLine(20, 'x');
    for (const bool last : {false, true}) {
        SCOPED_TRACE(last ? "last line" : "ended");
        const std::string input = "ab\n" + longLine + (last ? "" : "\r\ncd\n");
        TextSource source(reader(input, 4), FinalLineBreak::keep);
        LineReader lines(source, 6, "\n");
        LineReader::Line line;
        ASSERT_TRUE(lines.next(line));
        EXPECT_EQ(line.text, "ab");
        std::string joined;
        bool first = true;
        // A part with an empty end is not the last of its line, so the loop runs until one brings
        // the end. The ASSERT_TRUE inside stops the test if the lines run out first, which would
        // otherwise loop for ever.
        do {
            ASSERT_TRUE(lines.next(line));
            EXPECT_EQ(line.part, first ? LineReader::Line::Part::first : LineReader::Line::Part::later);
            if (first) {
                // With a limit of 6 and reads of 4 bytes the first part may hold up to 10 bytes.
                // Later parts are not measured here.
                EXPECT_LE(line.text.size(), 6u + 4u) << "beyond the limit by at most a read";
            }
            joined += std::string(line.text) + std::string(line.end);
            first = false;
        } while (line.end.empty());
        EXPECT_EQ(joined, longLine + (last ? "\n" : "\r\n"));
        // With a final end the input always has a last line, here an empty one.
        const std::vector<std::string> rest = readLines(lines);
        // When the long line is the last, it has already taken the final end and nothing is left.
        // Otherwise "cd" follows, then the empty line after its line break.
        const std::vector<std::string> expected =
            last ? std::vector<std::string>{} : std::vector<std::string>{"cd|\\n", "|\\n"};
        EXPECT_EQ(rest, expected);
    }
}

// The lines before a bad byte's come first, then NotUtf8 with its offset;
// the line that holds it is not handed on.
TEST(LineReader, BadByteComesAfterTheLinesBeforeIt)
{
    const std::string input = std::string(100000, 'A') + "\nB\nC\xFF\nD\n";
    for (std::size_t piece : {std::size_t{3}, SIZE_MAX}) {
        SCOPED_TRACE(piece);
        TextSource source(reader(input, piece), FinalLineBreak::keep);
        // The limit is twice the long line, so that line comes whole and `got` needs no joining.
        LineReader lines(source, 200000);
        std::vector<std::string> got;
        LineReader::Line line;
        try {
            while (lines.next(line))
                got.emplace_back(line.text);
            FAIL() << "no NotUtf8";
        } catch (const NotUtf8& e) {
            // The A's fill offsets 0 to 99999, then come LF, B, LF and C at 100000 to 100003, and
            // 0xFF at 100004.
            EXPECT_EQ(e.offset(), 100004u);
        }
        EXPECT_EQ(got, (std::vector<std::string>{std::string(100000, 'A'), "B"}));
    }
}

// With Bytes::any the same input is handed on whole, bad bytes and a cut
// character at the end included, each line with its end.
TEST(LineReader, AnyBytesComeAsLines)
{
    // The bad bytes stand before a CR LF, as a line of their own (D6 D0) and as a character cut
    // short at the very end, where no line break follows.
    const std::string input = std::string(100000, 'A') + "\nB\nC\xFF\r\n\xD6\xD0\n\xE4\xB8";
    for (std::size_t piece : {std::size_t{1}, std::size_t{3}, SIZE_MAX}) {
        SCOPED_TRACE(piece);
        TextSource source(reader(input, piece), FinalLineBreak::keep);
        LineReader lines(source, 200000, "", LineReader::Bytes::any);
        EXPECT_EQ(readLines(lines), (std::vector<std::string>{std::string(100000, 'A') + "|\\n", "B|\\n",
                                                               "C\xFF|\\r\\n", "\xD6\xD0|\\n", "\xE4\xB8|"}));
    }
}

// Widens char by char, which is right for ASCII only: where char is signed, a byte from 0x80 up
// would be sign-extended. The tests pass it decimal digits and a minus sign.
std::u16string toUtf16(const std::string& ascii) { return std::u16string(ascii.begin(), ascii.end()); }

struct Pieces {
    std::string text;
    std::vector<std::size_t> sizes;
    WriteBytes sink()
    {
        // The sink holds a pointer to this object, so the Pieces must stay in place and outlive
        // the writer that uses it.
        return [this](std::string_view piece) {
            text += piece;
            sizes.push_back(piece.size());
        };
    }
};

TEST(PieceWriter, HandsOnFullPiecesAndTheRestOnFlush)
{
    Pieces out;
    PieceWriter writer(out.sink());
    std::string expected;
    // Each round writes 5 bytes and then 3, the UTF-8 form of U+4E2D, 240000 bytes in all, so both
    // write() overloads feed the same held text.
    for (int i = 0; i < 30000; ++i) {
        writer.write(std::string_view("0x41 "));
        writer.write(std::u16string_view(u"\u4E2D"));
        expected += "0x41 \xE4\xB8\xAD";
    }
    const std::size_t beforeFlush = out.sizes.size();
    EXPECT_GE(beforeFlush, 3u);
    for (std::size_t size : out.sizes) {
        EXPECT_GE(size, PieceWriter::pieceSize);
        // A piece goes out once the held text reaches pieceSize, and the longest single write is 5
        // bytes, so it can run over by at most 4.
        EXPECT_LT(size, PieceWriter::pieceSize + 5);
    }
    writer.flush();
    // Exactly one more piece: the rest that was too short to go out by itself. This size is not
    // held to the lower bound above.
    EXPECT_EQ(out.sizes.size(), beforeFlush + 1);
    writer.flush(); // nothing held: no empty piece
    EXPECT_EQ(out.sizes.size(), beforeFlush + 1);
    EXPECT_TRUE(out.text == expected);
}

TEST(PieceWriter, LoneSurrogateIsReplacementCharacter)
{
    Pieces out;
    PieceWriter writer(out.sink());
    writer.write(std::u16string_view(u"A\xD800" u"B\U0001F600"));
    // The text is far shorter than a piece, so it is held until flush() and the sink has seen
    // nothing yet.
    EXPECT_TRUE(out.text.empty());
    writer.flush();
    // The lone 0xD800 becomes U+FFFD, EF BF BD, while the real pair is joined into one four-byte
    // character and not two replacements.
    EXPECT_EQ(out.text, "A\xEF\xBF\xBD" "B\xF0\x9F\x98\x80");
}

// CharsWriter gives CodesToText's lines, each followed by "\n".
struct CharsWriterCase {
    const char* name;
    friend void PrintTo(const CharsWriterCase& c, std::ostream* os) { *os << c.name; }
    unsigned codePage;
    CodeWidth width;
    std::vector<std::uint32_t> values;
};

// The values are numbers whose bytes are read big-endian: 0xF09F9880 is the four bytes of U+1F600
// and 0xE4B8 only the first two of E4 B8 AD. The lowByte row for 1252 also has values that exceed
// a byte, 0x1FF and 0xFFFFFFFF.
const CharsWriterCase charsWriterCases[] = {
    {"LowBytes1252", 1252, CodeWidth::lowByte, {0x41, 0x80, 0x00, 0x20, 0x1FF, 0xFFFFFFFF}},
    {"LowBytes936", 936, CodeWidth::lowByte, {0x41, 0xD6, 0xFF}},
    {"Whole936", 936, CodeWidth::whole, {0xD6D0, 0x41, 0, 0xD6, 0x41D6D0}},
    {"WholeUtf8", 65001, CodeWidth::whole, {0xF09F9880, 0xE4B8AD, 0xE4B8}},
};

class CharsWriterTest : public test::SkipsMissingTables<CharsWriterCase> {};

TEST_P(CharsWriterTest, WritesCodesToTextLines)
{
    const CharsWriterCase& c = GetParam();
    const CodePage& cp = page(c.codePage);
    for (const CharsLayout layout : test::everyCharsLayout) {
        SCOPED_TRACE(test::layoutName(layout));
        Pieces out;
        CharsWriter writer(layout, cp, c.width, out.sink());
        std::u16string codes;
        for (std::uint32_t value : c.values) {
            // The same value goes to the writer as a number and into `codes` as text, so both
            // paths convert one list. In a decimal layout 0xFFFFFFFF is written as -1.
            writer.add(value);
            if (!codes.empty())
                codes += u' ';
            // Decimal codes as CodesToText reads them: signed 32-bit.
            codes += layout.decimal ? toUtf16(std::to_string(static_cast<std::int32_t>(value)))
                                    : hexForm(bytesOfValue(value));
        }
        // finish() must come before `out` is read, as text may still be held in the writer.
        writer.finish();
        std::string expected;
        // The expected text comes from CodesToText itself, so this test proves that the two agree,
        // not that the lines are right.
        for (const std::u16string& line : CodesToText(codes, layout, cp, c.width)) {
            appendUtf8(line, expected);
            expected += '\n';
        }
        EXPECT_EQ(out.text, expected);
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, CharsWriterTest, testing::ValuesIn(charsWriterCases),
                         caseName<CharsWriterCase>);

TEST(CharsWriter, ManyCodesComeInBoundedPieces)
{
    Pieces out;
    CharsWriter writer(test::chars("cl"), page(1252), CodeWidth::lowByte, out.sink());
    for (int i = 0; i < 100000; ++i)
        writer.add(0x41);
    writer.finish();
    // Each code gives one line of 10 bytes, its "\n" included, so the sizes below may exceed
    // pieceSize by at most 9.
    EXPECT_EQ(out.text.size(), 100000u * 10);
    EXPECT_GT(out.sizes.size(), 1u);
    for (std::size_t size : out.sizes)
        EXPECT_LT(size, PieceWriter::pieceSize + 10);
}

} // namespace
} // namespace durerur
