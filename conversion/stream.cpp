#include "stream.h"

namespace durerur {
namespace {

// The length of the line break that ends `bytes` ("\r\n" or "\n"), and with
// `mayGoOn` also of a "\r" that a "\n" in the next piece may complete.
std::size_t lineBreakAtEnd(std::string_view bytes, bool mayGoOn)
{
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
    ended_ = count == 0;
    held_.append(block_.get(), count);
    std::size_t ready = held_.size();
    if (finalLineBreak_ == FinalLineBreak::drop) {
        const std::size_t lineBreak = lineBreakAtEnd(held_, !ended_);
        if (ended_)
            held_.resize(ready -= lineBreak);
        else
            ready -= lineBreak;
    }
    ready_ = ended_ ? ready : completeUtf8Length(std::string_view(held_).substr(0, ready));
    return !ended_;
}

void TextSource::check()
{
    const std::size_t good = wellFormedUtf8Length(ready());
    if (good != ready_)
        throw NotUtf8(offset_ + good);
    consumeReady();
}

void TextSource::consumeReady()
{
    held_.erase(0, ready_);
    offset_ += ready_;
    ready_ = 0;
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
    if (held_.size() >= pieceSize)
        flush();
}

void PieceWriter::flush()
{
    if (held_.empty())
        return;
    sink_(held_);
    held_.clear();
}

} // namespace durerur
