// fix: garbled text repaired a line at a time, as it streams.
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "cli.h"
#include "command.h"
#include "conversion/utf8.h"
#include "repair/decode.h"
#include "repair/repair.h"

namespace durerur::cli {
namespace {

// A line longer than this is written as it came, a piece at a time, without
// a repair: the repair's own memory grows with the line (about 40 bytes a
// character), so this bounds it, whatever the input.
constexpr std::size_t maxRepairedLine = std::size_t{64} << 10;

// Writes each line repaired, or as it came, and says on standard error what
// was done when asked to.
class LineFixer {
public:
    LineFixer(const Repairer& repairer, const CommandRun& run)
        : repairer_(repairer), out_(writingTo(run.out)), err_(run.err), explain_(run.options.has("explain"))
    {
    }

    // One whole line of well-formed UTF-8, `end` its line break (empty for
    // the last line without one); `points`, where given, its code points.
    void line(std::string_view text, std::string_view end, const std::u32string* points = nullptr)
    {
        ++number_;
        const LineRepair repair = points ? repairer_.repair(*points) : repairer_.repair(text);
        if (repair.changed) {
            writeText(repair.text);
            if (explain_)
                say(describe(repair));
        } else {
            out_.write(text);
            if (explain_ && !repair.leftAlone.empty())
                say("left alone: " + std::string(repair.leftAlone));
        }
        out_.write(end);
    }

    // One whole line that is not UTF-8, read in the page the decoder chose,
    // then repaired like any other.
    void line(const DecodedLine& decoded, std::string_view end)
    {
        ++number_;
        const LineRepair repair = repairer_.repair(decoded.text, decoded.judged);
        writeText(repair.changed ? repair.text : decoded.text);
        out_.write(end);
        if (!explain_)
            return;
        std::string what = readAs(decoded);
        if (repair.changed)
            what += ", then repaired: " + describe(repair);
        else if (!repair.leftAlone.empty() && decoded.replaced == 0)
            what += ", then left alone: " + std::string(repair.leftAlone);
        say(what);
    }

    // Part of a line too long to repair, written as it is with its end (if
    // any), or as `decoded` reads it when it is not UTF-8; `first` for its
    // first part.
    void longLinePart(std::string_view part, std::string_view end, bool first, const DecodedLine* decoded)
    {
        if (first) {
            ++number_;
            if (explain_)
                say("left alone: longer than " + std::to_string(maxRepairedLine >> 10) + " KiB, " +
                    (decoded ? readAs(*decoded) + " without a repair" : std::string("written as it is")));
        }
        if (decoded)
            writeText(decoded->text);
        else
            out_.write(part);
        out_.write(end);
    }

    void flush() { out_.flush(); }

private:
    static std::string readAs(const DecodedLine& decoded)
    {
        std::string what = "read as " + std::to_string(decoded.page);
        if (!decoded.plausible)
            what = "no code page reads it plausibly; " + what;
        if (decoded.replaced > 0)
            what += " (" + std::to_string(decoded.replaced) +
                    (decoded.replaced == 1 ? " byte it cannot read replaced)" : " bytes it cannot read replaced)");
        return what;
    }

    void writeText(std::u32string_view text)
    {
        repaired_.clear();
        appendUtf8(text, repaired_);
        out_.write(repaired_);
    }

    void say(const std::string& what)
    {
        // The result goes first, so that a terminal shows both in order.
        out_.flush();
        tell(err_, "line " + std::to_string(number_) + ": " + what + "\n");
    }

    const Repairer& repairer_;
    PieceWriter out_;
    Output& err_;
    bool explain_;
    std::uint64_t number_ = 0;
    std::string repaired_;
};

// A line too long to judge, a part at a time: a part that is UTF-8 is
// written as it is; any other is read in the page the input's lines were
// read in (or the one that reads the line's first such part best), a lead
// byte at a part's end carried to the next part.
class LongLine {
public:
    explicit LongLine(const PageGuesser& guesser) : guesser_(guesser) {}

    void start(unsigned mainPage)
    {
        page_ = mainPage;
        carried_.clear();
    }

    // The part as read, or nothing for a part of UTF-8; `ended` for the
    // line's last part.
    std::optional<DecodedLine> read(std::string_view part, bool ended)
    {
        if (carried_.empty() && isUtf8(part))
            return std::nullopt;
        const std::string bytes = carried_ + std::string(part);
        if (page_ == 0)
            page_ = guesser_.readings(bytes).front().page;
        DecodedLine decoded = guesser_.read(bytes, page_, !ended);
        carried_ = bytes.substr(bytes.size() - decoded.unread);
        return decoded;
    }

    // A lead byte still carried where the input ended inside the line, read
    // (as U+FFFD).
    std::optional<DecodedLine> rest() const
    {
        if (carried_.empty())
            return std::nullopt;
        return guesser_.read(carried_, page_);
    }

private:
    const PageGuesser& guesser_;
    unsigned page_ = 0;   // the page of its parts that are not UTF-8
    std::string carried_; // a lead byte at the end of its last part
};

} // namespace

// The input's lines, any bytes, go through a LineDecoder, which reads each
// line that is not UTF-8 in the page it is most plausibly in; each line then
// goes to the repair, and a line that outgrows maxRepairedLine is written as
// it comes (read in the input's main page when it is not UTF-8).
int fixFilter(const CommandRun& run)
{
    const Repairer repairer;
    const PageGuesser guesser(repairer);
    LineDecoder decoder(guesser);
    LineFixer fixer(repairer, run);
    std::u32string points; // a line's code points, kept from line to line for its memory
    const auto writeSettled = [&] {
        LineDecoder::Line settled;
        while (decoder.next(settled)) {
            if (settled.utf8)
                fixer.line(settled.bytes, settled.end);
            else
                fixer.line(settled.decoded, settled.end);
        }
    };
    // The text of the arguments gets a line break at its end.
    LineReader lines(run.input, maxRepairedLine, run.options.operands.empty() ? "" : "\n",
                     LineReader::Bytes::any);
    LongLine longLine(guesser);
    LineReader::Line line;
    while (lines.next(line)) {
        if (line.part == LineReader::Line::Part::whole) {
            // A line of UTF-8 with none waiting before it is repaired at
            // once, checked and taken to code points in one pass.
            const bool ascii = decoder.idle() && isAscii(line.text);
            if (ascii || (decoder.idle() && codePointsOfUtf8(line.text, points))) {
                fixer.line(line.text, line.end, ascii ? nullptr : &points);
                continue;
            }
            decoder.add(line.text, line.end);
            writeSettled();
            continue;
        }
        const bool first = line.part == LineReader::Line::Part::first;
        if (first) {
            decoder.finish();
            writeSettled();
            longLine.start(decoder.mainPage());
        }
        const std::optional<DecodedLine> decoded = longLine.read(line.text, !line.end.empty());
        fixer.longLinePart(line.text, line.end, first, decoded ? &*decoded : nullptr);
    }
    if (const std::optional<DecodedLine> rest = longLine.rest())
        fixer.longLinePart("", "", false, &*rest);
    decoder.finish();
    writeSettled();
    fixer.flush();
    return exitSuccess;
}

} // namespace durerur::cli
