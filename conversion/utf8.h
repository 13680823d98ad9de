// UTF-8 at the program's edges (command line, terminal, files, messages).
// One portable implementation; lengths are size_t throughout, so any text
// that fits in memory converts.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace durerur {

// UTF-8 to UTF-16. Returns nothing for input that is not well-formed UTF-8:
// a stray or missing continuation byte, an overlong form, an encoded
// surrogate or a value beyond U+10FFFF.
std::optional<std::u16string> fromUtf8(std::string_view utf8);

// Whether `utf8` is well-formed UTF-8, as fromUtf8 judges it.
bool isUtf8(std::string_view utf8);

// Decodes the start of `utf8` into `out`, which has room for `capacity`
// units (at least 8): whole characters, until the input ends or fewer than
// eight units of room are left. Returns the number of units written and
// removes the bytes read from the front of `utf8`; returns nothing, with
// `utf8` as it was, when the next character is ill-formed (as fromUtf8 judges
// it). For converting a long text a piece at a time.
std::optional<std::size_t> decodeUtf8Part(std::string_view& utf8, char16_t* out, std::size_t capacity);

// UTF-16 to UTF-8. A lone surrogate becomes U+FFFD; never fails.
std::string toUtf8(std::u16string_view utf16);

// Appends the UTF-8 of `utf16` to `out`, as toUtf8 writes it.
void appendUtf8(std::u16string_view utf16, std::string& out);

} // namespace durerur
