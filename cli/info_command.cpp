// info: each character's code in several code pages at once, or what each
// code means in each of them.
#include <cstdint>
#include <string_view>
#include <vector>

#include "cli.h"
#include "command.h"
#include "conversion/code_reader.h"
#include "info/char_info.h"

namespace durerur::cli {
namespace {

// Characters: each block's rows are made as it is converted. At a byte that
// is not UTF-8 the rows before it are written, then the message.
int characterRows(const CommandRun& run, InfoPages& pages, InfoOptions options)
{
    CharacterInfoWriter writer(pages, options, writingTo(run.out));
    return readText(
        run, EmptyText::noCharacters, [&writer](std::u16string_view text) { writer.write(text); },
        [&writer] { writer.finish(); });
}

// Codes: read as chars -w reads them, each one's row made as it comes. A bad
// code or byte stops the writing, as it stops chars -w.
int codeRows(const CommandRun& run, InfoPages& pages, InfoOptions options)
{
    CodeInfoWriter writer(pages, options, writingTo(run.out));
    CodeReader reader(options.decimal, CodeWidth::whole);
    const CodeReader::Take take = [&writer](std::uint32_t value) {
        writer.write(value);
        return true;
    };
    if (const int status = readCodes(run, reader, take); status != exitSuccess)
        return status;
    writer.finish();
    return exitSuccess;
}

} // namespace

int infoFilter(const CommandRun& run)
{
    const Options& given = run.options;
    const bool codes = given.has("codes");
    if (codes && given.has("names")) {
        tellUsage(run.err, "--names is for characters, not with --codes");
        return exitUsage;
    }
    if (!codes && given.has("decimal")) {
        tellUsage(run.err, "--decimal reads decimal codes: it goes with --codes");
        return exitUsage;
    }
    const InfoOptions options{.json = given.has("json"), .names = given.has("names"), .decimal = given.has("decimal")};
    // The pages named have been checked; of the default ones, a page this
    // system lacks shows "-" throughout.
    const bool named = given.allCodePages || !given.codePages.empty();
    InfoPages pages(given.allCodePages        ? supportedCodePages()
                    : given.codePages.empty() ? defaultInfoCodePages()
                                              : given.codePages,
                    named);
    return codes ? codeRows(run, pages, options) : characterRows(run, pages, options);
}

} // namespace durerur::cli
