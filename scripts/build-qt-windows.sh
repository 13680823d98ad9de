#!/usr/bin/env bash
# Builds a static Qt for Windows x86-64 (MinGW-w64) from Debian's own
# qt6-base source, with Debian's host tools (moc, uic, rcc under /usr), and
# prints the folder it is installed in. The build costs about 40 CPU minutes,
# so the result is cached outside the repository, in
#   ${XDG_CACHE_HOME:-$HOME/.cache}/durerur/qt-<version>-win64-<key>
# where <key> is a hash of the configure options and the toolchain file; a
# folder with the same key is used as it is. Without one, a shared copy for
# the same key, ../shared/cache/qt-<version>-win64-<key>.tar.xz beside the
# project's folder (or in $DURERUR_QT_SHARED_CACHE; empty: none), is
# unpacked instead of building. Everything else this prints goes to standard
# error.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

toolchain=$root/cmake/mingw-w64-x86_64.cmake
options=(
  -release -static -static-runtime -qt-host-path /usr
  -nomake examples -nomake tests
  -no-opengl -no-dbus -no-icu -no-zstd -no-openssl
  -qt-zlib -qt-pcre -qt-libpng -qt-libjpeg -qt-freetype -qt-harfbuzz
  -no-feature-network -no-feature-sql -no-feature-printsupport
  -no-feature-concurrent -no-feature-xml -no-feature-vulkan
  # Debian's repacked source has no wintab headers.
  -no-feature-tabletevent
  # Direct2D stays: without it QtGui leaves out the DirectWrite font database
  # that the windows platform plugin links to.
)

source "$root/scripts/cache.sh"
version=$(installed_qt_version build-qt-windows)
upstream=${version%%+*}
upstream=${upstream%%-*}
key=$( { echo "$version"; printf '%s\n' "${options[@]}"; cat "$toolchain"; } | sha256sum | cut -c1-12)
prefix=$durerur_cache/qt-$upstream-win64-$key
print_if_cached "$prefix" && exit 0

log() { echo "build-qt-windows: $*" >&2; }
start_cache_work qt-build
work=$cache_work

# A Qt built elsewhere for the same key, shared between machines as
# <shared>/qt-<version>-win64-<key>.tar.xz (one folder of that name inside):
# unpacked instead of built, through the work folder like a build.
shared=${DURERUR_QT_SHARED_CACHE-$root/../shared/cache}
tarball=$shared/$(basename "$prefix").tar.xz
if [[ -n "$shared" && -f "$tarball" ]]; then
  log "unpacking the shared Qt for key $key from $tarball"
  mkdir "$work/stage"
  if tar -xJf "$tarball" -C "$work/stage" --no-same-owner >&2 &&
     [[ -d "$work/stage/$(basename "$prefix")/lib/cmake/Qt6" ]]; then
    publish_cached "$work/stage/$(basename "$prefix")" "$prefix"
    log "Qt for Windows unpacked in $prefix"
    echo "$prefix"
    exit 0
  fi
  log "$tarball does not unpack to $(basename "$prefix")/lib/cmake/Qt6; building instead"
  rm -rf "$work/stage"
fi
log "no cached Qt for key $key; building Qt $version for Windows in $work"
start=$SECONDS

# The source, through a private apt configuration (the machine's apt sources
# are not touched).
source "$root/scripts/debian-source.sh"
src=$(fetch_debian_source "$work" "qt6-base=$version")
log "source in $src ($((SECONDS - start)) s)"

mkdir -p "$work/build"
(
  cd "$work/build"
  "$src/configure" -prefix "$prefix" "${options[@]}" -- -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake >&2
  cmake --build . --parallel >&2
  # Installed into a staging folder and moved in place at the end, so that an
  # interrupted build never leaves a half-installed Qt under the final name.
  DESTDIR="$work/stage" cmake --install . >&2
)
publish_cached "$work/stage$prefix" "$prefix"
log "Qt for Windows installed in $prefix ($((SECONDS - start)) s)"
echo "$prefix"
