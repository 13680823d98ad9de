#include "platform.h"

#include <windows.h>

namespace durerur::test {

Platform platform()
{
    // Wine's ntdll exports its version; Windows' has no such function.
    const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    return ntdll && GetProcAddress(ntdll, "wine_get_version") ? Platform::Wine : Platform::Windows;
}

} // namespace durerur::test
