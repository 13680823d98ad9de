#!/usr/bin/env bash
# `make test-windows`: builds Durerur.exe, the conversion library, durerur-cli
# and their tests for Windows x86-64 with MinGW-w64 (scripts/build-windows.sh,
# preset windows-cross), then runs under Wine, in a throw-away prefix inside
# the build folder, every test (the window's Qt Test suite and its smoke test
# on a private X server among them) and a few durerur-cli cases. Exit status 0
# only when everything passes.
set -euo pipefail
cd "$(dirname "$0")/.."
# The durerur-cli cases give Wine Chinese arguments and count Chinese lines:
# a UTF-8 locale whatever the caller's, or both see bytes.
export LC_ALL=C.UTF-8

start=$SECONDS
step() { echo; echo "=== $* ($((SECONDS - start)) s)"; }

build=build/windows-cross
prefix=$PWD/$build/wineprefix
run=(cmake/wine-run.sh "$prefix")

# Fresh prefixes every time (the tests' and the smoke test's); a server left
# from a previous run goes first.
source scripts/test-helpers.sh
for p in "$prefix" "$prefix-x11"; do
  reset_wine_prefix "$p"
done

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
# Wine's own background processes (services, the desktop) start with the
# first program and keep its standard error open for as long as the server
# lives. Started here with none, they hold no test's pipe: ctest would
# otherwise wait on that pipe until its time-out.
"${run[@]}" cmd /c ver </dev/null >/dev/null 2>&1

# The names of the checks that failed, repeated at the end of the output so
# that its last lines say what went wrong.
failed=()

# Each test program once, whole, for GoogleTest's own summary; then every
# test through ctest, as the preset runs them.
step "library tests under Wine (GoogleTest summary)"
for test in "$build"/bin/durerur_unit_tests.exe; do
  "${run[@]}" "$test" --gtest_brief=1 |
    grep -E '^\[ *(PASSED|FAILED|SKIPPED) *\]|tests? from .* ran' | sed -E 's/, where GetParam\(\).*//' ||
    failed+=("$(basename "$test") (whole)")
done

