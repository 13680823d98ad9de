// The repair over standard input, a line at a time, for bench/fix-corpus.py
// and bench/fix-speed.sh: each line (UTF-8, LF) repaired or written as it
// came; with -e, one line on standard error per line changed ("line N:
// 65001 as 936") or left alone for a known reason.
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>

#include "conversion/repair.h"
#include "conversion/utf8.h"

using namespace durerur;

int main(int argc, char** argv)
{
    const bool explain = argc > 1 && std::strcmp(argv[1], "-e") == 0;
    std::ios::sync_with_stdio(false);
    const Repairer repairer;
    std::string line, out;
    std::u32string text;
    for (std::size_t number = 1; std::getline(std::cin, line); ++number) {
        if (!repairer.suspicious(std::string_view(line)) && !explain) {
            std::cout << line << '\n';
            continue;
        }
        const std::optional<std::u16string> units = fromUtf8(line);
        if (!units) {
            std::cout << line << '\n';
            continue;
        }
        text.clear();
        for (std::size_t i = 0; i < units->size(); ++i) {
            if (startsPair(*units, i)) {
                text += static_cast<char32_t>(0x10000 + ((char32_t{(*units)[i]} - 0xD800) << 10) +
                                              (char32_t{(*units)[i + 1]} - 0xDC00));
                ++i;
            } else {
                text += (*units)[i];
            }
        }
        const LineRepair repair = repairer.repair(text);
        if (!repair.changed) {
            std::cout << line << '\n';
            if (explain && !repair.leftAlone.empty())
                std::cerr << "line " << number << ": left alone: " << repair.leftAlone << '\n';
            continue;
        }
        out.clear();
        for (char32_t c : repair.text) {
            char bytes[4];
            out.append(bytes, putUtf8(bytes, static_cast<std::uint32_t>(c)));
        }
        std::cout << out << '\n';
        if (explain)
            std::cerr << "line " << number << ": " << describe(repair) << '\n';
    }
    return std::cout.flush() ? 0 : 1;
}
