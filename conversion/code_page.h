// The ANSI code page: text to bytes and bytes to text, one character at a time.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace durerur {

namespace detail {
struct KnownCodePage;
}

// Raised when a code page cannot be opened: a number that is no ANSI code
// page the library knows, or one whose tables this system lacks. what() is
// the message both programs show for it: it names the number, says which of
// the two it is and lists the code pages that do open here.
class CodePageUnavailable : public std::runtime_error {
public:
    explicit CodePageUnavailable(unsigned number);
    unsigned number() const noexcept { return number_; }

private:
    unsigned number_;
};

// A code page opened for conversion. On Windows the system's own conversions
// do the work; elsewhere ICU's converters do, with fallback mappings enabled.
// Each character's answer is kept once found, so a text costs one lookup per
// character. Move-only; all conversions are const and may be called from
// several threads at once.
class CodePage {
public:
    // Opens the Windows code page `number` (874, 932, 936, 949, 950, 1250 to
    // 1258, 28591 (ISO-8859-1), 54936 or 65001). Throws CodePageUnavailable
    // for any other number or where the platform lacks the tables
    // (isSupportedCodePage asks without throwing).
    static CodePage open(unsigned number);

    // The system's ANSI code page, detected on first use and kept for the run
    // (see systemCodePageNumber). An unusable number falls back to 1252; only
    // a system without even that table makes it throw CodePageUnavailable.
    static const CodePage& system();

    CodePage(CodePage&&) noexcept;
    CodePage& operator=(CodePage&&) noexcept;
    ~CodePage();

    unsigned number() const { return number_; }

    // The bytes of one character: a single UTF-16 unit or a surrogate pair.
    // Never empty. A character the code page cannot represent, a lone
    // surrogate and a character the converter would drop all give the single
    // byte "?" (0x3F). Where the platform has a best-fit substitute it is used
    // (on Windows U+0100 gives "A" in 1252), so the two platforms may differ
    // there.
    std::string encode(std::u16string_view character) const;

    // The code page's reading of one byte on its own: the same unit for
    // 0x00 to 0x7F; U+FFFD where the byte alone is no character (a lead byte,
    // or a byte the code page leaves unassigned).
    char16_t decodeByte(unsigned char byte) const { return tables_->bytes[byte]; }

    // The code page's reading of a byte sequence; an undecodable piece reads
    // as U+FFFD.
    std::u16string decode(std::string_view bytes) const;

    // The code page's strict reading of a byte sequence: its characters when
    // every byte belongs to a character of the code page, nothing when any
    // piece is undecodable (a lead byte without its trail, an unassigned
    // sequence, a single byte that decodeByte reads as U+FFFD). No bytes read
    // as the empty text. Where decode gives U+FFFD, this tells a real U+FFFD
    // (EF BF BD in UTF-8) from an undecodable piece.
    std::optional<std::u16string> decodeStrict(std::string_view bytes) const;

    // One character's code as the conversions show it: its bytes (encode) as
    // a big-endian number, and the code page's reading of those bytes (for a
    // single byte decodeByte, for several decode).
    struct Code {
        std::uint32_t value = 0;
        unsigned size = 0; // bytes, 1 to 4
        // The reading when it is one unit; otherwise shownIsUnit is false and
        // the caller reads the bytes with decode.
        char16_t shown = 0;
        bool shownIsUnit = false;

        std::string bytes() const;
    };

    // The code of one UTF-16 unit on its own (a surrogate is a lone one). A
    // table lookup once the unit has been seen.
    Code code(char16_t unit) const
    {
        // Relaxed order is enough: an entry is one word, written whole, and
        // nothing else is published with it.
        const Units* units = tables_->units.load(std::memory_order_acquire);
        std::uint64_t packed = units ? units->packed[unit].load(std::memory_order_relaxed) : 0;
        if (packed == 0) [[unlikely]]
            packed = fillUnit(unit);
        return unpack(packed);
    }

