// Text to codes: any text in any code page and layout gives one entry per
// character, the codes are the text's byte form, writeCodes writes the same
// lines, and the codes of the code-only layouts, hex and decimal, one line
// and per line, read back through CodeReader (durerur-cli's chars -w) give
// the text (each character the code page lacks as the character its code
// reads as).
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "conversion/code_page.h"
#include "conversion/code_reader.h"
#include "conversion/codes_to_text.h"
#include "conversion/notation.h"
#include "conversion/text_to_codes.h"
#include "conversion/utf8.h"
#include "fuzz_input.h"

namespace {

using durerur::fuzz::check;

std::size_t characterCount(const std::u16string& text)
{
    std::size_t count = 0;
    durerur::forEachCharacter(text, [&](std::u16string_view) { ++count; });
    return count;
}

bool isHexDigit(char16_t u) { return (u >= u'0' && u <= u'9') || (u >= u'A' && u <= u'F'); }

// The codes of every layout without the character, hex and decimal, one
// line and per line, read back as durerur-cli's chars -w reads them (in two
// pieces, split anywhere) give the text, each character the code page lacks
// as the character its code reads as.
void checkCodesReadBack(const std::u16string& text, const durerur::CodePage& cp, std::size_t split)
{
    std::u16string expected;
    durerur::forEachCharacter(text, [&](std::u16string_view c) {
        const std::string bytes = cp.encode(c);
        const std::size_t before = expected.size();
        durerur::appendCodeEntry(expected, durerur::valueOfBytes(bytes), {}, cp, durerur::CodeWidth::whole);
        // A character the code page has reads back as itself.
        if (bytes.size() > 1 && cp.decode(bytes) == c)
            check(std::u16string_view(expected).substr(before) == c,
                  "a character the code page has reads back as itself");
    });
    for (const bool decimal : {false, true}) {
        for (const bool perLine : {false, true}) {
            std::string written;
            durerur::writeCodes(text, {.perLine = perLine, .decimal = decimal}, cp,
                                [&](std::string_view piece) { written += piece; });
            const std::u16string codes = *durerur::fromUtf8(written);
            durerur::CodeReader reader(decimal, durerur::CodeWidth::whole);
            std::u16string back;
            const durerur::CodeReader::Take take = [&](std::uint32_t value) {
                durerur::appendCodeEntry(back, value, {}, cp, durerur::CodeWidth::whole);
                return true;
            };
            const std::size_t at = split % (codes.size() + 1);
            try {
                reader.read(std::u16string_view(codes).substr(0, at), take);
                reader.read(std::u16string_view(codes).substr(at), take);
                reader.finish(take);
            } catch (const durerur::EConvertError&) {
                durerur::fuzz::fail("codes written read back without an error");
            }
            check(back == expected, decimal ? "decimal codes read back as the text"
                                            : "hex codes read back as the text");
        }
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
    const durerur::Lines lines = durerur::TextToCodes(in.text, in.codesLayout, cp);

    std::string streamed;
    durerur::writeCodes(in.text, in.codesLayout, cp,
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

    checkCodesReadBack(in.text, cp, size);

    if (!in.codesLayout.perLine) {
        check(lines.size() == 1, "one line in a one-line layout");
        check(in.text.empty() ? lines[0].empty() : lines[0].starts_with(u"  "),
              "each entry starts with two spaces");
        return 0;
    }
    check(lines.size() == characterCount(in.text), "one line per character");

    // With neither the character nor decimal codes, each line is "0x" and
    // two to eight upper-case hex digits, and together they are the byte form.
    if (!in.codesLayout.showCharacter && !in.codesLayout.decimal) {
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
