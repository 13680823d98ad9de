#include "internal/text_model.h"

#include "hanzi_frequency.h"

namespace durerur::repairing {
namespace {

// The syllables that most Korean text is made of: particles, endings and the
// most used stems. Our own list.
constexpr std::u16string_view commonHangulSyllables =
    u"이다는의에가하고을를지서기사자리로도한수정시대아어나게보일인있해것니요면주들부적과만여습전상"
    u"제은거라와우그구오동성비마소원장까연경신내위미문세개무공국실선계명물분방관발생화때없및야후모중"
    u"재용학금간저된당터안행각통회결말반입영산할같러운식며었았겠했됩죠네께터까처럼큼데되면서또더및위해";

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

// What a letter where no language puts it costs.
constexpr std::uint32_t misplacedCost = 30;
// What a line whose accented letters no one language shares costs.
constexpr std::uint32_t languageClashCost = 60;

} // namespace

std::uint32_t textCost(const CostTable& t, std::u32string_view text, unsigned page)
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

std::uint32_t languageClash(std::u32string_view text)
{
    std::uint32_t shared = anyLanguage;
    for (std::size_t at = 0; at < text.size(); ++at)
        if (scriptOf(text[at]) == Script::latinExtra)
            shared &= languagesAt(text, at);
    return shared == 0 ? languageClashCost : 0;
}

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

std::uint32_t cjkAmongLatin(std::u32string_view text)
{
    // What each run of CJK characters costs.
    constexpr std::uint32_t cjkAmongLatinCost = 40;
    std::uint32_t runs = 0;
    bool inRun = false;
    for (char32_t c : text) {
        const Script s = scriptOf(c);
        runs += isCjk(s) && !inRun;
        inRun = isCjk(s);
    }
    return cjkAmongLatinCost * runs;
}

CostTable costTable(const std::vector<PageTable>& pages)
{
    CostTable t;
    t.flags.assign(0x10000, 0);
    auto mark = [&](unsigned number, unsigned from, unsigned to, std::uint8_t flag) {
        const PageTable* p = findPage(pages, number);
        if (!p || p->kind != PageTable::Kind::dual)
            return;
        for (unsigned v = from; v <= to; ++v)
            if (p->pair[v] != none)
                t.flags[p->pair[v]] |= flag;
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
        t.flags[c] |= commonHangul;

    std::vector<std::uint8_t> tiers(0x10000, 0);
    for (const detail::HanziTier& h : detail::hanziTiers)
        tiers[h.character] = h.tier;
    t.cost.resize(0x10000);
    for (unsigned c = 0; c < 0x10000; ++c)
        t.cost[c] = baseCost(c, t.flags[c], tiers[c]);
    return t;
}

} // namespace durerur::repairing
