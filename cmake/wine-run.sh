#!/bin/sh
# Runs a Windows program under Wine in a prefix of its own: wine-run.sh
# PREFIX PROGRAM [ARGUMENTS...]. The prefix is created on first use, once,
# even when several programs start together, with Wine's own Tahoma in its
# font folder (a new prefix does not load it) so that windows are measured in
# the font they ask for. No Wine Mono or Gecko are needed; Wine's own chatter
# is off so that the program's standard error is all that appears there.
# The program gets no X display unless DURERUR_WINE_DISPLAY names one.
#
# Wine runs with address randomisation off (setarch -R). Debian's wine64 has
# no preloader to reserve the addresses Windows keeps for itself, so with
# randomisation on, one start in a few thousand fails at once with "failed to
# map the shared user data" and exit status 1: over the thousand starts of a
# test run, a failed run every few runs.
set -eu
prefix=$1
shift
export WINEPREFIX="$prefix" WINEDEBUG=-all DISPLAY="${DURERUR_WINE_DISPLAY:-}" \
    WINEDLLOVERRIDES="mscoree,mshtml="
if [ ! -f "$prefix/.durerur-ready" ]; then
    mkdir -p "$prefix"
    flock "$prefix/.init.lock" sh -c '
        if [ ! -f "$WINEPREFIX/.durerur-ready" ]; then
            if ! DISPLAY= setarch -R wineboot -i >"$WINEPREFIX/wineboot.log" 2>&1; then
                cat "$WINEPREFIX/wineboot.log" >&2
                exit 1
            fi
            wineserver -w
            for font in /usr/share/wine/fonts/tahoma.ttf /usr/share/wine/fonts/tahomabd.ttf; do
                if [ -f "$font" ]; then
                    cp "$font" "$WINEPREFIX/drive_c/windows/Fonts/"
                fi
            done
            touch "$WINEPREFIX/.durerur-ready"
        fi'
fi
exec setarch -R wine "$@"
