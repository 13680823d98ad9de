// How long the conversions take.
//
// CodesToText reads at most 256 codes and must not look at what follows
// them: the 256 codes alone and the same codes followed by 16 MiB of further
// codes should cost about the same. TextToCodes is measured on 256
// characters, the most the window's field holds, in each of the eight
// layouts, in code page 1252 and in code page 936 with Chinese text.
// writeCodes, the command-line tool's path, is measured on 16 MiB of UTF-8
// input (printable ASCII in 1252, Chinese in 936) in each layout; its
// bytes_per_second counts input bytes, to set against `xxd -p` on the same
// bytes (about 100 MB/s on the machines this runs on) and
// `iconv -f UTF-8 -t GBK | xxd -p`.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include <benchmark/benchmark.h>

#include "conversion/code_page.h"
#include "conversion/codes_to_text.h"
#include "conversion/notation.h"
#include "conversion/text_to_codes.h"
#include "conversion/utf8.h"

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
    const durerur::CharsLayout layout{.showCode = state.range(0) != 0, .perLine = state.range(1) != 0};
    const CodePage& cp = page(1252);
    for (auto _ : state) {
        durerur::Lines lines = durerur::CodesToText(text, layout, cp);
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

BENCHMARK(BM_CodesToText_256Codes)->ArgNames({"code", "per_line"})->ArgsProduct({{0, 1}, {0, 1}});
BENCHMARK(BM_CodesToText_256CodesThen16MiB)
    ->ArgNames({"code", "per_line"})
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

// The layout from the benchmark's three arguments.
durerur::CodesLayout codesLayout(const benchmark::State& state)
{
    return {.showCharacter = state.range(0) != 0,
            .perLine = state.range(1) != 0,
            .decimal = state.range(2) != 0};
}

// Every CodesLayout, named by its fields.
void everyCodesLayout(benchmark::internal::Benchmark* b)
{
    b->ArgNames({"char", "per_line", "decimal"})->ArgsProduct({{0, 1}, {0, 1}, {0, 1}});
}

void textToCodes(benchmark::State& state, unsigned codePage)
{
    const durerur::CodesLayout layout = codesLayout(state);
    const std::u16string text = text256(codePage);
    const CodePage& cp = page(codePage);
    for (auto _ : state) {
        durerur::Lines lines = durerur::TextToCodes(text, layout, cp);
        benchmark::DoNotOptimize(lines);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}

void BM_TextToCodes_256Chars_Cp1252(benchmark::State& state) { textToCodes(state, 1252); }
void BM_TextToCodes_256Chars_Cp936(benchmark::State& state) { textToCodes(state, 936); }

BENCHMARK(BM_TextToCodes_256Chars_Cp1252)
    ->Apply(everyCodesLayout);
BENCHMARK(BM_TextToCodes_256Chars_Cp936)
    ->Apply(everyCodesLayout);

// 16 MiB of UTF-8: printable ASCII, or Chinese characters of three bytes
// each; as UTF-16, with its UTF-8 size.
struct BulkText {
    std::u16string text;
    std::size_t utf8Bytes;
};

const BulkText& bulkText(unsigned codePage)
{
    auto make = [](unsigned cp) {
        constexpr std::size_t bytes = std::size_t{16} << 20;
        std::u16string text;
        std::uint32_t seed = 1;
        auto next = [&seed] { return seed = seed * 1664525u + 1013904223u; };
        if (cp == 936) {
            while (text.size() * 3 < bytes)
                text += static_cast<char16_t>(0x4E00 + (next() >> 8) % 0x51A6);
        } else {
            while (text.size() < bytes)
                text += static_cast<char16_t>(u' ' + (next() >> 8) % 95);
        }
        return BulkText{text, durerur::toUtf8(text).size()};
    };
    static const BulkText ascii = make(1252);
    static const BulkText chinese = make(936);
    return codePage == 936 ? chinese : ascii;
}

void writeCodes(benchmark::State& state, unsigned codePage)
{
    const durerur::CodesLayout layout = codesLayout(state);
    const BulkText& bulk = bulkText(codePage);
    const CodePage& cp = page(codePage);
    std::size_t written = 0;
    for (auto _ : state) {
        written = 0;
        durerur::writeCodes(bulk.text, layout, cp, [&](std::string_view piece) {
            benchmark::DoNotOptimize(piece.data());
            written += piece.size();
        });
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bulk.utf8Bytes));
    state.counters["output_bytes"] = static_cast<double>(written);
}

// The same from the UTF-8 input, decoded a block at a time.
void writeCodesUtf8(benchmark::State& state, unsigned codePage)
{
    const durerur::CodesLayout layout = codesLayout(state);
    const std::string utf8 = durerur::toUtf8(bulkText(codePage).text);
    const CodePage& cp = page(codePage);
    for (auto _ : state) {
        durerur::writeCodes(utf8, layout, cp, [&](std::string_view piece) {
            benchmark::DoNotOptimize(piece.data());
        });
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(utf8.size()));
}

void BM_WriteCodes_16MiB_AsciiCp1252(benchmark::State& state) { writeCodes(state, 1252); }
void BM_WriteCodes_16MiB_ChineseCp936(benchmark::State& state) { writeCodes(state, 936); }
void BM_WriteCodesUtf8_16MiB_AsciiCp1252(benchmark::State& state) { writeCodesUtf8(state, 1252); }
void BM_WriteCodesUtf8_16MiB_ChineseCp936(benchmark::State& state) { writeCodesUtf8(state, 936); }

BENCHMARK(BM_WriteCodes_16MiB_AsciiCp1252)
    ->Apply(everyCodesLayout)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteCodes_16MiB_ChineseCp936)
    ->Apply(everyCodesLayout)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteCodesUtf8_16MiB_AsciiCp1252)
    ->Apply(everyCodesLayout)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteCodesUtf8_16MiB_ChineseCp936)
    ->Apply(everyCodesLayout)
    ->Unit(benchmark::kMillisecond);

// UTF-8 input to UTF-16, the step before writeCodes.
void BM_FromUtf8_16MiB(benchmark::State& state)
{
    const std::string utf8 = durerur::toUtf8(bulkText(static_cast<unsigned>(state.range(0))).text);
    for (auto _ : state) {
        auto text = durerur::fromUtf8(utf8);
        benchmark::DoNotOptimize(text);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(utf8.size()));
}

BENCHMARK(BM_FromUtf8_16MiB)->ArgName("cp")->Arg(1252)->Arg(936)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
