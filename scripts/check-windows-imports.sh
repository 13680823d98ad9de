#!/usr/bin/env bash
# check-windows-imports.sh PROGRAM.exe...: each program must import only DLLs
# that every Windows system has, so that it runs as one file. A MinGW runtime
# (libgcc_s, libstdc++, libwinpthread) or a Qt DLL in the list fails the check.
set -euo pipefail

# Lower case. The Direct3D, Direct2D and DirectWrite DLLs are Qt's drawing
# backends; the api-ms-win-* sets are forwarders that every Windows 10 and 11
# has.
declare -A system_dlls
for dll in advapi32 authz bcrypt comctl32 comdlg32 crypt32 d2d1 d3d11 d3d12 d3d9 \
    d3dcompiler_47 dwmapi dwrite dxgi gdi32 imm32 kernel32 mpr msvcrt netapi32 ntdll ole32 \
    oleaut32 setupapi shcore shell32 shlwapi user32 userenv uxtheme version winmm ws2_32 \
    wtsapi32; do
  system_dlls[$dll.dll]=1
done

status=0
for program in "$@"; do
  unknown=()
  while read -r dll; do
    lower=${dll,,}
    [[ -n "${system_dlls[$lower]:-}" || "$lower" == api-ms-win-* ]] || unknown+=("$dll")
  done < <(x86_64-w64-mingw32-objdump -p "$program" | sed -n 's/^[[:space:]]*DLL Name: //p')
  if [[ ${#unknown[@]} -ne 0 ]]; then
    echo "$(basename "$program") imports DLLs that are not part of Windows: ${unknown[*]}" >&2
    status=1
  fi
done
[[ $status -eq 0 ]] && echo "$# programs import only Windows system DLLs"
exit $status
