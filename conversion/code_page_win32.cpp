// The code-page layer on Windows: the system's own conversions, with the
// flags 0 so that its defaults (best-fit substitutes, default character)
// apply.
#include <windows.h>

#include <climits>
#include <optional>
#include <stdexcept>
#include <string>

#include "code_page.h"
#include "internal/code_page_list.h"

namespace durerur {
namespace {

// WideCharToMultiByte refuses a lpUsedDefaultChar for these two: every
// character has bytes there, so nothing is ever substituted.
bool reportsDefaultChar(UINT codePage) { return codePage != CP_UTF8 && codePage != 54936; }

// Win32 takes lengths as int: a longer text is refused, never cut short.
int toInt(std::size_t size)
{
    if (size > static_cast<std::size_t>(INT_MAX))
        throw std::length_error("a text of over 2 GiB is more than Windows converts at once");
    return static_cast<int>(size);
}

std::u16string wideToU16(const std::wstring& wide) { return std::u16string(wide.begin(), wide.end()); }

// The strict reading of `bytes`; nothing when any piece of it is undecodable.
std::optional<std::u16string> readStrict(UINT codePage, std::string_view bytes)
{
    if (bytes.empty())
        return std::u16string();
    const int units = MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, bytes.data(),
                                          toInt(bytes.size()), nullptr, 0);
    if (units <= 0)
        return std::nullopt;
    std::wstring wide(static_cast<std::size_t>(units), L'\0');
    MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, bytes.data(), toInt(bytes.size()), wide.data(),
                        units);
    return wideToU16(wide);
}

} // namespace

// The system's conversions keep no state: any thread may call them.
struct CodePage::Impl {
    UINT codePage;
};

void CodePage::ImplDeleter::operator()(Impl* impl) const { delete impl; }

CodePage::ImplPtr CodePage::openNative(const detail::KnownCodePage& page)
{
    if (!IsValidCodePage(page.number))
        return nullptr;
    return ImplPtr(new Impl{page.number});
}

CodePage::Native CodePage::encodeNative(std::u16string_view character) const
{
    const UINT codePage = impl_->codePage;
    const auto* units = reinterpret_cast<const wchar_t*>(character.data());
    char buffer[16];
    BOOL usedDefault = FALSE;
    const int length = WideCharToMultiByte(codePage, 0, units, toInt(character.size()), buffer,
                                           sizeof buffer, nullptr,
                                           reportsDefaultChar(codePage) ? &usedDefault : nullptr);
    if (length <= 0)
        return {};
    return {std::string(buffer, static_cast<std::size_t>(length)), usedDefault != FALSE};
}

char16_t CodePage::decodeByteNative(unsigned char byte) const
{
    // A lead byte alone is refused by the strict reading below as well; asking
    // first keeps the answer independent of how a system treats a truncated
    // pair.
    if (IsDBCSLeadByteEx(impl_->codePage, byte))
        return u'\uFFFD';
    const char in = static_cast<char>(byte);
    const std::optional<std::u16string> text = readStrict(impl_->codePage, std::string_view(&in, 1));
    if (!text || text->size() != 1)
        return u'\uFFFD';
    return (*text)[0];
}

std::u16string CodePage::decodeNative(std::string_view bytes) const
{
    if (std::optional<std::u16string> whole = readStrict(impl_->codePage, bytes))
        return std::move(*whole);
    // Some piece is undecodable. With the flags 0 the system would put its
    // own default character there (which differs between code pages), so the
    // text is read a character at a time: the shortest strictly readable run
    // of up to four bytes, or else one byte read as U+FFFD.
    std::u16string out;
    std::size_t i = 0;
    while (i < bytes.size()) {
        std::size_t taken = 0;
        for (std::size_t n = 1; n <= 4 && i + n <= bytes.size(); ++n) {
            if (std::optional<std::u16string> piece = readStrict(impl_->codePage, bytes.substr(i, n))) {
                out += *piece;
                taken = n;
                break;
            }
        }
        if (taken == 0) {
            out += u'\uFFFD';
            taken = 1;
        }
        i += taken;
    }
    return out;
}

std::optional<std::u16string> CodePage::decodeStrictNative(std::string_view bytes) const
{
    return readStrict(impl_->codePage, bytes);
}

unsigned systemCodePageNumber()
{
    static const unsigned number = GetACP();
    return number;
}

} // namespace durerur
