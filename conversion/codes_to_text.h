// Codes to text: the characters of space-separated codes.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "code_page.h"
#include "layout.h"
#include "lines.h"
#include "stream.h"

namespace durerur {

// The most codes one conversion reads; what follows them is not looked at.
inline constexpr int maxCodes = 256;

// The characters of the codes in `text` (trimmed, not empty: the caller
// checks). Codes are separated by spaces (U+0020 only); each is read as hex
// digits ("0x" is put in front) or, with the layout's `decimal`, as
// valueOfToken reads it,
// and `width` says how much of its value counts. At most 256 codes are read
// and the rest of the text is neither read nor validated, so the cost does
// not grow with it. Every code read is shown, 0x20 as a space like any other.
// `showCode` puts "  [0x<hex>]" or "  [<dec>]" before each character (the
// part of the value that counts: two hex digits for lowByte, the bytes'
// digits for whole); `perLine` gives one line per code instead of one line
// for all. Throws EConvertError for the first code that is no valid number;
// nothing is returned then.
Lines CodesToText(std::u16string_view text, CharsLayout layout, const CodePage& codePage,
                  CodeWidth width = CodeWidth::lowByte);

// Appends to `out` the entry that CodesToText shows for a code of that
// value (its 32-bit pattern): the character, after "  [0x<hex>]" or
// "  [<dec>]" with `showCode` (`perLine` is not looked at). For readers that
// take the codes themselves.
void appendCodeEntry(std::u16string& out, std::uint32_t value, CharsLayout layout,
                     const CodePage& codePage, CodeWidth width);

// CodesToText's result for codes that come one at a time, as UTF-8: each of
// its lines followed by "\n", handed to `sink` in pieces (PieceWriter) as
// they fill, so memory stays constant whatever the number of codes. add()
// takes the next code's value (as appendCodeEntry does); finish() ends the
// one line of a one-line layout and hands on what is held. An exception from
// `sink` propagates from add() or finish().
class CharsWriter {
public:
    CharsWriter(CharsLayout layout, const CodePage& codePage, CodeWidth width, WriteBytes sink);

    void add(std::uint32_t value);
    void finish();

private:
    CharsLayout layout_;
    const CodePage& codePage_;
    CodeWidth width_;
    PieceWriter pieces_;
    std::u16string entry_;
};

} // namespace durerur
