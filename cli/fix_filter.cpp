#include "fix_filter.h"

#include <memory>
#include <string>

#include "conversion/repair.h"
#include "conversion/utf8.h"

namespace durerur {
namespace {

constexpr std::size_t readSize = 64 * 1024;

// The offset in `utf8` of its first byte that is not well-formed UTF-8.
std::size_t firstBadByte(std::string_view utf8)
{
    std::string_view rest = utf8;
    char16_t units[64];
    while (!rest.empty()) {
        const Utf8Part part = decodeUtf8Part(rest, units, 64);
        if (part.illFormed)
            break;
    }
    return utf8.size() - rest.size();
}

std::u32string codePoints(std::string_view utf8)
{
    std::u32string out;
    out.reserve(utf8.size());
    for (std::size_t k = 0; k < utf8.size();) {
        const auto b = static_cast<unsigned char>(utf8[k]);
        const std::size_t length = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
        char32_t c = length == 1 ? b : b & (0x7Fu >> length);
        for (std::size_t j = 1; j < length && k + j < utf8.size(); ++j)
            c = (c << 6) | (static_cast<unsigned char>(utf8[k + j]) & 0x3Fu);
        out += c;
        k += length;
    }
    return out;
}

// Output gathered into pieces of about readSize bytes.
class Pieces {
public:
    explicit Pieces(Output& out) : out_(out) {}
    void add(std::string_view bytes)
    {
        if (text_.size() + bytes.size() > readSize && !text_.empty())
            flush();
        if (bytes.size() > readSize)
            out_.write(bytes);
        else
            text_ += bytes;
    }
    void flush()
    {
        if (!text_.empty())
            out_.write(text_);
        text_.clear();
    }

private:
    Output& out_;
    std::string text_;
};

class Fixer {
public:
    Fixer(const Repairer& repairer, Output& out, Output& err, bool explain)
        : repairer_(repairer), out_(out), err_(err), explain_(explain)
    {
    }

    // One whole line, `end` its line break (empty for the last line without one).
    void line(std::string_view text, std::string_view end)
    {
        ++number_;
        if (!repairer_.suspicious(text) && !explain_) {
            out_.add(text);
            out_.add(end);
            return;
        }
        const LineRepair repair = repairer_.repair(codePoints(text));
        if (!repair.changed) {
            out_.add(text);
            if (explain_ && !repair.leftAlone.empty())
                tell("left alone: " + std::string(repair.leftAlone));
        } else {
            repaired_.clear();
            for (char32_t c : repair.text) {
                char bytes[4];
                repaired_.append(bytes, putUtf8(bytes, static_cast<std::uint32_t>(c)));
            }
            out_.add(repaired_);
            if (explain_)
                tell(describe(repair));
        }
        out_.add(end);
    }

    // A line too long to repair: `text` is its start (or more of it), written
    // as it is.
    void longLine(std::string_view text, bool first)
    {
        if (first) {
            ++number_;
            if (explain_)
                tell("left alone: longer than " + std::to_string(maxRepairedLine >> 10) +
                     " KiB, written as it is");
        }
        out_.add(text);
    }

    void finish() { out_.flush(); }

private:
    void tell(const std::string& what)
    {
        // Standard error is not the result: its failure is no reason to stop.
        try {
            err_.write("line " + std::to_string(number_) + ": " + what + "\n");
        } catch (const WriteError&) {
        }
    }

    const Repairer& repairer_;
    Pieces out_;
    Output& err_;
    bool explain_;
    std::uint64_t number_ = 0;
    std::string repaired_;
};

} // namespace

FixResult fixStream(const Repairer& repairer, Input& input, Output& out, Output& err, bool explain)
{
    Fixer fixer(repairer, out, err, explain);
    FixResult result;
    std::string held;                // bytes read and not yet written
    std::uint64_t heldOffset = 0;    // of held's first byte
    bool inLongLine = false;         // held continues a line too long to repair
    const auto block = std::make_unique<char[]>(readSize);
    bool ended = false;
    while (!ended) {
        const std::size_t count = input.read(block.get(), readSize);
        ended = count == 0;
        held.append(block.get(), count);
        std::size_t start = 0;
        while (true) {
            const std::size_t lf = held.find('\n', start);
            if (lf == std::string::npos)
                break;
            std::size_t contentEnd = lf;
            if (contentEnd > start && held[contentEnd - 1] == '\r')
                --contentEnd;
            const std::string_view text(held.data() + start, contentEnd - start);
            const std::string_view end(held.data() + contentEnd, lf + 1 - contentEnd);
            if (!isUtf8(text)) {
                fixer.finish();
                return {true, heldOffset + start + firstBadByte(text)};
            }
            if (inLongLine) {
                fixer.longLine(text, false);
                fixer.longLine(end, false);
                inLongLine = false;
            } else {
                fixer.line(text, end);
            }
            start = lf + 1;
        }
        held.erase(0, start);
        heldOffset += start;
        if (ended && !held.empty()) {
            // The last line, without a line break.
            if (!isUtf8(held)) {
                fixer.finish();
                return {true, heldOffset + firstBadByte(held)};
            }
            if (inLongLine)
                fixer.longLine(held, false);
            else
                fixer.line(held, {});
            held.clear();
        } else if (held.size() > maxRepairedLine) {
            // No line break in sight: the line is written as it comes, up
            // to its last whole character, and the rest follows it.
            const std::size_t whole = completeUtf8Length(held);
            const std::string_view part(held.data(), whole);
            if (!isUtf8(part)) {
                fixer.finish();
                return {true, heldOffset + firstBadByte(part)};
            }
            fixer.longLine(part, !inLongLine);
            inLongLine = true;
            held.erase(0, whole);
            heldOffset += whole;
        }
    }
    fixer.finish();
    return result;
}

} // namespace durerur
