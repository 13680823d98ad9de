#!/usr/bin/env bash
# The repair of garbled text at scale: CPU time (user + sys) of the repair on
# 64 MiB through standard input to /dev/null, against `iconv -f UTF-8 -t
# UTF-16LE` on the same bytes, the two run in turn (A B A B ...) so that a
# drift of the machine's speed hits both; the median of each and their ratio:
#   clean mixed text (ASCII, Chinese, Japanese, Korean, Russian, German,
#   emoji, code)                          at most 2x iconv
#   every line garbled (UTF-8 read as 1252 and as 936)    the ratio, reported
#   the GBK lines of the clean text, in GBK, against `iconv -f GBK`
#                                         at most 3x iconv
# and the peak memory (maximum resident set) of 1 GiB of mixed text, one line
# in 64 garbled, and of 1 GiB of GBK, streamed through it: at most 16 MiB. The inputs are made on
# the fly from a few lines repeated. Exit status 1 when a target is missed,
# 2 for a missing tool.
#
#   bench/fix-speed.sh [-n RUNS] [-s MIB] [-m MIB] REPAIR-COMMAND...
# e.g. bench/fix-speed.sh build/default/bin/durerur-cli fix
# -s sets the size of the CPU cases (64 MiB), -m of the memory case (1024).
set -euo pipefail

. "$(dirname "$0")/bench-common.sh"
runs=3
size_mib=64
memory_mib=1024
usage="$0 [-n RUNS] [-s MIB] [-m MIB] REPAIR-COMMAND..."
read_options nsm "$usage" "$@"
if [[ ${#operands[@]} -lt 1 ]]; then
    echo "usage: $usage" >&2
    exit 2
fi
repair=("${operands[@]}")
for tool in iconv python3 /usr/bin/time; do
    command -v "$tool" >/dev/null ||
        { echo "$tool is needed (scripts/install-deps.sh --bench-fix installs it)" >&2; exit 2; }
done

scratch=$(mktemp -d "${TMPDIR:-/tmp}/durerur-fix-bench.XXXXXX")
trap 'rm -rf "$scratch"' EXIT

# Whole lines, SIZE MiB of them: clean ones, garbled ones, and clean ones
# with one line in 64 garbled.
python3 - "$scratch" "$size_mib" <<'EOF'
import sys
folder, mib = sys.argv[1], int(sys.argv[2])
clean = ['The quick brown fox jumps over the lazy dog; 0123456789.',
         '中文汉字测试，编码转换：每个字符两个字节。',
         '日本語の文章です。カタカナも含みます。',
         '한국어 문장입니다. 잘 읽힙니다.',
         'Привет, как дела? Всё хорошо.',
         'Größe, Gerät, München und Übermut – 20 €',
         'Ça coûte « très cher », dit-il à l’école.',
         'emoji 😀🚀 and math ∑ ∫ √ ≤ ≥ ∞',
         'int main() { return a[i] + b->c; } // https://example.org/x?y=1']
garbled = [l.encode('utf-8').decode(page, 'replace') for l in clean
           for page in ('cp1252', 'gbk') if l.encode('utf-8').decode(page, 'replace') != l]
def write(name, lines):
    block = ('\n'.join(lines) + '\n').encode()
    with open(f'{folder}/{name}', 'wb') as f:
        f.write(block * (mib * 2**20 // len(block)))
write('clean', clean)
write('garbled', garbled)
write('mixed', clean * 8 + garbled[:1])
# The lines GBK can write, in GBK: text in a code page fix is not told.
def in_gbk(line):
    try:
        return bool(line.encode('gbk'))
    except UnicodeEncodeError:
        return False
gbk = [l for l in clean if in_gbk(l)]
block = ('\n'.join(gbk) + '\n').encode('gbk')
with open(f'{folder}/gbk', 'wb') as f:
    f.write(block * (mib * 2**20 // len(block)))
EOF

failures=0
printf '%-34s %12s %12s %8s %8s\n' "case, $size_mib MiB" repair iconv ratio target
compare() {
    local name=$1 target=$2 input=$3 from=${4:-UTF-8}
    local ma mb ratio verdict=reported
    read -r ma mb ratio < <(paired "$input" "${repair[@]}" -- iconv -f "$from" -t UTF-16LE)
    if [[ $target != - ]]; then
        verdict=$(awk -v r="$ratio" -v t="$target" 'BEGIN { print (r <= t) ? "ok" : "MISSED" }')
        [[ "$verdict" == ok ]] || failures=$((failures + 1))
    fi
    printf '%-34s %10s s %10s s %7sx %8s %s\n' "$name" "$ma" "$mb" "$ratio" "$target" "$verdict"
}
compare 'clean mixed text' 2 "$scratch/clean"
compare 'every line garbled' - "$scratch/garbled"
compare 'GBK text (iconv -f GBK)' 3 "$scratch/gbk" GBK

echo
limit=$((16 * 1024))
# memory NAME FILE: the peak memory of MEMORY_MIB or a little more of FILE,
# repeated, streamed through the repair.
memory() {
    local name=$1 file=$2
    local size copies kib verdict=ok
    size=$(stat -c %s "$file")
    copies=$(((memory_mib * 1048576 + size - 1) / size))
    kib=$(peak_kib "i=0; while [ \$i -lt $copies ]; do cat '$file'; i=\$((i + 1)); done" "${repair[@]}")
    [[ $kib -le $limit ]] || { verdict=MISSED; failures=$((failures + 1)); }
    printf '%-34s %8s KiB %8s KiB %s\n' "peak memory, $((copies * size / 1048576)) MiB $name" "$kib" "$limit" "$verdict"
}
memory in "$scratch/mixed"
memory 'of GBK' "$scratch/gbk"

if [[ $failures -ne 0 ]]; then
    echo "$failures target(s) missed"
    exit 1
fi
echo "all targets met"
