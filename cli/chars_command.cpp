// chars: the characters of the codes in the text.
#include <array>
#include <cstdint>

#include "cli.h"
#include "command.h"
#include "conversion/code_reader.h"
#include "conversion/codes_to_text.h"
#include "conversion/notation.h"
#include "conversion/utf8.h"

namespace durerur::cli {

// Codes are read as they arrive; without -w the first 256 are kept and
// reading stops there, with -w each code's character is written as it
// comes. A bad code or byte stops the writing: what has not yet left in a
// full piece is not written.
int charsFilter(const CommandRun& run)
{
    const CharsLayout layout{.showCode = run.options.has("code"),
                             .perLine = run.options.has("per-line"),
                             .decimal = run.options.has("decimal")};
    const CodeWidth width = run.options.has("whole") ? CodeWidth::whole : CodeWidth::lowByte;
    CodeReader reader(layout.decimal, width);
    CharsWriter entries(layout, run.codePage, width, writingTo(run.out));
    std::array<std::uint32_t, maxCodes> firstCodes{};
    CodeReader::Take take = [&](std::uint32_t value) {
        if (width == CodeWidth::whole) {
            entries.add(value);
            return true;
        }
        firstCodes[static_cast<std::size_t>(reader.count() - 1)] = value;
        return reader.count() < static_cast<std::uint64_t>(maxCodes);
    };
    if (const int status = readCodes(run, reader, take); status != exitSuccess)
        return status;
    if (width != CodeWidth::whole)
        for (std::uint64_t i = 0; i < reader.count(); ++i)
            entries.add(firstCodes[static_cast<std::size_t>(i)]);
    entries.finish();
    return exitSuccess;
}

} // namespace durerur::cli
