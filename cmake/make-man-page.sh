#!/usr/bin/env bash
# Writes a program's man page, gzip-compressed as Debian installs it, from
# the program's --help and --version with help2man:
#   make-man-page.sh PROGRAM NAME-LINE INCLUDE-FILE OUTPUT.gz
# The page's date is SOURCE_DATE_EPOCH's month, or when that is unset the
# last commit's (outside git: the latest changelog entry's), and gzip stores
# no name or time, so one commit always gives the same bytes. The program
# runs headless, in the C.UTF-8 locale and UTC, so that neither the build
# machine's display, language nor time zone reaches the page.
set -euo pipefail
[[ $# -eq 4 ]] || { echo "usage: $0 PROGRAM NAME-LINE INCLUDE-FILE OUTPUT.gz" >&2; exit 2; }
program=$1 name=$2 include=$3 output=$4
source_dir=$(cd "$(dirname "$0")/.." && pwd)

if [[ -z ${SOURCE_DATE_EPOCH:-} ]]; then
  SOURCE_DATE_EPOCH=$(git -C "$source_dir" log -1 --format=%ct 2>/dev/null) ||
    SOURCE_DATE_EPOCH=$(dpkg-parsechangelog -l "$source_dir/packaging/debian/changelog" -STimestamp)
fi
export SOURCE_DATE_EPOCH
export LC_ALL=C.UTF-8 TZ=UTC QT_QPA_PLATFORM=offscreen
unset DISPLAY WAYLAND_DISPLAY

# help2man waits for the program; a program that opens its window instead of
# answering would stall the build, so ask it once with a time limit first.
for option in --help --version; do
  if ! timeout 30 "$program" "$option" > /dev/null 2>&1; then
    echo "$0: '$program $option' failed or did not end within 30 s" >&2
    exit 1
  fi
done

page=${output%.gz}
# --locale keeps the help's UTF-8 examples (help2man's own default, C,
# writes each non-ASCII byte as "?").
help2man --locale=C.UTF-8 --no-info --section=1 --name="$name" --include="$include" \
  --output="$page.tmp" "$program"
gzip -n -9 -c "$page.tmp" > "$output.tmp"
rm -f "$page.tmp"
mv "$output.tmp" "$output"
