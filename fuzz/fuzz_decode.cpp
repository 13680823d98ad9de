// Any bytes as fix reads them: split into lines, each line that is not
// UTF-8 read in the page the decoder chooses with its neighbours, then
// repaired. Whatever the bytes, every line comes out once, in order, with
// its end, as well-formed text, and a line of UTF-8 comes out as it came or
// repaired.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "conversion/utf8.h"
#include "fuzz_input.h"
#include "repair/decode.h"

namespace {

using durerur::fuzz::check;

bool wellFormed(std::u32string_view text)
{
    for (char32_t c : text)
        if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
            return false;
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const durerur::Repairer repairer;
    static const durerur::PageGuesser guesser(repairer);
    durerur::LineDecoder decoder(guesser);
    std::string_view rest(reinterpret_cast<const char*>(data), size);
    std::string given, taken;
    const auto take = [&] {
        durerur::LineDecoder::Line line;
        while (decoder.next(line)) {
            taken += line.bytes + line.end;
            if (line.utf8) {
                check(durerur::isUtf8(line.bytes), "a line of UTF-8 is handed on as UTF-8");
                continue;
            }
            check(!durerur::isUtf8(line.bytes), "only a line that is not UTF-8 is read in a page");
            check(wellFormed(line.decoded.text), "a line read in a page is well-formed text");
            check(line.decoded.page != 0, "a line read in a page names it");
            const durerur::LineRepair repair = repairer.repair(line.decoded.text);
            check(!repair.changed || wellFormed(repair.text), "its repair is well-formed text");
        }
    };
    while (!rest.empty()) {
        const std::size_t lf = rest.find('\n');
        const std::string_view line = rest.substr(0, lf);
        const std::string_view end = lf == std::string_view::npos ? "" : "\n";
        given += std::string(line) + std::string(end);
        decoder.add(line, end);
        take();
        rest.remove_prefix(line.size() + end.size());
    }
    decoder.finish();
    take();
    check(taken == given, "every line comes out once, in order, with its end");
    return 0;
}
