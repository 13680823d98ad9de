// The repair of garbled text: any line, garbled through any common pair of
// code pages or not, is repaired without fault into well-formed text, with
// one to three garblings named; and a garbled line repaired with nothing
// lost back into its text, garbled again through the pairs the repair
// names, gives the garbled line back.
//
// The first byte chooses the pair (written, read as) and whether the rest
// is garbled through it before the repair; the rest is the text: UTF-8 when
// it is well-formed, otherwise one character per byte.
#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "conversion/code_page.h"
#include "conversion/utf8.h"
#include "fuzz_input.h"
#include "repair/repair.h"

namespace {

using durerur::fuzz::check;

struct Pair {
    unsigned written, readAs;
};
constexpr std::array<Pair, 16> pairs{{{65001, 936},  {65001, 950},  {65001, 932}, {65001, 949},
                                      {65001, 1252}, {65001, 1251}, {65001, 1250}, {65001, 28591},
                                      {936, 1252},   {936, 950},    {936, 932},    {950, 936},
                                      {932, 936},    {949, 936},    {1251, 1252},  {1250, 1252}}};

std::u16string units(std::u32string_view text)
{
    std::string utf8;
    durerur::appendUtf8(text, utf8);
    return *durerur::fromUtf8(utf8);
}

// The code page of that number, opened once; nullptr where this system
// lacks its tables.
const durerur::CodePage* page(unsigned number)
{
    static std::map<unsigned, std::optional<durerur::CodePage>> pages;
    auto [it, added] = pages.try_emplace(number);
    if (added && durerur::isSupportedCodePage(number))
        it->second.emplace(durerur::CodePage::open(number));
    return it->second ? &*it->second : nullptr;
}

// `text` written in one code page and read as another; nothing when the
// written page lacks a character of it.
std::optional<std::u16string> garble(std::u16string_view text, unsigned written, unsigned readAs)
{
    const durerur::CodePage* w = page(written);
    const durerur::CodePage* r = page(readAs);
    if (!w || !r)
        return std::nullopt;
    std::string bytes;
    bool whole = true;
    durerur::forEachCharacter(text, [&](std::u16string_view c) {
        const std::string b = w->encode(c);
        whole = whole && w->decode(b) == c;
        bytes += b;
    });
    if (!whole)
        return std::nullopt;
    return r->decode(bytes);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const durerur::Repairer repairer;
    if (size == 0)
        return 0;
    const Pair pair = pairs[data[0] & 15];
    const bool garbleFirst = (data[0] & 16) != 0;
    const std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);
    std::u16string text;
    if (std::optional<std::u16string> utf8 = durerur::fromUtf8(rest))
        text = std::move(*utf8);
    else
        for (char byte : rest)
            text += static_cast<char16_t>(static_cast<unsigned char>(byte));
    const std::u16string original = text;
    if (garbleFirst) {
        std::optional<std::u16string> garbled = garble(text, pair.written, pair.readAs);
        if (!garbled)
            return 0;
        text = std::move(*garbled);
    }
    const std::u32string line = durerur::codePointsOf(std::u16string_view(text));
    const durerur::LineRepair repair = repairer.repair(line);
    if (!repair.changed)
        return 0;
    for (char32_t c : repair.text)
        check(c <= 0x10FFFF && (c < 0xD800 || c > 0xDFFF), "the repair gives well-formed text");
    check(!repair.garblings.empty() && repair.garblings.size() <= 3, "one to three garblings undone");
    // Where the repair gave back the text that was garbled, the garblings
    // it names, done again, give the line it was given: the explanation is
    // true. (A line repaired in part keeps some characters as they were,
    // which a garbling done again would change.)
    if (!garbleFirst || repair.lost > 0 || units(repair.text) != original)
        return 0;
    std::u16string again = original;
    for (const durerur::Garbling& g : repair.garblings) {
        std::optional<std::u16string> next = garble(again, g.written, g.readAs);
        if (!next)
            return 0; // a page this system lacks
        again = std::move(*next);
    }
    check(again == text, "the repaired line garbled again gives the line back");
    return 0;
}
