// The Windows ANSI code page of a POSIX locale (codePageForLocale in
// code_page.h), by which the ICU layer finds the system's code page; on
// Windows the system answers itself (GetACP), and no program there links
// this file.
#include <cctype>
#include <string>
#include <string_view>

#include "code_page.h"
#include "internal/code_page_list.h"

namespace durerur {
namespace {

// The letters and digits of a name, upper-cased, without the separators
// and case that codeset and modifier names vary in: "ISO-8859-1",
// "iso88591" and "ISO_8859-1" all give "ISO88591", "Latn" gives "LATN".
std::string upperCaseAlphanumerics(std::string_view name)
{
    std::string out;
    for (char c : name)
        if (std::isalnum(static_cast<unsigned char>(c)))
            out += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

unsigned codePageOfCodeset(std::string_view codeset)
{
    const std::string c = upperCaseAlphanumerics(codeset);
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

enum class Script { unstated, latin, cyrillic };

// The script a locale's modifier names: glibc writes "sr_RS@latin" and
// "uz_UZ@cyrillic".
Script scriptOfModifier(std::string_view modifier)
{
    const std::string m = upperCaseAlphanumerics(modifier);
    if (m == "LATIN" || m == "LATN")
        return Script::latin;
    if (m == "CYRILLIC" || m == "CYRL")
        return Script::cyrillic;
    return Script::unstated;
}

// Windows' ANSI code page for a language, for Chinese its territory, and for
// the languages written in either script the script.
unsigned codePageOfLanguage(std::string_view language, std::string_view territory, Script script)
{
    struct Entry {
        std::string_view language;
        unsigned codePage;
    };
    static constexpr Entry table[] = {
        {"ja", 932},  {"ko", 949},  {"ru", 1251}, {"uk", 1251}, {"be", 1251}, {"bg", 1251},
        {"mk", 1251}, {"kk", 1251}, {"pl", 1250}, {"cs", 1250}, {"sk", 1250}, {"hu", 1250},
        {"sl", 1250}, {"hr", 1250}, {"ro", 1250}, {"el", 1253}, {"tr", 1254}, {"he", 1255},
        {"ar", 1256}, {"fa", 1256}, {"ur", 1256}, {"lt", 1257}, {"lv", 1257}, {"et", 1257},
        {"vi", 1258}, {"th", 874},
    };
    if (language == "zh")
        return (territory == "TW" || territory == "HK" || territory == "MO") ? 950 : 936;
    // Serbian is Cyrillic unless the Latin script is named; Azerbaijani and
    // Uzbek are Latin (Turkish code page) unless the Cyrillic one is.
    if (language == "sr")
        return script == Script::latin ? 1250 : 1251;
    if (language == "az" || language == "uz")
        return script == Script::cyrillic ? 1251 : 1254;
    for (const Entry& e : table)
        if (e.language == language)
            return e.codePage;
    return detail::fallbackCodePage;
}

} // namespace

unsigned codePageForLocale(std::string_view codeset, std::string_view name)
{
    if (unsigned fromCodeset = codePageOfCodeset(codeset))
        return fromCodeset;
    // name: language[_territory][.codeset][@modifier]
    const std::string_view base = name.substr(0, name.find_first_of(".@"));
    const std::size_t at = name.find('@');
    const std::string_view modifier =
        at == std::string_view::npos ? std::string_view{} : name.substr(at + 1);
    const std::size_t underscore = base.find('_');
    const std::string_view language = base.substr(0, underscore);
    const std::string_view territory =
        underscore == std::string_view::npos ? std::string_view{} : base.substr(underscore + 1);
    return codePageOfLanguage(language, territory, scriptOfModifier(modifier));
}

} // namespace durerur
