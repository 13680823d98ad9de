#!/usr/bin/env bash
# Makes the Windows packages of a cross build and tries them under Wine:
#   scripts/package-windows.sh [BUILD]       (BUILD: build/windows-cross)
# BUILD must be configured already (`make windows` does it); cpack builds
# what is missing. Into BUILD/packages go
#   Durerur-<version>-win64.zip          the programs, README.txt, LICENSE.txt
#                                        and THIRD-PARTY-NOTICES.txt
#   Durerur-<version>-win64-setup.exe    the NSIS setup program
# each with a .sha256 beside it; <version> is the project's, read from the
# build's CPack configuration. Then, in a throw-away Wine prefix
# BUILD/packages-wineprefix: the zip's durerur-cli runs; the setup program
# has a licence page, and installs silently (/S) into Program Files with
# the same files (licence and notices checked), its Start-menu entry and its
# Add/Remove Programs entry; the installed durerur-cli runs; the installed
# window program, on a private Xvfb, shows its window and ends with exit code
# 0 on Esc; a second silent install replaces
# the first; the silent uninstall removes the files, the entries and the key.
# Prints one summary line on success; on any failure a message and exit
# status 1.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
start=$SECONDS

build=${1:-build/windows-cross}
build=$(cd "$build" 2>/dev/null && pwd) || {
  echo "package-windows: no build folder ${1:-build/windows-cross}; run make windows first" >&2
  exit 1
}
packages=$build/packages
prefix=$build/packages-wineprefix
log=$build/package-windows.log
: >"$log"

source scripts/steps.sh
# After fail's message: where to look.
on_failure() {
  echo "package-windows: log in $log" >&2
  [[ -d "$prefix" ]] && echo "package-windows: Wine prefix kept in $prefix" >&2
  return 0
}
# quietly COMMAND...: runs COMMAND with its output in the log.
quietly() {
  echo "+ $*" >>"$log"
  "$@" >>"$log" 2>&1
}

[[ -f "$build/CPackConfig.cmake" ]] || fail "$build is not a configured build folder; run make windows first"
grep -qF 'set(CPACK_SYSTEM_NAME "win64")' "$build/CPackConfig.cmake" ||
  fail "$build is not a Windows build (configure it with the preset windows-cross)"
quietly scripts/install-deps.sh --windows-only || fail "installing the packages failed"

# One source for the version: the project's, as CMake handed it to CPack.
version=$(sed -n 's/^set(CPACK_PACKAGE_VERSION "\(.*\)")$/\1/p' "$build/CPackConfig.cmake")
[[ -n "$version" ]] || fail "no CPACK_PACKAGE_VERSION in $build/CPackConfig.cmake"
name=Durerur-$version-win64
zip=$packages/$name.zip
setup=$packages/$name-setup.exe
# With the window program the packages hold it and give it a Start-menu entry.
gui=0
grep -qF 'set(CPACK_PACKAGE_EXECUTABLES "Durerur;Durerur")' "$build/CPackConfig.cmake" && gui=1

# The files every package holds, sorted as `sort` sorts them.
expected=(LICENSE.txt README.txt THIRD-PARTY-NOTICES.txt durerur-cli.exe)
[[ $gui -eq 1 ]] && expected=(Durerur.exe "${expected[@]}")
expected_list=$(printf '%s\n' "${expected[@]}" | LC_ALL=C sort)

# --- packages -----------------------------------------------------------
rm -rf "$packages"
quietly cpack --config "$build/CPackConfig.cmake" -B "$packages" || fail "cpack failed"
# The setup program shows the licence page (an interactive install only).
grep -q '^[[:space:]]*!insertmacro MUI_PAGE_LICENSE ' "$packages/_CPack_Packages/win64/NSIS/project.nsi" ||
  fail "the setup program has no licence page"
rm -rf "$packages/_CPack_Packages"
for file in "$zip" "$setup"; do
  [[ -f "$file" ]] || fail "cpack made no $(basename "$file")"
  (cd "$packages" && sha256sum --quiet -c "$(basename "$file").sha256" >>"$log" 2>&1) ||
    fail "the checksum of $(basename "$file") does not match"
done

