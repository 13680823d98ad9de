// Where the tool's input comes from and its result and messages go: small
// interfaces that the process backs with its standard streams and tests back
// with strings.
#pragma once

#include <algorithm>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace durerur {

// A write that did not reach its destination. what() names the reason as the
// system gives it ("No space left on device"), without the program's name.
class WriteError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Standard input could not be read (a directory, an I/O error). what() as for
// WriteError.
class ReadError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Bytes in, a piece at a time.
class Input {
public:
    virtual ~Input() = default;
    // Reads up to `size` bytes (at least 1) into `buffer` and returns how
    // many; 0 only at the end of the input. Throws ReadError.
    virtual std::size_t read(char* buffer, std::size_t size) = 0;
};

// The bytes of `text`, in pieces of at most `piece` bytes.
class StringInput final : public Input {
public:
    explicit StringInput(std::string_view text, std::size_t piece = SIZE_MAX) : text_(text), piece_(piece) {}
    std::size_t read(char* buffer, std::size_t size) override
    {
        const std::size_t count = std::min({size, piece_, text_.size()});
        text_.copy(buffer, count);
        text_.remove_prefix(count);
        return count;
    }

private:
    std::string_view text_;
    std::size_t piece_;
};

// UTF-8 bytes out. write() delivers the bytes or throws WriteError; flush()
// hands on whatever the sink still holds and throws WriteError if it cannot.
// The bytes of one character may arrive split between two writes.
class Output {
public:
    virtual ~Output() = default;
    virtual void write(std::string_view utf8) = 0;
    virtual void flush() = 0;
};

// Everything written, kept in `text`.
class StringOutput final : public Output {
public:
    void write(std::string_view utf8) override { text += utf8; }
    void flush() override {}
    std::string text;
};

} // namespace durerur
