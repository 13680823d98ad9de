/*
 * Moves bytes between callbacks and callers in bounded pieces. TextSource::next() appends a block
 * to held_ and marks a prefix as ready; check(), accept() or convert() then consumes that prefix,
 * so ready() has to be read before them. LineReader copies the ready bytes into its own buffer,
 * cuts them at "\n" and refills when no whole line is left. PieceWriter does the reverse,
 * gathering writes until a piece is large enough for the sink.
 */
#include "stream.h"

namespace durerur {
namespace {

// The length of the line break that ends `bytes` ("\r\n" or "\n"), and with
// `mayGoOn` also of a "\r" that a "\n" in the next piece may complete.
std::size_t lineBreakAtEnd(std::string_view bytes, bool mayGoOn)
{
    // Tested before the lone "\n", which would also match and leave the "\r" in the text.
    if (bytes.ends_with("\r\n"))
        return 2;
    if (bytes.ends_with('\n') || (mayGoOn && bytes.ends_with('\r')))
        return 1;
    return 0;
}

} // namespace

NotUtf8::NotUtf8(std::uint64_t offset)
    : std::invalid_argument("not valid UTF-8 at byte " + std::to_string(offset)), offset_(offset)
{
}

TextSource::TextSource(ReadBytes read, FinalLineBreak finalLineBreak)
    : read_(std::move(read)), finalLineBreak_(finalLineBreak), block_(new char[blockSize]),
      units_(new char16_t[blockUnits])
{
}

TextSource::~TextSource() = default;

bool TextSource::next()
{
    const std::size_t count = read_(block_.get(), blockSize);
    // Only a read of zero bytes means the end; a short read does not.
    ended_ = count == 0;
    held_.append(block_.get(), count);
    std::size_t ready = held_.size();
    if (finalLineBreak_ == FinalLineBreak::drop) {
        const std::size_t lineBreak = lineBreakAtEnd(held_, !ended_);
        // At the end the line break is cut off for good. Before that it merely stays unready:
        // "ab\n" makes 2 bytes ready, and the "\n" is released if the next block brings more.
        if (ended_)
            held_.resize(ready -= lineBreak);
        else
            ready -= lineBreak;
    }
    // At the end nothing can complete a split character, so its bytes are made ready as well and
    // the check can report them.
    ready_ = ended_ ? ready : completeUtf8Length(std::string_view(held_).substr(0, ready));
    return !ended_;
}

void TextSource::check()
{
    const std::size_t good = wellFormedUtf8Length(ready());
    // Throws before anything is consumed, so offset_ still belongs to held_'s first byte and the
    // sum is a position in the whole input.
    if (good != ready_)
        throw NotUtf8(offset_ + good);
    consumeReady();
}

void TextSource::consumeReady()
{
    held_.erase(0, ready_);
    // Has to move together with the erase, or later error offsets would be wrong.
    offset_ += ready_;
    ready_ = 0;
}

LineReader::LineReader(TextSource& source, std::size_t maxLine, std::string_view finalEnd, Bytes bytes)
    : source_(source), maxLine_(maxLine), finalEnd_(finalEnd), bytes_(bytes)
{
}

bool LineReader::next(Line& line)
{
    for (;;) {
        const std::size_t lf = held_.find('\n', start_);
        if (lf != std::string::npos) {
            const std::string_view whole = std::string_view(held_).substr(start_, lf + 1 - start_);
            start_ = lf + 1;
            // For "ab\r\n" this gives 2 and the text "ab"; the size test covers a line that is
            // just "\n".
            const std::size_t endSize = whole.size() >= 2 && whole[whole.size() - 2] == '\r' ? 2 : 1;
            line.text = whole.substr(0, whole.size() - endSize);
            line.end = whole.substr(whole.size() - endSize);
            line.part = inLongLine_ ? Line::Part::later : Line::Part::whole;
            inLongLine_ = false;
            return true;
        }
        const std::string_view rest = std::string_view(held_).substr(start_);
        // Reached only when no line break is left in held_, so the good lines go out first. error_
        // stays set, and a further call throws again.
        if (error_)
            throw *error_;
        if (rest.size() > maxLine_) {
            // No line break in sight: handed on up to its last character.
            line.text = rest;
            line.end = {};
            line.part = inLongLine_ ? Line::Part::later : Line::Part::first;
            inLongLine_ = true;
            start_ = held_.size();
            return true;
        }
        if (ended_) {
            if (done_)
                return false;
            // Lets the last line out only once. After "a\n" an empty last line follows only if
            // finalEnd_ is not empty.
            done_ = true;
            // The last line, without a line break.
            if (!inLongLine_ && rest.empty() && finalEnd_.empty())
                return false;
            line.text = rest;
            line.end = finalEnd_;
            line.part = inLongLine_ ? Line::Part::later : Line::Part::whole;
            start_ = held_.size();
            return true;
        }
        ended_ = !fill();
    }
}

bool LineReader::fill()
{
    // Drops what was handed on, which invalidates the views in the caller's last Line.
    held_.erase(0, start_);
    heldOffset_ += start_;
    start_ = 0;
    const bool more = source_.next();
    // Copied before accept() or check(), since both erase these bytes from the source.
    held_ += source_.ready();
    if (bytes_ == Bytes::any) {
        source_.accept();
        return more;
    }
    try {
        source_.check();
    } catch (const NotUtf8& e) {
        // The lines before the bad byte's are handed on, then the error.
        const auto bad = static_cast<std::size_t>(e.offset() - heldOffset_);
        // With "a\nb" and a bad byte at 3, the search from 2 finds the "\n" at 1 and "a\n" is
        // kept. A bad byte at 0 has nothing before it, and bad - 1 would wrap.
        const std::size_t lf = bad == 0 ? std::string::npos : held_.rfind('\n', bad - 1);
        held_.resize(lf == std::string::npos ? 0 : lf + 1);
        error_ = e;
    }
    return more;
}

void PieceWriter::write(std::string_view utf8)
{
    held_ += utf8;
    handOnFull();
}

void PieceWriter::write(std::u16string_view text)
{
    appendUtf8(text, held_);
    handOnFull();
}

void PieceWriter::handOnFull()
{
    // Tested after the whole write is appended, so a write is never split between pieces.
    if (held_.size() >= pieceSize)
        flush();
}

void PieceWriter::flush()
{
    if (held_.empty())
        return;
    // If the sink throws, held_ is not cleared and keeps the piece.
    sink_(held_);
    held_.clear();
}

} // namespace durerur
