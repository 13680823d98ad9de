#!/usr/bin/env bash
# Installs the Debian 12 packages the build and the tests need. Quick no-op
# when everything is present. With --windows, also the MinGW-w64 cross
# compiler and Wine for the Windows build; with --reproducible, that and
# diffoscope (scripts/reproducible-check.sh); with --windows-only, just what the
# Windows build and its check need (scripts/check-windows.sh); with
# --screenshots, that and what scripts/screenshots.sh needs; with --bench-fix,
# the text corpus of `make bench-fix`; with --bench-detect, that and the
# detectors `make bench-detect` measures against; with --text-model, the text the
# repairer's model is learned from.
set -euo pipefail

packages=(
  build-essential cmake pkg-config
  qt6-base-dev qt6-base-dev-tools libgl-dev
  libicu-dev
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  clang libclang-rt-14-dev llvm
  fonts-wqy-microhei
  xvfb xauth xdotool x11-utils imagemagick libxcb1-dev
  dpkg-dev file valgrind
  help2man lintian devscripts
  xxd time python3
)
# The window for Windows also needs Qt's source (fetched by
# scripts/build-qt-windows.sh), Debian's Qt host tools, Ninja, NSIS for the
# setup program, Wine's Tahoma, and the X server and tools the Wine smoke test
# drives the window with. The notices are made by a Python script with
# qtattributionsscanner (qt6-documentation-tools) from Qt's attribution files
# and the copyright files of the MinGW-w64 packages.
windows_packages=(cmake make googletest g++-mingw-w64-x86-64 wine wine64
  dpkg-dev qt6-base-dev-tools qt6-base-dev ninja-build nsis fonts-wine
  xvfb xauth xdotool xclip x11-utils imagemagick
  python3 qt6-documentation-tools mingw-w64-x86-64-dev g++-mingw-w64-x86-64-posix)
# The reproducible-build check (all of the above and both packages, twice)
# also compares what differs with diffoscope.
reproducible_packages=(diffoscope-minimal unzip xxd binutils)
# The corpus of `make bench-fix`: Chinese, Japanese, Korean, Russian, German,
# Polish, French, Czech, Greek, Spanish, Italian, Portuguese, Danish,
# Norwegian, Swedish, Hungarian, Romanian and Vietnamese text, and
# Python for the script.
bench_fix_packages=(python3 fortunes-zh manpages-zh manpages-ja debian-faq-ko manpages-ru
  manpages-de manpages-pl manpages-fr manpages-cs manpages-el manpages-es manpages-it
  manpages-pt-br manpages-da manpages-nb manpages-sv manpages-hu manpages-ro
  manpages-vi)
# `make bench-detect`: the same corpus and Turkish, and the detectors it is
# measured against.
bench_detect_packages=("${bench_fix_packages[@]}" manpages-tr uchardet enca python3-chardet python3-charset-normalizer)
# The text the repairer's model is learned from (scripts/text-model.py):
# the corpus above, English and Turkish man pages, fortunes in eight
# languages, ledger's manual (prices) and the Estonian and Greek word lists.
text_model_packages=("${bench_fix_packages[@]}" manpages unicode-data fortunes fortunes-de fortunes-es
  fortunes-it fortunes-pl fortunes-ru fortunes-cs fortunes-br myspell-et hunspell-el manpages-tr
  ledger)
# The pictures of the window (scripts/screenshots.sh) are reduced to 256
# colours by ImageMagick and compressed again by optipng.
screenshot_packages=(optipng)
case "${1:-}" in
  --bench-fix) packages+=("${bench_fix_packages[@]}") ;;
  --bench-detect) packages+=("${bench_detect_packages[@]}") ;;
  --text-model) packages+=("${text_model_packages[@]}") ;;
  --windows) packages+=("${windows_packages[@]}") ;;
  --reproducible) packages+=("${windows_packages[@]}" "${reproducible_packages[@]}") ;;
  --windows-only) packages=("${windows_packages[@]}") ;;
  --screenshots) packages=("${windows_packages[@]}" "${screenshot_packages[@]}") ;;
esac

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

echo "Installing: ${missing[*]}"
sudo=()
[[ $(id -u) -ne 0 ]] && sudo=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -qq
"${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
