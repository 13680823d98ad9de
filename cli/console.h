// The tool's terminal edges: arguments in, result and messages out, standard
// input read whole. Everything crosses these functions as UTF-8, whatever
// the platform uses underneath.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace durerur {

// The command-line arguments as UTF-8, the program name first. On POSIX
// systems these are argv as given. On Windows they are read as UTF-16 from
// the system (argv holds only the ANSI code page's lossy copy); an argument
// that is not well-formed UTF-16 (a lone surrogate) comes back as bytes that
// are not well-formed UTF-8, so the caller rejects it like any bad input.
std::vector<std::string> utf8Arguments(int argc, char** argv);

// Writes UTF-8 text to standard output or standard error, byte for byte to a
// pipe or file. A Windows console gets the same text as UTF-16, so it shows
// whatever its code page; an ill-formed sequence shows as U+FFFD there.
void writeOutput(std::string_view utf8);
void writeError(std::string_view utf8);

// Standard input read whole, as UTF-8: the bytes of a pipe or file as they
// come; text typed at a Windows console up to end of input (Ctrl+Z, Enter)
// converted from UTF-16. Line breaks stay as they are.
std::string readInput();

} // namespace durerur
