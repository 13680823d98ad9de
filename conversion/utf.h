// UTF-8 at the program's edges (command line, terminal, messages).
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace durerur {

// UTF-8 to UTF-16. Returns nothing for input that is not well-formed UTF-8
// (an encoded surrogate counts as ill-formed).
std::optional<std::u16string> fromUtf8(std::string_view utf8);

// UTF-16 to UTF-8. A lone surrogate becomes U+FFFD; never fails.
std::string toUtf8(std::u16string_view utf16);

} // namespace durerur
