// Where the tool's result and messages go: a small sink that the process
// backs with its standard streams and tests back with a string.
#pragma once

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
