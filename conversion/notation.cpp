#include "notation.h"

#include "text_parts.h"
#include "utf8.h"

namespace durerur {
namespace {

constexpr char16_t hexDigits[] = u"0123456789ABCDEF";

bool isDecimalDigit(char16_t u) { return u >= u'0' && u <= u'9'; }

int hexDigitValue(char16_t u)
{
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    return -1;
}

std::u16string makeMessage(std::u16string_view text)
{
    std::u16string message = u"''";
    message += text;
    message += u"'' is not a valid integer value";
    return message;
}

} // namespace

EConvertError::EConvertError(std::u16string_view text)
    : message_(makeMessage(text)), utf8_(toUtf8(message_))
{
}

std::u16string_view trimmed(std::u16string_view text)
{
    std::size_t first = 0;
    while (first < text.size() && text[first] <= u' ')
        ++first;
    std::size_t last = text.size();
    while (last > first && text[last - 1] <= u' ')
        --last;
    return text.substr(first, last - first);
}

std::string byteForm(std::u16string_view text, const CodePage& codePage)
{
    std::string bytes;
    bytes.reserve(text.size());
    detail::forEachCharacter(
        text, [&](std::u16string_view character) { bytes += codePage.encode(character); });
    return bytes;
}

std::u16string hexForm(unsigned char code)
{
    return {hexDigits[code >> 4], hexDigits[code & 0xF]};
}

std::u16string hexForm(std::string_view bytes)
{
    std::u16string out;
    out.reserve(bytes.size() * 2);
    for (char byte : bytes)
        out += hexForm(static_cast<unsigned char>(byte));
    return out;
}

std::u16string decimalForm(std::string_view bytes)
{
    std::uint64_t value = 0;
    for (char byte : bytes)
        value = (value << 8) | static_cast<unsigned char>(byte);
    std::u16string digits;
    do {
        digits.insert(digits.begin(), static_cast<char16_t>(u'0' + value % 10));
        value /= 10;
    } while (value != 0);
    return digits;
}

std::u16string decimalForm(unsigned char code)
{
    const char byte = static_cast<char>(code);
    return decimalForm(std::string_view(&byte, 1));
}

char16_t characterOfCode(unsigned char code, const CodePage& codePage)
{
    return codePage.decodeByte(code);
}

std::int32_t valueOfToken(std::u16string_view text)
{
    std::size_t i = 0;
    const std::size_t n = text.size();
    while (i < n && text[i] == u' ')
        ++i;
    bool negative = false;
    if (i < n && (text[i] == u'-' || text[i] == u'+')) {
        negative = text[i] == u'-';
        ++i;
    }

    bool hex = false;
    if (i < n && (text[i] == u'$' || text[i] == u'x' || text[i] == u'X')) {
        hex = true;
        i += 1;
    } else if (i + 1 < n && text[i] == u'0' && (text[i + 1] == u'x' || text[i + 1] == u'X')) {
        hex = true;
        i += 2;
    }
    if (i == n)
        throw EConvertError(text);

    if (hex) {
        // Eight significant digits at most; leading zeros do not count.
        std::uint32_t pattern = 0;
        int significant = 0;
        for (; i < n; ++i) {
            const int digit = hexDigitValue(text[i]);
            if (digit < 0)
                throw EConvertError(text);
            if (pattern != 0 || digit != 0)
                ++significant;
            if (significant > 8)
                throw EConvertError(text);
            pattern = (pattern << 4) | static_cast<std::uint32_t>(digit);
        }
        // A sign negates the 32-bit pattern and wraps: -FFFFFFFF is 1.
        if (negative)
            pattern = 0u - pattern;
        return static_cast<std::int32_t>(pattern);
    }

    const std::uint64_t limit = negative ? 2147483648u : 2147483647u;
    std::uint64_t magnitude = 0;
    for (; i < n; ++i) {
        if (!isDecimalDigit(text[i]))
            throw EConvertError(text);
        magnitude = magnitude * 10 + static_cast<std::uint64_t>(text[i] - u'0');
        if (magnitude > limit)
            throw EConvertError(text);
    }
    return static_cast<std::int32_t>(negative ? -static_cast<std::int64_t>(magnitude)
                                              : static_cast<std::int64_t>(magnitude));
}

} // namespace durerur
