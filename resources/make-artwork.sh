#!/usr/bin/env bash
# Draws the program's pictures with ImageMagick: the logo of the about panel,
# the two button glyphs and the program icon (PNG set and Windows .ico).
# Each picture is drawn large and scaled down, so the small sizes stay smooth.
# The results are committed; run this only to change the artwork.
set -euo pipefail
cd "$(dirname "$0")"
mkdir -p glyphs icons
png=(-define png:color-type=6 -define png:bit-depth=8 -interlace none -strip)

# Each glyph is written at 16 px and, for screens at twice the density, at
# 32 px as name@2x.png, which Qt picks up by itself.
glyph() { # name, drawing options...
  local name=$1
  shift
  convert -size 128x128 xc:none "$@" -resize 16x16 "${png[@]}" "glyphs/$name.png"
  convert -size 128x128 xc:none "$@" -resize 32x32 "${png[@]}" "glyphs/$name@2x.png"
}

# Magnifying glass: a blue-rimmed lens with a dark handle, drawn at 128 px.
glyph find \
  -stroke '#5a3a1a' -strokewidth 22 -draw 'line 78,78 116,116' \
  -stroke '#2b5fb4' -strokewidth 13 -fill '#d8ecffcc' -draw 'circle 52,52 52,14' \
  -stroke '#ffffff' -strokewidth 6 -fill none -draw 'arc 26,26 60,60 190,260'

# Exit sign: a brown door frame, the door ajar, a green arrow leaving it.
glyph exit \
  -stroke '#6b4a26' -strokewidth 10 -fill '#f3e6cf' -draw 'rectangle 12,8 72,120' \
  -stroke none -fill '#9c6b35' -draw 'polygon 17,13 52,24 52,118 17,115' \
  -fill '#f6d96b' -draw 'circle 44,68 44,62' \
  -stroke '#1f8a2e' -strokewidth 14 -draw 'line 58,64 102,64' \
  -stroke none -fill '#1f8a2e' -draw 'polygon 92,38 124,64 92,90'

# Program icon: "abc" in white on a blue rounded tile.
for size in 16 24 32 48; do
  convert -size 256x256 xc:none \
    -fill '#1d5fbf' -stroke '#0d3c84' -strokewidth 10 -draw 'roundrectangle 8,8 248,248 44,44' \
    -stroke none -fill white -font DejaVu-Sans-Bold -pointsize 118 -gravity center \
    -annotate +0+4 'abc' \
    -resize ${size}x${size} "${png[@]}" icons/durerur-${size}.png
done
convert icons/durerur-16.png icons/durerur-24.png icons/durerur-32.png icons/durerur-48.png \
  durerur.ico

# Logo: a rounded tile with the character A and its code 0x41.
convert -size 768x768 xc:none \
  -fill '#e9f1ff' -stroke '#1d5fbf' -strokewidth 24 -draw 'roundrectangle 24,24 744,744 120,120' \
  -stroke none -fill '#1d5fbf' -font DejaVu-Sans-Bold -pointsize 400 -gravity north \
  -annotate +0+40 'A' \
  -fill '#d0202a' -font DejaVu-Sans-Mono-Bold -pointsize 190 -gravity south \
  -annotate +0+60 '0x41' \
  -resize 96x96 "${png[@]}" logo.png
