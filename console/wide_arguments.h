// The command line as Windows holds it, in UTF-16. argv has it in the ANSI
// code page, which loses every character outside it, so every program reads
// its arguments from here on Windows.
#pragma once

#ifdef _WIN32

#include <optional>
#include <string>
#include <vector>

namespace durerur {

// GetCommandLineW() split as CommandLineToArgvW splits it, the program name
// first; nothing when the system has no memory for the copy (argv is then
// all there is).
std::optional<std::vector<std::wstring>> wideArguments();

} // namespace durerur

#endif
