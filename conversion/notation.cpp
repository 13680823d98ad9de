/*
 * Turns byte codes into hexadecimal and decimal text, and reads typed numbers back into 32-bit
 * values. The writing side formats into small stack buffers or a string sized beforehand, through
 * the putHex and putDecimal helpers. The reading side is a state machine: add() picks a state from
 * the sign and prefix, addDigit() accumulates and range-checks, and value() applies the sign at
 * the end. valueOfToken drives that machine over a whole text and turns a missing value into
 * EConvertError, whose message is built here too.
 */
#include "notation.h"

#include "internal/digits.h"
#include "utf8.h"

namespace durerur {
namespace {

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

// utf8_ is made from message_, so message_ has to stay declared first in the class: members are
// initialised in declaration order.
EConvertError::EConvertError(std::u16string_view text)
    : message_(makeMessage(text)), utf8_(toUtf8(message_))
{
}

bool needsFullStop(std::u16string_view message)
{
    // Compares code units, so "value" gives true, while "Stop!" gives false because "!" (U+0021)
    // lies below the full stop (U+002E).
    return !message.empty() && message.back() > u'.';
}

std::u16string_view trimmed(std::u16string_view text)
{
    std::size_t first = 0;
    while (first < text.size() && text[first] <= u' ')
        ++first;
    std::size_t last = text.size();
    // Stopping at `first` keeps a text of nothing but spaces from running below index 0; it comes
    // out as an empty view.
    while (last > first && text[last - 1] <= u' ')
        --last;
    return text.substr(first, last - first);
}

std::string byteForm(std::u16string_view text, const CodePage& codePage)
{
    std::string bytes;
    // Only a first estimate of one byte per unit; the string grows where characters take more.
    bytes.reserve(text.size());
    forEachCharacter(
        text, [&](std::u16string_view character) { bytes += codePage.encode(character); });
    return bytes;
}

void appendHex(std::string& out, std::uint32_t value, unsigned size)
{
    // Room for four bytes at two digits each, which is why a larger size is cut to 4 below.
    char digits[8];
    out.append(digits, detail::putHex(digits, value, size < 4 ? size : 4));
}

std::u16string hexForm(unsigned char code)
{
    char16_t digits[2];
    detail::putHex(digits, code, 1);
    return {digits, 2};
}

std::u16string hexForm(std::string_view bytes)
{
    std::u16string out(bytes.size() * 2, u'\0');
    char16_t* p = out.data();
    for (char byte : bytes)
        p = detail::putHex(p, static_cast<unsigned char>(byte), 1);
    return out;
}

std::u16string decimalForm(std::string_view bytes)
{
    char16_t digits[detail::maxDecimalDigits + 2];
    const char16_t* end = detail::putDecimal(digits, valueOfBytes(bytes));
    return {digits, static_cast<std::size_t>(end - digits)};
}

std::u16string decimalForm(unsigned char code)
{
    char16_t digits[detail::maxDecimalDigits + 2];
    const char16_t* end = detail::putDecimal(digits, code);
    return {digits, static_cast<std::size_t>(end - digits)};
}

char16_t characterOfCode(unsigned char code, const CodePage& codePage)
{
    return codePage.decodeByte(code);
}

void TokenReader::add(char16_t unit)
{
    switch (state_) {
    case State::leading:
        // Only U+0020 is skipped, and only before the sign: "- 5" fails, because the space then
        // reaches addDigit.
        if (unit == u' ')
            return;
        state_ = State::afterSign;
        if (unit == u'-' || unit == u'+') {
            negative_ = unit == u'-';
            return;
        }
        [[fallthrough]];
    case State::afterSign:
        if (unit == u'$' || unit == u'x' || unit == u'X')
            state_ = State::hex;
        else if (unit == u'0')
            state_ = State::afterZero; // a decimal 0, or the start of "0x"
        else
            addDigit(unit);
        return;
    case State::afterZero:
        if (unit == u'x' || unit == u'X') {
            state_ = State::hex;
            return;
        }
        state_ = State::decimal;
        // The zero already read counts as a digit, and "05" goes on as the decimal 5.
        anyDigit_ = true;
        addDigit(unit);
        return;
    case State::hex:
    case State::decimal:
        addDigit(unit);
        return;
    case State::failed:
        return;
    }
}

void TokenReader::addDigit(char16_t unit)
{
    if (state_ == State::hex) {
        // Eight significant digits at most; leading zeros do not count.
        const int digit = hexDigitValue(unit);
        // "$000000FF1" counts three digits, so it passes despite its nine characters; a ninth
        // significant digit fails.
        if (value_ != 0 || digit > 0)
            ++significant_;
        if (digit < 0 || significant_ > 8) {
            state_ = State::failed;
            return;
        }
        value_ = (value_ << 4) | static_cast<unsigned>(digit);
        anyDigit_ = true;
        return;
    }
    state_ = State::decimal;
    // A minus sign allows one more than the signed maximum, so "-2147483648" is read, and it takes
    // precedence over unsignedDecimal_.
    const std::uint64_t limit = negative_ ? 2147483648u : unsignedDecimal_ ? 4294967295u : 2147483647u;
    if (!isDecimalDigit(unit)) {
        state_ = State::failed;
        return;
    }
    // Cannot overflow 64 bits: value_ was within the limit before this digit, or the state would
    // already be failed.
    value_ = value_ * 10 + static_cast<unsigned>(unit - u'0');
    if (value_ > limit)
        state_ = State::failed;
    anyDigit_ = true;
}

std::optional<std::uint32_t> TokenReader::value() const
{
    // A lone "0" ends in this state without passing through addDigit, so anyDigit_ is still false
    // here.
    if (state_ == State::afterZero)
        return 0;
    // Without a digit there is no number: empty text, "-" and "$" all give nothing.
    if (state_ == State::failed || !anyDigit_)
        return std::nullopt;
    // A sign negates the 32-bit pattern and wraps: hex -FFFFFFFF is 1.
    const auto pattern = static_cast<std::uint32_t>(value_);
    return negative_ ? 0u - pattern : pattern;
}

std::int32_t valueOfToken(std::u16string_view text)
{
    TokenReader reader;
    for (char16_t unit : text) {
        reader.add(unit);
        // No later unit can leave the failed state, so the rest need not be read.
        if (reader.failed())
            break;
    }
    const std::optional<std::uint32_t> value = reader.value();
    if (!value)
        throw EConvertError(text);
    return static_cast<std::int32_t>(*value);
}

} // namespace durerur
