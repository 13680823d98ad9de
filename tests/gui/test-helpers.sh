# Sourced by the scripts that start the window program on a private X
# server, under Wine or natively (the smoke tests here, the package check,
# the pictures of the window, the start-up benchmark):
# require_tools TOOL...: ends the script with exit status 77 (skipped) when a
#   tool is not installed.
# clean_up_on_exit WORKDIR [WINEPREFIX]: when the script ends, however it
#   ends, stops the program in app_pid, the Wine server of WINEPREFIX and the
#   X server in xvfb_pid, and removes WORKDIR. Sets app_pid and xvfb_pid
#   empty; the functions below fill them in.
# start_xvfb WORKDIR: starts Xvfb (1024x768, 24-bit, 96 dpi, no TCP) on a
#   free display, exports DISPLAY and sets xvfb_pid. Xvfb's log goes to
#   WORKDIR/xvfb.log. -noreset: without it, a connection made just after the
#   last client has left is sometimes refused.
# start_wine_program PREFIX PROGRAM LOG [ARGUMENT...]: starts the Windows
#   program PROGRAM with ARGUMENTs under Wine in PREFIX on the X server of
#   start_xvfb (output appended to LOG) and sets app_pid.
# find_window PATTERN [SECONDS]: waits up to SECONDS (default 60) for a
#   visible window whose name matches PATTERN and prints its id, or returns 1
#   when none appeared.
# start_wine_window PREFIX PROGRAM LOG [ARGUMENT...]: start_wine_program for
#   the window program, then waits up to 60 s for its window: sets window to
#   its id, or returns 1 when none appeared.
# read_result_box WINDOW: prints the text of the window's result box, copied
#   through the clipboard, which Wine shares with X.
# enter_and_read WINDOW: presses Enter (the focus in a page's field converts it)
#   and prints what the result box then holds, as read_result_box.
# close_with_escape WINDOW [TENTHS]: clicks the text field of the page shown
#   (lbledttxt or lbledtasc), presses Esc there (in the result box Esc leaves
#   the window open) and waits for the program in app_pid to end (TENTHS as
#   for wait_for_exit). Returns its exit status, or 124 while it is still
#   running; once it has ended, app_pid is empty.
# escape_ends_program WINDOW [TENTHS] [WHAT]: close_with_escape, and the
#   script's own fail (which it must define) unless the program ends with
#   exit status 0; WHAT names the program in the messages ("the program"
#   unless given).
# check_fixed_size WINDOW WIDTH HEIGHT WORKDIR: checks that WINDOW is
#   WIDTH x HEIGHT, with that as its minimum and maximum size in
#   WM_NORMAL_HINTS (needs xprop), resizes it from outside to 600 x 500 and then to
#   300 x 200 (as a script or a tiling window manager can, whatever its size
#   hints say), and checks that a second after each it still has its size and
#   place and that the screen outside it is as before (screenshots in
#   WORKDIR). Prints what differs and returns 1 otherwise.
# wait_for_exit PID [TENTHS]: waits up to TENTHS tenths of a second (default
#   100) for the background process PID to end. Returns its exit status, or
#   124 while it is still running.
# fail_with_screen SCREENSHOT LOG MESSAGE...: prints MESSAGE, saves the
#   screen to SCREENSHOT, prints the program's LOG and ends the script with
#   exit status 1.
# reset_wine_prefix PREFIX: stops the Wine server of PREFIX and removes the
#   prefix, so that the next program started in it makes a new one.
# form_size: prints the window's fixed size, "WIDTH HEIGHT", as its form
#   (main/main_form.ui) sets it.
#
# The points clicked in the window are places of its form, in client
# coordinates (main/main_form.ui gives the geometries).

_project_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)

require_tools() {
  local tool
  for tool in "$@"; do
    if ! command -v "$tool" >/dev/null; then
      echo "skipped: $tool is not installed" >&2
      exit 77
    fi
  done
}

clean_up_on_exit() {
  _cleanup_workdir=$1
  _cleanup_prefix=${2:-}
  app_pid=
  xvfb_pid=
  trap _clean_up EXIT
}

_clean_up() {
  [[ -n "$app_pid" ]] && kill "$app_pid" 2>/dev/null || true
  [[ -n "$_cleanup_prefix" ]] && { WINEPREFIX="$_cleanup_prefix" wineserver -k 2>/dev/null || true; }
  [[ -n "$xvfb_pid" ]] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$_cleanup_workdir"
}

start_xvfb() {
  local workdir=$1 displayfd display
  # Xvfb picks a free display itself and writes its number to the pipe.
  exec {displayfd}<> <(:)
  Xvfb -displayfd "$displayfd" -screen 0 1024x768x24 -dpi 96 -nolisten tcp -noreset >"$workdir/xvfb.log" 2>&1 &
  xvfb_pid=$!
  if ! read -r -t 20 -u "$displayfd" display; then
    echo "Xvfb did not start" >&2
    cat "$workdir/xvfb.log" >&2
    return 1
  fi
  export DISPLAY=":$display"
}

