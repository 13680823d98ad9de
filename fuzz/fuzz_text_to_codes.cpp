// Text to codes: any text in any code page and layout gives one entry per
// character, and the codes are the text's byte form.
#include <cstddef>
#include <cstdint>
#include <string>

#include "conversion/code_page.h"
#include "conversion/notation.h"
#include "conversion/text_to_codes.h"
#include "fuzz_input.h"

namespace {

using durerur::fuzz::check;

bool isHigh(char16_t u) { return u >= 0xD800 && u <= 0xDBFF; }
bool isLow(char16_t u) { return u >= 0xDC00 && u <= 0xDFFF; }

std::size_t characterCount(const std::u16string& text)
{
    std::size_t count = 0;
    for (std::size_t i = 0; i < text.size(); ++count)
        i += (i + 1 < text.size() && isHigh(text[i]) && isLow(text[i + 1])) ? 2u : 1u;
    return count;
}

bool isHexDigit(char16_t u) { return (u >= u'0' && u <= u'9') || (u >= u'A' && u <= u'F'); }

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const durerur::fuzz::Input in = durerur::fuzz::readInput(data, size);
    const durerur::CodePage& cp = durerur::fuzz::codePage(in.codePage);
    const durerur::Lines lines =
        durerur::TextToCodes(in.text, in.option1, in.option2, in.option3, cp);

    if (!in.option2) {
        check(lines.size() == 1, "one line in a one-line layout");
        check(in.text.empty() ? lines[0].empty() : lines[0].starts_with(u"  "),
              "each entry starts with two spaces");
        return 0;
    }
    check(lines.size() == characterCount(in.text), "one line per character");

    // With neither the character nor decimal codes, each line is "0x" and
    // two to eight upper-case hex digits, and together they are the byte form.
    if (!in.option1 && !in.option3) {
        std::u16string allDigits;
        for (const std::u16string& line : lines) {
            check(line.size() >= 4 && line.size() <= 10 && line.size() % 2 == 0 &&
                      line.starts_with(u"0x"),
                  "0x and two to eight digits");
            for (std::size_t i = 2; i < line.size(); ++i)
                check(isHexDigit(line[i]), "upper-case hex digits");
            allDigits += line.substr(2);
        }
        check(allDigits == durerur::hexForm(durerur::byteForm(in.text, cp)),
              "the codes are the byte form");
    }
    return 0;
}
