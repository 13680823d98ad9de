#!/usr/bin/env bash
# How closely the ICU code-page layer (Linux) follows the Windows one (run
# under Wine): every BMP character's byte form, and every single byte's
# character, from both builds of durerur-codepage-dump, compared line by line.
#
#   scripts/codepage-fidelity.sh [CODE-PAGE...]     (default: 1252 936)
#
# Needs the packages of scripts/install-deps.sh --windows. The tables stay in
# build/fidelity/ for diff.
set -euo pipefail
cd "$(dirname "$0")/.."

pages=("$@")
[[ ${#pages[@]} -eq 0 ]] && pages=(1252 936)

out=build/fidelity
linux=$out/linux
cross=build/windows-cross
mkdir -p "$out"

cmake -S . -B "$linux" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDURERUR_BUILD_GUI=OFF \
  -DDURERUR_BUILD_TESTS=OFF -DDURERUR_BUILD_BENCHMARKS=OFF >/dev/null
cmake --build "$linux" -j2 --target durerur-codepage-dump >/dev/null
cmake --preset windows-cross >/dev/null
cmake --build "$cross" -j2 --target durerur-codepage-dump >/dev/null

for page in "${pages[@]}"; do
  for mode in encode decode; do
    "$linux/bin/durerur-codepage-dump" "$mode" "$page" >"$out/icu-$mode-$page.txt"
    cmake/wine-run.sh "$PWD/$cross/wineprefix" "$cross/bin/durerur-codepage-dump.exe" "$mode" "$page" \
      >"$out/windows-$mode-$page.txt"
    # Lines: "U+XXXX BYTES" (encode) or "BYTE U+XXXX" (decode); "?" is 3F and
    # "no character" U+FFFD.
    paste -d' ' "$out/icu-$mode-$page.txt" "$out/windows-$mode-$page.txt" | awk -v page="$page" -v mode="$mode" '
      {
        total++
        if ($2 == $4) { same++; next }
        if (mode == "encode") {
          if ($2 == "3F") kind["Windows best fit, ICU ?"]++
          else if ($4 == "3F") kind["ICU fallback, Windows ?"]++
          else kind["different bytes"]++
        } else {
          if ($2 == "U+FFFD") kind["Windows reads a character, ICU none"]++
          else if ($4 == "U+FFFD") kind["ICU reads a character, Windows none"]++
          else kind["different characters"]++
        }
      }
      END {
        printf "%-6s %s: %d of %d lines agree (%.2f%%)\n", mode, page, same, total, 100 * same / total
        for (k in kind) printf "         %6d  %s\n", kind[k], k
      }'
  done
done
WINEPREFIX="$PWD/$cross/wineprefix" wineserver -k 2>/dev/null || true
