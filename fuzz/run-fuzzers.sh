#!/bin/sh
# Runs each libFuzzer target for a bounded time on a scratch copy of its seed
# corpus, so new inputs never land in the repository.
#
#   fuzz/run-fuzzers.sh BUILD-DIR SECONDS
#
# BUILD-DIR is a build made with DURERUR_BUILD_FUZZERS=ON (the `fuzz` preset).
# Exits non-zero when a target finds a failing input; libFuzzer then prints
# it, and the crash file is kept in the scratch directory it names.
set -eu

if [ $# -ne 2 ]; then
    echo "usage: $0 BUILD-DIR SECONDS" >&2
    exit 2
fi
build=$1
seconds=$2
here=$(cd "$(dirname "$0")" && pwd)
# The targets, as fuzz/CMakeLists.txt lists them.
if [ ! -f "$build/fuzz/targets.txt" ]; then
    echo "$build/fuzz/targets.txt is missing: configure with the fuzz preset and build" >&2
    exit 2
fi
targets=$(cat "$build/fuzz/targets.txt")

for name in $targets; do
    if [ ! -x "$build/bin/fuzz_$name" ]; then
        echo "$build/bin/fuzz_$name is missing: configure with the fuzz preset and build" >&2
        exit 2
    fi
done

scratch=$(mktemp -d "${TMPDIR:-/tmp}/durerur-fuzz.XXXXXX")
status=0
for name in $targets; do
    mkdir -p "$scratch/$name/corpus" "$scratch/$name/artifacts"
    cp "$here/corpus/$name/"* "$scratch/$name/corpus/"
    dict=
    if [ -f "$here/$name.dict" ]; then
        dict="-dict=$here/$name.dict"
    fi
    echo "== fuzz_$name for ${seconds}s"
    # shellcheck disable=SC2086 # $dict is empty or one word
    if ! "$build/bin/fuzz_$name" -max_total_time="$seconds" -max_len=4096 -timeout=10 \
        -rss_limit_mb=2048 -print_final_stats=1 $dict \
        -artifact_prefix="$scratch/$name/artifacts/" "$scratch/$name/corpus" \
        >"$scratch/$name/log" 2>&1; then
        status=1
        tail -n 40 "$scratch/$name/log" >&2
        echo "fuzz_$name failed; its input is in $scratch/$name/artifacts/" >&2
    else
        grep -E 'stat::number_of_executed_units|stat::new_units_added' "$scratch/$name/log" || true
    fi
done

if [ "$status" -eq 0 ]; then
    rm -rf "$scratch"
fi
exit "$status"
