// How long the repair of garbled text takes, a line of UTF-8 at a time, as
// `durerur-cli fix` asks it: repair() on clean lines (most of any input,
// which most often need no more than a look at each character) and on
// garbled ones, a short line and a man-page line of each common garbling. bytes_per_second counts the
// line's UTF-8, to set against `iconv -f UTF-8 -t UTF-16LE` (bench/fix-speed.sh
// measures the whole program against it). The tables are built once, outside
// the timing.
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string_view>

#include <benchmark/benchmark.h>

#include "repair/repair.h"

namespace {

using durerur::Repairer;

const Repairer& repairer()
{
    static const Repairer r;
    return r;
}

struct Line {
    const char* name;
    std::string_view utf8;
};

// Clean text in several scripts, and the same kinds of line garbled.
constexpr Line cleanLines[] = {
    {"ascii", "The quick brown fox jumps over the lazy dog; 0123456789."},
    {"chinese", "中文汉字测试，编码转换：每个字符两个字节。"},
    {"german", "Größe, Gerät, München und Übermut – 20 €"},
    {"mixed", "emoji 😀🚀 and math ∑ ∫ √ ≤ ≥ ∞, Привет, 한국어 문장입니다."},
};

constexpr Line garbledLines[] = {
    // UTF-8 read as 936 and as 1252, 936 read as 1252, 1250 read as 1252.
    {"utf8_as_936", "浣犲ソ涓栫晫锛屽瓧绗︾紪鐮佽浆鎹㈡祴璇曘€"},
    {"utf8_as_1252", "non Ã¨ disponibile: Ã¨ un parametro posizionale"},
    {"936_as_1252", "ÖÐÎÄ±àÂë×ª»»²âÊÔ£¬Ã¿¸ö×Ö·ûÁ½¸ö×Ö½Ú¡£"},
    {"1250_as_1252", "Nem található nyitó idézõjel, az idézõjelek közötti szöveg"},
};

// repair() on line `state.range(0)` of `lines`.
template <const auto& lines>
void BM_Repair(benchmark::State& state)
{
    const Line& line = lines[static_cast<std::size_t>(state.range(0))];
    state.SetLabel(line.name);
    for (auto _ : state)
        benchmark::DoNotOptimize(repairer().repair(line.utf8));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(line.utf8.size()));
}
BENCHMARK(BM_Repair<cleanLines>)
    ->Name("BM_Repair_CleanLine")
    ->DenseRange(0, static_cast<std::int64_t>(std::size(cleanLines)) - 1)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Repair<garbledLines>)
    ->Name("BM_Repair_GarbledLine")
    ->DenseRange(0, static_cast<std::int64_t>(std::size(garbledLines)) - 1)
    ->Unit(benchmark::kMicrosecond);

} // namespace
