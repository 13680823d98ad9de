// The command-line tool's logic, apart from the process's own streams so
// that tests can drive it directly.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace durerur {

enum ExitStatus : int {
    exitSuccess = 0,
    exitFailure = 1, // empty input, or a code that is no valid number
    exitUsage = 2,   // bad options, unsupported code page, input not UTF-8
};

// Runs `durerur-cli` with `arguments` (UTF-8, without the program name).
// `readInput` is called only when no TEXT/CODES argument is given and returns
// the whole of standard input. Result lines go to `out`, messages to `err`,
// both UTF-8.
int runCli(const std::vector<std::string>& arguments, const std::function<std::string()>& readInput,
           std::string& out, std::string& err);

} // namespace durerur
