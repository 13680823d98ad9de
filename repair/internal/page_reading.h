// Code pages as the repairer reads them: each page's readings of bytes and,
// the other way, the bytes each reading came from (PageTable); and bytes
// read back into characters, with what a reading lost marked (decodeUtf8,
// decodePage). The repairer's own; not on its users' include path.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace durerur {
class CodePage;
}

namespace durerur::repairing {

// No reading: a byte that is no character on its own, a pair that is none.
inline constexpr char16_t none = 0xFFFF;
inline constexpr char32_t replacementCharacter = 0xFFFD;

// A code page as the repairer reads it: its readings of bytes and, the other
// way, the bytes each reading came from.
struct PageTable {
    enum class Kind { utf8, single, dual };
    unsigned number = 0;
    Kind kind = Kind::single;
    std::array<char16_t, 256> single{}; // a byte read on its own; none for a lead byte or a hole
    std::array<bool, 256> lead{};
    std::vector<char16_t> pair;           // dual: (lead << 8 | trail) read; none where invalid
    std::vector<std::uint16_t> bytesOf;   // per BMP unit the byte(s) read as it; 0 for none
    std::vector<std::uint16_t> lastBytesOf; // the same, the last choice where there are two
    bool hasDuplicates = false;
};

// The table of `page`, with what other readers of it (Windows, Python's
// codecs) take back to bytes that the page's own table does not.
PageTable tableOf(const CodePage& page);

// The trail bytes of a pair the tables read, in every page of two-byte
// characters: a byte below firstTrail is never part of a pair.
inline constexpr unsigned firstTrail = 0x40, lastTrail = 0xFE;

// The pairs of a page of two-byte characters (its single bytes read
// already): each lead byte's row read whole, or with `byRows` false, each
// pair on its own, which gives the same table, in ten times the time.
void readPairs(PageTable& t, const CodePage& page, bool byRows = true);

// The table of code page `number` among `pages`, or nullptr.
const PageTable* findPage(const std::vector<PageTable>& pages, unsigned number);

// One character of `bytes` read in `page` from the start, at bytes[at]
// (with the byte after it where that is a lead byte): the character, none
// where they read none, and the bytes it takes. A lead byte without a trail
// that makes a pair reads none and takes one byte. `bytes` holds chars, or
// ints from 0 to 255.
struct PageRead {
    char16_t character;
    unsigned length;
};
template <class Bytes>
PageRead readAt(const PageTable& page, const Bytes& bytes, std::size_t at)
{
    const auto byte = [&](std::size_t i) { return static_cast<unsigned>(static_cast<unsigned char>(bytes[i])); };
    const unsigned b = byte(at);
    if (!page.lead[b])
        return {page.single[b], 1};
    const char16_t c = at + 1 < bytes.size() ? page.pair[b << 8 | byte(at + 1)] : none;
    return {c, c == none ? 1u : 2u};
}

// In the bytes of a line taken back through a reading: a byte the reading
// had lost (its character was U+FFFD).
inline constexpr int gap = -1;

// A byte that continues a character of UTF-8.
inline constexpr bool isContinuation(int b) { return b >= 0x80 && b <= 0xBF; }

// A character read back from bytes: read (ok), lost with the bytes it came
// from (lost, U+FFFD), or no character of the page (error).
struct Token {
    enum class Kind : std::uint8_t { ok, lost, error };
    Kind kind;
    char32_t character;
    std::uint32_t begin, end; // byte offsets
};

// `bytes` (0 to 255, or gap) read as UTF-8 or as `page`, a token each.
void decodeUtf8(std::span<const int> bytes, std::vector<Token>& out);
void decodePage(const PageTable& page, std::span<const int> bytes, std::vector<Token>& out);

} // namespace durerur::repairing
