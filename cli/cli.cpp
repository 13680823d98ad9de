/*
 * Turns a list of arguments into one run of a command and an exit status. runCli calls run, where
 * parseArguments matches the arguments against commandTable; run then settles the code page,
 * chooses between the joined operands and standard input, and passes all of it to the command's
 * filter as a CommandRun. A filter such as charsFilter comes back here to readCodes, which pulls
 * the input piece by piece and turns bad input into a message and a status; readText does the same
 * for text. Usage errors end in run, while failures to read, write or allocate go up to runCli.
 */
#include "cli.h"

#include <exception>
#include <new>
#include <optional>
#include <string_view>

#include "command.h"
#include "conversion/notation.h"
#include "conversion/utf8.h"
#include "usage/help_text.h"
#include "usage/program_options.h"

namespace durerur {
namespace cli {
namespace {

// The long name is the key of an option: parseArguments stores it in flags even when the letter
// was typed, and the filter asks for it with Options::has. A name changed here must change in the
// filter too.
constexpr Option codesOptions[] = {
    {'c', "char", "the character in brackets before its code"},
    {'l', "per-line", "one line per character"},
    {'d', "decimal", "decimal codes instead of 0x and hex"},
};

constexpr Option charsOptions[] = {
    {'c', "code", "each code in brackets before its character"},
    {'l', "per-line", "one line per code"},
    {'d', "decimal", "the codes are decimal, not hex"},
    {'w', "whole", "each code is a whole character code as codes writes it\n"
                   "(D6D0 or 0xD6D0 is the two bytes D6 D0), not just its\n"
                   "low byte; every code is read, decimal up to 4294967295"},
};

// A letter of 0 means there is only the long form; usage() then prints no "-x, " before it.
constexpr Option infoOptions[] = {
    {'n', "names", "each character's Unicode name too"},
    {0, "codes", "CODES instead of TEXT (read as chars -w reads them):\n"
                 "the characters each code's bytes make in each code\n"
                 "page, or - where they are not valid there"},
    {'d', "decimal", "with --codes: the codes are decimal, not hex"},
    {0, "json", "one JSON object per line instead of a table"},
};

constexpr Option fixOptions[] = {
    {'e', "explain", "for each line changed, one line on standard error:\n"
                     "\"line 3: 65001 as 936\" (page written as page read),\n"
                     "\"line 4: read as 936\" (a line that is not UTF-8)"},
};

constexpr Option detectOptions[] = {
    {0, "json", "one JSON object per file instead of a line"},
};

// The commands, in the order --help shows them. A new command is a row here
// and its filter.
constexpr Command commandTable[] = {
    {"codes", "TEXT", "shows the code of every character of TEXT in the ANSI code page:", codesOptions,
     codesFilter},
    {"chars", "CODES",
     "shows the characters of CODES, separated by spaces, tabs or line\n"
     "breaks (at most 256 are read, unless with -w):",
     charsOptions, charsFilter},
    {"info", "TEXT|CODES",
     "shows each character of TEXT in several code pages at once, one row\n"
     "each: its U+ form, its UTF-8, its code in each code page (- where the\n"
     "page cannot represent it), its GB2312 区位码 and 国标码:",
     infoOptions, infoFilter, CodePageChoice::several},
    {"fix", "TEXT",
     "repairs garbled text, written in one code page and read in another\n"
     "(UTF-8 read as 936, 936 read as 1252, ...), a line at a time; a line\n"
     "with nothing to repair is written as it came:",
     fixOptions, fixFilter, CodePageChoice::none, FinalLineBreak::keep},
    {"detect", "FILE...",
     "names the code pages the lines of each FILE are in (standard input\n"
     "when there is none, or for -), most lines first:",
     detectOptions, detectFilter, CodePageChoice::none, FinalLineBreak::keep, true},
};

// What --help shows after the commands and --code-page.
constexpr std::string_view usageEnd =
    "Several TEXT/CODES arguments are joined with single spaces; without any, the\n"
    "input is standard input (UTF-8, one trailing line break dropped), read and\n"
    "written a piece at a time, so memory stays about 6 MiB at any size. Use --\n"
    "before a negative code: durerur-cli chars -d -- -191\n"
    "\n"
    "What codes writes without -c, chars -w reads back, at any size:\n"
    "  durerur-cli codes -l --code-page 936 <in.txt |\n"
    "    durerur-cli chars -w --code-page 936 >out.txt\n"
    "\n"
    "info shows 65001, 936, 54936, 950, 932, 949, 1252, 1251 and the system's code\n"
    "page; --code-page N, repeated, shows those in the order given, --code-page all\n"
    "every code page above. The table's columns line up in a terminal (wide\n"
    "characters count two); --json keys: char, unicode, utf8, name,\n"
    "gb2312_row_cell, gb2312_code and pages (code page to code, or null); with\n"
    "--codes: code and pages (code page to characters, or null). Any size streams\n"
    "through, in about 14 MiB (20 MiB with --code-page all):\n"
    "  durerur-cli info 中€啊😀\n"
    "  durerur-cli info --codes D6D0 A4A4 9286\n"
    "  durerur-cli info -n --json --code-page 936 --code-page 950 中\n"
    "\n"
    "fix keeps every line break of standard input, and each line's end (LF or\n"
    "CRLF); it judges each line from its text (which code pages the characters\n"
    "come from, and how often they are used) and tries UTF-8, 936, 950, 932, 949\n"
    "and 1250 to 1253 read as 936, 950, 932, 949, 874, 1250 to 1258 or 28591, up\n"
    "to three rounds; a character whose bytes the reading lost comes out as\n"
    "U+FFFD, and a line it is unsure of is left alone. A line longer than 64 KiB\n"
    "is written as it came. A line that is not UTF-8 is read in the code page\n"
    "that reads it most plausibly (936, 950, 932, 949, 1250 to 1254), a short\n"
    "one in the page of the lines before it, and written as UTF-8. For example:\n"
    "  durerur-cli fix '浣犲ソ涓栫晫'     gives 你好世界 (UTF-8 read as 936)\n"
    "  durerur-cli fix 'ÖÐÎÄ±àÂë'       gives 中文编码 (936 read as 1252)\n"
    "  durerur-cli fix -e <garbled.txt >repaired.txt 2>explained.txt\n"
    "  durerur-cli fix <notes-gbk.txt >notes.txt\n"
    "\n"
    "detect reads each file as fix does and writes, for example:\n"
    "  notes.txt: 936\n"
    "  app.log: 65001 (1204 lines), 936 (17 lines)\n"
    "  plain.txt: ascii\n"
    "--json keys: file, pages (page and lines, most lines first), ascii_lines.\n"
    "\n"
    "Exit status: 0 success (for fix: the text was written, whether or not\n"
    "anything changed); 1 empty input, a code that is no valid number, a failed\n"
    "read or write (for detect: a file that could not be read), or no memory\n"
    "left; 2 usage error or input that is not UTF-8.\n";

// `text` after `indent` columns already filled, each of its further lines
// indented as far.
std::string indented(std::string_view text, std::size_t indent)
{
    // The blanks follow each line break, so a text ending in a break would leave a line of blanks
    // behind it. The help texts in the tables therefore end without one.
    std::string out;
    for (char c : text) {
        out += c;
        if (c == '\n')
            out.append(indent, ' ');
    }
    return out;
}

// The --code-page part of a command's usage line, with the space after it.
std::string_view codePageUsage(CodePageChoice choice)
{
    switch (choice) {
    case CodePageChoice::none:
        return "";
    case CodePageChoice::one:
        return "[--code-page N] ";
    // This case leaves the switch for the return below it, so every path through the function
    // returns a value.
    case CodePageChoice::several:
        break;
    }
    return "[--code-page N|all]... ";
}

// Fills up to `width` bytes and never cuts: a longer text comes back as it is and pushes what
// follows to the right.
std::string padded(std::string text, std::size_t width)
{
    if (text.size() < width)
        text.append(width - text.size(), ' ');
    return text;
}

std::string usage()
{
    std::string text;
    for (const Command& command : commandTable) {
        // The first row is recognised by its address, since the array's name converts to a pointer
        // to its first element.
        text += &command == commandTable ? "Usage: " : "  or:  ";
        text += std::string(program) + ' ' + std::string(command.name) + " [OPTION]... " +
                std::string(codePageUsage(command.codePages)) + "[--] [" +
                std::string(command.operand) + "]\n";
    }
    text += "  or:  " + std::string(program) + " --help | --version\n\n";
    constexpr std::size_t nameColumn = 8;
    constexpr std::size_t optionIndent = 10;
    // Help starts at column 26. "-l, --per-line" takes 14 columns after the indent of 10, and the
    // blank usage() adds makes 25, so padded adds one more.
    constexpr std::size_t optionColumn = optionIndent + 16;
    for (const Command& command : commandTable) {
        text += padded(std::string(command.name), nameColumn) + indented(command.help, nameColumn) + '\n';
        for (const Option& option : command.options) {
            std::string names(optionIndent, ' ');
            if (option.letter != 0)
                names += std::string{'-', option.letter} + ", ";
            names += "--" + std::string(option.name);
            if (option.value)
                names += " VALUE";
            // The blank added before padding keeps a name and its help apart even when the name
            // fills the whole column.
            text += padded(names + ' ', optionColumn) + indented(option.help, optionColumn) + '\n';
        }
    }
    // The trailing blanks count: 13 characters and 3 blanks give the 16 passed to wrapped below.
    const std::string codePageOption = "--code-page N   ";
    const std::string codePages = listedCodePages(supportedCodePages());
    text += '\n' + codePageOption +
            wrapped("a Windows code page: " + codePages + "; default: the system's.", 79, codePageOption.size()) +
            '\n';
    text += usageEnd;
    return text;
}

// The command names for a message: "codes or chars".
std::string commandNames(std::span<const Command> commands)
{
    std::string names;
    for (const Command& command : commands) {
        // The last name is found by its address and gets " or " before it: five commands give
        // "codes, chars, info, fix or detect". A single name gets no separator, and an empty span
        // never reaches back().
        if (!names.empty())
            names += &command == &commands.back() ? " or " : ", ";
        names += command.name;
    }
    return names;
}

// The name must match in full; no abbreviation is accepted. The pointer leads into the caller's
// table, which must live as long as the Request that keeps it.
const Command* findCommand(std::span<const Command> commands, std::string_view name)
{
    for (const Command& command : commands)
        if (command.name == name)
            return &command;
    return nullptr;
}

const Option* findOption(const Command& command, std::string_view name)
{
    for (const Option& option : command.options)
        if (option.name == name)
            return &option;
    return nullptr;
}

// Options that take a value are passed over, so they can't be given by letter, alone or in a
// bundle; parseArguments reports such a letter as unknown.
const Option* findLetter(const Command& command, char letter)
{
    for (const Option& option : command.options)
        if (option.letter == letter && !option.value)
            return &option;
    return nullptr;
}

} // namespace

// Reads all arguments before it decides, because a request for help anywhere among the options
// wins over any mistake: "codes -x --help" shows the help. Mistakes are therefore remembered and
// thrown at the end, except for an empty argument list, which is thrown at once.
Request parseArguments(std::span<const Command> commands, const std::vector<std::string>& arguments)
{
    Request request;
    Options& options = request.options;
    std::optional<UsageError> error;
    // Only the first mistake is kept; later ones are often just its consequences.
    auto fail = [&error](std::string message) {
        if (!error)
            error = UsageError{std::move(message)};
    };
    bool help = false;
    bool optionsEnded = false;
    // Whether `arg` asks for help; "--" ends the options for this too.
    auto asksHelp = [&](const std::string& arg) {
        // Compared with the whole argument, so an h inside a bundle such as -lh is no request for
        // help. The flag is separate from operandsOnly below because a "--" standing where an
        // option's value belongs passes through here as well.
        if (arg == "--")
            optionsEnded = true;
        return !optionsEnded && (arg == "--help" || arg == "-h");
    };
    // Uses request.command, so it may be called only once a command has been found; the loop below
    // skips its other branches when there is none.
    auto readCodePage = [&](std::string_view text) {
        CodePageValue value = readCodePageValue(text, request.command->codePages == CodePageChoice::several);
        if (!value.error.empty()) {
            options.codePage.reset();
            fail(std::move(value.error));
            return;
        }
        options.allCodePages = options.allCodePages || value.all;
        if (value.number) {
            // Both forms are filled: codePage holds the last number, which run uses for a command
            // taking one page, and codePages holds all of them in order. "--code-page 936
            // --code-page 1252" gives 1252 in the first and both in the second.
            options.codePage = value.number;
            options.codePages.push_back(*value.number);
        }
    };

    if (arguments.empty())
        throw UsageError{"missing command: " + commandNames(commands)};
    const std::string& name = arguments[0];
    // Stays null for --version, --help and an unknown name. The loop then looks at the remaining
    // arguments only for a request for help, so "--version --help" shows the help.
    request.command = findCommand(commands, name);
    if (name == "--version")
        request.action = Request::Action::version;
    else if (!request.command && asksHelp(name))
        help = true;
    else if (!request.command)
        fail("unknown command '" + name + "': expected " + commandNames(commands));
    const Command* command = request.command;

    bool operandsOnly = false;
    for (std::size_t i = 1; i < arguments.size(); ++i) {
        const std::string& arg = arguments[i];
        // Comes before all other tests so that help is noticed even after a mistake. After "--" it
        // answers false, and "codes -- --help" takes --help as text.
        if (asksHelp(arg)) {
            help = true;
            continue;
        }
        if (!command)
            continue;
        // A long option of the command: --name, or --name=VALUE.
        const std::string_view longName =
            arg.starts_with("--") ? std::string_view(arg).substr(2, arg.find('=') - 2) : std::string_view{};
        const Option* longOption = longName.empty() ? nullptr : findOption(*command, longName);
        // Two dashes and the name make up a plain option: "--names" has 7 characters, 5 + 2, so no
        // value follows. One more character can only be the "=".
        const bool withValue = arg.size() > longName.size() + 2; // "=VALUE" follows
        // A lone "-" and an empty argument are too short to be options and count as operands.
        // operandsOnly is tested first, so that -191 after "--" isn't read as a bundle.
        if (operandsOnly || arg.size() < 2 || arg[0] != '-') {
            options.operands.push_back(arg);
        } else if (arg == "--") {
            // Only the first "--" is dropped; a second one meets operandsOnly above and becomes an
            // operand.
            operandsOnly = true;
        } else if (command->codePages == CodePageChoice::none &&
                   (arg == "--code-page" || arg.starts_with("--code-page="))) {
            // Tested before the branches that read a page, so the number is never looked at. A
            // number given as a separate argument lands among the operands, which no longer
            // matters since the error is thrown.
            fail("'" + std::string(command->name) + "' takes no --code-page");
        } else if (arg == "--code-page" || (longOption && longOption->value && !withValue)) {
            // The value is the next argument.
            if (++i == arguments.size())
                fail(longOption ? arg + " needs a value" : missingCodePageValue());
            else if (asksHelp(arguments[i]))
                help = true;
            else if (longOption)
                options.values.emplace_back(longOption->name, arguments[i]);
            else
                readCodePage(arguments[i]);
        } else if (arg.starts_with("--code-page=")) {
            // 12 is the length of "--code-page=".
            readCodePage(std::string_view(arg).substr(12));
        } else if (longOption && longOption->value) {
            // Skips the two dashes, the name and the "=". The name ended at the first "=", so a
            // value may contain further ones.
            options.values.emplace_back(longOption->name, arg.substr(longName.size() + 3));
        } else if (longOption && !withValue) {
            // A flag given with "=VALUE", such as --char=5, doesn't match here and drops through
            // to the unknown option at the end.
            options.flags.push_back(longOption->name);
        } else if (arg[1] != '-') {
            // Bundled short options: -cld.
            for (char letter : std::string_view(arg).substr(1)) {
                if (const Option* option = findLetter(*command, letter)) {
                    options.flags.push_back(option->name);
                } else {
                    fail("unknown option '-" + std::string(1, letter) + "' in '" + arg +
                         "' (a negative code goes after --)");
                    // Ends only this bundle, so that -191 gives one message; the outer loop goes
                    // on, since a later --help would still win.
                    break;
                }
            }
        } else {
            fail("unknown option '" + arg + "'");
        }
    }
    if (help)
        request.action = Request::Action::help;
    else if (error)
        throw *error;
    return request;
}

namespace {

std::string joined(const std::vector<std::string>& parts)
{
    std::string text;
    for (const std::string& part : parts) {
        // Tells the first part by its address, not by an empty `text`: the parts "" and "a" give "
        // a", as joining with single spaces requires.
        if (&part != &parts.front())
            text += ' ';
        text += part;
    }
    return text;
}

// Reads the command line, opens the code page and hands the input to the
// command's filter.
int run(const std::vector<std::string>& arguments, Input& input, Output& out, Output& err)
{
    Request request;
    // Declared outside the try because the filter runs after it, with codePage below still
    // referring to this page.
    std::optional<CodePage> chosen;
    std::string operands;
    try {
        request = parseArguments(commandTable, arguments);
        if (request.action == Request::Action::help) {
            out.write(usage());
            return exitSuccess;
        }
        if (request.action == Request::Action::version) {
            out.write(versionText(program));
            return exitSuccess;
        }
        // Opened before standard input is read, so a bad number fails at once.
        if (request.command->codePages == CodePageChoice::several) {
            // These pages are only checked here, not opened; the exception object is built just
            // for its wording. `chosen` stays empty for such a command, which has the numbers in
            // options.codePages.
            for (unsigned number : request.options.codePages)
                if (!isSupportedCodePage(number))
                    throw UsageError{CodePageUnavailable(number).what()};
        } else if (request.options.codePage) {
            // Passed on as a UsageError so that the handler below answers with the usage message
            // and exitUsage.
            try {
                chosen = CodePage::open(*request.options.codePage);
            } catch (const CodePageUnavailable& e) {
                throw UsageError{e.what()};
            }
        }
        // File names are neither joined nor required to be UTF-8; the filter gets them unchanged
        // in options.operands.
        if (!request.options.operands.empty() && !request.command->operandsAreFiles) {
            operands = joined(request.options.operands);
            if (!isUtf8(operands))
                throw UsageError{"the arguments are not valid UTF-8"};
        }
    } catch (const UsageError& e) {
        tellUsage(err, e.message);
        return exitUsage;
    }

    StringInput operandInput(operands);
    // Depends on the number of operands, not on their text: an empty argument, as in codes "", is
    // an empty text and doesn't make the program wait for standard input.
    const bool fromStandardInput = request.options.operands.empty() || request.command->operandsAreFiles;
    Input& bytes = fromStandardInput ? input : operandInput;
    // The command's rule for a final line break applies to standard input alone; text given as
    // arguments keeps its own.
    TextSource source([&bytes](char* buffer, std::size_t size) { return bytes.read(buffer, size); },
                      fromStandardInput ? request.command->finalLineBreak : FinalLineBreak::keep);
    // The system's page is asked for only when no page was chosen, and after the try, so a failure
    // there goes up to runCli and isn't reported as a usage error.
    const CodePage& codePage = chosen ? *chosen : CodePage::system();
    return request.command->filter(CommandRun{request.options, source, codePage, out, err});
}

} // namespace

// Compares with the long names stored by parseArguments. A name missing from the command's table
// simply gives false, so a misspelt one goes unnoticed.
bool Options::has(std::string_view name) const
{
    for (std::string_view flag : flags)
        if (flag == name)
            return true;
    return false;
}

// The last value given wins: 1 and then 2 for the same option gives 2. An empty value is still a
// value, distinct from the nullopt for an option that wasn't given.
std::optional<std::string> Options::value(std::string_view name) const
{
    std::optional<std::string> last;
    for (const auto& [option, text] : values)
        if (option == name)
            last = text;
    return last;
}

// Used while an error is already being reported, when there is nowhere left to report another. An
// exception leaving this noexcept function would end the program, so a failed write is dropped and
// the exit status alone tells.
void tell(Output& err, std::string_view message) noexcept
{
    try {
        err.write(message);
        err.flush();
    } catch (...) {
    }
}

void complain(Output& err, std::string_view message) noexcept
{
    // In pieces: a message for lack of memory must not need any.
    try {
        for (std::string_view piece : {program, std::string_view(": "), message, std::string_view("\n")})
            err.write(piece);
        err.flush();
    } catch (...) {
    }
}

// The text is built before tell is entered, so running out of memory here isn't swallowed but
// reaches runCli.
void tellUsage(Output& err, std::string_view message)
{
    tell(err, usageErrorText(program, message));
}

// Unlike complain, puts no program name in front: the converter's message stands as a sentence of
// its own, with a full stop added where it lacks one.
void tellConvertError(Output& err, const EConvertError& e)
{
    std::u16string message = e.message();
    if (needsFullStop(message))
        message += u'.';
    tell(err, toUtf8(message) + "\n");
}

// run has already checked text given as arguments, so a bad byte met by readText or readCodes
// comes from standard input, as the message says.
void tellNotUtf8(Output& err, const NotUtf8& e)
{
    complain(err, "standard input is not valid UTF-8 at byte " + std::to_string(e.offset()));
}

namespace {

// A leading run of blanks is held back until this much has come; past it, it
// is converted.
constexpr std::size_t maxHeldBlanks = std::size_t{1} << 20;

// Whether trimming leaves nothing: every unit up to U+0020, which in UTF-8
// means every byte up to 0x20.
bool isBlank(std::string_view utf8)
{
    // Plain char may be signed, and without the cast the bytes from 0x80 up would be negative and
    // pass as blanks: é is C3 A9. With it, no part of a longer character can be mistaken for one.
    // An empty text counts as blank.
    for (char byte : utf8)
        if (static_cast<unsigned char>(byte) > 0x20)
            return false;
    return true;
}

} // namespace

// Holds the input back until it is known not to be empty, so that an empty text produces a message
// and no output. With EmptyText::onlyBlanks, leading blanks are held too and then written along
// with the first real character. `finish` closes what `write` began.
int readText(const CommandRun& run, EmptyText empty, const std::function<void(std::u16string_view)>& write,
             const std::function<void()>& finish)
{
    TextSource& source = run.input;
    bool seenText = false;  // a character that makes the text not empty
    bool converting = false; // the blanks held so far have been given up
    // Set once `write` has been called, so that a bad byte before any output doesn't lead to a
    // `finish` with nothing to close.
    bool converted = false;
    try {
        bool more = true;
        while (more) {
            // False marks the last piece, which may still hold text; the rest of the loop handles
            // it before the loop ends.
            more = source.next();
            if (!seenText)
                seenText = empty == EmptyText::onlyBlanks ? !isBlank(source.ready()) : !source.ready().empty();
            if (!converting) {
                // Until this turns true nothing is converted, and source.ready() is relied on to
                // keep all bytes so far. The limit bounds memory on endless blanks.
                converting = seenText || source.ready().size() > maxHeldBlanks;
                if (!converting && more)
                    continue;
                if (!converting)
                    break; // nothing but blanks
            }
            source.convert([&](std::u16string_view text) {
                write(text);
                converted = true;
                return true;
            });
        }
    } catch (const NotUtf8& e) {
        // What came before the bad byte has been written, and is finished.
        if (converted)
            finish();
        tellNotUtf8(run.err, e);
        return exitUsage;
    }
    if (converting)
        finish();
    // Can follow written output: with onlyBlanks, 2 MiB of spaces pass the holding limit and are
    // written and finished, yet the text still counts as empty and the status is a failure.
    if (!seenText) {
        complain(run.err, "nothing to look up: the text is empty");
        return exitFailure;
    }
    return exitSuccess;
}

// Feeds the input to `reader`, which calls `take` for each code. Codes taken before an error have
// already been handed over, so a caller that must not act on partial input has to collect them
// first, as charsFilter does without -w.
int readCodes(const CommandRun& run, CodeReader& reader, const CodeReader::Take& take)
{
    try {
        bool more = true;
        bool reading = true;
        while (more && reading) {
            more = run.input.next();
            // The assigned value serves twice: returned, it tells convert whether to go on, and
            // kept in `reading`, it ends the outer loop, so input after the last wanted code isn't
            // asked for.
            run.input.convert([&](std::u16string_view text) { return reading = reader.read(text, take); });
        }
        // Skipped after a stop, because finish may call `take` again: charsFilter's array has room
        // for maxCodes codes, and one more would land past its end.
        if (reading)
            reader.finish(take);
    } catch (const NotUtf8& e) {
        tellNotUtf8(run.err, e);
        return exitUsage;
    } catch (const EConvertError& e) {
        tellConvertError(run.err, e);
        return exitFailure;
    }
    // Reached for input holding only separators as well as for no input at all.
    if (reader.count() == 0) {
        complain(run.err, "nothing to look up: no codes given");
        return exitFailure;
    }
    return exitSuccess;
}

} // namespace cli

int runCli(const std::vector<std::string>& arguments, Input& input, Output& out, Output& err)
{
    using cli::complain;
    try {
        const int status = cli::run(arguments, input, out, err);
        // Flushed inside the try, so output that fails only when its buffer is emptied still
        // becomes a message and a failure. It also runs after a filter's error status, letting out
        // what was written before it.
        out.flush();
        return status;
    } catch (const WriteError& e) {
        complain(err, std::string("cannot write the result: ") + e.what());
    } catch (const ReadError& e) {
        complain(err, std::string("cannot read standard input: ") + e.what());
    } catch (const std::bad_alloc&) {
        // Must stand before std::exception, from which bad_alloc derives. The message is a
        // literal, so passing it needs no memory.
        complain(err, "out of memory");
    } catch (const std::exception& e) {
        // Not expected from ordinary input (the system's code page missing
        // its tables, say); still a message and a status, never an abort.
        complain(err, e.what());
    }
    return exitFailure;
}

} // namespace durerur
