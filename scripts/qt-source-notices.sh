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

version=$(dpkg-query -W -f='${Version}' qt6-base-dev 2>/dev/null || true)
if [[ -z "$version" ]]; then
  echo "qt-source-notices: qt6-base-dev is not installed (scripts/install-deps.sh --windows)" >&2
  exit 1
fi
cache=${XDG_CACHE_HOME:-$HOME/.cache}/durerur
folder=$cache/qt6-base-$version-notices
if [[ -f "$folder/.complete" ]]; then
  echo "$folder"
  exit 0
fi

mkdir -p "$cache"
work=$(mktemp -d "$cache/qt-notices.XXXXXX")
trap 'rm -rf "$work"' EXIT
echo "qt-source-notices: fetching qt6-base $version for its attribution files" >&2
source "$root/scripts/debian-source.sh"
src=$(fetch_debian_source "$work" "qt6-base=$version")
# Made in a staging folder and moved in place at the end, so that an
# interrupted run never leaves a half-filled folder under the final name.
python3 "$root/scripts/windows-notices.py" index "$src" "$work/stage"
echo "$version" >"$work/stage/debian-source-version"
touch "$work/stage/.complete"
rm -rf "$folder"
mv "$work/stage" "$folder"
echo "qt-source-notices: $folder" >&2
echo "$folder"
