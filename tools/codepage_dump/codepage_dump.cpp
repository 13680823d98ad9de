// Writes how a code page treats every character, one line each, so that the
// output of two builds (Windows and ICU) can be compared with diff:
//
//   durerur-codepage-dump encode PAGE   "U+00E9 E9" for every BMP unit outside
//                                       the surrogates: the byte form
//   durerur-codepage-dump decode PAGE   "80 U+20AC" for every single byte:
//                                       the character of that code
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/console.h"
#include "conversion/code_page.h"
#include "conversion/notation.h"
#include "conversion/utf8.h"

namespace {

using durerur::appendHex;

std::string encodeTable(const durerur::CodePage& page)
{
    std::string out;
    for (unsigned unit = 0; unit <= 0xFFFF; ++unit) {
        const char16_t character = static_cast<char16_t>(unit);
        if (durerur::isSurrogate(character))
            continue;
        out += "U+";
        appendHex(out, unit, 2);
        out += ' ';
        for (char byte : page.encode(std::u16string_view(&character, 1)))
            appendHex(out, static_cast<unsigned char>(byte), 1);
        out += '\n';
    }
    return out;
}

std::string decodeTable(const durerur::CodePage& page)
{
    std::string out;
    for (unsigned byte = 0; byte <= 0xFF; ++byte) {
        appendHex(out, byte, 1);
        out += " U+";
        appendHex(out, page.decodeByte(static_cast<unsigned char>(byte)), 2);
        out += '\n';
    }
    return out;
}

int usage()
{
    durerur::writeError("usage: durerur-codepage-dump encode|decode CODE-PAGE\n");
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    const std::vector<std::string> arguments = durerur::utf8Arguments(argc, argv);
    if (arguments.size() != 3)
        return usage();
    const std::string& mode = arguments[1];
    const std::string& number = arguments[2];
    const std::optional<unsigned> codePage = durerur::parseCodePageNumber(number);
    if (!codePage)
        return usage();
    if (!durerur::isSupportedCodePage(*codePage)) {
        durerur::writeError("durerur-codepage-dump: code page " + number + " is not available\n");
        return 2;
    }
    if (mode != "encode" && mode != "decode")
        return usage();
    const durerur::CodePage page = durerur::CodePage::open(*codePage);
    try {
        durerur::writeOutput(mode == "encode" ? encodeTable(page) : decodeTable(page));
    } catch (const durerur::WriteError& e) {
        // The comparison script must not take a cut table for a whole one.
        durerur::writeError(std::string("durerur-codepage-dump: ") + e.what() + "\n");
        return 1;
    }
    return 0;
}
