#!/bin/sh
# Checks that the text after the 256th code costs CodesToText nothing: counts
# the instructions of one CodesToText call on 256 codes and on the same codes
# followed by 16 Mi characters of further codes (valgrind's callgrind, which
# counts the same on a busy machine as on an idle one), in every layout, and
# fails when the second exceeds twice the first.
#
#   bench/check-codes-to-text-cost.sh BUILD-DIR
set -eu

if [ $# -ne 1 ]; then
    echo "usage: $0 BUILD-DIR" >&2
    exit 2
fi
bench=$1/bin/durerur_bench
if [ ! -x "$bench" ]; then
    echo "$bench is missing: build the durerur_bench target" >&2
    exit 2
fi
command -v valgrind >/dev/null || { echo "valgrind is needed" >&2; exit 2; }

scratch=$(mktemp -d "${TMPDIR:-/tmp}/durerur-cost.XXXXXX")
trap 'rm -rf "$scratch"' EXIT

# Instructions inside CodesToText for one run of the benchmark named $1.
instructions() {
    valgrind --tool=callgrind --callgrind-out-file="$scratch/out" \
        --toggle-collect='durerur::CodesToText*' \
        "$bench" --benchmark_filter="^$1\$" --benchmark_min_time=0.000001 >/dev/null 2>&1
    # The summary line reads "summary: <instructions>"; with one iteration
    # the benchmark calls CodesToText once.
    sed -n 's/^summary: *//p' "$scratch/out"
}

status=0
for layout in code:0/per_line:0 code:1/per_line:0 code:0/per_line:1 code:1/per_line:1; do
    short=$(instructions "BM_CodesToText_256Codes/$layout")
    long=$(instructions "BM_CodesToText_256CodesThen16MiB/$layout")
    verdict=ok
    if [ "$long" -gt $((2 * short)) ]; then
        verdict="TOO COSTLY"
        status=1
    fi
    echo "$layout: 256 codes $short instructions, with 16 MiB more $long instructions: $verdict"
done
exit "$status"
