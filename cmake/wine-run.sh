#!/bin/sh
# Runs a Windows program under Wine in a prefix of its own: wine-run.sh
# PREFIX PROGRAM [ARGUMENTS...]. The prefix is created on first use, once,
# even when several programs start together. No display and no Wine Mono or
# Gecko are needed; Wine's own chatter is off so that the program's standard
# error is all that appears there.
set -eu
prefix=$1
shift
export WINEPREFIX="$prefix" WINEDEBUG=-all DISPLAY= WINEDLLOVERRIDES="mscoree,mshtml="
if [ ! -f "$prefix/system.reg" ]; then
    mkdir -p "$prefix"
    flock "$prefix/.init.lock" sh -c '
        if [ ! -f "$WINEPREFIX/system.reg" ]; then
            if ! wineboot -i >"$WINEPREFIX/wineboot.log" 2>&1; then
                cat "$WINEPREFIX/wineboot.log" >&2
                exit 1
            fi
            wineserver -w
        fi'
fi
exec wine "$@"
