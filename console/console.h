// The tool's terminal edges: arguments in, standard input, result and
// messages out. Everything crosses these functions as UTF-8, whatever
// the platform uses underneath.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "output.h"

namespace durerur {

// The command-line arguments as UTF-8, the program name first. On POSIX
// systems these are argv as given. On Windows they are read as UTF-16 from
// the system (argv holds only the ANSI code page's lossy copy); an argument
// that is not well-formed UTF-16 (a lone surrogate) comes back as bytes that
// are not well-formed UTF-8, so the caller rejects it like any bad input.
std::vector<std::string> utf8Arguments(int argc, char** argv);

// Standard output and standard error. Bytes go to a pipe or file unchanged
// and unbuffered, each write retried until all of it is written; a failure
// throws WriteError naming the system's reason. A Windows console gets the
// same text as UTF-16, so it shows whatever its code page; an ill-formed
// sequence shows as U+FFFD there.
Output& standardOutput();
Output& standardError();

// One write and flush of standard output or standard error, for tools that
// write their whole result at once. Throws WriteError as Output::write does.
inline void writeOutput(std::string_view utf8)
{
    standardOutput().write(utf8);
    standardOutput().flush();
}
inline void writeError(std::string_view utf8)
{
    standardError().write(utf8);
    standardError().flush();
}

// Standard input, as UTF-8: the bytes of a pipe or file as they come; text
// typed at a Windows console up to end of input (Ctrl+Z, Enter) converted
// from UTF-16. Line breaks stay as they are. Read in pieces, so memory does
// not grow with the input. A read throws ReadError when the system reports a
// failure (standard input is a directory, an I/O error); a closed or missing
// standard input reads as empty.
Input& standardInput();

// The file at `path` (UTF-8) opened for reading, as bytes. Throws ReadError
// naming the system's reason when it cannot be opened; a read throws it as
// standardInput's does (a directory, an I/O error).
std::unique_ptr<Input> openFile(const std::string& path);

} // namespace durerur