step "all tests under Wine (ctest)"
if ! ctest --preset windows-cross >"$build/ctest.log" 2>&1; then
  # ctest's closing list of failed tests, or when it ran none (a test
  # program that could not list its tests), its first error.
  mapfile -t ctest_failed < <(sed -nE '/^The following tests FAILED:/,$ {
      s/  # GetParam\(\).* \(([A-Za-z ]+)\)$/ (\1)/; s/^\s+[0-9]+ - //p }' "$build/ctest.log")
  [[ ${#ctest_failed[@]} -gt 0 ]] ||
    mapfile -t ctest_failed < <(grep -m 3 -E '^CMake Error|^\s+(Path|Result):' "$build/ctest.log")
  printf '%s\n' "${ctest_failed[@]}"
  failed+=("${ctest_failed[@]/#/ctest }")
  # The end of the first failed test's own output, shown again at the end.
  first_failure_tail=$(awk '/Test +#[0-9]+: .*\*\*\*/ && !/\*\*\*Skipped/ { n++; next }
    n == 1 && /^ +Start +[0-9]+: |^ *[0-9]+\/[0-9]+ Test +#|^[0-9]+% tests passed/ { exit }
    n == 1 { print }' "$build/ctest.log" | tail -n 8)
fi
grep -E 'tests passed|Total Test time' "$build/ctest.log" || true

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
    failed+=("durerur-cli $name")
  else
    echo "ok     $name"
  fi
  rm -f "$err"
}

# What only a process shows; the conversions themselves are the in-process
# table (durerur_cli_tests), which ctest has run under Wine above.
# Chinese arguments survive although Wine's ANSI code page is 1252: the tool
# reads its command line as UTF-16.
cli_case chinese-argument - 0 $'[中]0xD6D0\n[A]0x41' "" codes -c -l --code-page 936 中A
cli_case whole-code-argument - 0 "中" "" chars -w --code-page 65001 E4B8AD
cli_case stdin-utf8-crlf $'中文\r\n' 0 "  0xD6D0  0xCEC4" "" codes --code-page 936
cli_case stdin-codes $'48 49\n' 0 "HI" "" chars
cli_case status-bad-code - 1 "" "''0x4G'' is not a valid integer value." chars 4G
cli_case status-empty - 1 "" "nothing to look up" chars "   "
cli_case status-stdin-not-utf8 $'\xff\xfe' 2 "" "UTF-8" codes --code-page 1252
cli_case status-unsupported-code-page - 2 "" "1234" codes --code-page 1234 A

# Output that cannot be written: a full disk, a closed standard output, a
# reader that has gone (SIGPIPE ignored, so that Wine's own processes live).
cli_write_error() {
  local name=$1 how=$2 status=0 err
  err=$(mktemp)
  case $how in
    full) "${run[@]}" "$cli" codes --code-page 1252 abc >/dev/full 2>"$err" || status=$? ;;
    closed) "${run[@]}" "$cli" codes --code-page 1252 abc >&- 2>"$err" || status=$? ;;
    reader-gone)
      status=$( (trap '' PIPE
        head -c 300000 /dev/zero | tr '\0' a |
          { "${run[@]}" "$cli" codes -l --code-page 1252 2>"$err"; echo $? >"$err.status"; } |
          head -c 1 >/dev/null)
        cat "$err.status"; rm -f "$err.status") ;;
  esac
  if [[ $status -eq 1 ]] && grep -q "^durerur-cli: cannot write the result: " "$err"; then
    echo "ok     $name"
  else
    echo "FAILED $name: status $status (want 1), stderr [$(cat "$err")]"
    failed+=("durerur-cli $name")
  fi
  rm -f "$err"
}
cli_write_error write-error-disk-full full
cli_write_error write-error-stdout-closed closed
cli_write_error write-error-reader-gone reader-gone

# On a terminal Wine gives the program a console, so the tool writes UTF-16
# through WriteConsoleW and Wine shows it in the terminal's UTF-8.
console_out=$(LANG=C.UTF-8 script -qec "cmake/wine-run.sh '$prefix' '$cli' codes -c --code-page 936 中文" \
  /dev/null </dev/null || true)
if [[ "$console_out" == *"[中]0xD6D0  [文]0xCEC4"* ]]; then
  echo "ok     console-chinese"
else
  echo "FAILED console-chinese: [$console_out]"
  failed+=("durerur-cli console-chinese")
fi

# info's table on the console: wide characters take two columns there as on
# a Linux terminal, so the rows line up under the header.
console_out=$(LANG=C.UTF-8 script -qec \
  "cmake/wine-run.sh '$prefix' '$cli' info --code-page 936 --code-page 950 中€" /dev/null </dev/null || true)
# The terminal's escape sequences go, and the carriage returns that Wine's
# console and the pseudo-terminal both put before each line feed.
console_out=$(sed $'s/\e\\[[?0-9;]*[A-Za-z]//g; s/\r*$//' <<<"$console_out")
if grep -qxF 'char  unicode  utf-8   936   950   区位码  国标码' <<<"$console_out" &&
  grep -qxF '中    U+4E2D   E4B8AD  D6D0  A4A4  5448    5650' <<<"$console_out" &&
  grep -qxF '€     U+20AC   E282AC  80    A3E1  -       -' <<<"$console_out"; then
  echo "ok     console-info-table"
else
  echo "FAILED console-info-table: [$console_out]"
  failed+=("durerur-cli console-info-table")
fi

# Far more than one piece of output: a character whose bytes are split
# between two pieces still reaches the console whole, never as U+FFFD.
zh_input=$(mktemp)
printf '中文汉字%.0s' {1..10000} >"$zh_input"
console_out=$(LANG=C.UTF-8 script -qec \
  "cmake/wine-run.sh '$prefix' '$cli' codes -c -l --code-page 936 <'$zh_input'" /dev/null </dev/null || true)
rm -f "$zh_input"
# Wine's console hides and shows the cursor around each write: its escape
# sequences go before the lines are counted.
lines=$(sed $'s/\e\\[[?0-9;]*[A-Za-z]//g' <<<"$console_out" |
  grep -c '^\[[中文汉字]\]0x[0-9A-F]\{4\}' || true)
if [[ $lines -eq 40000 && "$console_out" != *$'\uFFFD'* ]]; then
  echo "ok     console-split-characters"
else
  echo "FAILED console-split-characters: $lines of 40000 lines whole"
  failed+=("durerur-cli console-split-characters")
fi

step "done"
if [[ ${#failed[@]} -ne 0 ]]; then
  echo "Windows build: ${#failed[@]} check(s) failed (ctest's whole output: $build/ctest.log):"
  printf '  %s\n' "${failed[@]}"
  if [[ -n "${first_failure_tail:-}" ]]; then
    echo "The end of the first failed test's output:"
    sed 's/^/  | /' <<<"$first_failure_tail"
  fi
  exit 1
fi
echo "Windows build: all checks passed in $((SECONDS - start)) s"
