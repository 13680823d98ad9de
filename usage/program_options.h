// What both programs' command lines share: the version text, the form of a
// fault in the command line, and the reading of --code-page N with its
// messages. Each program parses its own options (durerur-cli its commands,
// the window Qt's parser); these are the words they have in common.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace durerur {

// --version's text: "<program> <version>" and the copyright lines.
std::string versionText(std::string_view program);

// A fault in the command line as both programs report it, pointing to
// --help: "<program>: <message>\nTry '<program> --help'.\n".
std::string usageErrorText(std::string_view program, std::string_view message);

// The value of --code-page, read: the number of a code page (whether one of
// that number opens is CodePage::open's question) or, where the option takes
// it, "all". For anything else `error` holds the message.
struct CodePageValue {
    std::optional<unsigned> number;
    bool all = false;
    std::string error; // empty when the value was read
};
CodePageValue readCodePageValue(std::string_view text, bool allowAll = false);

// The message for a --code-page without its value.
std::string missingCodePageValue();

} // namespace durerur
