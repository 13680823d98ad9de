// detect: the code pages a file's lines are in, most lines first, read a
// line at a time as fix reads them.
#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "cli.h"
#include "command.h"
#include "console/console.h"
#include "conversion/utf8.h"
#include "info/table.h"
#include "repair/decode.h"

namespace durerur::cli {
namespace {

// What detect finds in one input.
struct Found {
    std::vector<std::pair<unsigned, std::uint64_t>> pages; // page, lines; most lines first
    std::uint64_t asciiLines = 0;
};

// Every line of `source`: an ASCII line counts apart, a line of UTF-8 as
// 65001, any other as the page the decoder reads it in. A line longer than
// the decoder judges is judged by its first part.
Found detect(const PageGuesser& guesser, TextSource& source)
{
    constexpr std::size_t maxJudged = std::size_t{64} << 10;
    LineDecoder decoder(guesser);
    LineReader lines(source, maxJudged, "", LineReader::Bytes::any);
    Found found;
    std::uint64_t utf8Lines = 0;
    const auto count = [&] {
        LineDecoder::Line settled;
        while (decoder.next(settled)) {
            if (isAscii(settled.bytes))
                ++found.asciiLines;
            else if (settled.utf8)
                ++utf8Lines;
        }
    };
    LineReader::Line line;
    while (lines.next(line)) {
        if (line.part == LineReader::Line::Part::later)
            continue;
        decoder.add(line.text, line.end);
        count();
    }
    decoder.finish();
    count();
    for (const auto& [page, n] : decoder.linesPerPage())
        found.pages.emplace_back(page, n);
    if (utf8Lines > 0)
        found.pages.emplace_back(65001, utf8Lines);
    std::stable_sort(found.pages.begin(), found.pages.end(),
                     [](const auto& a, const auto& b) { return a.second > b.second; });
    return found;
}

// "notes.txt: 936", "app.log: 65001 (1204 lines), 936 (17 lines)",
// "plain.txt: ascii".
std::string describeFound(const std::string& name, const Found& found)
{
    std::string text = name + ": ";
    if (found.pages.empty())
        text += "ascii";
    for (const auto& [page, lines] : found.pages) {
        if (&page != &found.pages.front().first)
            text += ", ";
        text += std::to_string(page);
        if (found.pages.size() > 1)
            text += " (" + std::to_string(lines) + (lines == 1 ? " line)" : " lines)");
    }
    return text + '\n';
}

// A file's name as JSON can hold it: a byte that is not UTF-8 (a POSIX name
// may hold any) as U+FFFD.
std::string wellFormed(std::string_view name)
{
    std::string out;
    while (!name.empty()) {
        const std::size_t good = wellFormedUtf8Length(name);
        out += name.substr(0, good);
        if (good == name.size())
            break;
        out += "\xEF\xBF\xBD";
        name.remove_prefix(good + 1);
    }
    return out;
}

// {"file":"app.log","pages":[{"page":65001,"lines":1204},{"page":936,"lines":17}],"ascii_lines":3}
std::string jsonFound(const std::string& name, const Found& found)
{
    std::string json = "{\"file\":";
    appendJsonString(json, wellFormed(name));
    json += ",\"pages\":[";
    for (const auto& [page, lines] : found.pages) {
        if (&page != &found.pages.front().first)
            json += ',';
        json += "{\"page\":" + std::to_string(page) + ",\"lines\":" + std::to_string(lines) + '}';
    }
    json += "],\"ascii_lines\":" + std::to_string(found.asciiLines) + "}\n";
    return json;
}

} // namespace

// Each file named (standard input for none, or for "-") is read to its end
// and reported before the next is opened; a file that cannot be read is
// told on standard error and the others are still reported.
int detectFilter(const CommandRun& run)
{
    const Repairer repairer;
    const PageGuesser guesser(repairer);
    const bool json = run.options.has("json");
    std::vector<std::string> names = run.options.operands;
    if (names.empty())
        names.emplace_back("-");
    int status = exitSuccess;
    for (const std::string& name : names) {
        Found found;
        try {
            if (name == "-") {
                found = detect(guesser, run.input);
            } else {
                const std::unique_ptr<Input> file = openFile(name);
                TextSource source([&file](char* buffer, std::size_t size) { return file->read(buffer, size); },
                                  FinalLineBreak::keep);
                found = detect(guesser, source);
            }
        } catch (const ReadError& e) {
            run.out.flush();
            complain(run.err, name + ": " + e.what());
            status = exitFailure;
            continue;
        }
        run.out.write(json ? jsonFound(name, found) : describeFound(name, found));
    }
    run.out.flush();
    return status;
}

} // namespace durerur::cli
