// How plausible a line is as text someone wrote: what each character costs
// (CostTable: how unlikely it is in real text, Chinese characters by how
// much they are used) and what a line costs with the traces a wrong reading
// leaves between its characters (textCost). The lower, the more plausible.
// The repairer's own; not on its users' include path.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "page_reading.h"

namespace durerur::repairing {

// What the code pages say about a character: which "most used" set holds it.
enum CharFlag : std::uint8_t {
    inGb2312First = 1,   // 936 B0A1 to D7FE
    inBig5First = 2,     // 950 A440 to C67E
    inJisFirst = 4,      // 932 889F to 9872
    inKsHangul = 8,      // 949 B0A1 to C8FE, hangul
    inKsHanja = 16,      // 949 CAA1 to FDFE
    commonHangul = 32,   // among the syllables that make up most Korean text
};

enum class Script : std::uint8_t { blank, latin, latinExtra, cyrillic, greek, han, kana, hangul, thai, other };

constexpr Script classify(char32_t c)
{
    if (c < 0x80)
        return ((c | 0x20) >= 'a' && (c | 0x20) <= 'z') ? Script::latin : Script::blank;
    if ((c >= 0xC0 && c <= 0x24F && c != 0xD7 && c != 0xF7) || (c >= 0x1E00 && c <= 0x1EFF))
        return Script::latinExtra;
    if (c >= 0x386 && c <= 0x3CE)
        return Script::greek;
    if (c >= 0x400 && c <= 0x4FF)
        return Script::cyrillic;
    if ((c >= 0x4E00 && c <= 0x9FFF) || (c >= 0x3400 && c <= 0x4DBF) || (c >= 0xF900 && c <= 0xFAFF))
        return Script::han;
    if ((c >= 0x3041 && c <= 0x30FF) || (c >= 0xFF66 && c <= 0xFF9F))
        return Script::kana;
    if (c >= 0xAC00 && c <= 0xD7A3)
        return Script::hangul;
    if (c >= 0xE01 && c <= 0xE5B)
        return Script::thai;
    if ((c >= 0x5D0 && c <= 0x5EA) || (c >= 0x621 && c <= 0x64A))
        return Script::other;
    return Script::blank;
}

// Looked up for every character of every line: a table of the BMP, made when
// the program is compiled (nothing outside it is a letter here).
inline constexpr auto scripts = [] {
    std::array<Script, 0x10000> table{};
    for (char32_t c = 0; c < 0x10000; ++c)
        table[c] = classify(c);
    return table;
}();

inline Script scriptOf(char32_t c) { return c <= 0xFFFF ? scripts[c] : Script::blank; }

inline bool isCjk(Script s) { return s == Script::han || s == Script::kana || s == Script::hangul; }
inline bool isLatin(Script s) { return s == Script::latin || s == Script::latinExtra; }
inline bool isAlphabetic(Script s) { return isLatin(s) || s == Script::cyrillic || s == Script::greek; }

// What each BMP unit costs as a character of text, in tenths, and which
// "most used" sets of the CJK pages hold it.
struct CostTable {
    std::vector<std::uint8_t> flags; // CharFlag
    std::vector<std::uint8_t> cost;
};

// The table for the code pages the repairer reads (the sets come from the
// CJK pages among them).
CostTable costTable(const std::vector<PageTable>& pages);

inline std::uint32_t unitCost(const CostTable& t, char32_t c)
{
    return c <= 0xFFFF ? t.cost[c] : 40;
}

// The cost of `text` as text written in `page` (0: any), in tenths: its
// characters' costs, a page's own preferences, and the traces a wrong reading
// leaves between characters.
std::uint32_t textCost(const CostTable& t, std::u32string_view text, unsigned page);

// What textCost charges a line whose accented letters share no language.
std::uint32_t languageClash(std::u32string_view text);

// Whether the line is mostly Latin letters.
bool isLatinLine(std::u32string_view text);

// A line of Latin text with a few CJK characters among its words ("il suo
// valore 猫 una lista": è read as 936) is a reading of its Latin letters, not
// Chinese: what the runs of CJK characters in `text` cost in such a line.
std::uint32_t cjkAmongLatin(std::u32string_view text);

} // namespace durerur::repairing
