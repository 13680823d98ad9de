#include "internal/page_reading.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "conversion/code_page.h"

namespace durerur::repairing {
namespace {

bool isDualPage(unsigned number)
{
    return number == 932 || number == 936 || number == 949 || number == 950;
}

// A pair's reading as the table keeps it: one unit, or none.
char16_t pairReading(std::u16string_view read)
{
    return read.size() == 1 && read[0] != u'\uFFFD' ? read[0] : none;
}

// The pairs of a lead byte, each read on its own by `page`.
void readRowPairByPair(PageTable& t, const CodePage& page, unsigned lead)
{
    for (unsigned trail = firstTrail; trail <= lastTrail; ++trail) {
        const char bytes[2] = {static_cast<char>(lead), static_cast<char>(trail)};
        t.pair[lead << 8 | trail] = pairReading(page.decode(std::string_view(bytes, 2)));
    }
}

// The same in one reading of the whole row, each pair followed by a line
// feed, which is no trail byte and which no pair reads as: a pair reads as
// what stands between two line feeds. Where they do not come back one per
// pair (a reader that took one into a piece it could not read), the row is
// read a pair at a time. A reading per row instead of per pair makes the
// tables in a tenth of the time.
void readRow(PageTable& t, const CodePage& page, unsigned lead)
{
    std::string row;
    for (unsigned trail = firstTrail; trail <= lastTrail; ++trail)
        row += {static_cast<char>(lead), static_cast<char>(trail), '\n'};
    const std::u16string read = page.decode(row);
    if (static_cast<std::size_t>(std::count(read.begin(), read.end(), u'\n')) != lastTrail - firstTrail + 1 ||
        read.back() != u'\n') {
        readRowPairByPair(t, page, lead);
        return;
    }
    std::u16string_view rest = read;
    for (unsigned trail = firstTrail; trail <= lastTrail; ++trail) {
        const std::size_t end = rest.find(u'\n');
        t.pair[lead << 8 | trail] = pairReading(rest.substr(0, end));
        rest.remove_prefix(end + 1);
    }
}

} // namespace

void readPairs(PageTable& t, const CodePage& page, bool byRows)
{
    t.pair.assign(0x10000, none);
    for (unsigned l = 0x81; l <= 0xFE; ++l) {
        if (t.single[l] != none)
            continue;
        t.lead[l] = true;
        if (byRows)
            readRow(t, page, l);
        else
            readRowPairByPair(t, page, l);
    }
}

namespace {

// The page's readings of single bytes and, for a page of two-byte
// characters, of each lead and trail byte pair.
void readBytes(PageTable& t, const CodePage& page)
{
    t.bytesOf.assign(0x10000, 0);
    for (unsigned b = 0; b < 0x100; ++b) {
        const char16_t c = b < 0x80 ? static_cast<char16_t>(b) : page.decodeByte(static_cast<unsigned char>(b));
        t.single[b] = c == u'\uFFFD' ? none : c;
    }
    if (isDualPage(t.number)) {
        t.kind = PageTable::Kind::dual;
        readPairs(t, page);
    }
}

// Each reading back to the bytes it came from (the first where there are
// several), with what Windows reads beyond the page's own table.
void takeReadingsBack(PageTable& t)
{
    for (unsigned b = 0x80; b < 0x100; ++b)
        if (t.single[b] != none && t.bytesOf[t.single[b]] == 0)
            t.bytesOf[t.single[b]] = static_cast<std::uint16_t>(b);
    if (t.kind == PageTable::Kind::dual)
        for (unsigned v = 0x8100; v < 0x10000; ++v)
            if (t.pair[v] != none && t.bytesOf[t.pair[v]] == 0)
                t.bytesOf[t.pair[v]] = static_cast<std::uint16_t>(v);
    // Windows reads 932's single bytes A0, FD, FE and FF as U+F8F0 to U+F8F3.
    if (t.number == 932) {
        const unsigned char bytes[] = {0xA0, 0xFD, 0xFE, 0xFF};
        for (unsigned i = 0; i < 4; ++i)
            if (t.bytesOf[0xF8F0 + i] == 0)
                t.bytesOf[0xF8F0 + i] = bytes[i];
    }
    // Windows reads a byte the page leaves unassigned in 80 to 9F (1252's
    // 81, 8D, 8F, 90, 9D) as the C1 control of the same value.
    for (unsigned b = 0x80; b < 0xA0; ++b)
        if (t.single[b] == none && !t.lead[b] && t.bytesOf[b] == 0)
            t.bytesOf[b] = static_cast<std::uint16_t>(b);
}

// Other readers of 950 (Python's codecs among them) take the user-defined
// rows C6A1 to C7FC as ETEN's extension of Big5: kana, Cyrillic and numbered
// symbols, where Windows and ICU read private-use characters. A character
// none of the page's own codes reads as is taken back to its ETEN bytes.
void addEtenRows(PageTable& t)
{
    struct Run {
        std::uint16_t first, last; // bytes, in one row
        char16_t character;        // what `first` reads as
    };
    static constexpr Run eten[] = {
        {0xC6A1, 0xC6A1, u'\u30FE'}, {0xC6A2, 0xC6A3, u'\u309D'}, {0xC6A4, 0xC6A4, u'\u3005'},
        {0xC6A5, 0xC6F7, u'\u3041'}, {0xC6F8, 0xC6FE, u'\u30A1'}, {0xC740, 0xC77E, u'\u30A8'},
        {0xC7A1, 0xC7B0, u'\u30E7'}, {0xC7B1, 0xC7B2, u'\u0414'}, {0xC7B3, 0xC7B3, u'\u0401'},
        {0xC7B4, 0xC7BA, u'\u0416'}, {0xC7BB, 0xC7CD, u'\u0423'}, {0xC7CE, 0xC7CE, u'\u0451'},
        {0xC7CF, 0xC7E8, u'\u0436'}, {0xC7E9, 0xC7F2, u'\u2460'}, {0xC7F3, 0xC7FC, u'\u2474'},
    };
    for (const Run& r : eten)
        for (unsigned v = r.first; v <= r.last; ++v) {
            const auto c = static_cast<char16_t>(r.character + (v - r.first));
            if (t.bytesOf[c] == 0)
                t.bytesOf[c] = static_cast<std::uint16_t>(v);
        }
}

// Some characters are read from two byte pairs (932 has IBM's and NEC's
// copies of the same kanji): bytesOf keeps the first, lastBytesOf the last,
// and the repair tries both.
void addDuplicates(PageTable& t)
{
    std::vector<std::uint16_t> last = t.bytesOf;
    for (unsigned v = 0x8100; v < 0x10000; ++v)
        if (t.pair[v] != none && last[t.pair[v]] != v) {
            last[t.pair[v]] = static_cast<std::uint16_t>(v);
            t.hasDuplicates = true;
        }
    if (t.hasDuplicates)
        t.lastBytesOf = std::move(last);
}

} // namespace

PageTable tableOf(const CodePage& page)
{
    PageTable t;
    t.number = page.number();
    if (t.number == 65001) {
        t.kind = PageTable::Kind::utf8;
        return t;
    }
    readBytes(t, page);
    takeReadingsBack(t);
    if (t.number == 950)
        addEtenRows(t);
    if (t.kind == PageTable::Kind::dual)
        addDuplicates(t);
    return t;
}

const PageTable* findPage(const std::vector<PageTable>& pages, unsigned number)
{
    for (const PageTable& p : pages)
        if (p.number == number)
            return &p;
    return nullptr;
}

namespace {

// Planes 4 to 13 hold no character: bytes that decode there are pieces of
// other characters put together, not text.
bool unassignedPlane(char32_t c) { return c >= 0x40000 && c < 0xE0000; }

// The length of the sequence a lead byte of UTF-8 starts (0 for a byte that
// starts none), and the range its second byte must fall in.
struct Lead {
    std::size_t length;
    int low, high;
};

Lead leadOf(int b)
{
    if (b >= 0xC2 && b <= 0xDF)
        return {2, 0x80, 0xBF};
    if (b >= 0xE0 && b <= 0xEF)
        return {3, b == 0xE0 ? 0xA0 : 0x80, b == 0xED ? 0x9F : 0xBF};
    if (b >= 0xF0 && b <= 0xF4)
        return {4, b == 0xF0 ? 0x90 : 0x80, b == 0xF4 ? 0x8F : 0xBF};
    return {0, 0, 0};
}

// The token of the sequence that bytes[i], a lead byte, starts.
Token readSequence(std::span<const int> bytes, std::size_t i, Lead lead)
{
    const std::size_t n = bytes.size();
    const auto token = [&](Token::Kind kind, char32_t c, std::size_t end) {
        return Token{kind, c, static_cast<std::uint32_t>(i), static_cast<std::uint32_t>(end)};
    };
    char32_t c = static_cast<char32_t>(bytes[i]) & (0xFFu >> (lead.length + 1));
    for (std::size_t k = 1; k < lead.length; ++k) {
        if (i + k >= n)
            return token(Token::Kind::error, 0, i + 1);
        const int x = bytes[i + k];
        if (x == gap) {
            // Lost with the continuation bytes after it.
            std::size_t j = i + k + 1;
            while (j < n && j < i + lead.length && isContinuation(bytes[j]))
                ++j;
            return token(Token::Kind::lost, replacementCharacter, j);
        }
        if (x < (k == 1 ? lead.low : 0x80) || x > (k == 1 ? lead.high : 0xBF))
            return token(Token::Kind::error, 0, i + 1);
        c = (c << 6) | static_cast<char32_t>(x & 0x3F);
    }
    if (unassignedPlane(c))
        return token(Token::Kind::error, 0, i + 1);
    return token(Token::Kind::ok, c, i + lead.length);
}

} // namespace

void decodeUtf8(std::span<const int> bytes, std::vector<Token>& out)
{
    const std::size_t n = bytes.size();
    std::size_t i = 0;
    while (i < n) {
        const int b = bytes[i];
        if (b == gap) {
            std::size_t j = i + 1;
            while (j < n && j - i < 4 && isContinuation(bytes[j]))
                ++j;
            out.push_back({Token::Kind::lost, replacementCharacter, static_cast<std::uint32_t>(i),
                           static_cast<std::uint32_t>(j)});
        } else if (b < 0x80) {
            out.push_back({Token::Kind::ok, static_cast<char32_t>(b), static_cast<std::uint32_t>(i),
                           static_cast<std::uint32_t>(i + 1)});
        } else if (const Lead lead = leadOf(b); lead.length == 0) {
            out.push_back({Token::Kind::error, 0, static_cast<std::uint32_t>(i), static_cast<std::uint32_t>(i + 1)});
        } else {
            out.push_back(readSequence(bytes, i, lead));
        }
        i = out.back().end;
    }
}

void decodePage(const PageTable& page, std::span<const int> bytes, std::vector<Token>& out)
{
    const std::size_t n = bytes.size();
    auto push = [&](Token::Kind kind, char32_t c, std::size_t begin, std::size_t end) {
        out.push_back({kind, c, static_cast<std::uint32_t>(begin), static_cast<std::uint32_t>(end)});
    };
    for (std::size_t i = 0; i < n;) {
        const int b = bytes[i];
        if (b == gap) {
            push(Token::Kind::lost, replacementCharacter, i, i + 1);
            ++i;
        } else if (page.lead[static_cast<std::size_t>(b)] && i + 1 < n && bytes[i + 1] == gap) {
            push(Token::Kind::lost, replacementCharacter, i, i + 2);
            i += 2;
        } else {
            const PageRead r = readAt(page, bytes, i);
            if (r.character == none)
                push(Token::Kind::error, 0, i, i + r.length);
            else
                push(Token::Kind::ok, r.character, i, i + r.length);
            i += r.length;
        }
    }
}

} // namespace durerur::repairing
