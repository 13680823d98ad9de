// The terminal edges on POSIX systems: bytes pass through unchanged.
#include "console.h"

#include <cstdio>

namespace durerur {
namespace {

void writeAll(std::FILE* stream, std::string_view utf8)
{
    std::fwrite(utf8.data(), 1, utf8.size(), stream);
    std::fflush(stream);
}

} // namespace

std::vector<std::string> utf8Arguments(int argc, char** argv)
{
    return std::vector<std::string>(argv, argv + argc);
}

void writeOutput(std::string_view utf8) { writeAll(stdout, utf8); }

void writeError(std::string_view utf8) { writeAll(stderr, utf8); }

std::string readInput()
{
    std::string input;
    char buffer[65536];
    std::size_t count;
    while ((count = std::fread(buffer, 1, sizeof buffer, stdin)) > 0)
        input.append(buffer, count);
    return input;
}

} // namespace durerur
