// fix: garbled text repaired a line at a time, as it streams.
#include <memory>
#include <string>
#include <string_view>

#include "cli.h"
#include "command.h"
#include "conversion/repair.h"
#include "conversion/utf8.h"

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
        if (!explain_ && !repairer_.suspicious(text)) {
            out_.write(text);
            out_.write(end);
            return;
        }
        const LineRepair repair = repairer_.repair(codePointsOf(text));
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

    // Part of a line too long to repair, written as it is; `first` for its
    // first part.
    void longLine(std::string_view part, bool first)
    {
        if (first) {
            ++number_;
            if (explain_)
                say("left alone: longer than " + std::to_string(maxRepairedLine >> 10) +
                    " KiB, written as it is");
        }
        out_.write(part);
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

// Writes the whole lines at the start of `held` and removes them; `inLongLine`
// says that held continues a line too long to repair.
void writeLines(LineFixer& fixer, std::string& held, bool& inLongLine)
{
    std::size_t start = 0;
    for (std::size_t lf; (lf = held.find('\n', start)) != std::string::npos; start = lf + 1) {
        const std::string_view line = std::string_view(held).substr(start, lf + 1 - start);
        if (inLongLine) {
            fixer.longLine(line, false);
            inLongLine = false;
            continue;
        }
        const std::size_t breakSize = line.size() >= 2 && line[line.size() - 2] == '\r' ? 2 : 1;
        fixer.line(line.substr(0, line.size() - breakSize), line.substr(line.size() - breakSize));
    }
    held.erase(0, start);
}

} // namespace

// The input's bytes are checked (TextSource::check) a block at a time and
// kept until their line is whole; each line then goes to the repair. A line
// that outgrows maxRepairedLine is written as it comes.
int fixFilter(const CommandRun& run)
{
    const Repairer repairer;
    LineFixer fixer(repairer, run);
    TextSource& source = run.input;
    std::string held;            // checked bytes of lines not yet written
    std::uint64_t heldStart = 0; // the input offset of held's first byte
    bool inLongLine = false;     // held continues a line too long to repair
    bool more = true;
    while (more) {
        more = source.next();
        held += source.ready();
        try {
            source.check();
        } catch (const NotUtf8& e) {
            // The lines before the bad byte's are written.
            const auto bad = static_cast<std::size_t>(e.offset() - heldStart);
            const std::size_t lf = bad == 0 ? std::string::npos : held.rfind('\n', bad - 1);
            held.resize(lf == std::string::npos ? 0 : lf + 1);
            writeLines(fixer, held, inLongLine);
            fixer.flush();
            tellNotUtf8(run.err, e);
            return exitUsage;
        }
        const std::size_t size = held.size();
        writeLines(fixer, held, inLongLine);
        if (held.size() > maxRepairedLine) {
            // No line break in sight: written up to its last character.
            fixer.longLine(held, !inLongLine);
            inLongLine = true;
            held.clear();
        }
        heldStart += size - held.size();
    }
    // The last line, without a line break; the text of the arguments gets one.
    const std::string_view lineBreak = run.options.operands.empty() ? "" : "\n";
    if (inLongLine)
        fixer.longLine(held + std::string(lineBreak), false);
    else if (!held.empty() || !lineBreak.empty())
        fixer.line(held, lineBreak);
    fixer.flush();
    return exitSuccess;
}

} // namespace durerur::cli
