// Text to codes: the code of every character of a text.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "code_page.h"

namespace durerur {

using Lines = std::vector<std::u16string>;

// The codes of `text` in one of eight layouts: `showCharacter` puts each
// character in square brackets before its code, `perLine` gives one line per
// character instead of one line for all, `decimal` shows decimal codes
// instead of "0x" and hex (with all three set, each line shows both).
//
// One entry per character: a surrogate pair and a lone surrogate each count
// as one. The code of a character is its bytes in `codePage`, its hex form
// those bytes' digits run together, its decimal form the bytes as one
// big-endian number; the bracketed character is the code page's reading of
// those bytes, so an unrepresentable character shows as "?" with code 0x3F.
// Any length is accepted. Empty text gives one empty line in the one-line
// layouts and no line in the per-line layouts.
Lines TextToCodes(std::u16string_view text, bool showCharacter, bool perLine, bool decimal,
                  CodePage& codePage);

} // namespace durerur
