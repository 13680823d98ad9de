#!/usr/bin/env bash
# Durerur.exe's command line under Wine on a private Xvfb server, as a user
# sees it: --version and an unknown option show a message box captioned
# "Durerur" (screenshots beside SCREENSHOT_STEM) and end with exit status 0
# and 2 once OK is pressed, the window never opening for the bad option;
# --code-page 936 opens the window, under the C locale (code page 1252), with
# a fixed frame (no resize or maximise in _MOTIF_WM_HINTS, minimum and
# maximum size the form's, 491 x 403 in main/main_form.ui) that keeps its
# size when resized from outside, and converts a pasted 中 to 0xD6D0.
#   tests/gui/command_line_wine.sh WINEPREFIX Durerur.exe [SCREENSHOT_STEM]
# The prefix must not have a Wine server running without a display. Exit
# status 77 (skipped) when Xvfb, xdotool, xclip, xprop or import is missing.
set -euo pipefail

prefix=$1
program=$2
stem=${3:-command-line-wine}
here=$(cd "$(dirname "$0")" && pwd)
source "$here/test-helpers.sh"
require_tools Xvfb xdotool xclip xprop import wine

workdir=$(mktemp -d)
clean_up_on_exit "$workdir" "$prefix"
start_xvfb "$workdir"

fail() { fail_with_screen "$stem-failed.png" "$workdir/program.log" "$@"; }

# finish STATUS: the program ends with exit status STATUS.
finish() {
  local status=0
  wait_for_exit "$app_pid" || status=$?
  [[ $status -ne 124 ]] || fail "the program did not end"
  app_pid=
  [[ $status -eq $1 ]] || fail "the program ended with exit status $status, not $1"
}

# box_case NAME STATUS ARGUMENTS...: a box captioned Durerur, and only that,
# appears; Enter presses its OK and the program ends with STATUS.
box_case() {
  local name=$1 status=$2 box
  shift 2
  LC_ALL=C start_wine_program "$prefix" "$program" "$workdir/program.log" "$@"
  box=$(find_window '^Durerur$') || fail "$name: no box appeared"
  sleep 0.5
  ! xdotool search --onlyvisible --name '^Durerur\(' >/dev/null || fail "$name: the window opened"
  import -window root "$stem-$name.png"
  xdotool windowfocus --sync "$box" key Return
  finish "$status"
  echo "$name: a box, then exit status $status (screenshot: $stem-$name.png)"
}

box_case version 0 --version
box_case unknown-option 2 --bogus

# Under the C locale the system's code page is 1252, so 0xD6D0 comes from
# --code-page alone.
LC_ALL=C start_wine_window "$prefix" "$program" "$workdir/program.log" --code-page 936 ||
  fail "--code-page 936: the window did not appear"
sleep 1
# Functions: move, minimise, close (no resize 0x2, no maximise 0x10).
motif=$(xprop -id "$window" _MOTIF_WM_HINTS)
[[ "$motif" == *"= 0x3, 0x2c, "* ]] || fail "not a fixed frame: $motif"
echo "fixed frame: $motif"
read -r form_width form_height < <(form_size)
check_fixed_size "$window" "$form_width" "$form_height" "$workdir" || fail "no fixed size"
echo "resized from outside to 600 x 500 and 300 x 200:" \
  "still $form_width x $form_height, the screen outside it unchanged"

xdotool windowfocus --sync "$window"
printf '中' | xclip -selection clipboard
xdotool key ctrl+v
sleep 0.3
result=$(enter_and_read "$window")
import -window root "$stem-code-page-936.png"
[[ "$result" == "  0xD6D0" ]] || fail "--code-page 936: 中 gives [$result], not [  0xD6D0]"
echo "--code-page 936: 中 gives [$result] (screenshot: $stem-code-page-936.png)"
escape_ends_program "$window"
