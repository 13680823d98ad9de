// The ANSI code page: text to bytes and bytes to text, one character at a time.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace durerur {

// A code page opened for conversion. On Windows the system's own conversions
// do the work; elsewhere ICU's converters do, with fallback mappings enabled.
// Move-only; one object must not be used by two threads at once.
class CodePage {
public:
    // Opens the Windows code page `number` (874, 932, 936, 949, 950, 1250 to
    // 1258, 54936 or 65001). Returns nothing for any other number or where the
    // platform lacks the tables.
    static std::optional<CodePage> open(unsigned number);

    // The system's ANSI code page, detected on first use and kept for the run
    // (see systemCodePageNumber). An unusable number falls back to 1252; only
    // a system without even that table makes it throw.
    static CodePage& system();

    unsigned number() const { return number_; }

    // The bytes of one character: a single UTF-16 unit or a surrogate pair.
    // Never empty. A character the code page cannot represent, a lone
    // surrogate and a character the converter would drop all give the single
    // byte "?" (0x3F). Where the platform has a best-fit substitute it is used
    // (on Windows U+0100 gives "A" in 1252), so the two platforms may differ
    // there.
    std::string encode(std::u16string_view character);

    // The code page's reading of one byte on its own: the same unit for
    // 0x00 to 0x7F; U+FFFD where the byte alone is no character (a lead byte,
    // or a byte the code page leaves unassigned).
    char16_t decodeByte(unsigned char byte);

    // The code page's reading of a byte sequence; an undecodable piece reads
    // as U+FFFD.
    std::u16string decode(std::string_view bytes);

private:
    // The platform's converter state; defined by the platform's source file
    // (code_page_icu.cpp or code_page_win32.cpp), together with the native
    // members below.
    struct Impl;
    struct ImplDeleter {
        void operator()(Impl* impl) const;
    };
    using ImplPtr = std::unique_ptr<Impl, ImplDeleter>;
    struct Native {
        std::string bytes;
        bool usedDefault = false; // the platform substituted its default character
    };
    static ImplPtr openNative(unsigned number);
    // The platform's own conversion of one character (flags 0, its defaults).
    Native encodeNative(std::u16string_view character);
    // One byte alone; nothing where it is no character of the code page.
    std::optional<char16_t> decodeByteNative(unsigned char byte);
    std::u16string decodeNative(std::string_view bytes);

    CodePage(unsigned number, ImplPtr impl);
    unsigned number_;
    ImplPtr impl_;
};

// The number of the code page that stands in for the system's ANSI code page.
// On Windows that is GetACP(). Elsewhere it is read from the C library's
// locale (LC_CTYPE) by codePageForLocale; the first call sets the C locale
// from the environment.
unsigned systemCodePageNumber();

// The Windows ANSI code page that matches a POSIX locale: `codeset` as
// nl_langinfo(CODESET) gives it (e.g. "UTF-8", "GBK", "ISO-8859-1") and `name`
// as setlocale gives it (e.g. "zh_CN.UTF-8", "ru_RU", "C"). A codeset that is
// itself an ANSI code page decides; otherwise the language and territory do,
// as Windows maps them; anything unknown gives 1252.
unsigned codePageForLocale(std::string_view codeset, std::string_view name);

// Whether CodePage::open accepts `number` on this platform.
bool isSupportedCodePage(unsigned number);

// The code pages CodePage::open accepts on this platform, in ascending order
// (a system may lack the tables of some, as Wine lacks GB18030's).
std::vector<unsigned> supportedCodePages();

} // namespace durerur
