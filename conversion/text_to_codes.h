// Text to codes: the code of every character of a text.
#pragma once

#include <functional>
#include <memory>
#include <string_view>

#include "code_page.h"
#include "layout.h"
#include "lines.h"

namespace durerur {

// The codes of `text` in one of the eight layouts of CodesLayout (with all
// three fields set, each line shows both the hex and the decimal code).
//
// One entry per character: a surrogate pair and a lone surrogate each count
// as one. The code of a character is its bytes in `codePage`, its hex form
// those bytes' digits run together, its decimal form the bytes as one
// big-endian number; the bracketed character is the code page's reading of
// those bytes, so an unrepresentable character shows as "?" with code 0x3F.
// Any length is accepted. Empty text gives one empty line in the one-line
// layouts and no line in the per-line layouts.
Lines TextToCodes(std::u16string_view text, CodesLayout layout, const CodePage& codePage);

// The same result as UTF-8, each of TextToCodes's lines followed by "\n",
// handed to `sink` in pieces of at most 64 KiB as they fill, so memory stays
// constant beyond the text whatever its size. The one-line layouts still
// give a single line. An exception from `sink` propagates and stops the
// writing.
void writeCodes(std::u16string_view text, CodesLayout layout,
                const CodePage& codePage, const std::function<void(std::string_view)>& sink);

// writeCodes for a text that arrives in pieces: each write() converts the
// characters of one piece and finish() ends the result, handing on what is
// held. The output is the same as writeCodes's for the pieces joined, and
// memory stays constant whatever their number. A piece must not end inside
// a surrogate pair. An exception from `sink` propagates from write() or
// finish().
class CodeWriter {
public:
    CodeWriter(CodesLayout layout, const CodePage& codePage, std::function<void(std::string_view)> sink);
    ~CodeWriter();
    CodeWriter(const CodeWriter&) = delete;
    CodeWriter& operator=(const CodeWriter&) = delete;

    void write(std::u16string_view text);
    void finish();

    class Writer;

private:
    std::unique_ptr<Writer> writer_;
};

// The same for a text in UTF-8, read as fromUtf8 reads it but a block at a
// time, so that memory stays constant beyond the UTF-8 itself. Throws
// std::invalid_argument, before anything reaches `sink`, when the text is
// not well-formed UTF-8.
void writeCodes(std::string_view utf8Text, CodesLayout layout,
                const CodePage& codePage, const std::function<void(std::string_view)>& sink);

} // namespace durerur
