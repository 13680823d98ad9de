#!/bin/sh
# makensis for cpack (CPACK_NSIS_EXECUTABLE, set by cmake/reproducible.cmake).
# makensis stores each file's modification time in the setup program, and
# cpack writes some of the files it takes (NSIS.InstallOptions.ini beside the
# script) just before it runs makensis: every file in the script's folder,
# the staged ones among them, first gets the time SOURCE_DATE_EPOCH.
set -eu
if [ -n "${SOURCE_DATE_EPOCH:-}" ]; then
  for arg in "$@"; do
    case $arg in
      *.nsi) find "$(dirname "$arg")" -exec touch -h -d "@$SOURCE_DATE_EPOCH" {} + ;;
    esac
  done
fi
exec makensis "$@"
