#!/usr/bin/env bash
# `make test-windows`: builds Durerur.exe, the conversion library, durerur-cli
# and their tests for Windows x86-64 with MinGW-w64 (scripts/build-windows.sh,
# preset windows-cross), then runs under Wine, in a throw-away prefix inside
# the build folder, every test through ctest: the window's Qt Test suite and
# its smoke test on a private X server among them, and durerur-cli's process
# cases (tests/cli/cli_process_test.cpp, built for this machine, running
# durerur-cli.exe under Wine). Exit status 0 only when everything passes.
set -euo pipefail
cd "$(dirname "$0")/.."
# The tests give Wine Chinese arguments and text: a UTF-8 locale whatever
# the caller's, or Wine sees bytes.
export LC_ALL=C.UTF-8
source scripts/steps.sh

build=build/windows-cross
prefix=$PWD/$build/wineprefix
run=(cmake/wine-run.sh "$prefix")

# Fresh prefixes every time (the tests' and the smoke test's); a server left
# from a previous run goes first.
source tests/gui/test-helpers.sh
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
junit=$PWD/$build/ctest-junit.xml
rm -f "$junit"
if ! ctest --preset windows-cross --output-junit "$junit" >"$build/ctest.log" 2>&1; then
  # The failed tests, from ctest's JUnit file; when it ran none (a test
  # program that could not list its tests), ctest's first error.
  ctest_failed=()
  [[ -f "$junit" ]] && mapfile -t ctest_failed < <(scripts/junit-failures.py "$junit")
  [[ ${#ctest_failed[@]} -gt 0 ]] ||
    mapfile -t ctest_failed < <(grep -m 3 -E '^CMake Error|^\s+(Path|Result):' "$build/ctest.log")
  printf '%s\n' "${ctest_failed[@]}"
  failed+=("${ctest_failed[@]/#/ctest }")
  # The end of the first failed test's own output, shown again at the end.
  [[ -f "$junit" ]] && first_failure_tail=$(scripts/junit-failures.py --tail 8 "$junit")
fi
grep -E 'tests passed|Total Test time' "$build/ctest.log" || true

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
echo "Windows build: all checks passed in $((SECONDS - steps_start)) s"
