// Which system's conversions the tests run on, for the few answers that
// differ between them.
#pragma once

namespace durerur::test {

enum class Platform {
    Icu,     // ICU's converters (every system but Windows)
    Windows, // Windows' own conversions
    Wine,    // Wine's reimplementation of them, where the Windows build is tested
};

Platform platform();

// Whether the system has the tables of `codePage`. Wine has none for GB18030
// (54936), which Windows and ICU both have.
inline bool hasTables(unsigned codePage)
{
    return !(codePage == 54936 && platform() == Platform::Wine);
}

} // namespace durerur::test
