// The value of a token: any text either gives a 32-bit value or raises
// EConvertError quoting it; a value reads back from its own written forms.
#include <cstddef>
#include <cstdint>
#include <string>

#include "conversion/notation.h"
#include "fuzz_input.h"

namespace {

using durerur::fuzz::check;

std::u16string widened(const std::string& ascii)
{
    return std::u16string(ascii.begin(), ascii.end());
}

std::u16string hexDigits(std::uint32_t pattern)
{
    static constexpr char16_t digits[] = u"0123456789ABCDEF";
    std::u16string out;
    for (int shift = 28; shift >= 0; shift -= 4)
        out += digits[(pattern >> shift) & 0xF];
    return out;
}

bool throwsConvertError(const std::u16string& text)
{
    try {
        durerur::valueOfToken(text);
    } catch (const durerur::EConvertError&) {
        return true;
    }
    return false;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::u16string text = durerur::fuzz::readInput(data, size).text;
    std::int32_t value = 0;
    try {
        value = durerur::valueOfToken(text);
    } catch (const durerur::EConvertError& e) {
        check(e.message() == u"''" + text + u"'' is not a valid integer value",
              "the message quotes the text verbatim");
        return 0;
    }
    const auto pattern = static_cast<std::uint32_t>(value);

    // The same number written out again reads as the same value.
    check(durerur::valueOfToken(widened(std::to_string(value))) == value, "decimal round trip");
    check(durerur::valueOfToken(u"0x" + hexDigits(pattern)) == value, "hex round trip");
    check(durerur::valueOfToken(u"-$" + hexDigits(0u - pattern)) == value, "negated hex round trip");

    // Leading spaces are skipped; anything after the digits is not allowed.
    check(durerur::valueOfToken(u"  " + text) == value, "leading spaces are skipped");
    check(throwsConvertError(text + u" "), "a trailing space is invalid");
    check(throwsConvertError(text + u"G"), "a trailing letter is invalid");

    // The code that codes-to-text keeps reads back from its forms.
    const auto code = static_cast<unsigned char>(pattern & 0xFF);
    check(durerur::valueOfToken(u"0x" + durerur::hexForm(code)) == code, "code's hex form");
    check(durerur::valueOfToken(durerur::decimalForm(code)) == code, "code's decimal form");
    return 0;
}