# The zip holds one folder named after the package, with just the programs
# and the read-me in it.
zip_list=$(cmake -E tar tf "$zip" | sed -n "s|^$name/\([^/][^/]*\)$|\1|p" | LC_ALL=C sort)
zip_all=$(cmake -E tar tf "$zip" | grep -cv '/$')
[[ "$zip_list" == "$expected_list" && $zip_all -eq ${#expected[@]} ]] ||
  fail "$(basename "$zip") holds [$(cmake -E tar tf "$zip" | tr '\n' ' ')], not $name/ with [${expected[*]}]"

# The licence and the notices, as the build made them, with Windows line
# ends; the notices name the Qt source and how to relink, and hold the
# LGPL-3.0 and GPL-3.0 texts and the runtime libraries' notices.
check_texts() {
  local where=$1 file
  for file in LICENSE.txt THIRD-PARTY-NOTICES.txt; do
    cmp -s "$where/$file" "$build/$file" || fail "$file in $where is not the build's $build/$file"
  done
  grep -q $'^MIT License\r$' "$where/LICENSE.txt" || fail "LICENSE.txt in $where is no MIT licence with CRLF line ends"
  local part
  for part in 'qt6-base, version' 'Relinking with a modified Qt' 'GNU LESSER GENERAL PUBLIC LICENSE' \
      'GNU GENERAL PUBLIC LICENSE' 'winpthreads' 'GCC RUNTIME LIBRARY EXCEPTION'; do
    grep -qF "$part" "$where/THIRD-PARTY-NOTICES.txt" || fail "THIRD-PARTY-NOTICES.txt in $where lacks [$part]"
  done
}

# --- Wine ---------------------------------------------------------------
run=("$root/cmake/wine-run.sh" "$prefix")
source "$root/tests/gui/test-helpers.sh"
workdir=$(mktemp -d)
clean_up_on_exit "$workdir" "$prefix"
reset_wine_prefix "$prefix"
quietly timeout 300 "${run[@]}" cmd /c ver || fail "the Wine prefix could not be made"

# wine_out COMMAND...: the Windows program's standard output without CRs.
wine_out() {
  timeout 120 "${run[@]}" "$@" 2>>"$log" | tr -d '\r'
}

# The portable zip works where it is unpacked.
(cd "$workdir" && cmake -E tar xf "$zip")
check_texts "$workdir/$name"
# The packaged programs are stripped: they still have their flags and load
# configuration.
quietly scripts/check-windows-imports.sh "$workdir/$name/"*.exe ||
  fail "the programs in $(basename "$zip") fail scripts/check-windows-imports.sh"
out=$(wine_out "$workdir/$name/durerur-cli.exe" --version | head -n 1) || true
[[ "$out" == "durerur-cli $version" ]] || fail "durerur-cli.exe --version from the zip printed [$out], not [durerur-cli $version]"

install_dir="$prefix/drive_c/Program Files/Durerur"
start_menu="$prefix/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/Durerur"
uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Durerur'

# silent_install WHICH: runs the setup program with /S and checks what it
# leaves: the files, the Start-menu entries and the uninstall key.
silent_install() {
  local which=$1 status=0
  quietly timeout 300 "${run[@]}" "$setup" /S || status=$?
  [[ $status -eq 0 ]] || fail "the $which silent install ended with status $status"
  local installed
  installed=$(cd "$install_dir" 2>/dev/null && ls | LC_ALL=C sort) ||
    fail "the $which silent install made no $install_dir"
  [[ "$installed" == "$(printf '%s\nUninstall.exe' "$expected_list" | LC_ALL=C sort)" ]] ||
    fail "after the $which install, the install folder holds [${installed//$'\n'/ }], not [${expected[*]} Uninstall.exe]"
  check_texts "$install_dir"
  [[ -f "$start_menu/Uninstall.lnk" ]] || fail "no Start-menu entry Durerur/Uninstall after the $which install"
  if [[ $gui -eq 1 ]]; then
    [[ -f "$start_menu/Durerur.lnk" ]] || fail "no Start-menu entry Durerur/Durerur after the $which install"
  fi

  local key
  key=$(wine_out reg query "$uninstall_key") || fail "no uninstall key $uninstall_key after the $which install"
  echo "$key" >>"$log"
  local value want
  for value in "DisplayName=Durerur" "DisplayVersion=$version" \
               'UninstallString="C:\Program Files\Durerur\Uninstall.exe"'; do
    want="${value%%=*}    REG_SZ    ${value#*=}"
    grep -qxF "    $want" <<<"$key" ||
      fail "the uninstall key lacks [$want] after the $which install; it holds: $key"
  done
}

silent_install first

out=$(wine_out 'C:\Program Files\Durerur\durerur-cli.exe' --version | head -n 1) || true
[[ "$out" == "durerur-cli $version" ]] || fail "the installed durerur-cli.exe --version printed [$out], not [durerur-cli $version]"

# The window program's Start-menu entry points at it; started, it shows its
# window and ends with exit code 0 on Esc. (Wine's `start` returns at once
# for a shortcut, without the program's exit code, so the program is started
# directly.)
if [[ $gui -eq 1 ]]; then
  LC_ALL=C grep -qaF 'C:\Program Files\Durerur\Durerur.exe' "$start_menu/Durerur.lnk" ||
    fail "the Start-menu entry Durerur does not point at C:\Program Files\Durerur\Durerur.exe"
  # Wine's desktop process keeps the display it started with: the server
  # from the install, which had none, goes first.
  WINEPREFIX="$prefix" timeout 60 wineserver -w || WINEPREFIX="$prefix" wineserver -k || true
  start_xvfb "$workdir" || fail "Xvfb did not start"
  start_wine_window "$prefix" 'C:\Program Files\Durerur\Durerur.exe' "$log" ||
    fail "the installed Durerur.exe showed no window within 60 s"
  escape_ends_program "$window" 300 "the installed Durerur.exe"
  kill "$xvfb_pid" 2>/dev/null || true
  xvfb_pid=
fi

# Installing over an installation removes the old one first, asking nothing
# when silent.
silent_install second

# The silent uninstaller runs a copy of itself from the temporary folder and
# returns at once; the copy removes the files.
quietly timeout 120 "${run[@]}" 'C:\Program Files\Durerur\Uninstall.exe' /S ||
  fail "the silent uninstall failed to start"
for _ in $(seq 300); do
  [[ -e "$install_dir" || -e "$start_menu" ]] || break
  sleep 0.2
done
[[ -e "$install_dir" ]] && fail "the silent uninstall left $install_dir: [$(ls "$install_dir" | tr '\n' ' ')]"
[[ -e "$start_menu" ]] && fail "the silent uninstall left the Start-menu folder $start_menu"
quietly timeout 120 "${run[@]}" reg query "$uninstall_key" &&
  fail "the silent uninstall left the key $uninstall_key"

reset_wine_prefix "$prefix"
size() { echo "$(( ($(stat -c %s "$1") + 1023) / 1024 )) KiB"; }
echo "package-windows: $(basename "$zip") ($(size "$zip")) and $(basename "$setup")" \
  "($(size "$setup")) in $packages; installed, run and uninstalled under Wine" \
  "in $((SECONDS - start)) s"
