// The image's load configuration, linked into every Windows program. Its one
// setting: the DLLs the program imports are looked up in System32 only
// (LOAD_LIBRARY_SEARCH_SYSTEM32 as DependentLoadFlags), never in the
// program's own folder, so that a DLL named like one of them and placed
// beside a portable Durerur.exe (a Downloads folder) is not loaded. Windows
// honours it from Windows 10 version 1607 on; older loaders ignore the field.
//
// The image's load-configuration directory is to point at the symbol
// _load_config_used, with the size its first field gives. Microsoft's
// linker does that itself; GNU ld 2.40 does not, so scripts/pe-load-config.py
// enters it after every link (cmake/windows-programs.cmake). MinGW-w64's
// headers declare only the first part of the structure (no
// DependentLoadFlags), so it is written out here with the layout of the
// Windows SDK's IMAGE_LOAD_CONFIG_DIRECTORY64 up to GuardFlags.
#include <cstddef>
#include <cstdint>

// Named outside an anonymous namespace: the object below has external
// linkage, and so must its type.
struct LoadConfig64 {
    std::uint32_t Size;
    std::uint32_t TimeDateStamp;
    std::uint16_t MajorVersion;
    std::uint16_t MinorVersion;
    std::uint32_t GlobalFlagsClear;
    std::uint32_t GlobalFlagsSet;
    std::uint32_t CriticalSectionDefaultTimeout;
    std::uint64_t DeCommitFreeBlockThreshold;
    std::uint64_t DeCommitTotalFreeThreshold;
    std::uint64_t LockPrefixTable;
    std::uint64_t MaximumAllocationSize;
    std::uint64_t VirtualMemoryThreshold;
    std::uint64_t ProcessAffinityMask;
    std::uint32_t ProcessHeapFlags;
    std::uint16_t CSDVersion;
    std::uint16_t DependentLoadFlags;
    std::uint64_t EditList;
    std::uint64_t SecurityCookie;
    std::uint64_t SEHandlerTable;
    std::uint64_t SEHandlerCount;
    std::uint64_t GuardCFCheckFunctionPointer;
    std::uint64_t GuardCFDispatchFunctionPointer;
    std::uint64_t GuardCFFunctionTable;
    std::uint64_t GuardCFFunctionCount;
    std::uint32_t GuardFlags;
};

// The size the directory declares: the structure through GuardFlags, as
// Visual C++ 2015 wrote it (0x94), without the padding after it.
constexpr std::uint32_t kLoadConfigSize = offsetof(LoadConfig64, GuardFlags) + sizeof(std::uint32_t);
static_assert(kLoadConfigSize == 0x94);
static_assert(offsetof(LoadConfig64, DependentLoadFlags) == 0x4E);
static_assert(offsetof(LoadConfig64, SecurityCookie) == 0x58);

constexpr std::uint16_t kLoadLibrarySearchSystem32 = 0x0800;

// Every other field stays zero. No cookie for the loader to set either: the
// MinGW-w64 runtime initialises its own stack-protector cookie.
constexpr LoadConfig64 loadConfiguration()
{
    LoadConfig64 config{};
    config.Size = kLoadConfigSize;
    config.DependentLoadFlags = kLoadLibrarySearchSystem32;
    return config;
}

extern "C" {
extern const LoadConfig64 _load_config_used;
// constinit: the loader reads it before any of the program's code has run.
constinit const LoadConfig64 _load_config_used = loadConfiguration();
}
