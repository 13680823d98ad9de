#include "code_page.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string>

#include "text_parts.h"

namespace durerur {
namespace {

constexpr std::array<unsigned, 16> knownCodePages{874,  932,  936,  949,  950,  1250,
                                                  1251, 1252, 1253, 1254, 1255, 1256,
                                                  1257, 1258, 54936, 65001};

constexpr unsigned fallbackCodePage = 1252;

bool isLoneSurrogate(std::u16string_view character)
{
    using detail::isHighSurrogate;
    using detail::isLowSurrogate;
    if (character.size() == 2)
        return !(isHighSurrogate(character[0]) && isLowSurrogate(character[1]));
    return character.size() == 1 && (isHighSurrogate(character[0]) || isLowSurrogate(character[0]));
}

// Upper case without the separators that codeset names vary in:
// "ISO-8859-1", "iso88591" and "ISO_8859-1" all give "ISO88591".
std::string normalisedCodeset(std::string_view codeset)
{
    std::string out;
    for (char c : codeset)
        if (std::isalnum(static_cast<unsigned char>(c)))
            out += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

unsigned codePageOfCodeset(std::string_view codeset)
{
    const std::string c = normalisedCodeset(codeset);
    if (c == "GBK" || c == "GB2312" || c == "EUCCN" || c == "CP936")
        return 936;
    if (c == "BIG5" || c == "BIG5HKSCS" || c == "CP950")
        return 950;
    if (c == "SHIFTJIS" || c == "SJIS" || c == "CP932")
        return 932;
    if (c == "EUCKR" || c == "CP949")
        return 949;
    if (c == "ISO88591")
        return 1252;
    if (c.size() == 6 && c.starts_with("CP125") && c[5] >= '0' && c[5] <= '8')
        return 1250u + static_cast<unsigned>(c[5] - '0');
    if (c.size() == 11 && c.starts_with("WINDOWS125") && c[10] >= '0' && c[10] <= '8')
        return 1250u + static_cast<unsigned>(c[10] - '0');
    if (c == "CP874" || c == "TIS620")
        return 874;
    return 0;
}

// Windows' ANSI code page for a language, and for Chinese its territory.
unsigned codePageOfLanguage(std::string_view language, std::string_view territory)
{
    struct Entry {
        std::string_view language;
        unsigned codePage;
    };
    static constexpr Entry table[] = {
        {"ja", 932},  {"ko", 949},  {"ru", 1251}, {"uk", 1251}, {"be", 1251}, {"bg", 1251},
        {"sr", 1251}, {"mk", 1251}, {"pl", 1250}, {"cs", 1250}, {"sk", 1250}, {"hu", 1250},
        {"sl", 1250}, {"hr", 1250}, {"ro", 1250}, {"el", 1253}, {"tr", 1254}, {"he", 1255},
        {"ar", 1256}, {"fa", 1256}, {"lt", 1257}, {"lv", 1257}, {"et", 1257}, {"vi", 1258},
        {"th", 874},
    };
    if (language == "zh")
        return (territory == "TW" || territory == "HK" || territory == "MO") ? 950 : 936;
    for (const Entry& e : table)
        if (e.language == language)
            return e.codePage;
    return fallbackCodePage;
}

} // namespace

unsigned codePageForLocale(std::string_view codeset, std::string_view name)
{
    if (unsigned fromCodeset = codePageOfCodeset(codeset))
        return fromCodeset;
    // name: language[_territory][.codeset][@modifier]
    const std::string_view base = name.substr(0, name.find_first_of(".@"));
    const std::size_t underscore = base.find('_');
    const std::string_view language = base.substr(0, underscore);
    const std::string_view territory =
        underscore == std::string_view::npos ? std::string_view{} : base.substr(underscore + 1);
    return codePageOfLanguage(language, territory);
}

bool isSupportedCodePage(unsigned number)
{
    return CodePage::open(number).has_value();
}

std::vector<unsigned> supportedCodePages()
{
    std::vector<unsigned> numbers;
    for (unsigned number : knownCodePages)
        if (isSupportedCodePage(number))
            numbers.push_back(number);
    return numbers;
}

std::optional<CodePage> CodePage::open(unsigned number)
{
    if (std::ranges::find(knownCodePages, number) == knownCodePages.end())
        return std::nullopt;
    auto impl = openNative(number);
    if (!impl)
        return std::nullopt;
    return CodePage(number, std::move(impl));
}

CodePage& CodePage::system()
{
    static CodePage page = [] {
        if (auto opened = open(systemCodePageNumber()))
            return std::move(*opened);
        return std::move(open(fallbackCodePage).value()); // throws if even 1252 has no tables
    }();
    return page;
}

CodePage::CodePage(unsigned number, ImplPtr impl)
    : number_(number), impl_(std::move(impl))
{
}

std::string CodePage::encode(std::u16string_view character)
{
    static const std::string substitute = "?";
    // One "?" per character whatever the platform does with a lone surrogate,
    // a pair it cannot represent (Windows writes one "?" per unit) or a
    // character it silently drops (ICU drops default-ignorable code points).
    if (character.empty() || isLoneSurrogate(character))
        return substitute;
    // ASCII is its own byte in every ANSI code page. Checked here because
    // ICU's table for 932 swaps the controls 0x1A, 0x1C and 0x7F.
    if (character.size() == 1 && character[0] < 0x80)
        return std::string(1, static_cast<char>(character[0]));
    Native native = encodeNative(character);
    if (native.bytes.empty() || native.usedDefault)
        return substitute;
    return std::move(native.bytes);
}

char16_t CodePage::decodeByte(unsigned char byte)
{
    if (byte < 0x80)
        return byte;
    return decodeByteNative(byte).value_or(u'\uFFFD');
}

std::u16string CodePage::decode(std::string_view bytes)
{
    return decodeNative(bytes);
}

} // namespace durerur
