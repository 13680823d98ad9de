#include "repair/repair.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <optional>

#include "conversion/code_page.h"
#include "conversion/utf8.h"
#include "hanzi_frequency.h"

namespace durerur {
namespace {

constexpr char16_t none = 0xFFFF;
constexpr char32_t replacementCharacter = 0xFFFD;

// A code page as the repairer reads it: its readings of bytes and, the other
// way, the bytes each reading came from.
struct PageTable {
    enum class Kind { utf8, single, dual };
    unsigned number = 0;
    Kind kind = Kind::single;
    std::array<char16_t, 256> single{}; // a byte read on its own; none for a lead byte or a hole
    std::array<bool, 256> lead{};
    std::vector<char16_t> pair;           // dual: (lead << 8 | trail) read; none where invalid
    std::vector<std::uint16_t> bytesOf;   // per BMP unit the byte(s) read as it; 0 for none
    std::vector<std::uint16_t> lastBytesOf; // the same, the last choice where there are two
    bool hasDuplicates = false;
};

bool isDualPage(unsigned number)
{
    return number == 932 || number == 936 || number == 949 || number == 950;
}

PageTable tableOf(const CodePage& page)
{
    PageTable t;
    t.number = page.number();
    if (t.number == 65001) {
        t.kind = PageTable::Kind::utf8;
        return t;
    }
    t.bytesOf.assign(0x10000, 0);
    for (unsigned b = 0; b < 0x100; ++b) {
        const char16_t c = b < 0x80 ? static_cast<char16_t>(b) : page.decodeByte(static_cast<unsigned char>(b));
        t.single[b] = c == u'\uFFFD' ? none : c;
    }
    if (isDualPage(t.number)) {
        t.kind = PageTable::Kind::dual;
        t.pair.assign(0x10000, none);
        for (unsigned l = 0x81; l <= 0xFE; ++l) {
            if (t.single[l] != none)
                continue;
            t.lead[l] = true;
            for (unsigned trail = 0x40; trail <= 0xFE; ++trail) {
                const char bytes[2] = {static_cast<char>(l), static_cast<char>(trail)};
                const std::u16string c = page.decode(std::string_view(bytes, 2));
                if (c.size() == 1 && c[0] != u'\uFFFD')
                    t.pair[l << 8 | trail] = c[0];
            }
        }
    }
    for (unsigned b = 0x80; b < 0x100; ++b)
        if (t.single[b] != none && t.bytesOf[t.single[b]] == 0)
            t.bytesOf[t.single[b]] = static_cast<std::uint16_t>(b);
    if (t.kind == PageTable::Kind::dual)
        for (unsigned v = 0x8100; v < 0x10000; ++v)
            if (t.pair[v] != none && t.bytesOf[t.pair[v]] == 0)
                t.bytesOf[t.pair[v]] = static_cast<std::uint16_t>(v);
    // Windows reads 932's single bytes A0, FD, FE and FF as U+F8F0 to U+F8F3.
    if (t.number == 932) {
        const unsigned char bytes[] = {0xA0, 0xFD, 0xFE, 0xFF};
        for (unsigned i = 0; i < 4; ++i)
            if (t.bytesOf[0xF8F0 + i] == 0)
                t.bytesOf[0xF8F0 + i] = bytes[i];
    }
    // Other readers of 950 (Python's codecs among them) take the
    // user-defined rows C6A1 to C7FC as ETEN's extension of Big5: kana,
    // Cyrillic and numbered symbols, where Windows and ICU read private-use
    // characters. A character none of the page's own codes reads as is taken
    // back to its ETEN bytes.
    if (t.number == 950) {
        struct Run {
            std::uint16_t first, last; // bytes, in one row
            char16_t character;        // what `first` reads as
        };
        static constexpr Run eten[] = {
            {0xC6A1, 0xC6A1, u'\u30FE'}, {0xC6A2, 0xC6A3, u'\u309D'}, {0xC6A4, 0xC6A4, u'\u3005'},
            {0xC6A5, 0xC6F7, u'\u3041'}, {0xC6F8, 0xC6FE, u'\u30A1'}, {0xC740, 0xC77E, u'\u30A8'},
            {0xC7A1, 0xC7B0, u'\u30E7'}, {0xC7B1, 0xC7B2, u'\u0414'}, {0xC7B3, 0xC7B3, u'\u0401'},
            {0xC7B4, 0xC7BA, u'\u0416'}, {0xC7BB, 0xC7CD, u'\u0423'}, {0xC7CE, 0xC7CE, u'\u0451'},
            {0xC7CF, 0xC7E8, u'\u0436'}, {0xC7E9, 0xC7F2, u'\u2460'}, {0xC7F3, 0xC7FC, u'\u2474'},
        };
        for (const Run& r : eten)
            for (unsigned v = r.first; v <= r.last; ++v) {
                const auto c = static_cast<char16_t>(r.character + (v - r.first));
                if (t.bytesOf[c] == 0)
                    t.bytesOf[c] = static_cast<std::uint16_t>(v);
            }
    }
    // Windows reads a byte the page leaves unassigned in 80 to 9F (1252's
    // 81, 8D, 8F, 90, 9D) as the C1 control of the same value.
    for (unsigned b = 0x80; b < 0xA0; ++b)
        if (t.single[b] == none && !t.lead[b] && t.bytesOf[b] == 0)
            t.bytesOf[b] = static_cast<std::uint16_t>(b);
    // Some characters are read from two byte pairs (932 has IBM's and NEC's
    // copies of the same kanji): bytesOf keeps the first, lastBytesOf the
    // last, and the repair tries both.
    if (t.kind == PageTable::Kind::dual) {
        std::vector<std::uint16_t> last = t.bytesOf;
        for (unsigned v = 0x8100; v < 0x10000; ++v)
            if (t.pair[v] != none && last[t.pair[v]] != v) {
                last[t.pair[v]] = static_cast<std::uint16_t>(v);
                t.hasDuplicates = true;
            }
        if (t.hasDuplicates)
            t.lastBytesOf = std::move(last);
    }
    return t;
}

// What the code pages say about a character: which "most used" set holds it.
enum CharFlag : std::uint8_t {
    inGb2312First = 1,   // 936 B0A1 to D7FE
    inBig5First = 2,     // 950 A440 to C67E
    inJisFirst = 4,      // 932 889F to 9872
    inKsHangul = 8,      // 949 B0A1 to C8FE, hangul
    inKsHanja = 16,      // 949 CAA1 to FDFE
    commonHangul = 32,   // among the syllables that make up most Korean text
};

// The syllables that most Korean text is made of: particles, endings and the
// most used stems. Our own list.
constexpr std::u16string_view commonHangulSyllables =
    u"이다는의에가하고을를지서기사자리로도한수정시대아어나게보일인있해것니요면주들부적과만여습전상"
    u"제은거라와우그구오동성비마소원장까연경신내위미문세개무공국실선계명물분방관발생화때없및야후모중"
    u"재용학금간저된당터안행각통회결말반입영산할같러운식며었았겠했됩죠네께터까처럼큼데되면서또더및위해";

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
constexpr auto scripts = [] {
    std::array<Script, 0x10000> table{};
    for (char32_t c = 0; c < 0x10000; ++c)
        table[c] = classify(c);
    return table;
}();

Script scriptOf(char32_t c) { return c <= 0xFFFF ? scripts[c] : Script::blank; }

bool isCjk(Script s) { return s == Script::han || s == Script::kana || s == Script::hangul; }
bool isLatin(Script s) { return s == Script::latin || s == Script::latinExtra; }
bool isAlphabetic(Script s) { return isLatin(s) || s == Script::cyrillic || s == Script::greek; }

bool isUpperLatinExtra(char32_t c) { return (c >= 0xC0 && c <= 0xDE && c != 0xD7); }
bool isLowerLetter(char32_t c) { return (c >= 'a' && c <= 'z') || (c >= 0xDF && c <= 0xFF && c != 0xF7); }

// The languages that write each accented Latin letter, one bit each: a line
// whose accented letters no one language shares ("domyœlnie ... koñca": œ is
// French, ñ Spanish) has been read in the wrong page. (Vietnamese, which
// needs letters beyond Latin-1, is left out of Latin-1's letters.)
namespace language {
constexpr std::uint32_t fr = 1u << 0, de = 1u << 1, es = 1u << 2, it = 1u << 3, pt = 1u << 4,
                        nl = 1u << 5, ca = 1u << 6, nordic = 1u << 7, sv = 1u << 8, fi = 1u << 9,
                        is = 1u << 10, pl = 1u << 11, cs = 1u << 12, sk = 1u << 13, hu = 1u << 14,
                        ro = 1u << 15, hr = 1u << 16, tr = 1u << 17, lt = 1u << 18, lv = 1u << 19,
                        et = 1u << 20, ga = 1u << 21, sq = 1u << 22, vi = 1u << 23, gd = 1u << 24, fo = 1u << 25;
} // namespace language
constexpr std::uint32_t anyLanguage = 0xFFFFFFFFu;

// Latin letters in lower case (Latin-1 and Œ), others as they are.
char32_t lowerLatin(char32_t c)
{
    if ((c >= 'A' && c <= 'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7))
        return c + 0x20;
    if (c == 0x152)
        return 0x153;
    return c;
}

std::uint32_t languagesOf(char32_t c)
{
    using namespace language;
    // Lower case first: in Latin Extended-A a capital is mostly the even one
    // of a pair.
    c = lowerLatin(c);
    if (c >= 0x100 && c <= 0x17F && c != 0x130 && c != 0x131 && c != 0x138 && c != 0x149 &&
             c != 0x17F && (c & 1) == 0 && !(c >= 0x139 && c <= 0x148))
        c += 1;
    else if (c >= 0x139 && c <= 0x148 && (c & 1) == 1)
        c += 1;
    else if (c == 0x218 || c == 0x21A)
        c += 1;
    switch (c) {
    case 0xE0: return fr | it | pt | ca | gd;
    case 0xE1: return es | pt | is | cs | sk | hu | ga | fo;
    case 0xE2: return fr | pt | ro | tr;
    case 0xE3: return pt;
    case 0xE4: return de | sv | fi | et | sk;
    case 0xE5: return nordic | sv | fi;
    case 0xE6: return nordic | is | fo;
    case 0xE7: return fr | pt | ca | tr | sq;
    case 0xE8: return fr | it | ca | gd;
    case 0xE9: return fr | es | it | pt | ca | nl | is | cs | sk | hu | ga | nordic | sv;
    case 0xEA: return fr | pt;
    case 0xEB: return fr | nl | sq;
    case 0xEC: return it | gd;
    case 0xED: return es | pt | ca | is | cs | sk | hu | ga | it | fo;
    case 0xEE: return fr | ro | it;
    case 0xEF: return fr | nl | ca;
    case 0xF0: return is | fo;
    case 0xF1: return es;
    case 0xF2: return it | ca | gd;
    case 0xF3: return es | pt | ca | is | pl | cs | sk | hu | ga | fo;
    case 0xF4: return fr | pt | sk;
    case 0xF5: return pt | et;
    case 0xF6: return de | sv | fi | is | hu | tr | et;
    case 0xF8: return nordic | fo;
    case 0xF9: return fr | it | gd;
    case 0xFA: return es | pt | ca | is | cs | sk | hu | ga | fo;
    case 0xFB: return fr;
    case 0xFC: return de | es | ca | hu | tr | et | pt;
    case 0xFD: return is | cs | sk | fo;
    case 0xFE: return is;
    case 0xDF: return de;
    case 0xFF: return fr;
    case 0x153: return fr;
    case 0x105: case 0x107: case 0x119: case 0x142: case 0x144: case 0x15B: case 0x17A: case 0x17C:
        return pl | (c == 0x107 ? hr : 0u) | (c == 0x105 || c == 0x119 ? lt : 0u);
    case 0x10D: return cs | sk | hr | lt | lv;
    case 0x10F: case 0x165: case 0x148: return cs | sk;
    case 0x11B: case 0x159: case 0x16F: return cs;
    case 0x13E: case 0x13A: case 0x155: return sk;
    case 0x151: case 0x171: return hu;
    case 0x103: return ro | vi;
    case 0x15F: return ro | tr;
    case 0x163: case 0x219: case 0x21B: return ro;
    case 0x11F: case 0x131: return tr;
    case 0x111: return hr | vi;
    case 0x161: case 0x17E: return cs | sk | hr | lt | lv | et;
    case 0x101: case 0x113: case 0x12B: case 0x16B: case 0x123: case 0x137: case 0x13C: case 0x146:
        return lv | (c == 0x16B ? lt : 0u);
    case 0x117: case 0x12F: case 0x173: return lt;
    default: return anyLanguage;
    }
}

// The languages that write text[at] where it stands: Portuguese writes õ
// only before e (põe, ações), so elsewhere it is Estonian's (Hungarian
// "vesszőkkel" read as 1252 is "vesszõkkel", beside letters Estonian lacks).
std::uint32_t languagesAt(std::u32string_view text, std::size_t at)
{
    const std::uint32_t languages = languagesOf(text[at]);
    if (lowerLatin(text[at]) == 0xF5 && (at + 1 == text.size() || lowerLatin(text[at + 1]) != 'e'))
        return languages & ~language::pt;
    return languages;
}

bool isVowel(char32_t c)
{
    c = lowerLatin(c);
    if (c < 0x80)
        return c == 'a' || c == 'e' || c == 'i' || c == 'o' || c == 'u' || c == 'y';
    return (c >= 0xE0 && c <= 0xFF && c != 0xE7 && c != 0xF0 && c != 0xF1 && c != 0xF7 && c != 0xFE) ||
           c == 0x153 || c == 0x105 || c == 0x119 || c == 0x11B || c == 0x16F || c == 0x151 || c == 0x171;
}

bool isLetter(char32_t c) { return isLatin(scriptOf(c)); }

// Where the languages that write a letter put it in a word. A letter in a
// place none of them puts it ("byæ": æ after a vowel, "poleceñ": ñ before no
// vowel, "poèet": è before a vowel) is a trace of a wrong reading (Polish
// "być", "poleceń", Czech "počet", Hungarian "megfelelő", Romanian "făcând"
// read as 1252). Our own table, from the spelling of French, Spanish,
// Italian, Catalan, Portuguese, Estonian, Icelandic and the Nordic
// languages; Vietnamese, which puts these letters anywhere, is spared by
// the caller. `before` and `after` are the characters beside `c` (0: the
// start or end of the text, where the word may go on).
bool misplaced(char32_t before, char32_t c, char32_t after)
{
    // A letter named on its own ("French œ") stands anywhere.
    if (!isLetter(before) && !isLetter(after))
        return false;
    switch (lowerLatin(c)) {
    case 0xF1: // ñ: always before a vowel
        return after != 0 && !isVowel(after);
    // The graves, but for Scottish Gaelic, which puts them anywhere
    // ("fèin", "sgìth"; the caller spares a line of its letters):
    case 0xE8: // è, ò: before a consonant or at the end of a word
    case 0xF2:
        return isVowel(after);
    case 0xEC: // ì, ù: at the end of a word (Italian più, così; French où)
    case 0xF9:
        return isLetter(after);
    case 0xF5: // õ: never at the end of a word (Portuguese põe, ações; Estonian sõna)
        return after != 0 && !isLetter(after);
    case 0xE3: // ã: before a vowel or s (não, mães); at the end of a word after m, h or l (irmã, manhã, lã)
        if (after != 0 && !isLetter(after)) {
            const char32_t b = lowerLatin(before);
            return !(b == 'm' || b == 'h' || b == 'l' || b == 0xE7);
        }
        return isLetter(after) && !isVowel(after) && lowerLatin(after) != 's';
    case 0xFE: // þ: at the start of a word
        return isLetter(before);
    case 0xE6: // æ, ø: never after a vowel
    case 0xF8:
        return before != 0 && isVowel(before);
    case 0x153: // œ: œu, œil, œsophage, œdème, fœtus, œnologie
        if (after == 0)
            return false;
        if (!isLetter(after))
            return true;
        switch (lowerLatin(after)) {
        case 'u': case 'i': case 's': case 'd': case 't': case 'n':
            return false;
        default:
            return true;
        }
    default:
        return false;
    }
}

bool isGrave(char32_t c)
{
    c = lowerLatin(c);
    return c == 0xE8 || c == 0xEC || c == 0xF2 || c == 0xF9;
}

// Letters only Vietnamese writes, beside which the rules above do not hold.
bool isVietnamese(char32_t c)
{
    return (c >= 0x1EA0 && c <= 0x1EF9) || c == 0x1A0 || c == 0x1A1 || c == 0x1AF || c == 0x1B0 ||
           c == 0x102 || c == 0x103 || c == 0x110 || c == 0x111;
}

// The cost of a character in text written in any code page, in tenths:
// about how unlikely it is in real text. Hanzi by their tier of use.
std::uint8_t baseCost(char32_t c, std::uint8_t flags, std::uint8_t tier)
{
    if (c < 0x80)
        return 0;
    if (c >= 0x80 && c <= 0x9F)
        return 200;
    if (c >= 0xE000 && c <= 0xF8FF)
        return 150;
    if (c == replacementCharacter)
        return 100;
    if ((c >= 0x4E00 && c <= 0x9FFF)) {
        static constexpr std::uint8_t byTier[] = {0, 10, 18, 26, 34};
        if (tier)
            return byTier[tier];
        return (flags & (inGb2312First | inBig5First | inJisFirst)) ? 50 : 80;
    }
    if (c >= 0x3400 && c <= 0x4DBF)
        return 100;
    if (c >= 0xF900 && c <= 0xFAFF)
        return 90;
    if (c >= 0x3041 && c <= 0x3096)
        return 15;
    if (c >= 0x30A1 && c <= 0x30FC)
        return 20;
    if (c >= 0x3040 && c <= 0x30FF)
        return 40;
    if (c >= 0xFF61 && c <= 0xFF9F)
        return 90;
    if (c >= 0xAC00 && c <= 0xD7A3)
        return (flags & commonHangul) ? 8 : (flags & inKsHangul) ? 20 : 90;
    if (c >= 0x3131 && c <= 0x318E)
        return 60;
    if (c == 0x3001 || c == 0x3002 || (c >= 0x3008 && c <= 0x3011))
        return 15;
    if (c == 0x3000)
        return 20;
    if (c >= 0x3003 && c <= 0x303F)
        return 50;
    if (c >= 0xFF01 && c <= 0xFF5E)
        return 30;
    if (c == 0x2013 || c == 0x2014 || c == 0x2026)
        return 20;
    if (c == 0x2018 || c == 0x2019 || c == 0x201C || c == 0x201D)
        return 15;
    if (c == 0x201A || c == 0x201E)
        return 30;
    if (c == 0x2022)
        return 40;
    if (c == 0x20AC || c == 0x2116)
        return 40;
    if (c >= 0x2010 && c <= 0x206F)
        return 70;
    if (c == 0x2122)
        return 60;
    if (c == 0xA0 || c == 0xAB || c == 0xBB || c == 0xB0)
        return 35;
    // Pounds, yen and cents before their figures; Spanish ¿ and ¡.
    if (c == 0xA2 || c == 0xA3 || c == 0xA5 || c == 0xBF || c == 0xA1)
        return 35;
    if (c == 0xA7)
        return 45;
    if (c == 0xA9 || c == 0xAE || c == 0xB7)
        return 50;
    if (c >= 0xA1 && c <= 0xBF)
        return 70;
    if (c == 0xD7 || c == 0xF7)
        return 60;
    // Letters of Western and Central European languages, and the rarer ones.
    if (c == 0xC6 || c == 0xE6 || c == 0xD0 || c == 0xF0 || c == 0xDE || c == 0xFE || c == 0x152 ||
        c == 0x153)
        return 45;
    if (c >= 0xC0 && c <= 0xFF)
        return 25;
    if (c == 0x104 || c == 0x105 || c == 0x106 || c == 0x107 || c == 0x118 || c == 0x119 || c == 0x141 ||
        c == 0x142 || c == 0x143 || c == 0x144 || c == 0x15A || c == 0x15B || c == 0x179 || c == 0x17A ||
        c == 0x17B || c == 0x17C || c == 0x10C || c == 0x10D || c == 0x158 || c == 0x159 || c == 0x160 ||
        c == 0x161 || c == 0x17D || c == 0x17E || c == 0x11A || c == 0x11B || c == 0x16E || c == 0x16F ||
        c == 0x150 || c == 0x151 || c == 0x170 || c == 0x171 || c == 0x11F || c == 0x15F || c == 0x131)
        return 22;
    // Romanian and Vietnamese (ă ș ț, đ ơ ư and the letters with tone marks).
    if (c == 0x102 || c == 0x103 || (c >= 0x218 && c <= 0x21B) || c == 0x110 || c == 0x111 || c == 0x1A0 ||
        c == 0x1A1 || c == 0x1AF || c == 0x1B0 || (c >= 0x1EA0 && c <= 0x1EF9))
        return 22;
    if (c >= 0x100 && c <= 0x17F)
        return 35;
    if (c >= 0x386 && c <= 0x3CE)
        return 25;
    if ((c >= 0x410 && c <= 0x44F) || c == 0x401 || c == 0x451)
        return 20;
    if (c == 0x404 || c == 0x406 || c == 0x407 || c == 0x454 || c == 0x456 || c == 0x457 || c == 0x490 ||
        c == 0x491 || c == 0x40E || c == 0x45E)
        return 30;
    if ((c >= 0x5D0 && c <= 0x5EA) || (c >= 0x621 && c <= 0x64A))
        return 25;
    if ((c >= 0x591 && c <= 0x5C7) || (c >= 0x64B && c <= 0x652) || (c >= 0x660 && c <= 0x669))
        return 40;
    if ((c >= 0xE01 && c <= 0xE3A) || (c >= 0xE40 && c <= 0xE4E))
        return 25;
    if (c >= 0x300 && c <= 0x36F)
        return 35;
    if ((c >= 0x2200 && c <= 0x22FF) || (c >= 0x2190 && c <= 0x21FF)) // mathematics, arrows
        return 35;
    if (c >= 0x2500 && c <= 0x257F) // box drawing: tables in text
        return 30;
    if (c > 0xFFFF)
        return 40;
    // Syriac, Thaana, NKo and their neighbours: what UTF-8's lead bytes DC to
    // DF give when half-width katakana are read as UTF-8.
    if (c >= 0x700 && c <= 0x8FF)
        return 90;
    return 60;
}

} // namespace

struct Repairer::Tables {
    std::vector<PageTable> pages;
    // The pairs tried, as indexes into pages: written, read as.
    std::vector<std::pair<std::size_t, std::size_t>> pairs;
    std::vector<std::uint8_t> flags;   // per BMP unit
    std::vector<std::uint8_t> cost;    // per BMP unit, baseCost

    const PageTable* page(unsigned number) const
    {
        for (const PageTable& p : pages)
            if (p.number == number)
                return &p;
        return nullptr;
    }
};

namespace {

using Tables = Repairer::Tables;

std::uint32_t unitCost(const Tables& t, char32_t c)
{
    return c <= 0xFFFF ? t.cost[c] : 40;
}

// What a letter where no language puts it costs.
constexpr std::uint32_t misplacedCost = 30;
// What a line whose accented letters no one language shares costs.
constexpr std::uint32_t languageClashCost = 60;

// The cost of `text` as text written in `page` (0: any), in tenths: its
// characters' costs, a page's own preferences, and the traces a wrong reading
// leaves between characters.
std::uint32_t textCost(const Tables& t, std::u32string_view text, unsigned page)
{
    std::uint32_t total = 0;
    Script previous = Script::blank;
    char32_t previousChar = 0;
    Script beforeSpace = Script::blank;
    Script beforePrevious = Script::blank;
    bool previousSymbol = false;
    std::uint32_t shared = anyLanguage;
    std::uint32_t misplacedLetters = 0, misplacedGraves = 0;
    bool vietnamese = false;
    for (std::size_t at = 0; at < text.size(); ++at) {
        const char32_t c = text[at];
        std::uint32_t cost = unitCost(t, c);
        if (c >= 0xC0 && c <= 0x17F &&
            misplaced(at > 0 ? text[at - 1] : 0, c, at + 1 < text.size() ? text[at + 1] : 0))
            ++(isGrave(c) ? misplacedGraves : misplacedLetters);
        vietnamese = vietnamese || (c >= 0x100 && isVietnamese(c));
        const Script script = scriptOf(c);
        if (page != 0 && page != 65001 && c <= 0xFFFF) {
            const std::uint8_t f = t.flags[c];
            if (script == Script::han) {
                if (page == 949)
                    cost += 20;
                else if (page == 936 && !(f & inGb2312First) && cost >= 50)
                    cost += 20;
                else if (page == 950 && !(f & inBig5First) && cost >= 50)
                    cost += 20;
                else if (page == 932 && !(f & inJisFirst) && cost >= 50)
                    cost += 20;
            } else if (script == Script::kana && page != 932) {
                cost += 40;
            } else if (script == Script::hangul && page != 949) {
                cost += 40;
            }
        }
        total += cost;
        if (script == Script::latinExtra)
            shared &= languagesAt(text, at);
        // A letter after one of its own script (most characters of most
        // text) leaves none of the traces below.
        if (script == previous && script != Script::blank && script != Script::latinExtra) {
            beforePrevious = previous;
            previousChar = c;
            previousSymbol = false;
            beforeSpace = Script::blank;
            continue;
        }
        if (c == ' ') {
            beforeSpace = previous;
            beforePrevious = Script::blank;
            previousSymbol = false;
            previous = Script::blank;
            previousChar = c;
            continue;
        }
        if (script == Script::han && beforeSpace == Script::han && previousChar == ' ')
            total += 30;
        if (previous != Script::blank && script != Script::blank && previous != script) {
            const bool cjk = (previous == Script::han && script == Script::kana) ||
                             (previous == Script::kana && script == Script::han);
            const bool latinPair = (previous == Script::latin && script == Script::latinExtra) ||
                                   (previous == Script::latinExtra && script == Script::latin);
            const bool asciiBeside = (previous == Script::latin || script == Script::latin) &&
                                     (previous == Script::han || script == Script::han ||
                                      previous == Script::kana || script == Script::kana ||
                                      previous == Script::hangul || script == Script::hangul);
            if (asciiBeside)
                total += 10;
            else if (!cjk && !latinPair)
                total += 40;
        }
        // Accented letters side by side are rare in any one language; text
        // read in its own single-byte page is spared (Polish "współ").
        if (previous == Script::latinExtra && script == Script::latinExtra &&
            !(page >= 1250 && page <= 1258))
            total += 15;
        // Box drawing against a letter ("vytvo┆í"): tables keep them apart.
        const bool boxDrawing = c >= 0x2500 && c <= 0x257F;
        if ((boxDrawing && previous != Script::blank && previous != Script::latin) ||
            (previousChar >= 0x2500 && previousChar <= 0x257F && script != Script::blank &&
             script != Script::latin))
            total += 30;
        // A symbol between two letters of an alphabet ("wspó³dzielona").
        if (previousSymbol && isAlphabetic(beforePrevious) && isAlphabetic(script))
            total += 30;
        // A lone CJK character among Latin text ("»root«" read as 950 is
        // "罈root竄", "wartoœæ" read as 936 "warto滄").
        if ((isCjk(previous) && script == Script::latin && !isCjk(beforePrevious)) ||
            (isCjk(previous) && !isCjk(script) && isLatin(beforePrevious)))
            total += 30;
        // A CJK character inside a Latin word ("enth盲lt").
        if (script == Script::latin && isCjk(previous) && beforePrevious == Script::latin)
            total += 40;
        if (isUpperLatinExtra(c) && isLowerLetter(previousChar))
            total += 30;
        // A symbol right after an accented capital ("Â«", "Ã¨").
        if (isUpperLatinExtra(previousChar) && script == Script::blank && c >= 0x80)
            total += 30;
        beforePrevious = previous;
        previous = script;
        previousChar = c;
        previousSymbol = c >= 0xA0 && script == Script::blank && cost >= 25;
        beforeSpace = Script::blank;
    }
    if (shared == 0)
        total += languageClashCost;
    if (!vietnamese)
        total += misplacedCost * (misplacedLetters + ((shared & language::gd) ? 0 : misplacedGraves));
    return total;
}

// What textCost charges a line whose accented letters share no language.
std::uint32_t languageClash(std::u32string_view text)
{
    std::uint32_t shared = anyLanguage;
    for (std::size_t at = 0; at < text.size(); ++at)
        if (scriptOf(text[at]) == Script::latinExtra)
            shared &= languagesAt(text, at);
    return shared == 0 ? languageClashCost : 0;
}

// A line of Latin text with a few CJK characters among its words ("il suo
// valore 猫 una lista": è read as 936) is a reading of its Latin letters, not
// Chinese: each run of CJK characters in it is charged this much.
constexpr std::uint32_t cjkAmongLatinCost = 40;

bool isLatinLine(std::u32string_view text)
{
    std::size_t latin = 0, cjk = 0;
    for (char32_t c : text) {
        const Script s = scriptOf(c);
        latin += isLatin(s);
        cjk += isCjk(s);
    }
    return latin > 0 && latin >= 3 * cjk;
}

std::uint32_t cjkRuns(std::u32string_view text)
{
    std::uint32_t runs = 0;
    bool inRun = false;
    for (char32_t c : text) {
        const Script s = scriptOf(c);
        runs += isCjk(s) && !inRun;
        inRun = isCjk(s);
    }
    return runs;
}

constexpr int gap = -1;

struct Token {
    enum class Kind : std::uint8_t { ok, lost, error };
    Kind kind;
    char32_t character;
    std::uint32_t begin, end; // byte offsets
};

bool isContinuation(int b) { return b >= 0x80 && b <= 0xBF; }

void decodeUtf8(const std::vector<int>& bytes, std::vector<Token>& out)
{
    const std::size_t n = bytes.size();
    std::size_t i = 0;
    auto push = [&](Token::Kind kind, char32_t c, std::size_t begin, std::size_t end) {
        out.push_back({kind, c, static_cast<std::uint32_t>(begin), static_cast<std::uint32_t>(end)});
    };
    while (i < n) {
        const int b = bytes[i];
        if (b == gap) {
            std::size_t j = i + 1;
            while (j < n && j - i < 4 && isContinuation(bytes[j]))
                ++j;
            push(Token::Kind::lost, replacementCharacter, i, j);
            i = j;
            continue;
        }
        if (b < 0x80) {
            push(Token::Kind::ok, static_cast<char32_t>(b), i, i + 1);
            ++i;
            continue;
        }
        std::size_t length = 0;
        int low = 0x80, high = 0xBF;
        if (b >= 0xC2 && b <= 0xDF)
            length = 2;
        else if (b >= 0xE0 && b <= 0xEF) {
            length = 3;
            if (b == 0xE0)
                low = 0xA0;
            if (b == 0xED)
                high = 0x9F;
        } else if (b >= 0xF0 && b <= 0xF4) {
            length = 4;
            if (b == 0xF0)
                low = 0x90;
            if (b == 0xF4)
                high = 0x8F;
        }
        if (length == 0) {
            push(Token::Kind::error, 0, i, i + 1);
            ++i;
            continue;
        }
        char32_t c = static_cast<char32_t>(b) & (0xFFu >> (length + 1));
        bool lostHere = false, bad = false;
        std::size_t k = 1;
        for (; k < length; ++k) {
            if (i + k >= n) {
                bad = true;
                break;
            }
            const int x = bytes[i + k];
            if (x == gap) {
                lostHere = true;
                break;
            }
            if (x < (k == 1 ? low : 0x80) || x > (k == 1 ? high : 0xBF)) {
                bad = true;
                break;
            }
            c = (c << 6) | static_cast<char32_t>(x & 0x3F);
        }
        if (lostHere) {
            std::size_t j = i + k + 1;
            while (j < n && j < i + length && isContinuation(bytes[j]))
                ++j;
            push(Token::Kind::lost, replacementCharacter, i, j);
            i = j;
        } else if (bad) {
            push(Token::Kind::error, 0, i, i + 1);
            ++i;
        } else {
            push(Token::Kind::ok, c, i, i + length);
            i += length;
        }
    }
}

void decodePage(const PageTable& page, const std::vector<int>& bytes, std::vector<Token>& out)
{
    const std::size_t n = bytes.size();
    auto push = [&](Token::Kind kind, char32_t c, std::size_t begin, std::size_t end) {
        out.push_back({kind, c, static_cast<std::uint32_t>(begin), static_cast<std::uint32_t>(end)});
    };
    for (std::size_t i = 0; i < n;) {
        const int b = bytes[i];
        if (b == gap) {
            push(Token::Kind::lost, replacementCharacter, i, i + 1);
            ++i;
        } else if (page.lead[static_cast<std::size_t>(b)]) {
            if (i + 1 < n && bytes[i + 1] == gap) {
                push(Token::Kind::lost, replacementCharacter, i, i + 2);
                i += 2;
                continue;
            }
            const char16_t c =
                i + 1 < n ? page.pair[static_cast<std::size_t>(b << 8 | bytes[i + 1])] : none;
            if (c == none) {
                push(Token::Kind::error, 0, i, i + 1);
                ++i;
            } else {
                push(Token::Kind::ok, c, i, i + 2);
                i += 2;
            }
        } else {
            const char16_t c = page.single[static_cast<std::size_t>(b)];
            push(c == none ? Token::Kind::error : Token::Kind::ok, c, i, i + 1);
            ++i;
        }
    }
}

// One reading undone over a line: each stretch of characters whose bytes
// decode cleanly in the written page is replaced when the text it gives is
// clearly more plausible.
struct Attempt {
    std::u32string text;
    std::int64_t gain = 0;
    std::size_t lost = 0;
    // Stretches of the line the written page cannot decode.
    std::size_t undecoded = 0;
    bool changed = false;
};

// Whether `candidate` is clearly better than `original` (costs in tenths).
// A single-byte page changes a letter for a letter and keeps the others,
// which then weigh on both sides alike: its share is larger.
bool clearlyBetter(std::uint32_t original, std::uint32_t candidate, bool singleByte)
{
    return candidate + 15 <= original && candidate * 20 <= original * (singleByte ? 19u : 14u);
}

// What a line's repairs must gain together.
constexpr std::int64_t lineMargin = 50;
// The same for text written in a single-byte page, which changes a letter for
// a letter (Polish "mieæ" is "mieć").
constexpr std::int64_t singleByteLineMargin = 40;

// What each stretch the written page cannot decode takes from a reading's
// gain: a line garbled through that page decodes whole.
constexpr std::int64_t undecodedCost = 20;

// With `judge` false every stretch that decodes without loss is taken (the
// first of two readings undone together).
// With `lastChoice`, a character the reading page reads from two byte pairs is
// taken as the last of them.
Attempt undo(const Tables& t, std::u32string_view line, const PageTable& written, const PageTable& read,
             bool judge = true, bool lastChoice = false)
{
    const std::vector<std::uint16_t>& bytesOf = lastChoice ? read.lastBytesOf : read.bytesOf;
    Attempt a;
    // Nothing to undo where the reading page reads no character of the line
    // from a byte above ASCII.
    if (std::none_of(line.begin(), line.end(), [&](char32_t c) {
            return c >= 0x80 && (c == replacementCharacter || (c <= 0xFFFF && bytesOf[c] != 0));
        }))
        return a;
    // Reused from call to call: a line is tried dozens of times.
    struct Scratch {
        std::vector<int> bytes;
        std::vector<std::uint32_t> starts; // per character of the segment: its first byte
        std::vector<Token> tokens;
        std::u32string candidate, judged, replacements;
        struct Replaced {
            std::size_t from, to, at, size; // line[from, to) by replacements[at, at + size)
        };
        std::vector<Replaced> replaced;
    };
    thread_local Scratch scratch;
    std::vector<int>& bytes = scratch.bytes;
    std::vector<std::uint32_t>& starts = scratch.starts;
    std::vector<Token>& tokens = scratch.tokens;
    std::u32string& candidate = scratch.candidate;
    scratch.replacements.clear();
    scratch.replaced.clear();
    std::size_t i = 0;
    const std::size_t n = line.size();
    // A letter the reading page has no bytes for: it was never read so.
    auto unread = [&](char32_t c) {
        return scriptOf(c) != Script::blank && c >= 0x80 && (c > 0xFFFF || bytesOf[c] == 0);
    };
    const bool latinLine = isLatinLine(line);
    const bool unreadLatin = std::any_of(line.begin(), line.end(), [&](char32_t c) {
        return scriptOf(c) == Script::latinExtra && unread(c);
    });
    // Whether the stretch `original` (at line[at]) is clean text that the
    // candidate would change: where it differs, it lies in a word with a
    // letter never read through this page ("đường": ư was not read as 1250,
    // so neither was đ), or it changes accented letters in a line that holds
    // such letters (Vietnamese "tùy" beside "chọn" was not ů read as 1252,
    // nor "đây" р read as 1250), unless it gives CJK text back.
    auto clean = [&](std::u32string_view original, std::size_t at) {
        const auto [firstOld, firstNew] =
            std::mismatch(original.begin(), original.end(), candidate.begin(), candidate.end());
        const auto [lastOld, lastNew] =
            std::mismatch(original.rbegin(), std::make_reverse_iterator(firstOld), candidate.rbegin(),
                          std::make_reverse_iterator(firstNew));
        const std::size_t from = at + static_cast<std::size_t>(firstOld - original.begin());
        const std::size_t to = at + original.size() - static_cast<std::size_t>(lastOld - original.rbegin());
        for (std::size_t j = from; j > 0 && scriptOf(line[j - 1]) != Script::blank; --j)
            if (unread(line[j - 1]))
                return true;
        for (std::size_t j = to; j < n && scriptOf(line[j]) != Script::blank; ++j)
            if (unread(line[j]))
                return true;
        const auto accented = [](char32_t x) { return scriptOf(x) == Script::latinExtra; };
        return unreadLatin && std::any_of(line.begin() + from, line.begin() + to, accented) &&
               std::none_of(firstNew, lastNew.base(), [](char32_t x) { return isCjk(scriptOf(x)); });
    };
    while (i < n) {
        // A segment: characters the reading page has bytes for.
        bytes.clear();
        starts.clear();
        const std::size_t first = i;
        bool above = false; // a character above ASCII
        for (; i < n; ++i) {
            const char32_t c = line[i];
            starts.push_back(static_cast<std::uint32_t>(bytes.size()));
            if (c < 0x80) {
                bytes.push_back(static_cast<int>(c));
                continue;
            }
            above = true;
            if (c == replacementCharacter) {
                bytes.push_back(gap);
            } else if (c <= 0xFFFF && bytesOf[c] != 0) {
                const std::uint16_t v = bytesOf[c];
                if (v > 0xFF)
                    bytes.push_back(v >> 8);
                bytes.push_back(v & 0xFF);
            } else {
                starts.pop_back();
                break;
            }
        }
        const std::size_t last = i; // characters [first, last)
        if (last > first && above) {
            starts.push_back(static_cast<std::uint32_t>(bytes.size()));
            tokens.clear();
            if (written.kind == PageTable::Kind::utf8)
                decodeUtf8(bytes, tokens);
            else
                decodePage(written, bytes, tokens);
            // Blocks end where a character boundary and a token boundary meet;
            // an island is a run of blocks without an undecodable byte.
            std::size_t k = 0, tk = 0;
            std::size_t islandChars = first;
            std::size_t islandLost = 0;
            std::uint32_t islandReplacements = 0; // U+FFFD decoded from its own bytes
            candidate.clear();
            auto closeIsland = [&](std::size_t end) {
                const std::u32string_view original = line.substr(islandChars, end - islandChars);
                if (!candidate.empty() && candidate != original && !clean(original, islandChars)) {
                    // Judged with a neighbour on each side, as the line will read.
                    const std::size_t from = islandChars > 0 ? islandChars - 1 : 0;
                    const std::size_t to = std::min(end + 1, n);
                    std::u32string& judged = scratch.judged;
                    judged.clear();
                    if (islandChars > from)
                        judged += line[from];
                    judged += candidate;
                    judged += line.substr(end, to - end);
                    const std::u32string_view around = line.substr(from, to - from);
                    const std::uint32_t before =
                        textCost(t, around, 0) + (latinLine ? cjkAmongLatinCost * cjkRuns(around) : 0);
                    // A U+FFFD that was in the text before it was read
                    // (锟斤拷 is two of them read as 936) is no loss.
                    const std::uint32_t after = textCost(t, judged, written.number) - islandReplacements * 80 +
                                                (latinLine ? cjkAmongLatinCost * cjkRuns(judged) : 0);
                    if (judge ? clearlyBetter(before, after, written.kind == PageTable::Kind::single)
                              : islandLost == 0) {
                        scratch.replaced.push_back(
                            {islandChars, end, scratch.replacements.size(), candidate.size()});
                        scratch.replacements += candidate;
                        a.gain += static_cast<std::int64_t>(before) - after;
                        a.lost += islandLost;
                        a.changed = true;
                    }
                }
                candidate.clear();
                islandLost = 0;
                islandReplacements = 0;
            };
            while (k < last - first) {
                const std::size_t blockChars = k;
                const std::size_t blockTokens = tk;
                std::uint32_t charEnd = starts[k + 1];
                std::uint32_t tokenEnd = tokens[tk].end;
                ++k;
                ++tk;
                while (charEnd != tokenEnd) {
                    if (charEnd < tokenEnd)
                        charEnd = starts[++k];
                    else
                        tokenEnd = tokens[tk++].end;
                }
                bool good = true;
                for (std::size_t x = blockTokens; x < tk; ++x)
                    good = good && tokens[x].kind != Token::Kind::error;
                if (good) {
                    for (std::size_t x = blockTokens; x < tk; ++x) {
                        candidate += tokens[x].character;
                        islandLost += tokens[x].kind == Token::Kind::lost;
                        islandReplacements += tokens[x].kind == Token::Kind::ok &&
                                              tokens[x].character == replacementCharacter;
                    }
                } else {
                    ++a.undecoded;
                    closeIsland(first + blockChars);
                    islandChars = first + k;
                }
            }
            closeIsland(last);
        }
        if (i < n)
            ++i; // a character the reading page has no bytes for
    }
    if (a.changed) {
        std::size_t at = 0;
        for (const Scratch::Replaced& r : scratch.replaced) {
            a.text += line.substr(at, r.from - at);
            a.text += std::u32string_view(scratch.replacements).substr(r.at, r.size);
            at = r.to;
        }
        a.text += line.substr(at);
        // Each stretch was judged with its neighbours only; whether the
        // line's accented letters share a language is a matter of the line.
        const std::uint32_t clash = languageClash(a.text);
        if (judge)
            a.gain += static_cast<std::int64_t>(languageClash(line)) - clash -
                      undecodedCost * static_cast<std::int64_t>(a.undecoded);
        // A single-byte page read as another changes letters for letters:
        // the letters it gives must be one language's.
        if (written.kind == PageTable::Kind::single && clash > 0)
            a.changed = false;
    }
    return a;
}

constexpr std::int64_t ambiguityMargin = 20;

constexpr std::string_view replacedBytes = "its bytes were already replaced (U+FFFD) when it was read";

// A character that costs this much (æ, ³, 罈, ｫ) gets a line a closer look.
constexpr std::uint32_t suspiciousCost = 55;

constexpr std::u32string_view hotMemory = U"\u70EB\u70EB";    // 烫烫: bytes CC CC
constexpr std::u32string_view clearedHeap = U"\u5C6F\u5C6F";  // 屯屯: bytes CD CD

} // namespace

Repairer::Repairer()
{
    auto t = std::make_unique<Tables>();
    static constexpr unsigned numbers[] = {65001, 936, 950, 932, 949, 874,  1250, 1251,
                                           1252,  1253, 1254, 1255, 1256, 1257, 1258, 28591};
    for (unsigned number : numbers)
        if (isSupportedCodePage(number))
            t->pages.push_back(tableOf(CodePage::open(number)));
    auto index = [&](unsigned number) -> std::optional<std::size_t> {
        for (std::size_t i = 0; i < t->pages.size(); ++i)
            if (t->pages[i].number == number)
                return i;
        return std::nullopt;
    };
    struct Readers {
        unsigned readAs;
        std::initializer_list<unsigned> written;
    };
    static const Readers readers[] = {
        {1252, {65001, 936, 950, 932, 949, 1250, 1251, 1253}},
        {28591, {65001, 936, 950, 932, 949, 1250, 1251, 1253}},
        {1251, {65001, 1252, 1250}},
        {1250, {65001, 1252, 1251}},
        {936, {65001, 950, 932, 949}},
        {950, {65001, 936}},
        {932, {65001, 936}},
        {949, {65001, 936}},
        {874, {65001}},
        {1253, {65001}},
        {1254, {65001}},
        {1255, {65001}},
        {1256, {65001}},
        {1257, {65001}},
        {1258, {65001}},
    };
    for (const Readers& r : readers) {
        const auto read = index(r.readAs);
        for (unsigned w : r.written) {
            const auto written = index(w);
            if (read && written)
                t->pairs.emplace_back(*written, *read);
        }
    }

    t->flags.assign(0x10000, 0);
    auto mark = [&](unsigned number, unsigned from, unsigned to, std::uint8_t flag) {
        const PageTable* p = t->page(number);
        if (!p || p->kind != PageTable::Kind::dual)
            return;
        for (unsigned v = from; v <= to; ++v)
            if (p->pair[v] != none)
                t->flags[p->pair[v]] |= flag;
    };
    // Row by row where the sets are rectangles of lead and trail bytes.
    for (unsigned l = 0xB0; l <= 0xD7; ++l)
        mark(936, l << 8 | 0xA1, l << 8 | 0xFE, inGb2312First);
    mark(950, 0xA440, 0xC67E, inBig5First);
    mark(932, 0x889F, 0x9872, inJisFirst);
    for (unsigned l = 0xB0; l <= 0xC8; ++l)
        mark(949, l << 8 | 0xA1, l << 8 | 0xFE, inKsHangul);
    for (unsigned l = 0xCA; l <= 0xFD; ++l)
        mark(949, l << 8 | 0xA1, l << 8 | 0xFE, inKsHanja);
    for (char16_t c : commonHangulSyllables)
        t->flags[c] |= commonHangul;

    std::vector<std::uint8_t> tiers(0x10000, 0);
    for (const detail::HanziTier& h : detail::hanziTiers)
        tiers[h.character] = h.tier;
    t->cost.resize(0x10000);
    for (unsigned c = 0; c < 0x10000; ++c)
        t->cost[c] = baseCost(c, t->flags[c], tiers[c]);
    tables_ = std::move(t);
}

Repairer::~Repairer() = default;

bool Repairer::suspicious(std::u32string_view line) const
{
    const Tables& t = *tables_;
    std::uint32_t characters = 0;
    bool any = false, cjk = false;
    for (char32_t c : line) {
        if (c < 0x80)
            continue;
        const std::uint32_t cost = unitCost(t, c);
        if (cost >= suspiciousCost)
            return true;
        characters += cost;
        any = true;
        cjk = cjk || isCjk(scriptOf(c));
    }
    // Otherwise only what lies between characters can give a reading away.
    if (!any)
        return false;
    const std::uint32_t cost = textCost(t, line, 0);
    if (cost >= characters + 30)
        return true;
    return cjk && isLatinLine(line) && cost + cjkAmongLatinCost * cjkRuns(line) >= characters + 30;
}

bool Repairer::suspicious(std::string_view utf8) const
{
    std::size_t i = 0;
    // Eight bytes at a time while they are ASCII.
    for (; i + 8 <= utf8.size(); i += 8) {
        std::uint64_t word;
        std::memcpy(&word, utf8.data() + i, 8);
        if (word & 0x8080808080808080u)
            break;
    }
    while (i < utf8.size() && static_cast<unsigned char>(utf8[i]) < 0x80)
        ++i;
    if (i == utf8.size())
        return false;
    thread_local std::u32string line;
    codePointsOf(utf8, line);
    return suspicious(std::u32string_view(line));
}

LineRepair Repairer::repair(std::u32string_view line) const
{
    LineRepair result;
    if (line.find(hotMemory) != std::u32string_view::npos ||
        line.find(clearedHeap) != std::u32string_view::npos) {
        result.leftAlone = "uninitialised memory (bytes CC or CD) read as 936";
        return result;
    }
    if (!suspicious(line))
        return result;
    // Half or more of its characters above ASCII U+FFFD: read as UTF-8 with
    // its bytes replaced, nothing is left to repair (what survived is chance).
    const auto above = static_cast<std::size_t>(
        std::count_if(line.begin(), line.end(), [](char32_t c) { return c >= 0x80; }));
    const auto replaced = static_cast<std::size_t>(std::count(line.begin(), line.end(), replacementCharacter));
    if (replaced * 2 >= above && replaced > 0) {
        result.leftAlone = replacedBytes;
        return result;
    }
    const Tables& t = *tables_;
    std::u32string current(line);
    std::vector<Garbling> undone;
    std::size_t lost = 0;
    while (undone.size() < 3) {
        std::optional<Attempt> best;
        std::vector<Garbling> bestSteps;
        bool ambiguous = false;
        // Two readings of the same written page that take each of the line's
        // characters back to the same bytes, where both read it, are one
        // reading: the one that undoes more of the line is the better
        // (1252 reads all that ISO-8859-1 reads and more).
        auto oneReading = [&](const std::vector<Garbling>& x, const std::vector<Garbling>& y) {
            if (x.size() != 1 || y.size() != 1 || x[0].written != y[0].written)
                return false;
            const PageTable* px = t.page(x[0].readAs);
            const PageTable* py = t.page(y[0].readAs);
            if (!px || !py || px->kind != PageTable::Kind::single || py->kind != PageTable::Kind::single)
                return false;
            return std::all_of(current.begin(), current.end(), [&](char32_t c) {
                if (c < 0x80 || c > 0xFFFF)
                    return true;
                const std::uint16_t bx = px->bytesOf[c], by = py->bytesOf[c];
                return bx == 0 || by == 0 || bx == by;
            });
        };
        auto consider = [&](Attempt a, std::vector<Garbling> steps) {
            if (!a.changed || a.gain < (steps[0].written >= 1250 && steps[0].written <= 1258 ? singleByteLineMargin : lineMargin))
                return;
            // Two readings that give different texts of about the same
            // plausibility cannot be told apart.
            if (!best || a.gain > best->gain) {
                ambiguous = best && best->text != a.text && a.gain - best->gain < ambiguityMargin &&
                            !oneReading(steps, bestSteps);
                best = std::move(a);
                bestSteps = std::move(steps);
            } else if (best->text != a.text && best->gain - a.gain < ambiguityMargin && !oneReading(steps, bestSteps)) {
                ambiguous = true;
            }
        };
        std::optional<std::uint32_t> currentCost; // textCost(current), once asked for
        for (const auto& [w, r] : t.pairs) {
            const PageTable& written = t.pages[w];
            const PageTable& read = t.pages[r];
            const Garbling step{written.number, read.number};
            Attempt a = undo(t, current, written, read);
            // Where the reading page has two byte pairs for some character,
            // the choice that reads better is taken.
            if (read.hasDuplicates) {
                Attempt other = undo(t, current, written, read, true, true);
                if (other.changed && (!a.changed || other.gain > a.gain))
                    a = std::move(other);
            }
            consider(std::move(a), {step});
            // UTF-8 read as a single-byte page twice over: the first reading
            // undone is still garbled, so the two are judged together.
            if (undone.size() < 2 && written.kind == PageTable::Kind::utf8 &&
                read.kind == PageTable::Kind::single) {
                Attempt first = undo(t, current, written, read, false);
                if (!first.changed)
                    continue;
                Attempt second = undo(t, first.text, written, read);
                if (!second.changed)
                    continue;
                if (!currentCost)
                    currentCost = textCost(t, current, 0);
                second.gain = static_cast<std::int64_t>(*currentCost) - textCost(t, second.text, written.number);
                second.lost = std::max(first.lost, second.lost);
                consider(std::move(second), {step, step});
            }
        }
        if (!best)
            break;
        if (ambiguous) {
            if (undone.empty())
                result.leftAlone = "two readings are about as likely";
            break;
        }
        current = std::move(best->text);
        // A later round reads an earlier round's U+FFFD as lost again.
        lost = std::max(lost, best->lost);
        undone.insert(undone.end(), bestSteps.begin(), bestSteps.end());
    }
    if (undone.empty()) {
        if (result.leftAlone.empty() && line.find(replacementCharacter) != std::u32string_view::npos)
            result.leftAlone = replacedBytes;
        return result;
    }
    result.changed = true;
    result.text = std::move(current);
    result.garblings.assign(undone.rbegin(), undone.rend());
    result.lost = lost;
    return result;
}

std::string describe(const LineRepair& repair)
{
    std::string out;
    for (const Garbling& g : repair.garblings) {
        if (!out.empty())
            out += ", then ";
        out += std::to_string(g.written) + " as " + std::to_string(g.readAs);
    }
    if (repair.lost > 0)
        out += " (" + std::to_string(repair.lost) + (repair.lost == 1 ? " character lost)" : " characters lost)");
    return out;
}

} // namespace durerur
