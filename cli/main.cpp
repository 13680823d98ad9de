// durerur-cli: the conversions for terminals and scripts.
#include <clocale>
#include <new>
#include <string>
#include <vector>

#include "cli.h"
#include "command.h"
#include "console/console.h"

int main(int argc, char** argv)
{
    // The system's code page follows the environment's locale; only the
    // character type is taken from it, so the system's messages stay English.
    std::setlocale(LC_CTYPE, "");
    // runCli turns a lack of memory into a message itself; this catches what
    // happens before it runs, while the arguments are copied.
    try {
        std::vector<std::string> arguments = durerur::utf8Arguments(argc, argv);
        if (!arguments.empty())
            arguments.erase(arguments.begin());
        return durerur::runCli(arguments, durerur::standardInput(), durerur::standardOutput(),
                               durerur::standardError());
    } catch (const std::bad_alloc&) {
        durerur::cli::complain(durerur::standardError(), "out of memory");
        return durerur::exitFailure;
    }
}
