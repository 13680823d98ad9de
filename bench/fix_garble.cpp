// Garbles lines as the library reads them, for bench/fix-corpus.py: each
// line of standard input (UTF-8) is written in one code page and read as
// another, ROUNDS times over, and printed as "STATUS<TAB>TEXT":
//   x  the line has a character the written code page lacks (TEXT empty)
//   l  nothing was lost: the reading gives the same bytes back
//   p  bytes were lost (the reading has U+FFFD where they were)
//
//   fix_garble WRITTEN READ-AS [ROUNDS]
#include <cstdlib>
#include <iostream>
#include <string>

#include "conversion/code_page.h"
#include "conversion/utf8.h"

using namespace durerur;

namespace {

// The bytes of `text` in `page`; nothing when a character is missing there.
bool bytesIn(const CodePage& page, const std::u16string& text, std::string& out)
{
    out.clear();
    if (page.number() == 65001) {
        out = toUtf8(text);
        return true;
    }
    bool whole = true;
    forEachCharacter(text, [&](std::u16string_view c) {
        const std::string b = page.encode(c);
        whole = whole && !(b == "?" && c != u"?");
        out += b;
    });
    return whole;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::cerr << "usage: fix_garble WRITTEN READ-AS [ROUNDS]\n";
        return 2;
    }
    const CodePage written = CodePage::open(static_cast<unsigned>(std::atoi(argv[1])));
    const CodePage read = CodePage::open(static_cast<unsigned>(std::atoi(argv[2])));
    const int rounds = argc > 3 ? std::atoi(argv[3]) : 1;
    std::string line, bytes, again;
    while (std::getline(std::cin, line)) {
        std::optional<std::u16string> text = fromUtf8(line);
        bool ok = text.has_value();
        bool lossless = true;
        for (int r = 0; ok && r < rounds; ++r) {
            ok = bytesIn(written, *text, bytes);
            if (!ok)
                break;
            text = read.decode(bytes);
            lossless = lossless && bytesIn(read, *text, again) && again == bytes;
        }
        if (!ok)
            std::cout << "x\t\n";
        else
            std::cout << (lossless ? "l\t" : "p\t") << toUtf8(*text) << '\n';
    }
    return 0;
}
