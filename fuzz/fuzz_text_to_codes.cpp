// Text to codes: any text in any code page and layout gives one entry per
// character, the codes are the text's byte form, writeCodes writes the same
// lines, and the codes read back as whole codes give the text (each
// character the code page lacks as the character shown for it).
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "conversion/code_page.h"
#include "conversion/codes_to_text.h"
#include "conversion/notation.h"
#include "conversion/text_to_codes.h"
#include "conversion/utf8.h"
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

// The characters of `text`: a surrogate pair as one, any other unit alone.
std::vector<std::u16string_view> characters(std::u16string_view text)
{
    std::vector<std::u16string_view> out;
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t units = (i + 1 < text.size() && isHigh(text[i]) && isLow(text[i + 1])) ? 2 : 1;
        out.push_back(text.substr(i, units));
        i += units;
    }
    return out;
}

bool isOneCharacter(std::u16string_view text)
{
    return text.size() == 1 || (text.size() == 2 && isHigh(text[0]) && isLow(text[1]));
}

// The first 256 characters, each written as a code and read back whole.
void checkWholeCodesReadBack(const std::u16string& text, const durerur::CodePage& cp)
{
    std::vector<std::u16string_view> chars = characters(text);
    if (chars.size() > static_cast<std::size_t>(durerur::maxCodes))
        chars.resize(durerur::maxCodes);
    if (chars.empty())
        return;
    std::u16string expected;
    std::u16string hexCodes;
    std::u16string decimalCodes;
    bool decimalFits = true; // decimal tokens are signed 32-bit
    for (std::u16string_view c : chars) {
        // "[shown]0x<hex>(<decimal>)"
        const std::u16string line = durerur::TextToCodes(c, true, true, true, cp).at(0);
        const std::size_t codeAt = line.rfind(u"]0x");
        const std::size_t open = line.rfind(u'(');
        const std::u16string shown = line.substr(1, codeAt - 1);
        const std::u16string decimal = line.substr(open + 1, line.size() - open - 2);
        if (!hexCodes.empty()) {
            hexCodes += u' ';
            decimalCodes += u' ';
        }
        hexCodes += line.substr(codeAt + 3, open - codeAt - 3);
        decimalCodes += decimal;
        decimalFits = decimalFits && (decimal.size() < 10 || decimal < u"2147483648");
        // A character the code page has reads back as itself.
        if (cp.decode(cp.encode(c)) == c && cp.encode(c).size() > 1)
            check(shown == c, "a character the code page has shows as itself");
        expected += isOneCharacter(shown) ? shown : u"\uFFFD";
    }
    const durerur::Lines fromHex =
        durerur::CodesToText(hexCodes, false, false, false, cp, durerur::CodeWidth::whole);
    check(fromHex.size() == 1 && fromHex[0] == expected, "hex codes read back whole give the text");
    if (decimalFits) {
        const durerur::Lines fromDecimal =
            durerur::CodesToText(decimalCodes, false, false, true, cp, durerur::CodeWidth::whole);
        check(fromDecimal.size() == 1 && fromDecimal[0] == expected,
              "decimal codes read back whole give the text");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const durerur::fuzz::Input in = durerur::fuzz::readInput(data, size);
    const durerur::CodePage* const page = durerur::fuzz::codePage(in.codePage);
    if (!page)
        return 0;
    const durerur::CodePage& cp = *page;
    const durerur::Lines lines =
        durerur::TextToCodes(in.text, in.option1, in.option2, in.option3, cp);

    std::string streamed;
    durerur::writeCodes(in.text, in.option1, in.option2, in.option3, cp,
                        [&](std::string_view piece) {
                            check(!piece.empty() && piece.size() <= 64 * 1024,
                                  "pieces of at most 64 KiB");
                            streamed += piece;
                        });
    std::string joined;
    for (const std::u16string& line : lines) {
        durerur::appendUtf8(line, joined);
        joined += '\n';
    }
    check(streamed == joined, "writeCodes writes TextToCodes's lines");

    checkWholeCodesReadBack(in.text, cp);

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
