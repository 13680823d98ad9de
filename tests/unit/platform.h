// Which system's conversions the tests run on, for the few answers that
// differ between them.
#pragma once

#include <type_traits>

#include <gtest/gtest.h>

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

// A table whose rows each name a code page (a code-page number, or a case
// with a `codePage` field): a row whose tables this system lacks is skipped
// with the reason, not failed.
template <typename Case>
class SkipsMissingTables : public testing::TestWithParam<Case> {
protected:
    void SetUp() override
    {
        unsigned codePage = 0;
        if constexpr (std::is_same_v<Case, unsigned>)
            codePage = this->GetParam();
        else
            codePage = this->GetParam().codePage;
        if (!hasTables(codePage))
            GTEST_SKIP() << "this system has no tables for code page " << codePage;
    }
};

} // namespace durerur::test
