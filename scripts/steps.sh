# Sourced by the scripts that run in steps (CI, make test-windows, make
# reproducible-check, make package-windows):
# step TEXT...: a heading naming the step, with the seconds since this file
#   was sourced.
# fail TEXT...: TEXT on standard error after the script's name, then the
#   function on_failure if the script defines one (to say where its logs
#   are), and exit status 1.
# steps_start: the value of SECONDS when this file was sourced.

steps_start=$SECONDS

step() {
  echo
  echo "=== $* ($((SECONDS - steps_start)) s)"
}

fail() {
  echo "$(basename "$0" .sh): $*" >&2
  if declare -F on_failure >/dev/null; then
    on_failure
  fi
  exit 1
}
