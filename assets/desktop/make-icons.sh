#!/bin/sh
# Draws Bexel's program icon with ImageMagick: a disc with a film frame and a pen.
# Run in this folder; the PNG is kept in the repository. Orvo's icon is assets/player/orvo.png.
set -e
cd "$(dirname "$0")"
convert -size 256x256 xc:none \
    -fill '#2b2f3a' -draw "circle 128,128 128,12" \
    -fill '#c9ced8' -draw "circle 128,128 128,30" \
    -fill '#2b2f3a' -draw "circle 128,128 128,104" \
    -fill '#c9ced8' -draw "circle 128,128 128,116" \
    -fill '#3d7fd9' -draw "roundrectangle 60,84 196,172 10,10" \
    -fill '#f4f1e8' -draw "rectangle 76,98 180,158" \
    -fill '#e0a030' -draw "polygon 150,210 222,138 238,154 166,226 146,230" \
    -fill '#2b2f3a' -draw "polygon 146,230 150,210 166,226" \
    -resize 64x64 bexel.png
