#!/usr/bin/env bash
# `make screenshots`: the pictures of the window in the documentation, taken
# from the built programs on a private Xvfb server: the Linux window (xcb
# platform) and Durerur.exe under Wine, each with --code-page 936. Page 1
# gets a pasted text and its first check box ticked (the character before
# its code), page 2 typed codes and its first two check boxes ticked (the
# code before its character, one per line). Each page's conversion button is
# pressed, the result box is read back through the clipboard and checked,
# and the window is saved as an 8-bit palette PNG, compressed again by
# optipng:
#   OUTDIR/linux-page1.png    OUTDIR/linux-page2.png
#   OUTDIR/windows-page1.png  OUTDIR/windows-page2.png
#   scripts/screenshots.sh [--only linux|windows] [OUTDIR]
# OUTDIR is docs/images unless given. Needs `make build` and, for the Windows
# pictures, `make windows`. Under Wine, with a Chinese locale, the window
# draws its own Windows frame (the private server has no window manager to
# draw one); the Linux window has none. Exit status 0 only when every picture was written and every
# result box held what it should; on a failure the screen is saved in
# build/screenshots-failed.png.
set -euo pipefail
cd "$(dirname "$0")/.."
# The pasted text and the result box's contents are UTF-8.
export LC_ALL=C.UTF-8

systems=(linux windows)
if [[ "${1:-}" == --only ]]; then
  [[ "${2:-}" == linux || "${2:-}" == windows ]] || { echo "--only takes linux or windows" >&2; exit 2; }
  systems=("$2")
  shift 2
fi
outdir=${1:-docs/images}
linux_program=build/default/bin/durerur
windows_program=build/windows-cross/bin/Durerur.exe
prefix=$PWD/build/windows-cross/wineprefix-screenshots

source tests/gui/test-helpers.sh
require_tools Xvfb xdotool xclip import convert identify optipng
for system in "${systems[@]}"; do
  program=${system}_program
  [[ -x "${!program}" ]] || { echo "${!program} is missing: run make build and make windows first" >&2; exit 1; }
done
[[ " ${systems[*]} " != *" windows "* ]] || require_tools wine
mkdir -p "$outdir" build

# What each page is given and what its result box must then hold (code page
# 936).
page1_text='汉字ABC'
page1_result='  [汉]0xBABA  [字]0xD7D6  [A]0x41  [B]0x42  [C]0x43'
page2_codes='48 69 21 80'
page2_result=$'  [0x48]H\n  [0x69]i\n  [0x21]!\n  [0x80]€'

workdir=$(mktemp -d)
log=$workdir/program.log
clean_up_on_exit "$workdir" "$prefix"
start_xvfb "$workdir"

fail() { fail_with_screen build/screenshots-failed.png "$log" "$@"; }

# save WINDOW NAME: the window alone, in at most 256 colours without
# dithering (flat colours and smoothed text), without time stamps or other
# metadata. It is captured once two captures 0.3 s apart agree (a busy
# machine may still be painting), or after 6 s: Qt's Windows style makes the
# default button glow, over a few pixels, for as long as the window is
# active. For the same reason a picture that differs from the one already
# in OUTDIR in at most 64 pixels leaves that one in place, so that the same
# look gives the same file.
save() {
  local raw=$workdir/$2.ppm previous=$workdir/$2-previous.ppm new=$workdir/$2.png
  local out=$outdir/$2.png tries=0 changed
  import -window "$1" "ppm:$raw"
  while ((++tries <= 20)); do
    sleep 0.3
    mv "$raw" "$previous"
    import -window "$1" "ppm:$raw"
    cmp -s "$raw" "$previous" && break
  done
  convert "$raw" +dither -colors 256 -strip -define png:exclude-chunks=date,time "PNG8:$new"
  if [[ -f "$out" ]]; then
    # compare prints the number of pixels that differ (on standard error),
    # or fails when the sizes differ.
    changed=$(compare -metric AE "$out" "$new" null: 2>&1) || true
    if [[ "$changed" =~ ^[0-9]+$ ]] && ((changed <= 64)); then
      echo "$out: as before ($changed pixels differ), $(stat -c %s "$out") bytes"
      return
    fi
  fi
  optipng -quiet -o7 -strip all "$new"
  cp "$new" "$out"
  echo "$out: $(identify -format '%wx%h, %k colours' "$out"), $(stat -c %s "$out") bytes"
}

