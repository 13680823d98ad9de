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
    // the last line without one).
    void line(std::string_view text, std::string_view end)
    {
        ++number_;
        const LineRepair repair = repairer_.repair(text);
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
        const LineRepair repair = repairer_.repair(decoded.text);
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
    // any), or read in `page` when it is not UTF-8; `first` for its first
    // part.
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
    LineReader::Line line;
    unsigned longPage = 0; // the page of the long line's parts that are not UTF-8
    std::string carried;   // a lead byte at the end of its last part
    while (lines.next(line)) {
        if (line.part == LineReader::Line::Part::whole) {
            decoder.add(line.text, line.end);
            writeSettled();
            continue;
        }
        // A line too long to judge: each part that is UTF-8 as it is, any
        // other read in the page the input's lines were read in (or the one
        // that reads the line's first such part best), a lead byte at a
        // part's end carried to the next.
        const bool first = line.part == LineReader::Line::Part::first;
        if (first) {
            decoder.finish();
            writeSettled();
            longPage = 0;
            carried.clear();
        }
        std::optional<DecodedLine> decoded;
        if (!carried.empty() || !isUtf8(line.text)) {
            const std::string bytes = carried + std::string(line.text);
            if (longPage == 0)
                longPage = decoder.mainPage() != 0 ? decoder.mainPage() : guesser.readings(bytes).front().page;
            decoded = guesser.read(bytes, longPage, line.end.empty());
            carried = bytes.substr(bytes.size() - decoded->unread);
        }
        fixer.longLinePart(line.text, line.end, first, decoded ? &*decoded : nullptr);
    }
    if (!carried.empty()) {
        // The input ended inside a long line, after a lead byte.
        const DecodedLine rest = guesser.read(carried, longPage);
        fixer.longLinePart(carried, "", false, &rest);
    }
    decoder.finish();
    writeSettled();
    fixer.flush();
    return exitSuccess;
}

} // namespace durerur::cli
