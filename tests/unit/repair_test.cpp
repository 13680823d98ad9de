// The repair of garbled text: the well-known cases, each pair once, rounds,
// lost bytes, part of a line, the readers' variants, and clean text that
// must stay as it is.
#include <gtest/gtest.h>

#include <span>
#include <string>
#include <utility>
#include <vector>

#include "conversion/code_page.h"
#include "conversion/utf8.h"
#include "repair/repair.h"
#include "test_support.h"

namespace durerur {
namespace {

using test::caseName;
using test::page;

std::u32string u32(std::u16string_view text) { return codePointsOf(text); }

const Repairer& repairer()
{
    static const Repairer r;
    return r;
}

// `text` written in `written` and read as `readAs` by the library.
std::u16string garble(std::u16string_view text, unsigned written, unsigned readAs)
{
    const CodePage& w = page(written);
    std::string bytes;
    forEachCharacter(text, [&](std::u16string_view c) { bytes += w.encode(c); });
    return page(readAs).decode(bytes);
}

struct Case {
    const char* name;
    friend void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }
    std::u16string_view garbled;
    std::u16string_view repaired;
    std::string_view explained; // describe(); empty when left alone
};

class RepairTest : public testing::TestWithParam<Case> {};

TEST_P(RepairTest, RepairsAsExplained)
{
    const Case& c = GetParam();
    const LineRepair r = repairer().repair(u32(c.garbled));
    if (c.explained.empty()) {
        EXPECT_FALSE(r.changed) << describe(r);
        return;
    }
    ASSERT_TRUE(r.changed);
    EXPECT_EQ(r.text, u32(c.repaired));
    EXPECT_EQ(describe(r), c.explained);
}

const Case wellKnown[] = {
    {"Utf8As936", u"浣犲ソ涓栫晫", u"你好世界", "65001 as 936"},
    {"GbkAs1252", u"ÖÐÎÄ±àÂë", u"中文编码", "936 as 1252"},
    {"Utf8As1252", u"ä¸–ç•Œ", u"世界", "65001 as 1252"},
    // Replacement characters written in UTF-8 and read as 936.
    {"ReplacementAs936", u"锟斤拷", u"\uFFFD\uFFFD", "65001 as 936"},
};
INSTANTIATE_TEST_SUITE_P(WellKnown, RepairTest, testing::ValuesIn(wellKnown), caseName<Case>);

const Case rounds[] = {
    {"Utf8As1252Twice", u"Ã¤Â¸â€“Ã§â€¢Å’", u"世界", "65001 as 1252, then 65001 as 1252"},
    {"Utf8As1251Twice", u"GerР“В¤t und GrР“В¶Р“Сџe", u"Gerät und Größe", "65001 as 1251, then 65001 as 1251"},
};
INSTANTIATE_TEST_SUITE_P(Rounds, RepairTest, testing::ValuesIn(rounds), caseName<Case>);

const Case parts[] = {
    // One garbled run in a line, the rest kept as it is.
    {"LogLineUtf8As1252", u"error: cannot open ä¸–ç•Œ.txt (中文 kept)", u"error: cannot open 世界.txt (中文 kept)",
     "65001 as 1252"},
    {"GermanInLine", u"Größe: GrÃ¶ÃŸe und GerÃ¤t", u"Größe: Größe und Gerät", "65001 as 1252"},
};
INSTANTIATE_TEST_SUITE_P(PartOfLine, RepairTest, testing::ValuesIn(parts), caseName<Case>);

const Case readers[] = {
    // 1252's unassigned 8D read as the C1 control U+008D: 不 is E4 B8 8D.
    {"C1Control", u"\u00E4\u00B8\u008D\u00E8\u00A6\u0081", u"不要", "65001 as 1252"},
    // A strict reader put U+FFFD for 8D.
    {"ReplacementFor1252Hole", u"\u00E4\u00B8\uFFFD\u00E8\u00A6\u0081\u00E5\u0088\u00A0\u00E9\u0099\u00A4",
     u"\uFFFD要删除", "65001 as 28591 (1 character lost)"},
    // Read by a reader that takes 950's C6A1 to C7FC as ETEN's kana and
    // circled numbers (Windows reads private-use characters there).
    {"EtenKana", u"\u3080\u7B22\u30F6\u91B1\u8154\u6262\u79BB", u"其中前面的设置", "936 as 950"},
    // 1252 and ISO-8859-1 agree on every letter but Ÿ (9F): the reading that
    // takes Ÿ back too is the one, not a rival.
    {"WiderOfTwoAgreeingReaders", u"Zmienne te bêd¹ omówione szczegó³owo póŸniej",
     u"Zmienne te będą omówione szczegółowo później", "1250 as 1252"},
    // Each letter is someone's (ø Danish, ì Italian), but á, ø and ì
    // together are no language's: the line, not the word, gives it away.
    {"LettersOfNoOneLanguage", u"Aktuální adresáø za bìhu procmailu", u"Aktuální adresář za běhu procmailu",
     "1250 as 1252"},
    {"EtenNumber", u"\u2462\u5C15\u7DB4\u5A6C\u5F78", u"请稍后再试", "936 as 950"},
};
INSTANTIATE_TEST_SUITE_P(Readers, RepairTest, testing::ValuesIn(readers), caseName<Case>);

// Short lines as people paste them, where one garbled letter is all there is.
const Case shortLines[] = {
    {"ItalianUtf8As1252", u"non Ã¨ disponibile", u"non è disponibile", "65001 as 1252"},
    {"SpanishAccent", u"volver al menÃº principal", u"volver al menú principal", "65001 as 1252"},
    {"SpanishCapitals", u"el TAMAÃ‘O en bytes", u"el TAMAÑO en bytes", "65001 as 1252"},
    {"InvertedQuestionMark", u"Â¿Actualizar realmente…?", u"¿Actualizar realmente…?", "65001 as 28591"},
    {"CapitalsInBrackets", u"[OPCIÃ“N]", u"[OPCIÓN]", "65001 as 1252"},
    // ß's second byte (9F) is a C1 control read as ISO-8859-1.
    {"C1ControlBetweenLetters", u"ist zu groÃ\u009f: %lu", u"ist zu groß: %lu", "65001 as 28591"},
    // Romanian in 1250 read as 1252: ă is E3, ã in 1252. One letter has to
    // outweigh what reading one page of Latin letters as another costs.
    {"RomanianOneLetter", u"partajatã.", u"partajată.", "1250 as 1252"},
    {"RomanianOneWord", u"analizã a datelor produse de", u"analiză a datelor produse de", "1250 as 1252"},
};
INSTANTIATE_TEST_SUITE_P(ShortLines, RepairTest, testing::ValuesIn(shortLines), caseName<Case>);

const Case leftAlone[] = {
    {"HotMemory", u"烫烫烫烫烫", u"", ""},
    {"ClearedHeap", u"屯屯屯屯", u"", ""},
    // Read as UTF-8 with replacement characters: the bytes are gone.
    {"ReadAsUtf8", u"\uFFFD\uFFFD\uFFFD\uFFFD abc \uFFFD\uFFFD", u"", ""},
};
INSTANTIATE_TEST_SUITE_P(LeftAlone, RepairTest, testing::ValuesIn(leftAlone), caseName<Case>);

TEST(RepairLeftAlone, SaysWhy)
{
    EXPECT_EQ(repairer().repair(U"烫烫烫").leftAlone, "uninitialised memory (bytes CC or CD) read as 936");
    EXPECT_NE(repairer().repair(U"\uFFFD\uFFFD abc").leftAlone.find("U+FFFD"), std::string_view::npos);
    EXPECT_TRUE(repairer().repair(U"plain text").leftAlone.empty());
}

// Clean text in many scripts, and text that merely looks suspicious.
const std::u16string_view cleanLines[] = {
    u"hello, world",
    u"中文编码测试：这是一段简体中文。",
    u"這是一段繁體中文，沒有任何問題。",
    u"日本語の文章です。カタカナも含みます。",
    u"한국어 문장입니다. 잘 읽힙니다.",
    u"Привет, как дела? Всё хорошо.",
    u"Καλημέρα σας, τι κάνετε;",
    u"ภาษาไทยเป็นภาษาที่สวยงาม",
    u"Tiếng Việt có dấu rất đẹp",
    u"Größe, Gerät, München und Übermut",
    u"Zażółć gęślą jaźń",
    u"Šířka okraje udaná v bodech",
    u"Ça coûte 20 € — « très cher »",
    u"int main() { return a[i] + b->c; } // done",
    u"https://example.org/path?q=%E4%B8%AD&x=1",
    u"emoji \U0001F600\U0001F680 and math ∑ ∫ √ ≤ ≥ ∞",
    u"Ã is a Latin capital A with tilde",
    u"宏 后面 不需要 这个 宏",
    u"罕见字：龘靐齉",
    u"│ table │ cells │",
    u"©®™ ½ ¼ ° ± µ",
    // Letters other pages read differently, where their own languages put them.
    u"Dacă au rămas date după primul flux, xz consideră că fișierul",
    u"dùng MÀU cho nhãn",
    u"Các tùy chọn là:",
    u"không cần thành phần hợp thành đường dẫn tồn tại",
    u"Ellers kan én af følgende fire måder bruges",
    u"seqüência escape quando o botão é pressionado",
    u"French œ, and old-style „German“ quotation marks",
    u"El año nuevo, señor, y la mañana",
    u"perché è così, più o meno",
    u"a irmã e a manhã, as mães",
    u"Þetta er íslenska og það er gott",
    u"Ő és a megfelelő idézőjel",
    u"Tha an t-sìde fuar, agus tha mi fhèin sgìth.",
    u"Eg eri føroyingur og búgvi í Tórshavn.",
    u"L'òpera i la música clàssica són molt populars a Barcelona.",
    u"Türkçe öğrenmek çok güzel, şimdi başlıyorum.",
    u"Eesti keeles on sõna ja või, õhtu ja õde",
    // Symbols and half-width katakana where they belong.
    u"ﾃｽﾄ用のﾃﾞｰﾀです。",
    u"Price: £20, €15, ¥300, ₩5000",
    u"¿Dónde está la biblioteca? ¡Aquí!",
    // Symbols another page reads as letters: × is Ч in 1251, ×£ is ף in UTF-8
    // and 祝 in GBK; Ô is Ф, è is č in 1250.
    u"MB   1000×1000",
    u"Offering 5×£35 pin ups",
    u"Ôôô VIDA MINHA",
    u"“×” curves",
    u"zapotèque d'Amatlán",
    // A price in Polish text: 1252's £ is 1250's Ł, a Polish letter.
    u"£129.20 połączenie",
};

class CleanLineTest : public testing::TestWithParam<std::u16string_view> {};

TEST_P(CleanLineTest, StaysAsItIs)
{
    const LineRepair r = repairer().repair(u32(GetParam()));
    EXPECT_FALSE(r.changed) << describe(r);
}

INSTANTIATE_TEST_SUITE_P(Rows, CleanLineTest, testing::ValuesIn(cleanLines));

// Each pair the repair knows, once, garbled by the library's own reader.
struct PairCase {
    const char* name;
    friend void PrintTo(const PairCase& c, std::ostream* os) { *os << c.name; }
    unsigned written;
    unsigned readAs;
    std::u16string_view text;
};

const PairCase pairs[] = {
    {"Utf8As936", 65001, 936, u"简体中文的一段话"},
    {"Utf8As1252", 65001, 1252, u"Größe und Gerät für München"},
    {"Utf8As1251", 65001, 1251, u"Привет, как дела?"},
    {"Utf8As1250", 65001, 1250, u"Zażółć gęślą jaźń"},
    {"GbkAs950", 936, 950, u"这是一个简单的测试"},
    {"GbkAs1252", 936, 1252, u"中文编码"},
    {"Big5As936", 950, 936, u"這是一個簡單的測試"},
    {"Big5As1252", 950, 1252, u"繁體中文"},
    {"SjisAs936", 932, 936, u"これは日本語の文章です"},
    {"SjisAs1252", 932, 1252, u"日本語の文章"},
    {"UhcAs936", 949, 936, u"한국어 문장입니다"},
    {"UhcAs1252", 949, 1252, u"한국어 문장"},
    {"CyrillicAs1252", 1251, 1252, u"Привет мир"},
    {"CentralAs1252", 1250, 1252, u"Zażółć gęślą jaźń"},
    // Latin text whose accented letters read as CJK characters among its words.
    {"ItalianAs936", 65001, 936, u"il suo valore è una lista, con più di una cifra"},
    {"ItalianAs949", 65001, 949, u"quando parametro è un parametro con più di una cifra"},
    // A symbol right after an accented capital.
    {"NorwegianQuotesAs1252", 65001, 1252, u"Ikke gi «/» spesialbehandling"},
    // Letters that are someone's, but not where they stand: æ after a vowel,
    // è before one, õ at the end of a word, ã before a consonant.
    {"PolishAs1252", 1250, 1252, u"Dowolny system plików, nie musi być zapisywalny."},
    {"CzechAs1252", 1250, 1252, u"tento adresář obsahuje dočasné soubory po neurčenou dobu"},
    {"HungarianAs1252", 1250, 1252, u"vesszőkkel elválasztott tartományból áll"},
    {"RomanianAs1252", 1250, 1252, u"Caută paginile de manual făcând"},
    // Short lines whose garbling reads as another language: "sã" is
    // Portuguese, "řá" read so Danish-looking "øá".
    {"RomanianShortAs1252", 1250, 1252, u"xz va încerca să reducă valorile"},
    {"CzechShortAs1252", 1250, 1252, u"až do konce řádku."},
    // A garbling that reads best in no one language's model: "wiêc" is
    // neither Polish nor French.
    {"PolishShortAs1252", 1250, 1252, u"więc podczas"},
    // Three words, one of them garbled: "sã" is rare, "să" common.
    {"RomanianThreeWordsAs1252", 1250, 1252, u"sau să se"},
    // A sign of Latin-1 read as one Han character in a Latin line: the Han
    // character alone in the line is evidence too, though `×` and `£` are
    // rare in the model's text.
    {"SignsInLatinAs936", 65001, 936, u"UDP-portar) 836×1549"},
    {"TwoSignsInLatinAs936", 65001, 936, u"Leerzeichen 1853×£1603"},
    // A price in Italian or Spanish text read as half-width katakana, a Han
    // character (拢 in 936, 瞿 in 950) or a Hangul syllable.
    {"PriceInLatinAs932", 65001, 932, u"£1789.40 considerato"},
    {"PriceInLatinAs936", 65001, 936, u"£1789.40 considerato"},
    {"PriceInLatinAs949", 65001, 949, u"£1789.40 considerato"},
    {"PriceInLatinAs950", 65001, 950, u"£1789.40 considerato"},
    {"PriceInSpanishAs950", 65001, 950, u"£1239.14 establece"},
};

class PairTest : public testing::TestWithParam<PairCase> {};

TEST_P(PairTest, GarbledTextComesBack)
{
    const PairCase& c = GetParam();
    const std::u16string garbled = garble(c.text, c.written, c.readAs);
    ASSERT_NE(garbled, c.text);
    const LineRepair r = repairer().repair(u32(garbled));
    ASSERT_TRUE(r.changed);
    EXPECT_EQ(r.text, u32(c.text));
    ASSERT_EQ(r.garblings.size(), 1u);
    EXPECT_EQ(r.garblings[0], (Garbling{c.written, c.readAs}));
}

INSTANTIATE_TEST_SUITE_P(Rows, PairTest, testing::ValuesIn(pairs), caseName<PairCase>);

// A line is searched only when a character some reading gives is odd where
// it stands: an emoji, which no code page read here gives, is no reason.
TEST(RepairSuspicious, OnlyCharactersAReadingGivesCount)
{
    EXPECT_FALSE(repairer().suspicious(std::u32string_view(U"done \U0001F600\U0001F680")));
    EXPECT_FALSE(repairer().suspicious(std::string_view("plain ASCII")));
    EXPECT_TRUE(repairer().suspicious(std::u32string_view(U"non \u00C3\u00A8 disponibile")));
}

// A Latin letter is rare on its own only if it is rare in the language that
// uses it most: French "û" is no reason, but a C1 control between letters
// and a Hangul syllable inside a Swedish word (UTF-8 read as 949) are.
TEST(RepairSuspicious, RareLettersOfOneLanguageAreNoEvidence)
{
    EXPECT_FALSE(repairer().suspicious(std::u32string_view(U"\u00C7a co\u00FBte \u00AB tr\u00E8s cher \u00BB, dit-il")));
    EXPECT_TRUE(repairer().suspicious(std::u32string_view(U"ist zu gro\u00C3\u009F")));
    EXPECT_TRUE(repairer().suspicious(std::u32string_view(U"som \uCC44r \uCC44ldre")));
}

// Rare characters make clean Chinese look odd, but a line mostly of CJK
// letters that the model finds plausible throughout is not searched; its
// garbling (UTF-8 read as 936, with the bytes it lost) still is, and so is
// a short garbling in Cyrillic letters, which is never cleared so.
TEST(RepairSuspicious, PlausibleCjkTextIsCleared)
{
    EXPECT_FALSE(repairer().suspicious(
        std::u32string_view(U"\u4E2D\u6587\u6C49\u5B57\u6D4B\u8BD5\uFF0C\u7F16\u7801\u8F6C\u6362\uFF1A"
                            U"\u6BCF\u4E2A\u5B57\u7B26\u4E24\u4E2A\u5B57\u8282\u3002")));
    EXPECT_TRUE(repairer().suspicious(
        std::u32string_view(U"\u6D93\uFFFD\u93C2\u56E8\u773D\u701B\u6941\u7974\u7487\u66EA\u7D1D\u7F02"
                            U"\u682B\u721C\u675E\uFFFD\u93B9\uFFFD\u951B\u6C2D\u7621")));
    EXPECT_TRUE(repairer().suspicious(std::u32string_view(U"\u0435\u0451\u0451\u0436\u0451\u0451")));
}

// A sign that stands apart, between spaces and digits (a dash, a price in
// euros, a sum), is no garbling's: those come in runs, as letters or inside
// a word. Its garbling, a run, still is.
TEST(RepairSuspicious, SignsStandingApartAreNoEvidence)
{
    EXPECT_FALSE(repairer().suspicious(std::u32string_view(U"Gr\u00F6\u00DFe und \u00DCbermut \u2013 20 \u20AC")));
    EXPECT_FALSE(repairer().suspicious(std::u32string_view(U"math \u2211 \u222B \u221A \u2264 \u2265 \u221E")));
    EXPECT_TRUE(repairer().suspicious(std::u32string_view(U"\u00C3\u0153bermut \u00E2\u20AC\u201C 20 \u00E2\u201A\u00AC")));
}

TEST(RepairLostBytes, RecoversWhatSurvivedAndMarksTheRest)
{
    // UTF-8 read as 936 by a reader that put U+FFFD for each pair it could
    // not read: 你好世界，这 with the bytes of ， and 这 lost.
    const LineRepair r = repairer().repair(U"浣犲ソ涓栫晫\uFFFD\uFFFD");
    ASSERT_TRUE(r.changed);
    EXPECT_EQ(r.text.substr(0, 4), U"你好世界");
    EXPECT_GE(r.lost, 1u);
}

// UTF-8 read as 949 by such a reader: 表示所有訊息,而 with more than half
// of its characters U+FFFD, but Hangul between them that the bytes left
// still determine: what they determine comes back, the rest stays U+FFFD.
TEST(RepairLostBytes, MostlyReplacedLineWithReadableRestIsRepaired)
{
    const LineRepair r = repairer().repair(
        U"\u70CF\u2460\u314A\uFFFD\uFFFD\uFFFD\uFFFD\uC423\u9F07\uB500\uAC98,\uFFFD\uFFFD\uFFFD");
    ASSERT_TRUE(r.changed);
    EXPECT_EQ(r.text, U"\u8868\u793A\uFFFD\uFFFD\uFFFD\uFFFD\u8A0A\u606F,\uFFFD\uFFFD\uFFFD");
    ASSERT_EQ(r.garblings.size(), 1u);
    EXPECT_EQ(r.garblings[0], (Garbling{65001, 949}));
}

// 因此， written in UTF-8 and read as 949, the lead byte of 因 lost: once
// repaired, the lost byte and the characters beside it are no reason for
// another round (which read 此， as 950, "A").
TEST(RepairLostBytes, NoLaterRoundForTheBytesLost)
{
    const LineRepair r = repairer().repair(U"\uFFFD\uC371\uF986\u317F\uD3BD");
    EXPECT_EQ(r.text, U"\uFFFD\u6B64\uFF0C");
    EXPECT_EQ(describe(r), "65001 as 949 (1 character lost)");
}

// Pairs of pages are ruled out before they are tried by what their texts
// cost at least; Options::exhaustive tries them all. A bound that is not one
// rules out a reading that would have counted: every line of the tables
// above, and the clean lines garbled through the common pairs, must come out
// the same either way.
TEST(RepairSearch, RulingPairsOutChangesNoAnswer)
{
    const Repairer exhaustive(Repairer::Options{.exhaustive = true});
    std::vector<std::u32string> lines;
    for (std::span<const Case> cases : {std::span<const Case>(wellKnown), std::span<const Case>(rounds),
                                        std::span<const Case>(parts), std::span<const Case>(readers),
                                        std::span<const Case>(shortLines), std::span<const Case>(leftAlone)})
        for (const Case& c : cases)
            lines.push_back(u32(c.garbled));
    for (const PairCase& c : pairs)
        lines.push_back(u32(garble(c.text, c.written, c.readAs)));
    const std::pair<unsigned, unsigned> common[] = {{65001, 1252}, {65001, 936}, {65001, 1250}, {65001, 1251},
                                                    {65001, 949},  {65001, 950}, {65001, 932},  {1250, 1252}};
    for (std::u16string_view clean : cleanLines) {
        lines.push_back(u32(clean));
        for (const auto& [written, readAs] : common)
            lines.push_back(u32(garble(clean, written, readAs)));
    }
    for (const std::u32string& line : lines) {
        const LineRepair pruned = repairer().repair(line), full = exhaustive.repair(line);
        EXPECT_EQ(pruned.text, full.text) << describe(full);
        EXPECT_EQ(describe(pruned), describe(full));
        EXPECT_EQ(pruned.leftAlone, full.leftAlone);
    }
}

TEST(Describe, NamesRoundsInOrderAndLosses)
{
    LineRepair r;
    r.garblings = {{65001, 1252}, {65001, 1251}};
    EXPECT_EQ(describe(r), "65001 as 1252, then 65001 as 1251");
    r.garblings = {{65001, 936}};
    r.lost = 1;
    EXPECT_EQ(describe(r), "65001 as 936 (1 character lost)");
    r.lost = 3;
    EXPECT_EQ(describe(r), "65001 as 936 (3 characters lost)");
}

} // namespace
} // namespace durerur
