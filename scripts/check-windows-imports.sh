#!/usr/bin/env bash
# check-windows-imports.sh PROGRAM.exe...: each program must import only DLLs
# that every Windows system has, so that it runs as one file. A MinGW runtime
# (libgcc_s, libstdc++, libwinpthread) or a Qt DLL in the list fails the check.
set -euo pipefail

# Lower case. The Direct3D and DirectWrite DLLs are Qt's drawing backends;
# the api-ms-win-* sets are forwarders that every Windows 10 and 11 has.
system_dlls=" advapi32.dll authz.dll bcrypt.dll comctl32.dll comdlg32.dll crypt32.dll
 d3d11.dll d3d12.dll d3d9.dll d3dcompiler_47.dll dwmapi.dll dwrite.dll dxgi.dll gdi32.dll
 imm32.dll kernel32.dll mpr.dll msvcrt.dll netapi32.dll ntdll.dll ole32.dll oleaut32.dll
 setupapi.dll shcore.dll shell32.dll shlwapi.dll user32.dll userenv.dll uxtheme.dll
 version.dll winmm.dll ws2_32.dll wtsapi32.dll "

status=0
for program in "$@"; do
  unknown=()
  while read -r dll; do
    lower=${dll,,}
    [[ "$system_dlls" == *" $lower "* || "$lower" == api-ms-win-* ]] || unknown+=("$dll")
  done < <(x86_64-w64-mingw32-objdump -p "$program" | sed -n 's/^[[:space:]]*DLL Name: //p')
  if [[ ${#unknown[@]} -ne 0 ]]; then
    echo "$(basename "$program") imports DLLs that are not part of Windows: ${unknown[*]}" >&2
    status=1
  fi
done
[[ $status -eq 0 ]] && echo "$# programs import only Windows system DLLs"
exit $status
