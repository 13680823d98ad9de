#!/usr/bin/env bash
# Starts the window program on a private Xvfb server with the xcb platform,
# waits for its window, takes a screenshot, checks that the window has the
# fixed size of its form (491 x 403 in main/main_form.ui; in its size hints
# too) that it keeps when resized from outside, presses Esc and expects the
# program to end with exit code 0.
#   tests/gui/smoke-x11.sh PROGRAM [SCREENSHOT.png]
# Exit status 77 (skipped) when Xvfb, xdotool, xprop or ImageMagick's import
# is missing; scripts/install-deps.sh installs them.
set -euo pipefail

program=$1
screenshot=${2:-smoke-x11.png}
source "$(dirname "$0")/test-helpers.sh"
require_tools Xvfb xdotool xprop import

workdir=$(mktemp -d)
clean_up_on_exit "$workdir"
fail() {
  echo "$*" >&2
  cat "$workdir/program.log" >&2
  exit 1
}
start_xvfb "$workdir"

XDG_RUNTIME_DIR=$workdir QT_QPA_PLATFORM=xcb "$program" >"$workdir/program.log" 2>&1 &
app_pid=$!

window=$(find_window '^Durerur\(' 20) || fail "the window did not appear"
sleep 0.5 # let the first paint finish
import -window root "$screenshot"
echo "screenshot: $screenshot"
read -r form_width form_height < <(form_size)
check_fixed_size "$window" "$form_width" "$form_height" "$workdir" || fail "the window's size is not fixed"
echo "resized from outside to 600 x 500 and 300 x 200:" \
  "still $form_width x $form_height, the screen outside it unchanged"

escape_ends_program "$window"
cat "$workdir/program.log"
