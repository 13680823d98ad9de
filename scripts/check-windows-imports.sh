#!/usr/bin/env bash
# check-windows-imports.sh PROGRAM.exe...: each program must import only DLLs
# that every Windows system has, so that it runs as one file. A MinGW runtime
# (libgcc_s, libstdc++, libwinpthread) or a Qt DLL in the list fails the check.
# Each must also keep its hardening: ASLR with high entropy and DEP
# (DYNAMIC_BASE, HIGH_ENTROPY_VA, NX_COMPAT in DllCharacteristics), and a load
# configuration whose DependentLoadFlags is LOAD_LIBRARY_SEARCH_SYSTEM32
# (0x800), so that the DLLs it imports come from System32 and never from its
# own folder (resources/windows/load_config.cpp; scripts/pe-load-config.py
# --check reads it).
set -euo pipefail
objdump=x86_64-w64-mingw32-objdump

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
  headers=$($objdump -p "$program")
  unknown=()
  while read -r dll; do
    lower=${dll,,}
    [[ -n "${system_dlls[$lower]:-}" || "$lower" == api-ms-win-* ]] || unknown+=("$dll")
  done < <(sed -n 's/^[[:space:]]*DLL Name: //p' <<<"$headers")
  if [[ ${#unknown[@]} -ne 0 ]]; then
    echo "$(basename "$program") imports DLLs that are not part of Windows: ${unknown[*]}" >&2
    status=1
  fi

  # DllCharacteristics: 0x20 HIGH_ENTROPY_VA, 0x40 DYNAMIC_BASE, 0x100 NX_COMPAT.
  characteristics=$(awk '$1 == "DllCharacteristics" { print $2 }' <<<"$headers")
  if (( (0x$characteristics & 0x160) != 0x160 )); then
    echo "$(basename "$program") lacks ASLR or DEP: DllCharacteristics 0x$characteristics, want 0x160 set" >&2
    status=1
  fi

  # The load configuration with its DependentLoadFlags.
  python3 "$(dirname "$0")/pe-load-config.py" --check "$program" || status=1
done
[[ $status -eq 0 ]] && echo "$# programs import only Windows system DLLs, with ASLR, DEP and System32-only imports"
exit $status
