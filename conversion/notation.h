// How codes are written and read: the rules both conversions share.
#pragma once

#include <cstdint>
#include <exception>
#include <optional>
#include <string>
#include <string_view>

#include "code_page.h"

namespace durerur {

// Raised by valueOfToken for a text that is no valid number. message() is
// "''<text>'' is not a valid integer value" with the text inserted verbatim:
// it is never treated as a format string, so a "%" in it stays as typed.
class EConvertError : public std::exception {
public:
    explicit EConvertError(std::u16string_view text);
    const std::u16string& message() const noexcept { return message_; }
    // The message as UTF-8 (lone surrogates as U+FFFD).
    const char* what() const noexcept override { return utf8_.c_str(); }

private:
    std::u16string message_;
    std::string utf8_;
};

// Whether a message needs a full stop added before it is shown: unless it
// is empty or already ends in "." or in a character below it. Both programs
// show their errors so.
bool needsFullStop(std::u16string_view message);

// The text without the units up to U+0020 (space and C0 controls) at both
// ends. U+007F, U+00A0 and U+3000 are kept. Returns a view into `text`.
std::u16string_view trimmed(std::u16string_view text);

// The text as bytes of the code page: each character's bytes
// (CodePage::encode) in order. Empty text gives no bytes.
std::string byteForm(std::u16string_view text, const CodePage& codePage);

// Two upper-case hexadecimal digits per byte, run together: 0x0A gives "0A",
// the bytes D6 D0 give "D6D0". No prefix.
std::u16string hexForm(std::string_view bytes);
std::u16string hexForm(unsigned char code);

// Appends the `size` low bytes of `value` (1 to 4), most significant first,
// to `out` as two upper-case hexadecimal digits each: (0xD6D0, 2) gives
// "D6D0", (0x0A, 1) gives "0A", (0x41, 2) gives "0041".
void appendHex(std::string& out, std::uint32_t value, unsigned size);

// The bytes read as one unsigned big-endian number, in decimal without leading
// zeros: 0x41 gives "65", D6 D0 gives "54992". At most four bytes.
std::u16string decimalForm(std::string_view bytes);
std::u16string decimalForm(unsigned char code);

// The character of one code: the unit of the same value for 0 to 127 (0 gives
// U+0000, never the empty text); for 128 to 255 the code page's reading of
// that single byte, or U+FFFD where the byte alone is no character.
char16_t characterOfCode(unsigned char code, const CodePage& codePage);

// The signed 32-bit value that a token denotes: leading spaces, an optional
// sign, then decimal digits or a hex prefix ("$", "x", "X", "0x", "0X") with
// up to eight significant hex digits read as a 32-bit pattern. Throws
// EConvertError quoting the whole text for anything else, including trailing
// spaces and values out of range.
std::int32_t valueOfToken(std::u16string_view text);

// valueOfToken's reading of a token that arrives a unit at a time, in
// constant memory whatever its length. With `unsignedDecimal`, decimals go
// up to 4294967295 (their 32-bit pattern) instead of 2147483647; everything
// else reads as valueOfToken reads it.
class TokenReader {
public:
    explicit TokenReader(bool unsignedDecimal = false) : unsignedDecimal_(unsignedDecimal) {}

    void add(char16_t unit);
    // Whether the token is no valid number already, whatever follows.
    bool failed() const { return state_ == State::failed; }
    // The 32-bit pattern of the units added so far, or nothing when they are
    // no valid number.
    std::optional<std::uint32_t> value() const;

private:
    enum class State { leading, afterSign, afterZero, hex, decimal, failed };
    void addDigit(char16_t unit);
    bool unsignedDecimal_;
    State state_ = State::leading;
    bool negative_ = false;
    bool anyDigit_ = false;
    int significant_ = 0;
    std::uint64_t value_ = 0;
};

} // namespace durerur
