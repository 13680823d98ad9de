// Codes read from a stream of text, as durerur-cli's chars reads them: any
// amount of text in constant memory.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "layout.h"
#include "notation.h"

namespace durerur {

// Splits text that arrives in pieces into codes and reads each one's value.
// Codes are separated by any run of the units that trimming removes (up to
// U+0020: spaces, tabs, line breaks); each code is read as CodesToText reads
// a token: hex digits ("0x" is put in front) or, with `decimal`, as
// valueOfToken reads it. With CodeWidth::whole, a hex code may also carry
// its own "0x" or "0X", and decimal codes go up to 4294967295, so that
// everything TextToCodes writes in its code-only layouts reads back.
//
// For text whose codes are separated by spaces, the codes and their values
// are CodesToText's.
class CodeReader {
public:
    // Called with each code's 32-bit pattern; returning false stops the
    // reading (read() then returns false and nothing more is read).
    using Take = std::function<bool(std::uint32_t value)>;

    CodeReader(bool decimal, CodeWidth width) : decimal_(decimal), whole_(width == CodeWidth::whole) {}

    // Reads the codes that end in `text`, the next piece of the input; a code
    // at its end may go on in the next piece. Throws EConvertError for the
    // first code that is no valid number, quoting it as valueOfToken does
    // (a code of over 1024 units is quoted by its first 1024 and "...").
    bool read(std::u16string_view text, const Take& take);

    // The end of the input: reads the code it ends, if any.
    bool finish(const Take& take);

    // The number of codes read so far.
    std::uint64_t count() const { return count_; }

private:
    void addUnit(char16_t unit);
    bool endToken(const Take& take);
    [[noreturn]] void fail() const;
    // The most units of quoted_: the "0x" put in front of a hex code and 1024 of the code.
    std::size_t quotedLimit() const { return decimal_ ? 1024 : 1026; }

    bool decimal_;
    bool whole_;
    bool inToken_ = false;
    bool heldZero_ = false; // a first "0" that may start the "0x" of a whole hex code
    TokenReader token_;
    std::u16string quoted_; // what the message quotes, and one unit more
    std::uint64_t count_ = 0;
};

} // namespace durerur
