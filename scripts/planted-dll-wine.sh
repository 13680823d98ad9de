#!/usr/bin/env bash
# Shows what Wine does with a DLL planted beside Durerur.exe:
#   scripts/planted-dll-wine.sh [Durerur.exe]   (default: build/windows-cross/bin/Durerur.exe)
# A stand-in version.dll (it exports what Durerur.exe imports from the real
# one; when loaded it writes a marker file and ends the process with exit
# code 86) goes into a folder beside a copy of Durerur.exe, and beside a
# second copy whose load-configuration entry is cleared (as before the
# program had one). Each starts under Wine in a throw-away prefix with no
# display, once with Wine's own load order and once with version.dll set to
# native first (WINEDLLOVERRIDES=version=n,b), which is how Windows looks
# for a DLL that is not a known DLL. Prints one line per case; exit status 0
# unless a case could not be run.
#
# On Windows 10 1607 and later the flag in the load configuration
# (DependentLoadFlags = LOAD_LIBRARY_SEARCH_SYSTEM32) makes the loader take
# the imports from System32 only; Wine 8 does not read it, so under Wine
# both copies behave alike and only Wine's load order decides.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
program=$(realpath "${1:-build/windows-cross/bin/Durerur.exe}")
[[ -f "$program" ]] || { echo "planted-dll-wine: no $program (make windows)" >&2; exit 1; }

source "$root/tests/gui/test-helpers.sh"
require_tools wine x86_64-w64-mingw32-gcc-posix x86_64-w64-mingw32-objdump
workdir=$(mktemp -d)
prefix=$workdir/prefix
clean_up_on_exit "$workdir" "$prefix"

# The functions Durerur.exe imports from version.dll, as stubs.
mapfile -t imports < <(x86_64-w64-mingw32-objdump -p "$program" |
  awk 'tolower($0) ~ /dll name: version.dll/ { f = 1; next } /DLL Name/ { f = 0 }
       f && NF >= 3 && $1 ~ /^[0-9a-f]+$/ && $3 ~ /^[A-Za-z_]/ { print $3 }')
[[ ${#imports[@]} -gt 0 ]] || { echo "planted-dll-wine: $program imports nothing from version.dll" >&2; exit 1; }
{
  cat <<'EOF'
/* No <windows.h>: it declares the functions stubbed below. */
typedef void *HANDLE;
__declspec(dllimport) HANDLE __stdcall CreateFileA(const char *, unsigned long, unsigned long,
                                                    void *, unsigned long, unsigned long, HANDLE);
__declspec(dllimport) int __stdcall CloseHandle(HANDLE);
__declspec(dllimport) void __stdcall ExitProcess(unsigned);
int __stdcall DllMain(void *instance, unsigned long reason, void *reserved) {
  (void)instance; (void)reserved;
  if (reason == 1 /* DLL_PROCESS_ATTACH */) {
    /* GENERIC_WRITE, CREATE_ALWAYS */
    HANDLE f = CreateFileA("planted-dll-loaded.txt", 0x40000000, 0, 0, 2, 0, 0);
    if (f != (HANDLE)-1) CloseHandle(f);
    ExitProcess(86);
  }
  return 1;
}
EOF
  for name in "${imports[@]}"; do
    echo "__declspec(dllexport) int $name(void) { return 0; }"
  done
} >"$workdir/version.c"
x86_64-w64-mingw32-gcc-posix -shared -o "$workdir/version.dll" "$workdir/version.c"

# with: the program as built; without: its load-configuration entry set to
# zero.
mkdir "$workdir/with" "$workdir/without"
for copy in with without; do
  cp "$program" "$workdir/$copy/Durerur.exe"
  cp "$workdir/version.dll" "$workdir/$copy/"
done
python3 "$root/scripts/pe-load-config.py" --clear "$workdir/without/Durerur.exe"

"$root/cmake/wine-run.sh" "$prefix" cmd /c ver >/dev/null
for order in "Wine's own" "native first"; do
  overrides="mscoree,mshtml="
  [[ "$order" == "native first" ]] && overrides+=";version=n,b"
  for copy in with without; do
    rm -f "$workdir/$copy/planted-dll-loaded.txt"
    status=0
    (cd "$workdir/$copy" && WINEPREFIX="$prefix" WINEDEBUG=-all DISPLAY= WINEDLLOVERRIDES="$overrides" \
      timeout 30 setarch -R wine ./Durerur.exe >/dev/null 2>&1) || status=$?
    if [[ -f "$workdir/$copy/planted-dll-loaded.txt" ]]; then
      verdict="LOADED the planted version.dll (exit code $status)"
    else
      verdict="ignored the planted version.dll"
    fi
    printf '%-13s load order, %-31s %s\n' "$order" "$copy the load configuration:" "$verdict"
  done
done
