// Codes to text: the characters of space-separated codes.
#pragma once

#include <string_view>

#include "code_page.h"
#include "text_to_codes.h"

namespace durerur {

// The most codes one conversion reads; what follows them is not looked at.
inline constexpr int maxCodes = 256;

// The characters of the codes in `text` (trimmed, not empty: the caller
// checks). Codes are separated by spaces (U+0020 only); each is read as hex
// digits ("0x" is put in front) or, with `decimal`, as valueOfToken reads it,
// and its low 8 bits are kept. At most 256 codes are read and the rest of the
// text is neither read nor validated, so the cost does not grow with it.
// Every code read is shown, 0x20 as a space like any other.
// `showCode` puts "  [0x<hex>]" or "  [<dec>]" before each character;
// `perLine` gives one line per code instead of one line for all.
// Throws EConvertError for the first code that is no valid number; nothing is
// returned then.
Lines CodesToText(std::u16string_view text, bool showCode, bool perLine, bool decimal,
                  CodePage& codePage);

} // namespace durerur
