// Decodes cases for bench/detect-corpus.py as `durerur-cli fix` decodes its
// input, but each case on its own, with nothing carried from one to the next:
// standard input holds the cases, each ended by a NUL byte, each one or more
// lines of bytes in any code page; standard output gets each case's text as
// fix writes it (UTF-8, read and then repaired), ended by a NUL byte.
//
//   detect_cases <cases >texts
#include <iostream>
#include <iterator>
#include <string>

#include "conversion/utf8.h"
#include "repair/decode.h"

using namespace durerur;

namespace {

std::string decodeCase(const Repairer& repairer, const PageGuesser& guesser, std::string_view bytes)
{
    LineDecoder decoder(guesser);
    std::string out;
    const auto take = [&] {
        LineDecoder::Line line;
        while (decoder.next(line)) {
            const LineRepair repair =
                line.utf8 ? repairer.repair(std::string_view(line.bytes)) : repairer.repair(line.decoded.text);
            if (repair.changed)
                appendUtf8(repair.text, out);
            else if (line.utf8)
                out += line.bytes;
            else
                appendUtf8(line.decoded.text, out);
            out += line.end;
        }
    };
    while (!bytes.empty()) {
        const std::size_t lf = bytes.find('\n');
        const std::string_view line = bytes.substr(0, lf);
        decoder.add(line, lf == std::string_view::npos ? "" : "\n");
        take();
        bytes.remove_prefix(lf == std::string_view::npos ? bytes.size() : lf + 1);
    }
    decoder.finish();
    take();
    return out;
}

} // namespace

int main()
{
    const Repairer repairer;
    const PageGuesser guesser(repairer);
    std::string input(std::istreambuf_iterator<char>(std::cin), {});
    std::string_view rest = input;
    while (!rest.empty()) {
        const std::size_t end = rest.find('\0');
        std::cout << decodeCase(repairer, guesser, rest.substr(0, end)) << '\0';
        rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
    }
    return std::cout.flush() ? 0 : 1;
}