# expect_result WINDOW WANTED WHAT: the result box holds WANTED (read up to
# three times: on a busy machine the clipboard may lag). Reading it selects
# its text and moves the focus there; Tab then takes the focus on to the
# page's field.
expect_result() {
  local result tries=0
  while ((++tries <= 3)); do
    result=$(read_result_box "$1")
    [[ "$result" == "$2" ]] && break
    sleep 1
  done
  [[ "$result" == "$2" ]] || fail "$3: the result box holds [$result], not [$2]"
  xdotool key Tab
  sleep 0.3
}

# convert_pages WINDOW SYSTEM: both pages converted and saved, then the
# window closed with Esc.
convert_pages() {
  local window=$1 system=$2
  sleep 1 # let the first paint finish
  # Page 1: the focus starts in its text field; Tab reaches the first check
  # box and Enter there presses the conversion button. The focus stays on
  # the check box, so no blinking text cursor makes one picture differ from
  # the next.
  xdotool windowfocus --sync "$window"
  printf '%s' "$page1_text" | xclip -selection clipboard
  xdotool key ctrl+v Tab space Return
  sleep 1
  save "$window" "$system-page1"
  expect_result "$window" "$page1_result" "$system, page 1"

  # Page 2: Ctrl+Tab switches to it and puts the focus in its field.
  xdotool key ctrl+Tab
  sleep 0.5
  xdotool type --delay 30 "$page2_codes"
  xdotool key Tab space Tab space Return
  sleep 1
  save "$window" "$system-page2"
  expect_result "$window" "$page2_result" "$system, page 2"

  local what="the Linux window"
  [[ $system == linux ]] || what=Durerur.exe
  escape_ends_program "$window" 100 "$what"
}

shoot_linux() {
  echo "Linux: $linux_program"
  XDG_RUNTIME_DIR=$workdir QT_QPA_PLATFORM=xcb "$linux_program" --code-page 936 >>"$log" 2>&1 &
  app_pid=$!
  window=$(find_window '^Durerur\(' 30) || fail "Linux: the window did not appear"
  convert_pages "$window" linux
}

shoot_windows() {
  echo "Windows: $windows_program under Wine"
  # A fresh prefix. With no window manager, Wine leaves a window without a
  # frame unless it is told to draw its own, as Windows does; the frame's
  # buttons are drawn with Marlett, which a new prefix does not load.
  reset_wine_prefix "$prefix"
  cmake/wine-run.sh "$prefix" reg add 'HKCU\Software\Wine\X11 Driver' /v Decorated /t REG_SZ /d N /f \
    >>"$log" 2>&1 || fail "Wine: the prefix could not be set up"
  # Font smoothing as Windows has it since Vista: ClearType. Wine's default
  # is standard smoothing, which for Tahoma at the window's sizes (8 to 16
  # pixels per em, where the font's gasp table asks for no grey) draws the
  # bitmaps Wine's Tahoma and Tahoma Bold carry; Qt then cuts each glyph's
  # first column and top row off ("DedoviDurerur" hollow, "[" without its
  # top). With ClearType the same glyphs come out whole.
  cmake/wine-run.sh "$prefix" reg add 'HKCU\Control Panel\Desktop' /v FontSmoothingType /t REG_DWORD /d 2 /f \
    >>"$log" 2>&1 || fail "Wine: the prefix could not be set up"
  WINEPREFIX="$prefix" wineserver -w
  if [[ -f /usr/share/wine/fonts/marlett.ttf ]]; then
    cp /usr/share/wine/fonts/marlett.ttf "$prefix/drive_c/windows/Fonts/"
  fi
  # A Chinese Windows, as most of the window's users have: Wine takes its
  # locale from LC_ALL even when the C library has no such locale (bash's
  # complaint about that is dropped), and then draws the Chinese caption
  # with a Chinese font.
  { LC_ALL=zh_CN.UTF-8 start_wine_window "$prefix" "$windows_program" "$log" --code-page 936; } 2>/dev/null ||
    fail "Windows: the window did not appear"
  convert_pages "$window" windows
}

for system in "${systems[@]}"; do
  "shoot_$system"
done
