# Sourced by the scripts that make something once per machine and keep it
# outside the repository (build-qt-windows.sh, qt-source-notices.sh), in
#   durerur_cache=${XDG_CACHE_HOME:-$HOME/.cache}/durerur
# A folder there is complete when it holds .complete. It is made in a work
# folder inside the cache and moved into place whole, so that an interrupted
# run never leaves a half-made folder under the final name.
#
# installed_qt_version SCRIPT: prints the Debian version of the installed
#   qt6-base-dev, whose source both scripts use; ends SCRIPT with a message
#   when it is not installed.
# print_if_cached FOLDER: prints FOLDER and returns 0 when it is complete.
# start_cache_work NAME: makes a work folder NAME.XXXXXX in the cache, removed
#   when the script ends, and sets cache_work to it.
# publish_cached STAGE FOLDER: marks STAGE complete and moves it to FOLDER in
#   place of whatever is there.

durerur_cache=${XDG_CACHE_HOME:-$HOME/.cache}/durerur

installed_qt_version() {
  local version
  version=$(dpkg-query -W -f='${Version}' qt6-base-dev 2>/dev/null || true)
  if [[ -z "$version" ]]; then
    echo "$1: qt6-base-dev is not installed (scripts/install-deps.sh --windows)" >&2
    exit 1
  fi
  echo "$version"
}

print_if_cached() {
  [[ -f "$1/.complete" ]] || return 1
  echo "$1"
}

start_cache_work() {
  mkdir -p "$durerur_cache"
  cache_work=$(mktemp -d "$durerur_cache/$1.XXXXXX")
  trap 'rm -rf "$cache_work"' EXIT
}

publish_cached() {
  touch "$1/.complete"
  rm -rf "$2"
  mv "$1" "$2"
}
