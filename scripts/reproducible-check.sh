#!/usr/bin/env bash
# `make reproducible-check`: builds the same source twice and checks that the
# shipped files come out byte for byte the same:
#   Durerur.exe, durerur-cli.exe, the Windows zip, the setup program, the .deb.
# The two builds differ in everything that must not matter: two copies of
# the source (the files git knows, as they are in the working tree) at
# different paths, build folders inside and outside the source, the time zone,
# the language, the umask, and the time they are made; the first is given
# SOURCE_DATE_EPOCH (the last commit's time unless it is set), the second
# finds that time in git. Qt for Windows is taken from the cache
# (scripts/build-qt-windows.sh), the same for both. Both build without the
# tests, which nothing shipped holds.
#   scripts/reproducible-check.sh [--keep]
# Exit status 0 when all five pairs are equal. Otherwise diffoscope compares
# the first pair that differs; the start of its report is printed and the
# whole of it kept, with both builds, in the work folder (also kept with
# --keep).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
start=$SECONDS
keep=0
[[ "${1:-}" == --keep ]] && keep=1

source scripts/steps.sh

step "dependencies and Qt for Windows"
scripts/install-deps.sh --reproducible
scripts/build-qt-windows.sh >/dev/null

if [[ -z "${SOURCE_DATE_EPOCH:-}" ]]; then
  SOURCE_DATE_EPOCH=$(git log -1 --format=%ct) ||
    fail "no SOURCE_DATE_EPOCH and no git commit to take it from"
fi
export SOURCE_DATE_EPOCH
echo "SOURCE_DATE_EPOCH=$SOURCE_DATE_EPOCH ($(date -u -d "@$SOURCE_DATE_EPOCH" '+%F %T UTC'))"

work=$(mktemp -d "${TMPDIR:-/tmp}/durerur-reproducible.XXXXXX")
finish() {
  local status=$?
  if [[ $status -eq 0 && $keep -eq 0 ]]; then
    rm -rf "$work"
  else
    echo "reproducible-check: the builds are in $work"
  fi
}
trap finish EXIT

# The files git knows (and new ones it does not ignore), as they are now.
copy_source() {
  mkdir -p "$1"
  git ls-files -z --cached --others --exclude-standard |
    while IFS= read -r -d '' f; do [[ -e "$f" ]] && printf '%s\0' "$f"; done |
    tar --null -T - -cf - | tar -xf - -C "$1"
}

# build NAME SOURCE WINDOWS_BUILD LINUX_BUILD: both builds and their packages,
# output in WORK/NAME.log; the five files end up in WORK/NAME/.
build() {
  local name=$1 src=$2 win=$3 linux=$4 out=$work/$1
  mkdir -p "$out"
  (
    cd "$src"
    scripts/build-windows.sh "$win" -DDURERUR_BUILD_TESTS=OFF
    cpack --config "$win/CPackConfig.cmake" -B "$win/packages"
    cmake --preset default -B "$linux" \
      -DDURERUR_BUILD_TESTS=OFF -DDURERUR_BUILD_BENCHMARKS=OFF
    cmake --build "$linux" --parallel 2
    (cd "$linux" && cpack -G DEB -B "$linux/packages")
  ) >"$work/$name.log" 2>&1 || {
    tail -n 30 "$work/$name.log" >&2
    fail "build $name failed; its log is $work/$name.log"
  }
  cp "$win/bin/Durerur.exe" "$win/bin/durerur-cli.exe" \
     "$win"/packages/*-win64.zip "$win"/packages/*-win64-setup.exe \
     "$linux"/packages/*.deb "$out/"
}

a=$work/a/durerur
b=$work/second/source-tree
step "source copies in $a and $b"
copy_source "$a"
copy_source "$b"
# The second copy is a repository of its own whose one commit has the time
# SOURCE_DATE_EPOCH: its build takes the time from git, as a checkout does.
(
  cd "$b"
  git init -q
  git add -A
  GIT_AUTHOR_DATE="@$SOURCE_DATE_EPOCH +0000" GIT_COMMITTER_DATE="@$SOURCE_DATE_EPOCH +0000" \
    git -c user.name=check -c user.email=check@invalid commit -q -m "source to check"
)

step "build 1: SOURCE_DATE_EPOCH set, TZ=UTC, LANG=C.UTF-8, umask 022, build folders inside the source"
(umask 022; TZ=UTC LANG=C.UTF-8 LC_ALL='' build one "$a" "$a/build/windows-cross" "$a/build/default")
sleep 3
step "build 2: the time from git, TZ=Asia/Shanghai, LANG=zh_CN.UTF-8, umask 002, build folders elsewhere"
(umask 002; unset SOURCE_DATE_EPOCH; TZ=Asia/Shanghai LANG=zh_CN.UTF-8 LC_ALL='' \
   build two "$b" "$work/second/windows build" "$work/second/linux-build")

step "comparing"
files=(Durerur.exe durerur-cli.exe)
for pattern in '*-win64.zip' '*-win64-setup.exe' '*.deb'; do
  # shellcheck disable=SC2206
  matches=("$work"/one/$pattern)
  [[ ${#matches[@]} -eq 1 && -f "${matches[0]}" ]] || fail "build 1 made no single $pattern"
  files+=("$(basename "${matches[0]}")")
done
first_difference=
for f in "${files[@]}"; do
  [[ -f "$work/two/$f" ]] || fail "build 2 made no $f"
  sum1=$(sha256sum <"$work/one/$f" | cut -d' ' -f1)
  sum2=$(sha256sum <"$work/two/$f" | cut -d' ' -f1)
  if [[ "$sum1" == "$sum2" ]]; then
    printf '  same     %s  %s\n' "$sum1" "$f"
  else
    printf '  DIFFERS  %s  %s\n           %s  (build 2)\n' "$sum1" "$f" "$sum2"
    [[ -n "$first_difference" ]] || first_difference=$f
  fi
done

if [[ -n "$first_difference" ]]; then
  report=$work/diffoscope.txt
  step "diffoscope on $first_difference (whole report: $report)"
  # Without disassembly and DWARF dumps, which take tens of minutes on the
  # window program and its debug information; the binary diff that is left
  # shows where they differ.
  timeout 900 diffoscope --text "$report" --max-report-size 10000000 \
    --exclude-command '^objdump.*--disassemble' --exclude-command '^readelf.*--debug-dump' \
    "$work/one/$first_difference" "$work/two/$first_difference" >/dev/null 2>&1 || true
  head -n 80 "$report"
  fail "the two builds differ ($((SECONDS - start)) s)"
fi
step "all ${#files[@]} files are the same in both builds"