start_wine_program() {
  local prefix=$1 program=$2 log=$3
  shift 3
  DURERUR_WINE_DISPLAY=$DISPLAY "$_project_dir/cmake/wine-run.sh" "$prefix" "$program" "$@" >>"$log" 2>&1 &
  app_pid=$!
}

find_window() {
  local pattern=$1 deadline=$((SECONDS + ${2:-60})) left found
  while left=$((deadline - SECONDS)); ((left > 0)); do
    # A window that goes while xdotool looks at it (a box just closed) ends
    # the search with an X error: look again.
    found=$(timeout "$left" xdotool search --sync --onlyvisible --name "$pattern" 2>/dev/null |
      head -n 1) || true
    if [[ -n "$found" ]]; then
      echo "$found"
      return 0
    fi
    sleep 0.2
  done
  return 1
}

start_wine_window() {
  start_wine_program "$@"
  window=$(find_window '^Durerur\(')
}

read_result_box() {
  # The result box mmo1 fills the group box grp1 (x 0 to 491, y 128 to 274):
  # its middle is near 245, 200.
  xdotool mousemove --window "$1" 245 200 click 1
  sleep 0.3
  xdotool key ctrl+a ctrl+c
  sleep 0.5
  timeout 5 xclip -o -selection clipboard 2>/dev/null || true
}

enter_and_read() {
  xdotool key Return
  sleep 0.5
  read_result_box "$1"
}

close_with_escape() {
  local window=$1 status=0
  # The text field lbledttxt of the first page (lbledtasc of the second,
  # at the same place) spans x 3 to 480 and y 16 to 37 of the page, which
  # starts below pgc1's tab bar (about 22 pixels from the top): 245, 48
  # lies in its middle.
  xdotool mousemove --window "$window" 245 48 click 1
  sleep 0.3
  xdotool windowfocus --sync "$window" key Escape
  wait_for_exit "$app_pid" "${2:-100}" || status=$?
  [[ $status -ne 124 ]] && app_pid=
  return "$status"
}

escape_ends_program() {
  local what=${3:-the program} status=0
  close_with_escape "$1" "${2:-100}" || status=$?
  [[ $status -ne 124 ]] || fail "Esc did not close the window of $what"
  [[ $status -eq 0 ]] || fail "Esc: $what ended with exit status $status, not 0"
  echo "Esc: $what ended with exit status 0"
}

# "X Y WIDTH HEIGHT" of an X window.
_window_geometry() {
  xdotool getwindowgeometry --shell "$1" |
    awk -F= '$1 == "X" { x = $2 } $1 == "Y" { y = $2 } $1 == "WIDTH" { w = $2 }
             $1 == "HEIGHT" { h = $2 } END { print x, y, w, h }'
}

check_fixed_size() {
  local window=$1 width=$2 height=$3 workdir=$4 hints before after x y size shot changed
  hints=$(xprop -id "$window" WM_NORMAL_HINTS)
  if [[ "$hints" != *"minimum size: $width by $height"* || "$hints" != *"maximum size: $width by $height"* ]]; then
    echo "no fixed size in the size hints: $hints" >&2
    return 1
  fi
  before=$(_window_geometry "$window")
  read -r x y _ _ <<<"$before"
  if [[ "$before" != "$x $y $width $height" ]]; then
    echo "the window is not ${width}x$height: $before" >&2
    return 1
  fi
  import -window root "$workdir/before-resize.png"
  for size in 600x500 300x200; do
    xdotool windowsize "$window" "${size%x*}" "${size#*x}"
    sleep 1
    after=$(_window_geometry "$window")
    if [[ "$after" != "$before" ]]; then
      echo "resized from outside to $size: x, y, width, height $before became $after" >&2
      return 1
    fi
    import -window root "$workdir/after-resize.png"
    # The window itself is blacked out: its text cursor blinks.
    for shot in before after; do
      convert "$workdir/$shot-resize.png" -fill black \
        -draw "rectangle $x,$y $((x + width - 1)),$((y + height - 1))" "$workdir/$shot-outside.png"
    done
    changed=$(compare -metric AE "$workdir/before-outside.png" "$workdir/after-outside.png" null: 2>&1) || true
    if [[ "$changed" != 0 ]]; then
      echo "resized from outside to $size: $changed pixels outside the window changed" >&2
      return 1
    fi
  done
}

wait_for_exit() {
  local pid=$1 tenths=${2:-100} i status=0
  for ((i = 0; i < tenths; i++)); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  kill -0 "$pid" 2>/dev/null && return 124
  wait "$pid" || status=$?
  return "$status"
}

fail_with_screen() {
  local screenshot=$1 log=$2
  shift 2
  echo "$*" >&2
  import -window root "$screenshot" 2>/dev/null && echo "screenshot: $screenshot" >&2
  cat "$log" >&2
  exit 1
}

reset_wine_prefix() {
  local prefix=$1
  if [[ -d "$prefix" ]]; then
    WINEPREFIX="$prefix" wineserver -k 2>/dev/null || true
    rm -rf "$prefix"
  fi
}

form_size() {
  sed -n '/<property name="minimumSize">/ {
    n; s|.*<width>\([0-9]*\)</width><height>\([0-9]*\)</height>.*|\1 \2|p; q }' \
    "$_project_dir/main/main_form.ui"
}
