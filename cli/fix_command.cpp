// fix: garbled text repaired a line at a time, as it streams.
#include <memory>
#include <string>
#include <string_view>

#include "cli.h"
#include "command.h"
#include "conversion/utf8.h"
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
            repaired_.clear();
            appendUtf8(repair.text, repaired_);
            out_.write(repaired_);
            if (explain_)
                say(describe(repair));
        } else {
            out_.write(text);
            if (explain_ && !repair.leftAlone.empty())
                say("left alone: " + std::string(repair.leftAlone));
        }
        out_.write(end);
    }

    // Part of a line too long to repair, written as it is with its end (if
    // any); `first` for its first part.
    void longLinePart(std::string_view part, std::string_view end, bool first)
    {
        if (first) {
            ++number_;
            if (explain_)
                say("left alone: longer than " + std::to_string(maxRepairedLine >> 10) +
                    " KiB, written as it is");
        }
        out_.write(part);
        out_.write(end);
    }

    void flush() { out_.flush(); }

private:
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

// The input's lines come checked as UTF-8 from a LineReader; each goes to the
// repair, and a line that outgrows maxRepairedLine is written as it comes.
int fixFilter(const CommandRun& run)
{
    const Repairer repairer;
    LineFixer fixer(repairer, run);
    // The text of the arguments gets a line break at its end.
    LineReader lines(run.input, maxRepairedLine, run.options.operands.empty() ? "" : "\n");
    try {
        LineReader::Line line;
        while (lines.next(line)) {
            if (line.part == LineReader::Line::Part::whole)
                fixer.line(line.text, line.end);
            else
                fixer.longLinePart(line.text, line.end, line.part == LineReader::Line::Part::first);
        }
    } catch (const NotUtf8& e) {
        // The lines before the bad byte's have been written.
        fixer.flush();
        tellNotUtf8(run.err, e);
        return exitUsage;
    }
    fixer.flush();
    return exitSuccess;
}

} // namespace durerur::cli
