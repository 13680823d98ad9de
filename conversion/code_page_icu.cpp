// The code-page layer on systems without Windows' conversions: ICU converters.
#include <langinfo.h>

#include <clocale>
#include <cstdlib>
#include <mutex>
#include <string>

#include <unicode/ucnv.h>
#include <unicode/utf16.h>
#include <unicode/ucnv_err.h>

#include "code_page.h"
#include "internal/code_page_list.h"

namespace durerur {
namespace {

struct ConverterCloser {
    void operator()(UConverter* c) const { ucnv_close(c); }
};

// ICU's table for 932 reads the bytes 1A, 1C and 7F as U+001C, U+007F and
// U+001A; Windows reads every ASCII byte as itself.
void readControlsAsWindows(std::u16string& text)
{
    for (char16_t& unit : text) {
        if (unit == 0x1C)
            unit = 0x1A;
        else if (unit == 0x7F)
            unit = 0x1C;
        else if (unit == 0x1A)
            unit = 0x7F;
    }
}

} // namespace

// An ICU converter keeps state between calls, so one thread at a time uses it.
struct CodePage::Impl {
    std::unique_ptr<UConverter, ConverterCloser> converter;
    std::mutex mutex;
};

void CodePage::ImplDeleter::operator()(Impl* impl) const { delete impl; }

CodePage::ImplPtr CodePage::openNative(const detail::KnownCodePage& page)
{
    const char* name = page.icuName;
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<UConverter, ConverterCloser> converter(ucnv_open(name, &status));
    if (U_FAILURE(status) || !converter)
        return nullptr;
    // Windows' tables include one-way fallbacks (e.g. U+00A0 in 936); ICU
    // keeps them but uses them only when asked.
    ucnv_setFallback(converter.get(), true);
    // ICU's own substitute in the single-byte pages is 0x1A; Windows writes "?".
    ucnv_setSubstChars(converter.get(), "?", 1, &status);
    // Decoding stops at the first undecodable byte so the caller decides what
    // it reads as; encoding substitutes (the caller cannot tell otherwise).
    ucnv_setToUCallBack(converter.get(), UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr,
                        &status);
    if (U_FAILURE(status))
        return nullptr;
    ImplPtr impl(new Impl);
    impl->converter = std::move(converter);
    return impl;
}

CodePage::Native CodePage::encodeNative(std::u16string_view character) const
{
    // One character: one or two units, well within int32_t.
    const std::lock_guard lock(impl_->mutex);
    UConverter* c = impl_->converter.get();
    ucnv_resetFromUnicode(c);
    char buffer[16];
    UErrorCode status = U_ZERO_ERROR;
    const int32_t length =
        ucnv_fromUChars(c, buffer, sizeof buffer, character.data(),
                        static_cast<int32_t>(character.size()), &status);
    if (U_FAILURE(status))
        return {};
    return {std::string(buffer, static_cast<std::size_t>(length)), false};
}

namespace {

// ICU's reading of a single byte that the code page leaves unassigned (0xFF
// in 936, 0xDB in 874): a placeholder in the private use area, which Windows
// refuses as an invalid character; ICU returns it as an ordinary mapping.
bool isUnassignedPlaceholder(UChar32 character)
{
    return character >= 0xE000 && character <= 0xF8FF;
}

} // namespace

char16_t CodePage::decodeByteNative(unsigned char byte) const
{
    const std::lock_guard lock(impl_->mutex);
    UConverter* c = impl_->converter.get();
    ucnv_resetToUnicode(c);
    const char in = static_cast<char>(byte);
    UChar out[4];
    UErrorCode status = U_ZERO_ERROR;
    const int32_t length = ucnv_toUChars(c, out, 4, &in, 1, &status);
    if (U_FAILURE(status) || length != 1)
        return u'\uFFFD';
    if (isUnassignedPlaceholder(out[0]))
        return u'\uFFFD';
    return static_cast<char16_t>(out[0]);
}

std::u16string CodePage::decodeNative(std::string_view bytes) const
{
    // ucnv_toUnicode takes pointers, not lengths: any size goes.
    const std::lock_guard lock(impl_->mutex);
    UConverter* c = impl_->converter.get();
    ucnv_resetToUnicode(c);
    std::u16string out;
    const char* source = bytes.data();
    const char* const end = source + bytes.size();
    UChar buffer[256];
    while (true) {
        UChar* target = buffer;
        UErrorCode status = U_ZERO_ERROR;
        ucnv_toUnicode(c, &target, buffer + 256, &source, end, nullptr, true, &status);
        out.append(reinterpret_cast<const char16_t*>(buffer), static_cast<std::size_t>(target - buffer));
        if (status == U_BUFFER_OVERFLOW_ERROR)
            continue;
        if (U_SUCCESS(status))
            break;
        // An undecodable piece: ICU has consumed it; it reads as U+FFFD and
        // decoding goes on after it.
        out += u'\uFFFD';
        ucnv_resetToUnicode(c);
        if (source >= end)
            break;
    }
    if (number_ == 932)
        readControlsAsWindows(out);
    return out;
}

std::optional<std::u16string> CodePage::decodeStrictNative(std::string_view bytes) const
{
    const std::lock_guard lock(impl_->mutex);
    UConverter* c = impl_->converter.get();
    ucnv_resetToUnicode(c);
    std::u16string out;
    const char* source = bytes.data();
    const char* const end = source + bytes.size();
    // A character at a time, to see how many bytes made each one.
    while (source < end) {
        const char* const start = source;
        UErrorCode status = U_ZERO_ERROR;
        const UChar32 character = ucnv_getNextUChar(c, &source, end, &status);
        if (U_FAILURE(status))
            return std::nullopt;
        // A single byte that the code page leaves unassigned reads as a
        // placeholder in the private use area, as for decodeByte.
        if (source - start == 1 && static_cast<unsigned char>(*start) >= 0x80 &&
            isUnassignedPlaceholder(character))
            return std::nullopt;
        char16_t units[2];
        const std::size_t count = U16_LENGTH(character);
        std::size_t i = 0;
        U16_APPEND_UNSAFE(units, i, character);
        out.append(units, count);
    }
    if (number_ == 932)
        readControlsAsWindows(out);
    return out;
}

namespace {

// The C locale under any codeset ("C", "POSIX", "C.UTF-8"): what a program
// has before it sets its locale, or after the environment named one that is
// not installed.
bool isCLocale(std::string_view name)
{
    const std::string_view base = name.substr(0, name.find('.'));
    return base == "C" || base == "POSIX";
}

} // namespace

unsigned systemCodePageNumber()
{
    static const unsigned number = [] {
        // Only read: the program chooses its locale, the library never changes it.
        const char* current = std::setlocale(LC_CTYPE, nullptr);
        if (current && !isCLocale(current))
            return codePageForLocale(nl_langinfo(CODESET), current);
        // Read the names themselves, as the C library would have.
        for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANG"}) {
            const char* value = std::getenv(variable);
            if (value && *value) {
                const std::string_view name = value;
                const std::size_t dot = name.find('.');
                const std::string_view codeset =
                    dot == std::string_view::npos ? std::string_view{}
                                                  : name.substr(dot + 1, name.find('@', dot) - dot - 1);
                return codePageForLocale(codeset, name);
            }
        }
        return codePageForLocale("", "C");
    }();
    return number;
}

} // namespace durerur
