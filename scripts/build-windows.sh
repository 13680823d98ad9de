#!/usr/bin/env bash
# `make windows`: Qt for Windows from the cache (or built once, see
# scripts/build-qt-windows.sh), then the preset windows-cross with the window:
# build/windows-cross/bin/Durerur.exe, durerur-cli.exe and every test that runs
# on Windows, and THIRD-PARTY-NOTICES.txt beside the build. Checks that the
# programs import only Windows system DLLs and keep their PE hardening flags.
#   scripts/build-windows.sh [BUILD [CMAKE_ARGS...]]   (BUILD: build/windows-cross)
# builds into another folder, with more cache entries (-DDURERUR_BUILD_TESTS=OFF).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/windows-cross}
shift $(($# > 0 ? 1 : 0))

start=$SECONDS
scripts/install-deps.sh --windows-only
qt=$(scripts/build-qt-windows.sh)
echo "Qt for Windows: $qt ($((SECONDS - start)) s)"
# The attribution files of the same Qt source, for the notices.
qt_notices=$(scripts/qt-source-notices.sh)

cmake --preset windows-cross -B "$build" \
  -DDURERUR_BUILD_GUI=ON \
  -DDURERUR_QT_WINDOWS_PREFIX="$qt" \
  -DCMAKE_PREFIX_PATH="$qt" \
  -DDURERUR_QT_SOURCE_NOTICES="$qt_notices" \
  -DQT_HOST_PATH=/usr \
  -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake "$@"
cmake --build "$build" --parallel 2
scripts/check-windows-imports.sh "$build"/bin/*.exe
echo "Windows build done in $((SECONDS - start)) s"
ls -l "$build/bin/Durerur.exe" "$build/bin/durerur-cli.exe"
