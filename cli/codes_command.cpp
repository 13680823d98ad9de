// codes: the code of every character of the text.
#include <string_view>

#include "cli.h"
#include "command.h"
#include "conversion/text_to_codes.h"

namespace durerur::cli {
namespace {

// codes holds back a leading run of blank characters until another
// character shows that the text is not empty; past this size it is written.
constexpr std::size_t maxHeldBlanks = std::size_t{1} << 20;

// Whether trimming leaves nothing: every unit up to U+0020, which in UTF-8
// means every byte up to 0x20.
bool isBlank(std::string_view utf8)
{
    for (char byte : utf8)
        if (static_cast<unsigned char>(byte) > 0x20)
            return false;
    return true;
}

} // namespace

// Each block's characters are written as they are converted.
int codesFilter(const CommandRun& run)
{
    const CodesLayout layout{.showCharacter = run.options.has("char"),
                             .perLine = run.options.has("per-line"),
                             .decimal = run.options.has("decimal")};
    TextSource& source = run.input;
    CodeWriter writer(layout, run.codePage, writingTo(run.out));
    bool seenText = false; // a character that is not blank
    bool writing = false;  // the blanks held so far have been given up
    bool converted = false;
    try {
        bool more = true;
        while (more) {
            more = source.next();
            if (!seenText)
                seenText = !isBlank(source.ready());
            if (!writing) {
                writing = seenText || source.ready().size() > maxHeldBlanks;
                if (!writing && more)
                    continue;
                if (!writing)
                    break; // nothing but blanks
            }
            source.convert([&](std::u16string_view text) {
                writer.write(text);
                converted = true;
                return true;
            });
        }
    } catch (const NotUtf8& e) {
        // What came before the bad byte has been written, as a whole line.
        if (converted)
            writer.finish();
        tellNotUtf8(run.err, e);
        return exitUsage;
    }
    if (writing)
        writer.finish();
    if (!seenText) {
        tell(run.err, "durerur-cli: nothing to look up: the text is empty\n");
        return exitFailure;
    }
    return exitSuccess;
}

} // namespace durerur::cli
