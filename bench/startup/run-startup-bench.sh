#!/usr/bin/env bash
# Runs the start-up benchmark on a private Xvfb server (96 dpi, no window
# manager). Called by build/<preset>/bin/run-startup-bench.sh, which fills in
# the programs:
#   run-startup-bench.sh DRIVER BARE_WINDOW DURERUR [--runs N]
set -euo pipefail
driver=$1 bare=$2 product=$3
shift 3

workdir=$(mktemp -d)
source "$(dirname "$0")/../../tests/gui/test-helpers.sh"
clean_up_on_exit "$workdir"
start_xvfb "$workdir"
export XDG_RUNTIME_DIR=$workdir
"$driver" "$@" "$bare" "$product"
