// The terminal edges on Windows. argv and the C library's streams go through
// the ANSI code page, which loses every character outside it (Chinese text
// under code page 1252), so arguments are read as UTF-16 from the system, a
// console gets UTF-16 through WriteConsoleW/ReadConsoleW, and pipes and files
// carry UTF-8 bytes untouched (no "\r\n" translation).
#include "console.h"
#include "wide_arguments.h"

// windows.h would otherwise define min and max as macros (MSVC; MinGW's
// C++ library defines NOMINMAX itself).
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <shellapi.h>

#include <algorithm>
#include <cwchar>
#include <memory>
#include <string_view>

#include "conversion/utf8.h"

namespace durerur {
namespace {

// Win32 counts in DWORD and int; every call gets at most this many bytes or
// units, so no size_t is ever narrowed.
constexpr std::size_t maxPiece = std::size_t{1} << 20;

// The system's message for an error code, in English where the system has
// it, without the line break and full stop it ends with.
std::string systemMessage(DWORD error)
{
    wchar_t* buffer = nullptr;
    const DWORD flags =
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS;
    DWORD length = FormatMessageW(flags, nullptr, error, MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US),
                                  reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    if (length == 0)
        length = FormatMessageW(flags, nullptr, error, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    if (length == 0)
        return "system error " + std::to_string(error);
    const std::unique_ptr<wchar_t, decltype(&LocalFree)> owner(buffer, &LocalFree);
    std::u16string_view text(reinterpret_cast<const char16_t*>(buffer), length);
    while (!text.empty() && (text.back() == u'\r' || text.back() == u'\n' || text.back() == u' ' ||
                             text.back() == u'.'))
        text.remove_suffix(1);
    return toUtf8(text);
}

// UTF-16 from the system to UTF-8. A lone surrogate becomes the byte 0xFF,
// which is never UTF-8, so the caller's validation rejects the text instead
// of converting a character that was never typed.
std::string fromWide(std::wstring_view wide)
{
    const std::u16string_view text(reinterpret_cast<const char16_t*>(wide.data()), wide.size());
    std::string out;
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (!isSurrogate(text[i]))
            continue;
        if (startsPair(text, i)) {
            ++i;
            continue;
        }
        out += toUtf8(text.substr(start, i - start));
        out += '\xFF';
        start = i + 1;
    }
    out += toUtf8(text.substr(start));
    return out;
}

bool isConsole(HANDLE handle)
{
    DWORD mode = 0;
    return handle != INVALID_HANDLE_VALUE && handle != nullptr && GetConsoleMode(handle, &mode);
}

class HandleOutput final : public Output {
public:
    explicit HandleOutput(DWORD which) : which_(which) {}

    void write(std::string_view utf8) override
    {
        const HANDLE handle = GetStdHandle(which_);
        if (handle == INVALID_HANDLE_VALUE || handle == nullptr)
            throw WriteError(systemMessage(ERROR_INVALID_HANDLE));
        if (!isConsole(handle)) {
            writeFile(handle, utf8);
            return;
        }
        // A character split between two writes is held back until its end
        // arrives, so the console never shows half of it as U+FFFD.
        std::string joined;
        if (!pending_.empty()) {
            joined = pending_ + std::string(utf8);
            utf8 = joined;
        }
        const std::size_t complete = completeUtf8Length(utf8);
        writeConsole(handle, utf8.substr(0, complete));
        pending_.assign(utf8.substr(complete));
    }

    void flush() override
    {
        if (pending_.empty())
            return;
        const std::string rest = std::move(pending_);
        pending_.clear();
        const HANDLE handle = GetStdHandle(which_);
        if (isConsole(handle))
            writeConsole(handle, rest);
        else
            write(rest);
    }

private:
    static void writeFile(HANDLE handle, std::string_view bytes)
    {
        while (!bytes.empty()) {
            DWORD written = 0;
            const auto piece = static_cast<DWORD>(std::min(bytes.size(), maxPiece));
            if (!WriteFile(handle, bytes.data(), piece, &written, nullptr))
                throw WriteError(systemMessage(GetLastError()));
            if (written == 0)
                throw WriteError(systemMessage(ERROR_WRITE_FAULT));
            bytes.remove_prefix(written);
        }
    }

    // Ill-formed input shows as U+FFFD (MultiByteToWideChar, flags 0). Older
    // consoles fail on very large writes, so the text goes in pieces cut on
    // character boundaries.
    static void writeConsole(HANDLE handle, std::string_view utf8)
    {
        constexpr std::size_t piece = 8192;
        while (!utf8.empty()) {
            std::size_t count = std::min(piece, utf8.size());
            if (count < utf8.size() && completeUtf8Length(utf8.substr(0, count)) > 0)
                count = completeUtf8Length(utf8.substr(0, count));
            wchar_t wide[piece];
            const int units = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(count),
                                                  wide, static_cast<int>(piece));
            if (units <= 0)
                throw WriteError(systemMessage(GetLastError()));
            for (DWORD done = 0; done < static_cast<DWORD>(units);) {
                DWORD written = 0;
                if (!WriteConsoleW(handle, wide + done, static_cast<DWORD>(units) - done, &written, nullptr))
                    throw WriteError(systemMessage(GetLastError()));
                if (written == 0)
                    throw WriteError(systemMessage(ERROR_WRITE_FAULT));
                done += written;
            }
            utf8.remove_prefix(count);
        }
    }

