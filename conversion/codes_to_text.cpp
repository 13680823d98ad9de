/*
 * Turns code values into the characters they stand for, for a whole text at once or one value at a
 * time. CodesToText parses the tokens into a fixed array, then builds the lines; CharsWriter takes
 * values already parsed and sends UTF-8 to a sink. Both build entries with appendCodeEntry, so
 * their output agrees. A CharsWriter needs finish() after the last add(), or text still held in
 * its pieces is not flushed.
 */
#include "codes_to_text.h"

#include <array>
#include <cstdint>

#include "internal/text_parts.h"
#include "notation.h"

namespace durerur {
namespace {

std::u16string characterOfWholeCode(const std::string& bytes, const CodePage& codePage)
{
    // One byte takes the same route as lowByte, so 0x41 reads alike in both widths.
    if (bytes.size() == 1)
        return std::u16string(1, characterOfCode(static_cast<unsigned char>(bytes[0]), codePage));
    std::u16string text = codePage.decode(bytes);
    if (!isOneCharacter(text))
        return u"\uFFFD";
    return text;
}

} // namespace

void appendCodeEntry(std::u16string& out, std::uint32_t value, CharsLayout layout,
                     const CodePage& codePage, CodeWidth width)
{
    const bool showCode = layout.showCode;
    const bool decimal = layout.decimal;
    // Only the low byte is shown and read: 0xD6D0 gives "D0" and the character of D0.
    if (width == CodeWidth::lowByte) {
        const auto code = static_cast<unsigned char>(value & 0xFF);
        if (showCode) {
            out += decimal ? u"  [" : u"  [0x";
            out += decimal ? decimalForm(code) : hexForm(code);
            out += u']';
        }
        out += characterOfCode(code, codePage);
        return;
    }
    const std::string bytes = bytesOfValue(value);
    if (showCode) {
        out += decimal ? u"  [" : u"  [0x";
        out += decimal ? decimalForm(bytes) : hexForm(bytes);
        out += u']';
    }
    out += characterOfWholeCode(bytes, codePage);
}

Lines CodesToText(std::u16string_view text, CharsLayout layout, const CodePage& codePage,
                  CodeWidth width)
{
    // Every code is read before any line is built, so a bad code leaves no
    // partial result.
    std::array<std::uint32_t, maxCodes> codes{};
    int count = 0;
    std::u16string hexToken;
    std::u16string_view remaining = trimmed(text);
    while (count < maxCodes && !remaining.empty()) {
        const std::size_t space = remaining.find(u' ');
        // Without a space, find gives npos and substr takes all that is left, the last token.
        const std::u16string_view token = remaining.substr(0, space);
        // The remainder keeps the trimmed end of the whole text, so only its
        // start needs trimming; nothing behind the 256th code is scanned.
        remaining = space == std::u16string_view::npos ? std::u16string_view{}
                                                       : trimmed(remaining.substr(space + 1));
        std::int32_t value;
        if (layout.decimal) {
            value = valueOfToken(token);
        } else {
            hexToken.assign(u"0x");
            hexToken += token;
            value = valueOfToken(hexToken);
        }
        // The cast keeps the bit pattern, so -1 is stored as 0xFFFFFFFF.
        codes[static_cast<std::size_t>(count++)] = static_cast<std::uint32_t>(value);
    }

    detail::ResultLines lines(layout.perLine);
    for (int i = 0; i < count; ++i) {
        std::u16string entry;
        appendCodeEntry(entry, codes[static_cast<std::size_t>(i)], layout, codePage, width);
        lines.add(std::move(entry));
    }
    return std::move(lines).take();
}

// The code page is held by reference and must outlive the writer.
CharsWriter::CharsWriter(CharsLayout layout, const CodePage& codePage, CodeWidth width, WriteBytes sink)
    : layout_(layout), codePage_(codePage), width_(width), pieces_(std::move(sink))
{
}

void CharsWriter::add(std::uint32_t value)
{
    // One string serves every call, so it must be emptied first or earlier entries would be
    // written again.
    entry_.clear();
    appendCodeEntry(entry_, value, layout_, codePage_, width_);
    if (layout_.perLine)
        entry_ += u'\n';
    pieces_.write(entry_);
}

void CharsWriter::finish()
{
    // With perLine each entry has already brought its own line break; otherwise the single line is
    // ended here, even when no code came.
    if (!layout_.perLine)
        pieces_.write(std::string_view("\n"));
    pieces_.flush();
}

} // namespace durerur
