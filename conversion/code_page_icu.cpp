// The code-page layer on systems without Windows' conversions: ICU converters.
#include <langinfo.h>

#include <clocale>
#include <cstdlib>
#include <string>

#include <unicode/ucnv.h>
#include <unicode/ucnv_err.h>
#include <unicode/ustring.h>

#include "code_page.h"
#include "utf.h"

namespace durerur {
namespace {

const char* icuName(unsigned number)
{
    switch (number) {
    case 874: return "windows-874-2000";
    case 932: return "ibm-943_P15A-2003"; // Windows-31J
    case 936: return "windows-936-2000";
    case 949: return "windows-949-2000";
    case 950: return "windows-950-2000";
    case 1250: return "ibm-5346_P100-1998";
    case 1251: return "ibm-5347_P100-1998";
    case 1252: return "ibm-5348_P100-1997";
    case 1253: return "ibm-5349_P100-1998";
    case 1254: return "ibm-5350_P100-1998";
    case 1255: return "ibm-9447_P100-2002";
    case 1256: return "ibm-9448_X100-2005";
    case 1257: return "ibm-9449_P100-2002";
    case 1258: return "ibm-5354_P100-1998";
    case 54936: return "gb18030";
    case 65001: return "UTF-8";
    default: return nullptr;
    }
}

struct ConverterCloser {
    void operator()(UConverter* c) const { ucnv_close(c); }
};

} // namespace

struct CodePage::Impl {
    std::unique_ptr<UConverter, ConverterCloser> converter;
};

void CodePage::ImplDeleter::operator()(Impl* impl) const { delete impl; }

CodePage::ImplPtr CodePage::openNative(unsigned number)
{
    const char* name = icuName(number);
    if (!name)
        return nullptr;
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
    return ImplPtr(new Impl{std::move(converter)});
}

CodePage::Native CodePage::encodeNative(std::u16string_view character)
{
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

std::optional<char16_t> CodePage::decodeByteNative(unsigned char byte)
{
    UConverter* c = impl_->converter.get();
    ucnv_resetToUnicode(c);
    const char in = static_cast<char>(byte);
    UChar out[4];
    UErrorCode status = U_ZERO_ERROR;
    const int32_t length = ucnv_toUChars(c, out, 4, &in, 1, &status);
    if (U_FAILURE(status) || length != 1)
        return std::nullopt;
    // Bytes that the code page leaves unassigned (0xFF in 936, 0xDB in 874)
    // map to placeholders in the private use area, which Windows refuses as
    // invalid characters; ICU returns them as ordinary mappings.
    if (out[0] >= 0xE000 && out[0] <= 0xF8FF)
        return std::nullopt;
    return static_cast<char16_t>(out[0]);
}

std::u16string CodePage::decodeNative(std::string_view bytes)
{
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
    // ICU's table for 932 reads the bytes 1A, 1C and 7F as U+001C, U+007F and
    // U+001A; Windows reads every ASCII byte as itself.
    if (number_ == 932) {
        for (char16_t& unit : out) {
            if (unit == 0x1C)
                unit = 0x1A;
            else if (unit == 0x7F)
                unit = 0x1C;
            else if (unit == 0x1A)
                unit = 0x7F;
        }
    }
    return out;
}

unsigned systemCodePageNumber()
{
    static const unsigned number = [] {
        if (const char* name = std::setlocale(LC_CTYPE, ""))
            return codePageForLocale(nl_langinfo(CODESET), name);
        // The environment names a locale that is not installed: read the name
        // itself, as the C library would have.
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

std::optional<std::u16string> fromUtf8(std::string_view utf8)
{
    std::u16string out(utf8.size(), u'\0');
    int32_t length = 0;
    UErrorCode status = U_ZERO_ERROR;
    u_strFromUTF8(reinterpret_cast<UChar*>(out.data()), static_cast<int32_t>(out.size()), &length,
                  utf8.data(), static_cast<int32_t>(utf8.size()), &status);
    if (U_FAILURE(status))
        return std::nullopt;
    out.resize(static_cast<std::size_t>(length));
    return out;
}

std::string toUtf8(std::u16string_view utf16)
{
    std::string out(utf16.size() * 3, '\0');
    int32_t length = 0;
    UErrorCode status = U_ZERO_ERROR;
    u_strToUTF8WithSub(out.data(), static_cast<int32_t>(out.size()), &length,
                       reinterpret_cast<const UChar*>(utf16.data()),
                       static_cast<int32_t>(utf16.size()), 0xFFFD, nullptr, &status);
    if (U_FAILURE(status))
        return {};
    out.resize(static_cast<std::size_t>(length));
    return out;
}

} // namespace durerur