    DWORD which_;
    std::string pending_;
};

// Standard input: a pipe or file read as bytes; a console read as UTF-16 a
// line at a time up to Ctrl+Z and handed on as UTF-8.
class HandleInput final : public Input {
public:
    std::size_t read(char* buffer, std::size_t size) override
    {
        if (!started_) {
            started_ = true;
            handle_ = GetStdHandle(STD_INPUT_HANDLE);
            if (handle_ == INVALID_HANDLE_VALUE || handle_ == nullptr)
                ended_ = true;
            else
                console_ = isConsole(handle_);
        }
        if (console_)
            return readConsole(buffer, size);
        if (ended_)
            return 0;
        DWORD read = 0;
        if (!ReadFile(handle_, buffer, static_cast<DWORD>(std::min(size, maxPiece)), &read, nullptr)) {
            // A pipe whose writer has closed reports ERROR_BROKEN_PIPE: end of input.
            const DWORD error = GetLastError();
            if (error == ERROR_BROKEN_PIPE)
                return 0;
            throw ReadError(systemMessage(error));
        }
        return read;
    }

private:
    std::size_t readConsole(char* buffer, std::size_t size)
    {
        while (pending_.empty() && !ended_) {
            wchar_t wide[4096];
            DWORD read = 0;
            if (!ReadConsoleW(handle_, wide, 4096, &read, nullptr))
                throw ReadError(systemMessage(GetLastError()));
            std::wstring_view piece(wide, read);
            const std::size_t end = piece.find(L'\x1A');
            if (read == 0 || end != std::wstring_view::npos)
                ended_ = true;
            // A pair split between two reads is joined.
            std::wstring text = std::move(heldHigh_) + std::wstring(piece.substr(0, end));
            heldHigh_.clear();
            if (!ended_ && !text.empty() && isHighSurrogate(static_cast<char16_t>(text.back()))) {
                heldHigh_ = text.back();
                text.pop_back();
            }
            pending_ = fromWide(text);
        }
        const std::size_t count = std::min(size, pending_.size());
        pending_.copy(buffer, count);
        pending_.erase(0, count);
        return count;
    }

    bool started_ = false;
    bool ended_ = false;
    bool console_ = false;
    HANDLE handle_ = nullptr;
    std::wstring heldHigh_;
    std::string pending_;
};

} // namespace

std::optional<std::vector<std::wstring>> wideArguments()
{
    int count = 0;
    const std::unique_ptr<LPWSTR, decltype(&LocalFree)> wide(
        CommandLineToArgvW(GetCommandLineW(), &count), &LocalFree);
    if (!wide)
        return std::nullopt;
    return std::vector<std::wstring>(wide.get(), wide.get() + count);
}

std::vector<std::string> utf8Arguments(int argc, char** argv)
{
    const auto wide = wideArguments();
    if (!wide) // no memory for the UTF-16 copy: the ANSI one is all there is
        return std::vector<std::string>(argv, argv + argc);
    std::vector<std::string> arguments;
    arguments.reserve(wide->size());
    for (const std::wstring& argument : *wide)
        arguments.push_back(fromWide(argument));
    return arguments;
}

Output& standardOutput()
{
    static HandleOutput out(STD_OUTPUT_HANDLE);
    return out;
}

Output& standardError()
{
    static HandleOutput err(STD_ERROR_HANDLE);
    return err;
}

Input& standardInput()
{
    static HandleInput in;
    return in;
}

namespace {

// A file opened by its UTF-16 name, read as bytes.
class FileInput final : public Input {
public:
    explicit FileInput(HANDLE handle) : handle_(handle) {}
    ~FileInput() override { CloseHandle(handle_); }
    FileInput(const FileInput&) = delete;
    FileInput& operator=(const FileInput&) = delete;

    std::size_t read(char* buffer, std::size_t size) override
    {
        DWORD read = 0;
        if (!ReadFile(handle_, buffer, static_cast<DWORD>(std::min(size, maxPiece)), &read, nullptr))
            throw ReadError(systemMessage(GetLastError()));
        return read;
    }

private:
    HANDLE handle_;
};

} // namespace

std::unique_ptr<Input> openFile(const std::string& path)
{
    const std::u16string name = fromUtf8(path).value_or(u"");
    if (name.empty() || name.find(u'\0') != std::u16string::npos)
        throw ReadError(systemMessage(ERROR_INVALID_NAME));
    const HANDLE handle = CreateFileW(reinterpret_cast<const wchar_t*>(name.c_str()), GENERIC_READ,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        throw ReadError(systemMessage(GetLastError()));
    return std::make_unique<FileInput>(handle);
}

} // namespace durerur
