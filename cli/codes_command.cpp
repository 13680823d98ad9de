// codes: the code of every character of the text.
#include <string_view>

#include "cli.h"
#include "command.h"
#include "conversion/text_to_codes.h"

namespace durerur::cli {

// Each block's characters are written as they are converted.
int codesFilter(const CommandRun& run)
{
    const CodesLayout layout{.showCharacter = run.options.has("char"),
                             .perLine = run.options.has("per-line"),
                             .decimal = run.options.has("decimal")};
    CodeWriter writer(layout, run.codePage, writingTo(run.out));
    return readText(
        run, EmptyText::onlyBlanks, [&writer](std::u16string_view text) { writer.write(text); },
        [&writer] { writer.finish(); });
}

} // namespace durerur::cli
