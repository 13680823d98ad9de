// Codes to text: the characters of space-separated codes.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "code_page.h"
#include "lines.h"

namespace durerur {

// The most codes one conversion reads; what follows them is not looked at.
inline constexpr int maxCodes = 256;

// How much of a code's value names the character.
enum class CodeWidth {
    // The low 8 bits: one byte, read on its own (characterOfCode).
    lowByte,
    // The whole value, as unsigned 32 bits: its bytes big-endian without
    // leading zero bytes (0xD6D0 is D6 D0, 0x41 is 41, 0 is 00), read as the
    // code page reads them when they make exactly one character, otherwise
    // U+FFFD. A single byte reads as characterOfCode reads it. This reads
    // back what TextToCodes writes.
    whole,
};

// The characters of the codes in `text` (trimmed, not empty: the caller
// checks). Codes are separated by spaces (U+0020 only); each is read as hex
// digits ("0x" is put in front) or, with `decimal`, as valueOfToken reads it,
// and `width` says how much of its value counts. At most 256 codes are read
// and the rest of the text is neither read nor validated, so the cost does
// not grow with it. Every code read is shown, 0x20 as a space like any other.
// `showCode` puts "  [0x<hex>]" or "  [<dec>]" before each character (the
// part of the value that counts: two hex digits for lowByte, the bytes'
// digits for whole); `perLine` gives one line per code instead of one line
// for all. Throws EConvertError for the first code that is no valid number;
// nothing is returned then.
Lines CodesToText(std::u16string_view text, bool showCode, bool perLine, bool decimal,
                  const CodePage& codePage, CodeWidth width = CodeWidth::lowByte);

// Appends to `out` the entry that CodesToText shows for a code of that
// value (its 32-bit pattern): the character, after "  [0x<hex>]" or
// "  [<dec>]" with `showCode`. For readers that take the codes themselves.
void appendCodeEntry(std::u16string& out, std::uint32_t value, bool showCode, bool decimal,
                     const CodePage& codePage, CodeWidth width);

} // namespace durerur
