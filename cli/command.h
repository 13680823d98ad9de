// durerur-cli's commands: what each takes on the command line and the filter
// that runs it. cli.cpp holds the table of commands; each filter lives in a
// file of its own.
#pragma once

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "conversion/code_page.h"
#include "conversion/code_reader.h"
#include "conversion/notation.h"
#include "conversion/stream.h"
#include "console/output.h"

namespace durerur::cli {

// The name the program's messages and help give it.
inline constexpr std::string_view program = "durerur-cli";

// An option of one command: a flag such as -l and --per-line, or, with
// `value`, an option that takes the next argument (--name VALUE or
// --name=VALUE; such an option has no letter). Every command also takes
// --code-page N, --help (-h) and "--", which ends the options.
struct Option {
    char letter;           // the short form (-l), bundled as -cld; 0 for none
    std::string_view name; // the long form without its dashes ("per-line")
    // What --help says, after "-l, --per-line  "; a line break in it goes on
    // in the same column.
    std::string_view help;
    bool value = false;
};

// The options a command was given.
struct Options {
    // Whether the flag of that long name was given.
    bool has(std::string_view name) const;
    // The last value given to that option, if any.
    std::optional<std::string> value(std::string_view name) const;

    std::vector<std::string_view> flags; // long names, as given
    std::vector<std::pair<std::string_view, std::string>> values;
    std::optional<unsigned> codePage; // the last --code-page N
    // Every --code-page N in the order given, and whether --code-page all
    // was given, for a command that shows several.
    std::vector<unsigned> codePages;
    bool allCodePages = false;
    std::vector<std::string> operands;
};

// What a command's filter works with. The input is the operands joined with
// single spaces (checked to be UTF-8) or, without any, standard input with
// its final line break dropped or kept (Command::finalLineBreak); nothing of
// it has been read yet.
struct CommandRun {
    const Options& options;
    TextSource& input;
    const CodePage& codePage;
    Output& out;
    Output& err;
};

// Runs a command and returns its exit status (ExitStatus). Failures it
// reports itself go to `err` (tell); a WriteError, ReadError, bad_alloc or
// other exception it lets through becomes runCli's message and status 1.
using Filter = int (*)(const CommandRun& run);

// How many code pages a command works with: none (it takes no --code-page),
// one (the system's or --code-page N), or several.
enum class CodePageChoice { none, one, several };

struct Command {
    std::string_view name;
    // The operand in the usage line ("TEXT").
    std::string_view operand;
    // What --help says after the name; a line break in it goes on in the
    // same column.
    std::string_view help;
    std::span<const Option> options;
    Filter filter;
    // With `several`, --code-page may be given several times, and as "all":
    // the command shows several code pages and opens them itself. Every
    // number given is checked before the input is read.
    CodePageChoice codePages = CodePageChoice::one;
    // Whether a line break at the very end of standard input is part of the
    // text (fix keeps every line's end) or dropped.
    FinalLineBreak finalLineBreak = FinalLineBreak::drop;
    // Whether the operands name files that the filter opens itself (the
    // input is then standard input, for "-"), rather than being the text.
    bool operandsAreFiles = false;
};

// A fault in the command line: the message durerur-cli shows before "Try
// 'durerur-cli --help'.".
struct UsageError {
    std::string message;
};

// What a command line asks for.
struct Request {
    enum class Action { help, version, run } action = Action::run;
    const Command* command = nullptr; // for run: an entry of the table
    Options options;
};

// Reads a command line (without the program name) against a table of
// commands: the command's name first (or --help, -h, --version), then its
// options, --code-page N (or --code-page=N) and operands in any order, "--"
// ending the options. Short flags bundle (-cld). --help or -h anywhere
// before "--" wins over everything, errors included; otherwise the first
// fault is thrown as UsageError.
Request parseArguments(std::span<const Command> commands, const std::vector<std::string>& arguments);

// A message on standard error. If even that fails there is nowhere left to
// say so, and the exit status still tells.
void tell(Output& err, std::string_view message) noexcept;

// A message of the program's own on standard error: "durerur-cli: " before
// `message` and a line break after it.
void complain(Output& err, std::string_view message) noexcept;

// The library's sink (CodeWriter, CharsWriter, PieceWriter) writing to `out`.
inline WriteBytes writingTo(Output& out)
{
    return [&out](std::string_view bytes) { out.write(bytes); };
}

// The message for a fault in the command line, with its pointer to --help.
void tellUsage(Output& err, std::string_view message);

// The message for input that is not UTF-8.
void tellNotUtf8(Output& err, const NotUtf8& e);

// The message for a code that is no valid number: the window's, with the
// full stop its error display adds.
void tellConvertError(Output& err, const EConvertError& e);

// How a command that reads text counts its input as empty: with no
// characters at all, or (as codes, like the window, trims its text) with
// none but blanks (U+0000 to U+0020).
enum class EmptyText { noCharacters, onlyBlanks };

// Reads the input's text to its end, handing each piece to `write` as it is
// converted, and then calls `finish`. With EmptyText::onlyBlanks a leading
// run of blanks is held back, up to 1 MiB, until a character that is not
// blank shows that the text is not empty. Returns exitSuccess; for input
// that is empty or not UTF-8 it tells why on run.err and returns that
// status, having written (and finished) what came before a bad byte.
int readText(const CommandRun& run, EmptyText empty, const std::function<void(std::u16string_view)>& write,
             const std::function<void()>& finish);

// Reads the input's codes through `reader`, handing each to `take`, until
// the input ends or `take` returns false. Returns exitSuccess once at least
// one code was read; otherwise, having told why on run.err, the status for
// input that is not UTF-8, a code that is no valid number, or no code at all.
int readCodes(const CommandRun& run, CodeReader& reader, const CodeReader::Take& take);

// The filters.
int codesFilter(const CommandRun& run);
int charsFilter(const CommandRun& run);
int infoFilter(const CommandRun& run);
int fixFilter(const CommandRun& run);
int detectFilter(const CommandRun& run);

} // namespace durerur::cli
