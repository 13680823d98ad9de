#!/usr/bin/env bash
# durerur-cli against xxd at scale: CPU time (user + sys) of `durerur-cli
# codes` on 16 MiB of text through standard input to /dev/null, against
# `xxd -p` on the same bytes, the two run in turn (A B A B ...) so that a
# drift of the machine's speed hits both; the median of each and their ratio
# are shown with the target:
#   ASCII text, default layout           at most xxd -p (1x)
#   ASCII text, each of the 8 layouts    at most 4x xxd -p
#   Chinese text, --code-page 936        at most 2x iconv -f UTF-8 -t GBK | xxd -p
# and the peak memory (maximum resident set) of 1 GiB streamed through
# standard input, with xxd -p's beside it:
#   codes (default layout)               at most 16 MiB
#   codes -c -l -d                       at most 16 MiB
#   chars -w (1 GiB of codes)            at most 16 MiB
# The 1 GiB inputs are made on the fly (a repeated line through head -c),
# never stored. Exit status 1 when a target is missed, 2 for a missing tool.
#
#   bench/cli-vs-xxd.sh [-n RUNS] [-m MIB] PATH-TO-DURERUR-CLI
# -m sets the size of the memory cases (1024 MiB unless given).
set -euo pipefail

. "$(dirname "$0")/bench-common.sh"
runs=5
memory_mib=1024
usage="$0 [-n RUNS] [-m MIB] PATH-TO-DURERUR-CLI"
read_options nm "$usage" "$@"
if [[ ${#operands[@]} -ne 1 ]]; then
    echo "usage: $usage" >&2
    exit 2
fi
cli=$(realpath "${operands[0]}")
[[ -x "$cli" ]] || { echo "$cli is not a program: build the durerur-cli target" >&2; exit 2; }
for tool in xxd iconv /usr/bin/time; do
    command -v "$tool" >/dev/null ||
        { echo "$tool is needed (scripts/install-deps.sh installs it)" >&2; exit 2; }
done

scratch=$(mktemp -d "${TMPDIR:-/tmp}/durerur-cli-bench.XXXXXX")
trap 'rm -rf "$scratch"' EXIT

# repeated LINE: LINE over and over (yes ends by SIGPIPE when head has enough).
repeated() { yes "$1" || true; }
mib=$((1 << 20))
ascii='The quick brown fox jumps over the lazy dog; 0123456789.'
repeated "$ascii" | head -c $((16 * mib)) >"$scratch/ascii16"
# Whole lines of characters that code page 936 has, about 16 MiB.
chinese='中文汉字测试，编码转换：每个字符两个字节。'
repeated "$chinese" | head -n $((16 * mib / (${#chinese} * 3 + 1))) >"$scratch/chinese16"

failures=0
printf '%-34s %12s %12s %8s %8s\n' case durerur-cli reference ratio target

# compare NAME TARGET FILE "CLI ARGS" "REFERENCE COMMAND": RUNS pairs, in turn.
compare() {
    local name=$1 target=$2 input=$3 args=$4 reference=$5
    local ma mb ratio verdict
    read -r ma mb ratio < <(paired "$input" "$cli" $args -- sh -c "$reference")
    verdict=$(awk -v r="$ratio" -v t="$target" 'BEGIN { print (r <= t) ? "ok" : "MISSED" }')
    [[ "$verdict" == ok ]] || failures=$((failures + 1))
    printf '%-34s %10s s %10s s %7sx %7sx %s\n' "$name" "$ma" "$mb" "$ratio" "$target" "$verdict"
}

xxd='exec xxd -p'
compare 'ASCII, default layout' 1 "$scratch/ascii16" 'codes --code-page 1252' "$xxd"
for layout in -d -l -ld -c -cd -cl -cld; do
    compare "ASCII, layout $layout" 4 "$scratch/ascii16" "codes $layout --code-page 1252" "$xxd"
done
compare 'Chinese, --code-page 936' 2 "$scratch/chinese16" 'codes --code-page 936' \
    'iconv -f UTF-8 -t GBK | xxd -p'

echo

limit=$((16 * 1024))
bytes=$((memory_mib * mib))
mixed='中文汉字 The quick brown fox 0123 😀 é€'
# Whole lines of text, so that no character is cut at the end.
text_lines="yes '$ascii' | head -n $((bytes / (${#ascii} + 1)))"
mixed_lines="yes '$mixed' | head -c $bytes | head -n -1"
codes_lines="yes '0xD6D0 0xCEC4  41 0x9439FC36' | head -n $((bytes / 29))"
printf '%-34s %12s %12s %12s\n' "peak memory, $memory_mib MiB in" durerur-cli 'xxd -p' limit
memory_case() {
    local name=$1 make=$2 xxd_kib kib verdict=ok
    shift 2
    kib=$(peak_kib "$make" "$cli" "$@")
    xxd_kib=$(peak_kib "$make" xxd -p)
    [[ $kib -le $limit ]] || { verdict=MISSED; failures=$((failures + 1)); }
    printf '%-34s %8s KiB %8s KiB %8s KiB %s\n' "$name" "$kib" "$xxd_kib" "$limit" "$verdict"
}
memory_case 'codes, ASCII' "$text_lines" codes --code-page 1252
memory_case 'codes -c -l -d, ASCII' "$text_lines" codes -cld --code-page 1252
memory_case 'codes -c -l -d, mixed, 54936' "$mixed_lines" codes -cld --code-page 54936
memory_case 'chars -w, codes' "$codes_lines" chars -w --code-page 54936

if [[ $failures -ne 0 ]]; then
    echo "$failures target(s) missed"
    exit 1
fi
echo "all targets met"
