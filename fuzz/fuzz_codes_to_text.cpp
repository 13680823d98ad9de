// Codes to text: any text either raises EConvertError or gives one line in a
// one-line layout and one line per code read, at most 256, per line; read as
// whole codes it fails or succeeds alike.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "conversion/code_page.h"
#include "conversion/codes_to_text.h"
#include "conversion/notation.h"
#include "fuzz_input.h"

namespace {

using durerur::fuzz::check;

// The number of codes among the first 256 that the text holds: split at
// each space, with what follows a space trimmed.
std::size_t codeCount(std::u16string_view text)
{
    std::size_t count = 0;
    while (count < static_cast<std::size_t>(durerur::maxCodes) && !text.empty()) {
        ++count;
        const std::size_t space = text.find(u' ');
        if (space == std::u16string_view::npos)
            break;
        text = durerur::trimmed(text.substr(space + 1));
    }
    return count;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const durerur::fuzz::Input in = durerur::fuzz::readInput(data, size);
    // The caller hands over trimmed text that is not empty.
    const std::u16string_view text = durerur::trimmed(in.text);
    if (text.empty())
        return 0;
    const durerur::CodePage* const page = durerur::fuzz::codePage(in.codePage);
    if (!page)
        return 0;
    const durerur::CodePage& cp = *page;
    // Whole codes read the same tokens: the same error, or as many entries.
    auto outcome = [&](durerur::CodeWidth width, durerur::Lines& lines) -> std::u16string {
        try {
            lines = durerur::CodesToText(text, in.charsLayout, cp, width);
        } catch (const durerur::EConvertError& e) {
            const std::u16string& message = e.message();
            check(message.starts_with(u"''") && message.ends_with(u"'' is not a valid integer value"),
                  "the message quotes the bad code");
            return message;
        }
        return {};
    };
    durerur::Lines lines;
    durerur::Lines wholeLines;
    const std::u16string error = outcome(durerur::CodeWidth::lowByte, lines);
    check(outcome(durerur::CodeWidth::whole, wholeLines) == error,
          "whole codes fail where low bytes fail");
    if (!error.empty())
        return 0;
    check(wholeLines.size() == lines.size(), "whole codes give as many lines");

    if (!in.charsLayout.perLine) {
        check(lines.size() == 1, "one line in a one-line layout");
        return 0;
    }
    check(lines.size() <= static_cast<std::size_t>(durerur::maxCodes), "at most 256 lines");
    check(lines.size() == codeCount(text), "one line per code read");
    for (const std::u16string& line : lines) {
        if (in.charsLayout.showCode)
            check(line.starts_with(u"  [") && line.size() >= 6, "the code in brackets first");
        else
            check(line.size() == 1, "one character per line");
    }
    return 0;
}
