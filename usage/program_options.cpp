/*
 * Composes command-line messages and reads one option value, handing an unreadable value back as
 * text in the result for the caller to report.
 */
#include "usage/program_options.h"

#include "conversion/code_page.h"
#include "usage/version.h"

namespace durerur {

std::string versionText(std::string_view program)
{
    return std::string(program) + ' ' + versionString + '\n' + copyrightLines;
}

std::string usageErrorText(std::string_view program, std::string_view message)
{
    const std::string name(program);
    return name + ": " + std::string(message) + "\nTry '" + name + " --help'.\n";
}

CodePageValue readCodePageValue(std::string_view text, bool allowAll)
{
    CodePageValue value;
    // A disallowed "all" goes on to the number parser like other words. The assignment in the next
    // condition tests whether a number was read, not whether it is nonzero.
    if (allowAll && text == "all")
        value.all = true;
    else if (!(value.number = parseCodePageNumber(text)))
        value.error = missingCodePageValue() + (allowAll ? " or all" : "") + ", not '" + std::string(text) + "'";
    return value;
}

std::string missingCodePageValue()
{
    return "--code-page needs a code-page number";
}

} // namespace durerur