    // The code of a well-formed surrogate pair (high, low). Asks the
    // converter each time.
    Code code(char16_t high, char16_t low) const;

private:
    // The platform's converter; defined by the platform's source file
    // (code_page_icu.cpp or code_page_win32.cpp), together with the native
    // members below, which are safe to call from several threads at once.
    struct Impl;
    struct ImplDeleter {
        void operator()(Impl* impl) const;
    };
    using ImplPtr = std::unique_ptr<Impl, ImplDeleter>;
    struct Native {
        std::string bytes;
        bool usedDefault = false; // the platform substituted its default character
    };
    friend bool isSupportedCodePage(unsigned number);
    friend std::vector<unsigned> supportedCodePages();
    // Nothing where the platform cannot open it.
    static ImplPtr openNative(const detail::KnownCodePage& page);
    // The platform's own conversion of one character (flags 0, its defaults).
    Native encodeNative(std::u16string_view character) const;
    // One byte alone; U+FFFD where it is no character of the code page.
    char16_t decodeByteNative(unsigned char byte) const;
    std::u16string decodeNative(std::string_view bytes) const;
    std::optional<std::u16string> decodeStrictNative(std::string_view bytes) const;

    // The answers kept: per BMP unit its Code packed in 64 bits (0 while not
    // yet asked), in a table made when the first is asked (half a MiB, which
    // a program that only reads bytes never needs); per byte its character.
    struct Units {
        std::atomic<std::uint64_t> packed[0x10000];
    };
    struct Tables {
        Tables() = default;
        Tables(const Tables&) = delete;
        Tables& operator=(const Tables&) = delete;
        ~Tables() { delete units.load(std::memory_order_acquire); }
        std::atomic<Units*> units{nullptr};
        char16_t bytes[0x100];
    };
    Units& units() const;
    static Code unpack(std::uint64_t packed)
    {
        Code c;
        c.value = static_cast<std::uint32_t>(packed);
        c.shown = static_cast<char16_t>(packed >> 32);
        c.size = static_cast<unsigned>((packed >> 48) & 0x7);
        c.shownIsUnit = ((packed >> 51) & 1) != 0;
        return c;
    }
    static std::uint64_t pack(const Code& c);
    std::uint64_t fillUnit(char16_t unit) const;
    Code codeOfBytes(const std::string& bytes) const;
    std::string encodeUncached(std::u16string_view character) const;

    CodePage(unsigned number, ImplPtr impl);
    unsigned number_;
    ImplPtr impl_;
    std::unique_ptr<Tables> tables_;
};

// The bytes as one big-endian number: D6 D0 gives 0xD6D0. At most four bytes.
std::uint32_t valueOfBytes(std::string_view bytes);

// The `size` low bytes of `value`, big-endian: (0xD6D0, 2) gives D6 D0,
// (0x41, 2) gives 00 41. Without a size, the fewest that hold the value:
// no leading zero bytes, and 0 gives one zero byte.
std::string bytesOfValue(std::uint32_t value, unsigned size = 0);

// The number of the code page that stands in for the system's ANSI code page.
// On Windows that is GetACP(). Elsewhere it comes from the C library's
// locale for LC_CTYPE, which the program sets at start-up
// (setlocale(LC_CTYPE, "")), by codePageForLocale; where that locale is
// still the C locale (not set, or the environment names a locale that is
// not installed), from the names in LC_ALL, LC_CTYPE and LANG. The library
// itself never changes the locale. Found on the first call and kept.
unsigned systemCodePageNumber();

// The Windows ANSI code page that matches a POSIX locale: `codeset` as
// nl_langinfo(CODESET) gives it (e.g. "UTF-8", "GBK", "ISO-8859-1") and `name`
// as setlocale gives it (e.g. "zh_CN.UTF-8", "sr_RS@latin", "C"). A codeset
// that is itself an ANSI code page decides; otherwise the language, its
// script (the modifier "@latin" or "@cyrillic") and for Chinese the territory
// do, as Windows maps them; anything unknown gives 1252.
unsigned codePageForLocale(std::string_view codeset, std::string_view name);

// The number of a --code-page option as both programs take it: decimal
// digits only (no sign, no spaces), at most UINT_MAX. Nothing for any other
// text; whether a code page of that number exists is CodePage::open's
// question.
std::optional<unsigned> parseCodePageNumber(std::string_view text);

// Whether CodePage::open accepts `number` on this platform. Never throws.
bool isSupportedCodePage(unsigned number);

// The code pages CodePage::open accepts on this platform, in ascending order
// (a system may lack the tables of some, as Wine lacks GB18030's).
std::vector<unsigned> supportedCodePages();

// The name a code page is also known by, as help texts give it beside its
// number: "GB18030" for 54936, "UTF-8" for 65001. Empty for the code pages
// known by their number alone, and for numbers the library does not know.
std::string_view commonCodePageName(unsigned number);

} // namespace durerur
