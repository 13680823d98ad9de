// durerur-cli run in-process, as the CLI tests drive it: arguments and
// standard input in, standard output, standard error and the status out.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "cli.h"

namespace durerur::test {

struct ToolRun {
    int status = -1;
    std::string out;
    std::string err;
};

// `input` is read in pieces of at most `piece` bytes.
inline ToolRun runInProcess(const std::vector<std::string>& args, const std::string& input = {},
                            std::size_t piece = SIZE_MAX)
{
    StringOutput out;
    StringOutput err;
    StringInput in(input, piece);
    ToolRun run;
    run.status = runCli(args, in, out, err);
    run.out = out.text;
    run.err = err.text;
    return run;
}

} // namespace durerur::test
