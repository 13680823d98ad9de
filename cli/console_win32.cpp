// The terminal edges on Windows. argv and the C library's streams go through
// the ANSI code page, which loses every character outside it (Chinese text
// under code page 1252), so arguments are read as UTF-16 from the system, a
// console gets UTF-16 through WriteConsoleW/ReadConsoleW, and pipes and files
// carry UTF-8 bytes untouched (no "\r\n" translation).
#include "console.h"

// windows.h would otherwise define min and max as macros (MSVC; MinGW's
// C++ library defines NOMINMAX itself).
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <shellapi.h>

#include <algorithm>
#include <cstdio>
#include <cwchar>
#include <memory>

namespace durerur {
namespace {

// UTF-16 to UTF-8 without repair: a lone surrogate keeps its three-byte
// form, which is no well-formed UTF-8, so the caller's validation sees it.
std::string utf16ToUtf8(const wchar_t* text, std::size_t length)
{
    std::string out;
    out.reserve(length * 3);
    for (std::size_t i = 0; i < length; ++i) {
        char32_t c = static_cast<char16_t>(text[i]);
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < length) {
            const char32_t low = static_cast<char16_t>(text[i + 1]);
            if (low >= 0xDC00 && low <= 0xDFFF) {
                c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
                ++i;
            }
        }
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

bool isConsole(HANDLE handle)
{
    DWORD mode = 0;
    return handle != INVALID_HANDLE_VALUE && handle != nullptr && GetConsoleMode(handle, &mode);
}

void writeTo(DWORD which, std::FILE* stream, std::string_view utf8)
{
    // Anything the C library still buffers goes first, so the order holds
    // when a caller mixes these functions with stdio or iostreams.
    std::fflush(stream);
    const HANDLE handle = GetStdHandle(which);
    if (utf8.empty() || handle == INVALID_HANDLE_VALUE || handle == nullptr)
        return;
    if (isConsole(handle)) {
        // Ill-formed input becomes U+FFFD here (flags 0).
        const int units = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()),
                                              nullptr, 0);
        if (units <= 0)
            return;
        std::wstring wide(static_cast<std::size_t>(units), L'\0');
        MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(), units);
        // Older consoles fail on very large writes; a surrogate pair is never
        // split between two pieces.
        constexpr std::size_t piece = 8192;
        for (std::size_t start = 0; start < wide.size();) {
            std::size_t count = std::min(piece, wide.size() - start);
            const wchar_t last = wide[start + count - 1];
            if (count > 1 && start + count < wide.size() && last >= 0xD800 && last <= 0xDBFF)
                --count;
            DWORD written = 0;
            if (!WriteConsoleW(handle, wide.data() + start, static_cast<DWORD>(count), &written, nullptr))
                return;
            start += count;
        }
        return;
    }
    const char* data = utf8.data();
    std::size_t left = utf8.size();
    while (left > 0) {
        DWORD written = 0;
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(left, 1u << 20));
        if (!WriteFile(handle, data, chunk, &written, nullptr) || written == 0)
            return;
        data += written;
        left -= written;
    }
}

} // namespace

std::vector<std::string> utf8Arguments(int argc, char** argv)
{
    int count = 0;
    const std::unique_ptr<LPWSTR, decltype(&LocalFree)> wide(
        CommandLineToArgvW(GetCommandLineW(), &count), &LocalFree);
    if (!wide) // no memory for the UTF-16 copy: the ANSI one is all there is
        return std::vector<std::string>(argv, argv + argc);
    std::vector<std::string> arguments;
    arguments.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
        arguments.push_back(utf16ToUtf8(wide.get()[i], wcslen(wide.get()[i])));
    return arguments;
}

void writeOutput(std::string_view utf8) { writeTo(STD_OUTPUT_HANDLE, stdout, utf8); }

void writeError(std::string_view utf8) { writeTo(STD_ERROR_HANDLE, stderr, utf8); }

std::string readInput()
{
    const HANDLE handle = GetStdHandle(STD_INPUT_HANDLE);
    if (handle == INVALID_HANDLE_VALUE || handle == nullptr)
        return {};
    if (isConsole(handle)) {
        // The console hands over a line at a time; Ctrl+Z marks the end.
        std::wstring text;
        wchar_t buffer[4096];
        while (true) {
            DWORD read = 0;
            if (!ReadConsoleW(handle, buffer, 4096, &read, nullptr) || read == 0)
                break;
            const std::wstring_view piece(buffer, read);
            const std::size_t end = piece.find(L'\x1A');
            text.append(piece.substr(0, end));
            if (end != std::wstring_view::npos)
                break;
        }
        return utf16ToUtf8(text.data(), text.size());
    }
    std::string input;
    char buffer[65536];
    while (true) {
        DWORD read = 0;
        // A pipe whose writer has closed reports ERROR_BROKEN_PIPE: end of input.
        if (!ReadFile(handle, buffer, sizeof buffer, &read, nullptr) || read == 0)
            break;
        input.append(buffer, read);
    }
    return input;
}

} // namespace durerur
