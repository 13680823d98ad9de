// The terminal edges on POSIX systems: bytes pass through unchanged.
#include "console.h"

#include <locale.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

#include "input_buffer.h"

namespace durerur {
namespace {

// The system's reason in English whatever the locale: the conversions set
// the C library's locale from the environment, and a translated message in
// that locale's encoding would not be UTF-8.
std::string reason(int error)
{
    static const locale_t english = newlocale(LC_ALL_MASK, "C", locale_t{});
    return english ? strerror_l(error, english) : "error " + std::to_string(error);
}

class DescriptorOutput final : public Output {
public:
    explicit DescriptorOutput(int descriptor) : descriptor_(descriptor) {}

    void write(std::string_view utf8) override
    {
        while (!utf8.empty()) {
            const ssize_t written = ::write(descriptor_, utf8.data(), utf8.size());
            if (written < 0) {
                if (errno == EINTR)
                    continue;
                throw WriteError(reason(errno));
            }
            utf8.remove_prefix(static_cast<std::size_t>(written));
        }
    }

    // Nothing is held back: every write went straight to the system.
    void flush() override {}

private:
    int descriptor_;
};

} // namespace

std::vector<std::string> utf8Arguments(int argc, char** argv)
{
    return std::vector<std::string>(argv, argv + argc);
}

Output& standardOutput()
{
    static DescriptorOutput out(STDOUT_FILENO);
    return out;
}

Output& standardError()
{
    static DescriptorOutput err(STDERR_FILENO);
    return err;
}

std::string readInput()
{
    InputBuffer input;
    struct stat info {};
    if (fstat(STDIN_FILENO, &info) == 0 && S_ISREG(info.st_mode)) {
        const off_t position = lseek(STDIN_FILENO, 0, SEEK_CUR);
        if (position >= 0 && position < info.st_size)
            input.expect(static_cast<std::size_t>(info.st_size - position));
    }
    char buffer[65536];
    while (true) {
        const ssize_t count = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (count == 0)
            break;
        if (count < 0) {
            if (errno == EINTR)
                continue;
            if (errno == EBADF) // no standard input at all: nothing to read
                break;
            throw ReadError(reason(errno));
        }
        input.append(buffer, static_cast<std::size_t>(count));
    }
    return input.take();
}

} // namespace durerur
