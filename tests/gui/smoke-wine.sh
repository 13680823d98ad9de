#!/usr/bin/env bash
# Starts Durerur.exe under Wine on a private Xvfb server, types AB into the
# text field, presses Enter, reads the result box back through the clipboard
# (it must hold "  0x41  0x42"), takes a screenshot, presses Esc and expects
# the program to end with exit code 0.
#   tests/gui/smoke-wine.sh WINEPREFIX Durerur.exe [SCREENSHOT.png]
# The prefix must not have a Wine server running without a display: Wine's
# desktop process keeps the display it was started with.
# Exit status 77 (skipped) when Xvfb, xdotool, xclip or ImageMagick's import
# is missing; scripts/install-deps.sh --windows installs them.
set -euo pipefail

prefix=$1
program=$2
screenshot=${3:-smoke-wine.png}
source "$(dirname "$0")/test-helpers.sh"
require_tools Xvfb xdotool xclip import wine

workdir=$(mktemp -d)
clean_up_on_exit "$workdir" "$prefix"
start_xvfb "$workdir"

fail() { fail_with_screen "$screenshot" "$workdir/program.log" "$@"; }

start_wine_window "$prefix" "$program" "$workdir/program.log" || fail "the window did not appear"
sleep 1 # let the first paint finish

# The focus starts in the text field of the first page.
xdotool windowfocus --sync "$window"
xdotool type --delay 50 AB
result=$(enter_and_read "$window")
import -window root "$screenshot"
echo "screenshot: $screenshot"
[[ "$result" == "  0x41  0x42" ]] || fail "the result box holds [$result], not [  0x41  0x42]"
echo "AB converts to [$result]"

escape_ends_program "$window"
