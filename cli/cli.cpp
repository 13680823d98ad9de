#include "cli.h"

#include <algorithm>
#include <charconv>
#include <exception>
#include <new>
#include <optional>
#include <string_view>

#include "conversion/codes_to_text.h"
#include "conversion/notation.h"
#include "conversion/text_to_codes.h"
#include "conversion/utf8.h"
#include "conversion/version.h"

namespace durerur {
namespace {

constexpr std::string_view usage =
    "Usage:\n"
    "  durerur-cli codes [-c|--char] [-l|--per-line] [-d|--decimal] [--code-page N] [--] [TEXT]\n"
    "  durerur-cli chars [-c|--code] [-l|--per-line] [-d|--decimal] [-w|--whole] [--code-page N]\n"
    "                    [--] [CODES]\n"
    "  durerur-cli --help | --version\n"
    "\n"
    "codes   shows the code of every character of TEXT in the ANSI code page:\n"
    "          -c, --char      the character in brackets before its code\n"
    "          -l, --per-line  one line per character\n"
    "          -d, --decimal   decimal codes instead of 0x and hex\n"
    "chars   shows the characters of space-separated CODES (at most 256 are read):\n"
    "          -c, --code      each code in brackets before its character\n"
    "          -l, --per-line  one line per code\n"
    "          -d, --decimal   the codes are decimal, not hex\n"
    "          -w, --whole     each code is a whole character code as codes writes it\n"
    "                          (D6D0 is the two bytes D6 D0), not just its low byte\n"
    "\n"
    "--code-page N   a Windows code page: 874, 932, 936, 949, 950, 1250 to 1258,\n"
    "                54936 (GB18030) or 65001 (UTF-8); default: the system's.\n"
    "Several TEXT/CODES arguments are joined with single spaces; without any, the\n"
    "input is standard input (UTF-8, one trailing line break dropped). Use -- before\n"
    "a negative code: durerur-cli chars -d -- -191\n"
    "\n"
    "Exit status: 0 success; 1 empty input, a code that is no valid number, a\n"
    "failed read or write, or no memory left; 2 usage error.\n";

struct Options {
    enum class Command { codes, chars } command = Command::codes;
    bool first = false; // -c: --char for codes, --code for chars
    bool perLine = false;
    bool decimal = false;
    bool whole = false; // chars -w: the whole value names the character
    std::optional<unsigned> codePage;
    std::vector<std::string> operands;
};

struct UsageError {
    std::string message;
};

std::optional<unsigned> parseNumber(std::string_view text)
{
    unsigned value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc{} || end != text.data() + text.size() || text.empty())
        return std::nullopt;
    return value;
}

unsigned parseCodePage(std::string_view text)
{
    const std::optional<unsigned> number = parseNumber(text);
    if (!number)
        throw UsageError{"--code-page needs a code-page number, not '" + std::string(text) + "'"};
    return *number;
}

CodePage openCodePage(unsigned number)
{
    try {
        return CodePage::open(number);
    } catch (const CodePageUnavailable&) {
        std::string supported;
        for (unsigned n : supportedCodePages())
            supported += (supported.empty() ? "" : ", ") + std::to_string(n);
        throw UsageError{"unsupported code page: " + std::to_string(number) + " (supported here: " +
                         supported + ")"};
    }
}

Options parseArguments(const std::vector<std::string>& arguments)
{
    Options options;
    if (arguments.empty())
        throw UsageError{"missing command: codes or chars"};
    if (arguments[0] == "codes")
        options.command = Options::Command::codes;
    else if (arguments[0] == "chars")
        options.command = Options::Command::chars;
    else
        throw UsageError{"unknown command '" + arguments[0] + "': expected codes or chars"};
    const bool codes = options.command == Options::Command::codes;

    bool optionsEnded = false;
    for (std::size_t i = 1; i < arguments.size(); ++i) {
        const std::string& arg = arguments[i];
        if (optionsEnded || arg.size() < 2 || arg[0] != '-') {
            options.operands.push_back(arg);
        } else if (arg == "--") {
            optionsEnded = true;
        } else if (arg == "--per-line") {
            options.perLine = true;
        } else if (arg == "--decimal") {
            options.decimal = true;
        } else if (arg == (codes ? "--char" : "--code")) {
            options.first = true;
        } else if (arg == "--whole" && !codes) {
            options.whole = true;
        } else if (arg == "--code-page") {
            if (++i == arguments.size())
                throw UsageError{"--code-page needs a code-page number"};
            options.codePage = parseCodePage(arguments[i]);
        } else if (arg.starts_with("--code-page=")) {
            options.codePage = parseCodePage(std::string_view(arg).substr(12));
        } else if (arg[1] != '-') {
            // Bundled short options: -cld.
            for (char flag : std::string_view(arg).substr(1)) {
                if (flag == 'c')
                    options.first = true;
                else if (flag == 'l')
                    options.perLine = true;
                else if (flag == 'd')
                    options.decimal = true;
                else if (flag == 'w' && !codes)
                    options.whole = true;
                else
                    throw UsageError{"unknown option '-" + std::string(1, flag) + "' in '" + arg +
                                     "' (a negative code goes after --)"};
            }
        } else {
            throw UsageError{"unknown option '" + arg + "'"};
        }
    }
    return options;
}

bool wantsHelp(const std::vector<std::string>& arguments)
{
    for (const std::string& arg : arguments) {
        if (arg == "--")
            return false;
        if (arg == "--help" || arg == "-h")
            return true;
    }
    return false;
}

std::string joined(const std::vector<std::string>& parts)
{
    std::string text;
    for (const std::string& part : parts) {
        if (&part != &parts.front())
            text += ' ';
        text += part;
    }
    return text;
}

void dropTrailingLineBreak(std::string& text)
{
    if (text.ends_with("\r\n"))
        text.resize(text.size() - 2);
    else if (text.ends_with('\n'))
        text.pop_back();
}

// Whether trimming leaves nothing: every unit up to U+0020, which in UTF-8
// means every byte up to 0x20.
bool isBlank(std::string_view utf8)
{
    return std::all_of(utf8.begin(), utf8.end(),
                       [](char byte) { return static_cast<unsigned char>(byte) <= 0x20; });
}

// As the window shows an error: a full stop added unless the message already
// ends in one or in a character below it.
std::u16string shownMessage(std::u16string message)
{
    if (!message.empty() && message.back() > u'.')
        message += u'.';
    return message;
}

// A message on standard error. If even that fails there is nowhere left to
// say so, and the exit status still tells.
void tell(Output& err, std::string_view message) noexcept
{
    try {
        err.write(message);
        err.flush();
    } catch (...) {
    }
}

int run(const std::vector<std::string>& arguments, const std::function<std::string()>& readInput,
        Output& out, Output& err)
{
    if (wantsHelp(arguments)) {
        out.write(usage);
        return exitSuccess;
    }
    if (!arguments.empty() && arguments[0] == "--version") {
        out.write(versionString);
        out.write("\n");
        return exitSuccess;
    }

    Options options;
    std::optional<CodePage> chosen;
    std::string input;
    try {
        options = parseArguments(arguments);
        // Opened before standard input is read, so a bad number fails at once.
        if (options.codePage)
            chosen = openCodePage(*options.codePage);
        if (options.operands.empty()) {
            input = readInput();
            dropTrailingLineBreak(input);
        } else {
            input = joined(options.operands);
        }
        // Checked whole before anything is written, so that bad input gives
        // no output at all.
        if (!isUtf8(input))
            throw UsageError{options.operands.empty() ? "standard input is not valid UTF-8"
                                                      : "the arguments are not valid UTF-8"};
    } catch (const UsageError& e) {
        tell(err, "durerur-cli: " + e.message + "\nTry 'durerur-cli --help'.\n");
        return exitUsage;
    }

    const bool codes = options.command == Options::Command::codes;
    if (isBlank(input)) {
        tell(err, codes ? "durerur-cli: nothing to look up: the text is empty\n"
                        : "durerur-cli: nothing to look up: no codes given\n");
        return exitFailure;
    }
    const CodePage& codePage = chosen ? *chosen : CodePage::system();

    if (codes) {
        // Straight from the UTF-8: memory stays the input plus a constant.
        writeCodes(std::string_view(input), options.first, options.perLine, options.decimal, codePage,
                   [&out](std::string_view piece) { out.write(piece); });
        return exitSuccess;
    }

    const std::u16string text = *fromUtf8(input);
    std::string().swap(input);
    Lines lines;
    try {
        lines = CodesToText(trimmed(text), options.first, options.perLine, options.decimal, codePage,
                            options.whole ? CodeWidth::whole : CodeWidth::lowByte);
    } catch (const EConvertError& e) {
        tell(err, toUtf8(shownMessage(e.message())) + "\n");
        return exitFailure;
    }
    std::string result;
    for (const std::u16string& line : lines) {
        appendUtf8(line, result);
        result += '\n';
    }
    out.write(result);
    return exitSuccess;
}

} // namespace

int runCli(const std::vector<std::string>& arguments, const std::function<std::string()>& readInput,
           Output& out, Output& err)
{
    try {
        const int status = run(arguments, readInput, out, err);
        out.flush();
        return status;
    } catch (const WriteError& e) {
        tell(err, std::string("durerur-cli: cannot write the result: ") + e.what() + "\n");
    } catch (const ReadError& e) {
        tell(err, std::string("durerur-cli: cannot read standard input: ") + e.what() + "\n");
    } catch (const std::bad_alloc&) {
        tell(err, "durerur-cli: out of memory\n");
    } catch (const std::exception& e) {
        // Not expected from ordinary input (the system's code page missing
        // its tables, say); still a message and a status, never an abort.
        tell(err, std::string("durerur-cli: ") + e.what() + "\n");
    }
    return exitFailure;
}

} // namespace durerur
