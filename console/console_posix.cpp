// The terminal edges on POSIX systems: bytes pass through unchanged.
#include "console.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

namespace durerur {
namespace {

// The system's reason. The program sets only LC_CTYPE from the
// environment, so messages stay the C locale's English.
std::string reason(int error) { return std::strerror(error); }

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

class DescriptorInput final : public Input {
public:
    explicit DescriptorInput(int descriptor = STDIN_FILENO) : descriptor_(descriptor) {}
    ~DescriptorInput() override
    {
        if (descriptor_ != STDIN_FILENO)
            ::close(descriptor_);
    }
    DescriptorInput(const DescriptorInput&) = delete;
    DescriptorInput& operator=(const DescriptorInput&) = delete;

    std::size_t read(char* buffer, std::size_t size) override
    {
        while (true) {
            const ssize_t count = ::read(descriptor_, buffer, size);
            if (count >= 0)
                return static_cast<std::size_t>(count);
            if (errno == EINTR)
                continue;
            if (errno == EBADF) // no standard input at all: nothing to read
                return 0;
            throw ReadError(reason(errno));
        }
    }

private:
    int descriptor_;
};

Input& standardInput()
{
    static DescriptorInput in;
    return in;
}

std::unique_ptr<Input> openFile(const std::string& path)
{
    int descriptor;
    do
        descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    while (descriptor < 0 && errno == EINTR);
    if (descriptor < 0)
        throw ReadError(reason(errno));
    return std::make_unique<DescriptorInput>(descriptor);
}

} // namespace durerur
