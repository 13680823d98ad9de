// The command-line tool's logic, apart from the process's own streams so
// that tests can drive it directly.
#pragma once

#include <string>
#include <vector>

#include "console/output.h"

namespace durerur {

enum ExitStatus : int {
    exitSuccess = 0,
    // empty input, a code that is no valid number, a failed read or write,
    // no memory left
    exitFailure = 1,
    exitUsage = 2, // bad options, unsupported code page, input not UTF-8
};

// Runs `durerur-cli` with `arguments` (UTF-8, without the program name) and
// returns the exit status. `input` is read only when no TEXT/CODES argument
// is given, a piece at a time and no further than the command needs; it may
// throw ReadError. Result lines go to `out` as they are made, messages to
// `err`, both UTF-8; `out` is flushed before the status is returned. A
// WriteError from `out`, a ReadError, std::bad_alloc or any other exception
// becomes a message on `err` and status 1; a failure of `err` itself is
// ignored, since nothing is left to tell.
int runCli(const std::vector<std::string>& arguments, Input& input, Output& out, Output& err);

} // namespace durerur
