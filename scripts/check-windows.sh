#!/usr/bin/env bash
# `make test-windows`: builds Durerur.exe, the conversion library, durerur-cli
# and their tests for Windows x86-64 with MinGW-w64 (scripts/build-windows.sh,
# preset windows-cross), then runs under Wine, in a throw-away prefix inside
# the build folder, every test (the window's Qt Test suite and its smoke test
# on a private X server among them) and a few durerur-cli cases. Exit status 0
# only when everything passes.
set -euo pipefail
cd "$(dirname "$0")/.."

start=$SECONDS
step() { echo; echo "=== $* ($((SECONDS - start)) s)"; }

build=build/windows-cross
prefix=$PWD/$build/wineprefix
run=(cmake/wine-run.sh "$prefix")

# A fresh prefix every time; its server, if one is left from a previous run,
# goes first.
if [[ -d "$prefix" ]]; then
  WINEPREFIX="$prefix" wineserver -k 2>/dev/null || true
  rm -rf "$prefix"
fi

step "Qt for Windows, configure and build"
scripts/build-windows.sh

step "Wine prefix"
"${run[@]}" cmd /c ver
# One server for the whole run instead of one per program start, killed when
# the run ends (the first one is waited out: a running server keeps its own
# persistence).
WINEPREFIX="$prefix" wineserver -w
WINEPREFIX="$prefix" wineserver -p
trap 'WINEPREFIX="$prefix" wineserver -k 2>/dev/null || true' EXIT

failures=0

# Each test program once, whole, for GoogleTest's own summary; then every
# test through ctest, as the preset runs them.
step "library tests under Wine (GoogleTest summary)"
for test in "$build"/bin/durerur_unit_tests.exe; do
  "${run[@]}" "$test" --gtest_brief=1 |
    grep -E '^\[ *(PASSED|FAILED|SKIPPED) *\]|tests? from .* ran' | sed -E 's/, where GetParam\(\).*//' ||
    failures=$((failures + 1))
done

step "all tests under Wine (ctest)"
if ! ctest --preset windows-cross >"$build/ctest.log" 2>&1; then
  grep -E 'Failed|Not Run|Timeout' "$build/ctest.log" | sed -E 's/  # GetParam\(\).*//' || true
  failures=$((failures + 1))
fi
grep -E 'tests passed|Total Test time' "$build/ctest.log"

step "durerur-cli under Wine"
cli="$build/bin/durerur-cli.exe"
# cli_case NAME STDIN STATUS STDOUT STDERR-PART [ARGUMENTS...]
# STDIN "-" means none (an empty input is given instead of a terminal); an
# empty STDERR-PART checks nothing there.
cli_case() {
  local name=$1 input=$2 want_status=$3 want_out=$4 want_err=$5
  shift 5
  local out err status=0
  err=$(mktemp)
  if [[ "$input" == "-" ]]; then
    out=$("${run[@]}" "$cli" "$@" </dev/null 2>"$err") || status=$?
  else
    out=$(printf '%s' "$input" | "${run[@]}" "$cli" "$@" 2>"$err") || status=$?
  fi
  local wrong=0
  [[ $status -ne $want_status || "$out" != "$want_out" ]] && wrong=1
  [[ -n "$want_err" ]] && ! grep -qF -- "$want_err" "$err" && wrong=1
  if [[ $wrong -ne 0 ]]; then
    echo "FAILED $name: durerur-cli $*"
    echo "  status $status (want $want_status)"
    echo "  stdout [$out] (want [$want_out])"
    echo "  stderr [$(cat "$err")] (want a part [$want_err])"
    failures=$((failures + 1))
  else
    echo "ok     $name"
  fi
  rm -f "$err"
}

# Chinese arguments survive although Wine's ANSI code page is 1252: the tool
# reads its command line as UTF-16.
cli_case codes-936-chinese-argument - 0 "  0xD6D0" "" codes --code-page 936 中
cli_case codes-936-char-per-line - 0 $'[中]0xD6D0\n[A]0x41' "" codes -c -l --code-page 936 中A
cli_case codes-936-stdin-utf8 $'中文\r\n' 0 "  0xD6D0  0xCEC4" "" codes --code-page 936
cli_case codes-1252-decimal - 0 "  233" "" codes -d --code-page 1252 é
# Windows' best-fit substitute; ICU writes "?" here.
cli_case codes-1252-best-fit - 0 "  0x41" "" codes --code-page 1252 Ā
cli_case codes-936-unrepresentable - 0 "  0x3F" "" codes --code-page 936 ☃
cli_case chars-hex - 0 "AB" "" chars 41 42
cli_case chars-936-lead-byte-alone - 0 "  [0xA1]�" "" chars -c --code-page 936 A1
cli_case chars-1252-euro - 0 "€" "" chars --code-page 1252 80
cli_case chars-negative-decimal - 0 "A" "" chars -d -- -191
cli_case chars-stdin $'48 49\n' 0 "HI" "" chars
cli_case chars-bad-code - 1 "" "''0x4G'' is not a valid integer value." chars 4G
cli_case chars-empty - 1 "" "" chars "   "
cli_case stdin-not-utf8 $'\xff\xfe' 2 "" "UTF-8" codes --code-page 1252
cli_case unknown-option - 2 "" "--bogus" codes --bogus A
cli_case unsupported-code-page - 2 "" "1234" codes --code-page 1234 A
cli_case version - 0 "1.0.0.1008" "" --version

# On a terminal Wine gives the program a console, so the tool writes UTF-16
# through WriteConsoleW and Wine shows it in the terminal's UTF-8.
console_out=$(LANG=C.UTF-8 script -qec "cmake/wine-run.sh '$prefix' '$cli' codes -c --code-page 936 中文" \
  /dev/null </dev/null || true)
if [[ "$console_out" == *"[中]0xD6D0  [文]0xCEC4"* ]]; then
  echo "ok     console-chinese"
else
  echo "FAILED console-chinese: [$console_out]"
  failures=$((failures + 1))
fi

step "done"
if [[ $failures -ne 0 ]]; then
  echo "Windows build: $failures check(s) failed"
  exit 1
fi
echo "Windows build: all checks passed in $((SECONDS - start)) s"
