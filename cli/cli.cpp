#include "cli.h"

#include <array>
#include <charconv>
#include <cstdint>
#include <exception>
#include <memory>
#include <new>
#include <optional>
#include <string_view>

#include "conversion/code_reader.h"
#include "conversion/codes_to_text.h"
#include "conversion/notation.h"
#include "conversion/text_to_codes.h"
#include "conversion/utf8.h"
#include "conversion/version.h"

namespace durerur {
namespace {

constexpr std::string_view usage =
    "Usage: durerur-cli codes [OPTION]... [--code-page N] [--] [TEXT]\n"
    "  or:  durerur-cli chars [OPTION]... [--code-page N] [--] [CODES]\n"
    "  or:  durerur-cli --help | --version\n"
    "\n"
    "codes   shows the code of every character of TEXT in the ANSI code page:\n"
    "          -c, --char      the character in brackets before its code\n"
    "          -l, --per-line  one line per character\n"
    "          -d, --decimal   decimal codes instead of 0x and hex\n"
    "chars   shows the characters of CODES, separated by spaces, tabs or line\n"
    "        breaks (at most 256 are read, unless with -w):\n"
    "          -c, --code      each code in brackets before its character\n"
    "          -l, --per-line  one line per code\n"
    "          -d, --decimal   the codes are decimal, not hex\n"
    "          -w, --whole     each code is a whole character code as codes writes it\n"
    "                          (D6D0 or 0xD6D0 is the two bytes D6 D0), not just its\n"
    "                          low byte; every code is read, decimal up to 4294967295\n"
    "\n"
    "--code-page N   a Windows code page: 874, 932, 936, 949, 950, 1250 to 1258,\n"
    "                54936 (GB18030) or 65001 (UTF-8); default: the system's.\n"
    "Several TEXT/CODES arguments are joined with single spaces; without any, the\n"
    "input is standard input (UTF-8, one trailing line break dropped), read and\n"
    "written a piece at a time, so memory stays about 6 MiB at any size. Use --\n"
    "before a negative code: durerur-cli chars -d -- -191\n"
    "\n"
    "What codes writes without -c, chars -w reads back, at any size:\n"
    "  durerur-cli codes -l --code-page 936 <in.txt |\n"
    "    durerur-cli chars -w --code-page 936 >out.txt\n"
    "\n"
    "Exit status: 0 success; 1 empty input, a code that is no valid number, a\n"
    "failed read or write, or no memory left; 2 usage error or input that is not\n"
    "UTF-8.\n";

// Standard input is read, decoded and written in pieces of this size.
constexpr std::size_t blockSize = 64 * 1024;
constexpr std::size_t blockUnits = 16 * 1024;
// codes holds back a leading run of blank characters until another
// character shows that the text is not empty; past this size it is written.
constexpr std::size_t maxHeldBlanks = std::size_t{1} << 20;

struct Options {
    enum class Action { help, version, codes, chars } action = Action::codes;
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

// Input that is not UTF-8: `offset` is the first bad byte's, from 0.
struct NotUtf8 {
    std::uint64_t offset;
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

// One pass over the arguments. --help (or -h) anywhere before "--" wins over
// everything, errors included; otherwise the first error is thrown.
Options parseArguments(const std::vector<std::string>& arguments)
{
    Options options;
    std::optional<UsageError> error;
    auto fail = [&error](std::string message) {
        if (!error)
            error = UsageError{std::move(message)};
    };
    bool help = false;
    bool optionsEnded = false;
    // Whether `arg` asks for help; "--" ends the options for this too.
    auto asksHelp = [&](const std::string& arg) {
        if (arg == "--")
            optionsEnded = true;
        return !optionsEnded && (arg == "--help" || arg == "-h");
    };

    if (arguments.empty())
        throw UsageError{"missing command: codes or chars"};
    const std::string& command = arguments[0];
    if (command == "codes")
        options.action = Options::Action::codes;
    else if (command == "chars")
        options.action = Options::Action::chars;
    else if (command == "--version")
        options.action = Options::Action::version;
    else if (asksHelp(command))
        help = true;
    else
        fail("unknown command '" + command + "': expected codes or chars");
    const bool codes = options.action == Options::Action::codes;
    const bool known = !error && !help && options.action != Options::Action::version;

    bool operandsOnly = false;
    for (std::size_t i = 1; i < arguments.size(); ++i) {
        const std::string& arg = arguments[i];
        if (asksHelp(arg)) {
            help = true;
            continue;
        }
        if (!known)
            continue;
        if (operandsOnly || arg.size() < 2 || arg[0] != '-') {
            options.operands.push_back(arg);
        } else if (arg == "--") {
            operandsOnly = true;
        } else if (arg == "--per-line") {
            options.perLine = true;
        } else if (arg == "--decimal") {
            options.decimal = true;
        } else if (arg == (codes ? "--char" : "--code")) {
            options.first = true;
        } else if (arg == "--whole" && !codes) {
            options.whole = true;
        } else if (arg == "--code-page") {
            if (++i == arguments.size()) {
                fail("--code-page needs a code-page number");
            } else if (asksHelp(arguments[i])) {
                help = true;
            } else {
                try {
                    options.codePage = parseCodePage(arguments[i]);
                } catch (const UsageError& e) {
                    fail(e.message);
                }
            }
        } else if (arg.starts_with("--code-page=")) {
            try {
                options.codePage = parseCodePage(std::string_view(arg).substr(12));
            } catch (const UsageError& e) {
                fail(e.message);
            }
        } else if (arg[1] != '-') {
            // Bundled short options: -cld.
            for (char flag : std::string_view(arg).substr(1)) {
                if (flag == 'c') {
                    options.first = true;
                } else if (flag == 'l') {
                    options.perLine = true;
                } else if (flag == 'd') {
                    options.decimal = true;
                } else if (flag == 'w' && !codes) {
                    options.whole = true;
                } else {
                    fail("unknown option '-" + std::string(1, flag) + "' in '" + arg +
                         "' (a negative code goes after --)");
                    break;
                }
            }
        } else {
            fail("unknown option '" + arg + "'");
        }
    }
    if (help) {
        options.action = Options::Action::help;
        return options;
    }
    if (error)
        throw *error;
    return options;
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

// The length of the line break that ends `bytes` ("\r\n" or "\n"), and with
// `mayGoOn` also of a "\r" that a "\n" in the next piece may complete.
std::size_t lineBreakAtEnd(std::string_view bytes, bool mayGoOn)
{
    if (bytes.ends_with("\r\n"))
        return 2;
    if (bytes.ends_with('\n') || (mayGoOn && bytes.ends_with('\r')))
        return 1;
    return 0;
}

// Whether trimming leaves nothing: every unit up to U+0020, which in UTF-8
// means every byte up to 0x20.
bool isBlank(std::string_view utf8)
{
    for (char byte : utf8)
        if (static_cast<unsigned char>(byte) > 0x20)
            return false;
    return true;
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

// Input read in blocks and handed on as UTF-16 in whole characters: a
// character split between two reads is joined, and a trailing line break of
// standard input is dropped. Memory: one block, plus whatever the caller
// asks to hold.
class TextSource {
public:
    TextSource(Input& input, bool dropLineBreak)
        : input_(input), dropLineBreak_(dropLineBreak), block_(new char[blockSize]),
          units_(new char16_t[blockUnits])
    {
    }

    // Reads the next block. Returns false at the end of the input, once the
    // bytes held have been made ready.
    bool next()
    {
        const std::size_t count = input_.read(block_.get(), blockSize);
        ended_ = count == 0;
        held_.append(block_.get(), count);
        std::size_t ready = held_.size();
        if (dropLineBreak_) {
            const std::size_t lineBreak = lineBreakAtEnd(held_, !ended_);
            if (ended_)
                held_.resize(ready -= lineBreak);
            else
                ready -= lineBreak;
        }
        ready_ = ended_ ? ready : completeUtf8Length(std::string_view(held_).substr(0, ready));
        return !ended_;
    }

    // The bytes that are ready to convert, and all held so far.
    std::string_view ready() const { return std::string_view(held_).substr(0, ready_); }

    // Converts the ready bytes, handing their characters to `take` in pieces.
    // Throws NotUtf8 after handing on the characters before a bad byte.
    template <typename Take>
    void convert(Take take)
    {
        std::string_view rest = ready();
        while (!rest.empty()) {
            const Utf8Part part = decodeUtf8Part(rest, units_.get(), blockUnits);
            if (part.units != 0 && !take(std::u16string_view(units_.get(), part.units)))
                return;
            if (part.illFormed)
                throw NotUtf8{offset_ + (ready_ - rest.size())};
        }
        held_.erase(0, ready_);
        offset_ += ready_;
        ready_ = 0;
    }

private:
    Input& input_;
    bool dropLineBreak_;
    bool ended_ = false;
    std::unique_ptr<char[]> block_;
    std::unique_ptr<char16_t[]> units_;
    std::string held_;
    std::size_t ready_ = 0;
    std::uint64_t offset_ = 0; // of held_'s first byte in the input
};

void tellNotUtf8(Output& err, const NotUtf8& e)
{
    tell(err, "durerur-cli: standard input is not valid UTF-8 at byte " + std::to_string(e.offset) + "\n");
}

// codes: each block's characters are written as they are converted.
int codesFilter(TextSource& source, const Options& options, const CodePage& codePage, Output& out,
                Output& err)
{
    CodeWriter writer(options.first, options.perLine, options.decimal, codePage,
                      [&out](std::string_view piece) { out.write(piece); });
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
        tellNotUtf8(err, e);
        return exitUsage;
    }
    if (writing)
        writer.finish();
    if (!seenText) {
        tell(err, "durerur-cli: nothing to look up: the text is empty\n");
        return exitFailure;
    }
    return exitSuccess;
}

// The entries of codes, gathered into UTF-8 and written in pieces.
class EntryWriter {
public:
    EntryWriter(const Options& options, const CodePage& codePage, Output& out)
        : options_(options), codePage_(codePage), out_(out)
    {
    }

    void add(std::uint32_t value)
    {
        entry_.clear();
        appendCodeEntry(entry_, value, options_.first, options_.decimal, codePage_,
                        options_.whole ? CodeWidth::whole : CodeWidth::lowByte);
        appendUtf8(entry_, text_);
        if (options_.perLine)
            text_ += '\n';
        if (text_.size() >= blockSize) {
            out_.write(text_);
            text_.clear();
        }
    }

    // Ends the one line of a one-line layout and writes what is held.
    void finish()
    {
        if (!options_.perLine)
            text_ += '\n';
        out_.write(text_);
        text_.clear();
    }

private:
    const Options& options_;
    const CodePage& codePage_;
    Output& out_;
    std::u16string entry_;
    std::string text_;
};

// chars: codes are read as they arrive; without -w the first 256 are kept
// and reading stops there, with -w each code's character is written as it
// comes. A bad code or byte stops the writing: what has not yet left in a
// full piece is not written.
int charsFilter(TextSource& source, const Options& options, const CodePage& codePage, Output& out,
                Output& err)
{
    CodeReader reader(options.decimal, options.whole);
    EntryWriter entries(options, codePage, out);
    std::array<std::uint32_t, maxCodes> firstCodes{};
    CodeReader::Take take = [&](std::uint32_t value) {
        if (options.whole) {
            entries.add(value);
            return true;
        }
        firstCodes[static_cast<std::size_t>(reader.count() - 1)] = value;
        return reader.count() < static_cast<std::uint64_t>(maxCodes);
    };
    try {
        bool more = true;
        bool reading = true;
        while (more && reading) {
            more = source.next();
            source.convert([&](std::u16string_view text) { return reading = reader.read(text, take); });
        }
        if (reading)
            reader.finish(take);
    } catch (const NotUtf8& e) {
        tellNotUtf8(err, e);
        return exitUsage;
    } catch (const EConvertError& e) {
        tell(err, toUtf8(shownMessage(e.message())) + "\n");
        return exitFailure;
    }
    if (reader.count() == 0) {
        tell(err, "durerur-cli: nothing to look up: no codes given\n");
        return exitFailure;
    }
    if (!options.whole)
        for (std::uint64_t i = 0; i < reader.count(); ++i)
            entries.add(firstCodes[static_cast<std::size_t>(i)]);
    entries.finish();
    return exitSuccess;
}

int run(const std::vector<std::string>& arguments, Input& input, Output& out, Output& err)
{
    Options options;
    std::optional<CodePage> chosen;
    std::string operands;
    try {
        options = parseArguments(arguments);
        if (options.action == Options::Action::help) {
            out.write(usage);
            return exitSuccess;
        }
        if (options.action == Options::Action::version) {
            out.write(std::string("durerur-cli ") + versionString + '\n' + copyrightLines);
            return exitSuccess;
        }
        // Opened before standard input is read, so a bad number fails at once.
        if (options.codePage) {
            try {
                chosen = CodePage::open(*options.codePage);
            } catch (const CodePageUnavailable& e) {
                throw UsageError{e.what()};
            }
        }
        if (!options.operands.empty()) {
            operands = joined(options.operands);
            if (!isUtf8(operands))
                throw UsageError{"the arguments are not valid UTF-8"};
        }
    } catch (const UsageError& e) {
        tell(err, "durerur-cli: " + e.message + "\nTry 'durerur-cli --help'.\n");
        return exitUsage;
    }

    StringInput operandInput(operands);
    TextSource source(options.operands.empty() ? input : operandInput, options.operands.empty());
    const CodePage& codePage = chosen ? *chosen : CodePage::system();
    if (options.action == Options::Action::codes)
        return codesFilter(source, options, codePage, out, err);
    return charsFilter(source, options, codePage, out, err);
}

} // namespace

int runCli(const std::vector<std::string>& arguments, Input& input, Output& out, Output& err)
{
    try {
        const int status = run(arguments, input, out, err);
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
