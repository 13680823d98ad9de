#!/usr/bin/env bash
# Prints the folder that holds what the Windows notices need from the Qt
# source that scripts/build-qt-windows.sh builds (Debian's qt6-base source of
# the installed qt6-base-dev): its qt_attribution.json files with the licence
# files they name, LICENSES/, an index of its src/ folder and of the
# #include lines in it (scripts/windows-notices.py index). The source is
# fetched once and only that slice of it is kept, in
#   ${XDG_CACHE_HOME:-$HOME/.cache}/durerur/qt6-base-<Debian version>-notices
# beside the cached Qt. Everything else this prints goes to standard error.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

source "$root/scripts/cache.sh"
version=$(installed_qt_version qt-source-notices)
folder=$durerur_cache/qt6-base-$version-notices
print_if_cached "$folder" && exit 0

start_cache_work qt-notices
work=$cache_work
echo "qt-source-notices: fetching qt6-base $version for its attribution files" >&2
source "$root/scripts/debian-source.sh"
src=$(fetch_debian_source "$work" "qt6-base=$version")
python3 "$root/scripts/windows-notices.py" index "$src" "$work/stage"
echo "$version" >"$work/stage/debian-source-version"
publish_cached "$work/stage" "$folder"
echo "qt-source-notices: $folder" >&2
echo "$folder"
