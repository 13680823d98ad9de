// How long the conversions take.
//
// CodesToText reads at most 256 codes and must not look at what follows
// them: the 256 codes alone and the same codes followed by 16 MiB of further
// codes should cost about the same. TextToCodes is measured on 256
// characters, the most the window's field holds, in each of the eight
// layouts, in code page 1252 and in code page 936 with Chinese text.
#include <cstddef>
#include <cstdint>
#include <string>

#include <benchmark/benchmark.h>

#include "conversion/code_page.h"
#include "conversion/codes_to_text.h"
#include "conversion/notation.h"
#include "conversion/text_to_codes.h"

namespace {

using durerur::CodePage;

const CodePage& page(unsigned number)
{
    static const CodePage cp1252 = CodePage::open(1252);
    static const CodePage cp936 = CodePage::open(936);
    return number == 936 ? cp936 : cp1252;
}

// 256 two-digit hex codes of the capital letters, separated by spaces.
const std::u16string& codes256()
{
    static const std::u16string text = [] {
        std::u16string t;
        for (int i = 0; i < durerur::maxCodes; ++i) {
            if (i)
                t += u' ';
            t += durerur::hexForm(static_cast<unsigned char>(u'A' + i % 26));
        }
        return t;
    }();
    return text;
}

// The same 256 codes followed by 16 Mi further characters of codes.
const std::u16string& codes256Then16MiB()
{
    static const std::u16string text = [] {
        constexpr std::size_t further = std::size_t{16} << 20;
        std::u16string t = codes256();
        t.reserve(t.size() + further + 3);
        while (t.size() < codes256().size() + further)
            t += u" 4A";
        return t;
    }();
    return text;
}

void codesToText(benchmark::State& state, const std::u16string& text)
{
    const bool showCode = state.range(0) != 0;
    const bool perLine = state.range(1) != 0;
    const CodePage& cp = page(1252);
    for (auto _ : state) {
        durerur::Lines lines = durerur::CodesToText(text, showCode, perLine, false, cp);
        benchmark::DoNotOptimize(lines);
    }
    state.SetItemsProcessed(state.iterations() * durerur::maxCodes);
    state.counters["text_units"] = static_cast<double>(text.size());
}

void BM_CodesToText_256Codes(benchmark::State& state) { codesToText(state, codes256()); }
void BM_CodesToText_256CodesThen16MiB(benchmark::State& state)
{
    codesToText(state, codes256Then16MiB());
}

BENCHMARK(BM_CodesToText_256Codes)->ArgNames({"chk4", "chk5"})->ArgsProduct({{0, 1}, {0, 1}});
BENCHMARK(BM_CodesToText_256CodesThen16MiB)
    ->ArgNames({"chk4", "chk5"})
    ->ArgsProduct({{0, 1}, {0, 1}});

// 256 characters: printable ASCII and Latin-1 letters for 1252; Chinese
// characters with some ASCII for 936.
std::u16string text256(unsigned codePage)
{
    std::u16string text;
    for (int i = 0; i < 256; ++i) {
        if (codePage == 936)
            text += i % 4 == 3 ? static_cast<char16_t>(u'a' + i % 26)
                               : static_cast<char16_t>(0x4E00 + (i * 37) % 0x5000);
        else
            text += i % 4 == 3 ? static_cast<char16_t>(0xC0 + i % 64)
                               : static_cast<char16_t>(u' ' + i % 95);
    }
    return text;
}

// The layout number's digits: chk1 (character), chk2 (per line), chk3
// (decimal).
void textToCodes(benchmark::State& state, unsigned codePage)
{
    const auto layout = state.range(0);
    const bool chk1 = layout >= 100;
    const bool chk2 = layout % 100 >= 10;
    const bool chk3 = layout % 10 == 1;
    const std::u16string text = text256(codePage);
    const CodePage& cp = page(codePage);
    for (auto _ : state) {
        durerur::Lines lines = durerur::TextToCodes(text, chk1, chk2, chk3, cp);
        benchmark::DoNotOptimize(lines);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}

void BM_TextToCodes_256Chars_Cp1252(benchmark::State& state) { textToCodes(state, 1252); }
void BM_TextToCodes_256Chars_Cp936(benchmark::State& state) { textToCodes(state, 936); }

BENCHMARK(BM_TextToCodes_256Chars_Cp1252)
    ->ArgName("layout")
    ->Arg(0)->Arg(1)->Arg(10)->Arg(11)->Arg(100)->Arg(101)->Arg(110)->Arg(111);
BENCHMARK(BM_TextToCodes_256Chars_Cp936)
    ->ArgName("layout")
    ->Arg(0)->Arg(1)->Arg(10)->Arg(11)->Arg(100)->Arg(101)->Arg(110)->Arg(111);

} // namespace

BENCHMARK_MAIN();
