// durerur-cli: the conversions for terminals and scripts.
#include <string>
#include <vector>

#include "cli.h"
#include "console.h"

int main(int argc, char** argv)
{
    std::vector<std::string> arguments = durerur::utf8Arguments(argc, argv);
    if (!arguments.empty())
        arguments.erase(arguments.begin());
    std::string out;
    std::string err;
    const int status = durerur::runCli(arguments, durerur::readInput, out, err);
    durerur::writeOutput(out);
    durerur::writeError(err);
    return status;
}
