// The edges of a conversion that streams: UTF-8 read a block at a time and
// handed on as whole characters (TextSource), and UTF-8 gathered and handed
// on in pieces (PieceWriter). Any amount of text passes in constant memory.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "utf8.h"

namespace durerur {

// Input that is not well-formed UTF-8 (as fromUtf8 judges it). offset() is
// the first bad byte's, from 0; what() says "not valid UTF-8 at byte N".
class NotUtf8 : public std::invalid_argument {
public:
    explicit NotUtf8(std::uint64_t offset);
    std::uint64_t offset() const noexcept { return offset_; }

private:
    std::uint64_t offset_;
};

// Where the bytes come from: reads up to `size` bytes (at least 1) into
// `buffer` and returns how many; 0 only at the end of the input. What it
// throws propagates from TextSource::next().
using ReadBytes = std::function<std::size_t(char* buffer, std::size_t size)>;

// Where the bytes go: each call hands on the next piece. What it throws
// propagates and stops the writing.
using WriteBytes = std::function<void(std::string_view bytes)>;

// Whether a trailing line break ("\n" or "\r\n") at the very end of the
// input is part of the text: a line typed or piped in ends with one that is
// not.
enum class FinalLineBreak { keep, drop };

// UTF-8 read in blocks of 64 KiB and handed on as UTF-16 in whole
// characters: a character split between two reads is joined. Memory: one
// block, plus whatever the caller leaves unconverted.
//
//     TextSource source(read, FinalLineBreak::drop);
//     bool more = true;
//     while (more) {
//         more = source.next();
//         source.convert([&](std::u16string_view text) { ...; return true; });
//     }
class TextSource {
public:
    static constexpr std::size_t blockSize = 64 * 1024;

    TextSource(ReadBytes read, FinalLineBreak finalLineBreak);
    ~TextSource();
    TextSource(const TextSource&) = delete;
    TextSource& operator=(const TextSource&) = delete;

    // Reads the next block. Returns false at the end of the input, once the
    // bytes held have been made ready. A line break that may be the input's
    // last (with FinalLineBreak::drop) is held back until the next block
    // shows whether more follows.
    bool next();

    // The bytes that are ready to convert: all held so far but a character
    // or final line break the next block may complete.
    std::string_view ready() const { return std::string_view(held_).substr(0, ready_); }

    // Converts the ready bytes, handing their characters to `take` in pieces
    // of at most 16 Ki units; `take` returns false to stop (the ready bytes
    // are then kept). Throws NotUtf8 after handing on the characters before
    // a bad byte.
    template <typename Take>
    void convert(Take take)
    {
        std::string_view rest = ready();
        while (!rest.empty()) {
            const Utf8Part part = decodeUtf8Part(rest, units_.get(), blockUnits);
            if (part.units != 0 && !take(std::u16string_view(units_.get(), part.units)))
                return;
            if (part.illFormed)
                throw NotUtf8(offset_ + (ready_ - rest.size()));
        }
        consumeReady();
    }

    // Checks the ready bytes and hands nothing on, for a caller that reads
    // them as UTF-8 (ready()) before calling this. Throws NotUtf8 at the
    // first bad byte.
    void check();
    // The same without the check, for a caller that takes any bytes.
    void accept() { consumeReady(); }

private:
    static constexpr std::size_t blockUnits = 16 * 1024;
    void consumeReady();

    ReadBytes read_;
    FinalLineBreak finalLineBreak_;
    bool ended_ = false;
    std::unique_ptr<char[]> block_;
    std::unique_ptr<char16_t[]> units_;
    std::string held_;
    std::size_t ready_ = 0;
    std::uint64_t offset_ = 0; // of held_'s first byte in the input
};

// The lines of a TextSource's bytes, checked as UTF-8, each handed on whole
// with its line end; a line longer than the limit is handed on in parts as
// it comes, so that memory stays bounded whatever the input.
//
//     LineReader lines(source, 64 * 1024);
//     LineReader::Line line;
//     while (lines.next(line))
//         ...; // line.text, line.end, line.part
//
// The source's FinalLineBreak should be `keep`: every line end is the
// reader's to hand on.
class LineReader {
public:
    struct Line {
        // Which part of a line this is: the whole line, or the first or a
        // later part of one longer than the limit.
        enum class Part { whole, first, later };

        std::string_view text; // without its line end
        // "\n" or "\r\n"; for the input's last line, which has none,
        // the reader's `finalEnd`. A part before a line's last has none.
        std::string_view end;
        Part part = Part::whole;
    };

    // `maxLine`: a line that reaches more than this many bytes before its
    // line break is seen is handed on in parts (how far beyond depends on
    // where the blocks end, up to one block). `finalEnd`: the end handed on
    // with the last line; when it is not empty, the input always has a last
    // line, even an empty one after a line break. With Bytes::any, lines are
    // handed on whatever their bytes and NotUtf8 is never thrown.
    enum class Bytes { utf8, any };
    LineReader(TextSource& source, std::size_t maxLine, std::string_view finalEnd = {}, Bytes bytes = Bytes::utf8);

    // The next line or part of one, valid until the following call; false at
    // the end of the input. Throws NotUtf8 once the lines before the bad
    // byte's have been handed on.
    bool next(Line& line);

private:
    // Reads the next block into held_; false at the end of the input.
    bool fill();

    TextSource& source_;
    std::size_t maxLine_;
    std::string_view finalEnd_;
    Bytes bytes_;
    std::string held_;           // checked bytes of lines not yet handed on
    std::size_t start_ = 0;      // where in held_ the next line starts
    std::uint64_t heldOffset_ = 0; // the input offset of held_'s first byte
    bool inLongLine_ = false;    // held_ continues a line handed on in parts
    bool ended_ = false;
    bool done_ = false;
    std::optional<NotUtf8> error_; // thrown once the lines before it are out
};

// UTF-8 gathered and handed to `sink` in pieces: a piece leaves as soon as
// pieceSize bytes or more are held, so it is at most pieceSize plus the
// last write. Nothing is written on destruction: flush() hands on the rest.
class PieceWriter {
public:
    static constexpr std::size_t pieceSize = 64 * 1024;

    explicit PieceWriter(WriteBytes sink) : sink_(std::move(sink)) {}

    void write(std::string_view utf8);
    // As UTF-8, a lone surrogate as U+FFFD (appendUtf8).
    void write(std::u16string_view text);
    // Hands on whatever is held, if anything.
    void flush();

private:
    void handOnFull();

    WriteBytes sink_;
    std::string held_;
};

} // namespace durerur
