# Sourced by the scripts that need a private X server.
# start_xvfb WORKDIR: starts Xvfb (1024x768, 24-bit, 96 dpi, no TCP) on a free
# display, exports DISPLAY and sets xvfb_pid; the caller stops it. Xvfb's log
# goes to WORKDIR/xvfb.log. -noreset: without it, a connection made just after
# the last client has left is sometimes refused.
# require_tools TOOL...: ends the script with exit status 77 (skipped) when a
# tool is not installed.
require_tools() {
  local tool
  for tool in "$@"; do
    if ! command -v "$tool" >/dev/null; then
      echo "skipped: $tool is not installed" >&2
      exit 77
    fi
  done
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

# wait_for_exit PID [TENTHS]: waits up to TENTHS tenths of a second (default
# 100) for the background process PID to end. Returns its exit status, or
# 124 while it is still running.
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
