#!/bin/sh
# Draws the menu's design-time pictures with ImageMagick: the two film strips, the toolbar
# icons, the action buttons, the preview frame and its idle picture, the program icon.
# Run in this folder; the PNGs are kept in the repository.
set -e
cd "$(dirname "$0")"
FONT=DejaVu-Sans-Bold

# holes W Y H STEP: sprocket holes across a strip of width W at row Y.
holes() {
    w=$1; y=$2; h=$3; step=$4; out=""
    x=4
    while [ $x -lt $((w - 8)) ]; do
        out="$out roundrectangle $x,$y $((x + 8)),$((y + h)) 2,2"
        x=$((x + step))
    done
    echo "$out"
}

# frames X0 Y N STEP W H: the windows of the film frames.
frames() {
    x=$1; y=$2; n=$3; step=$4; w=$5; h=$6; out=""
    i=0
    while [ $i -lt $n ]; do
        out="$out rectangle $((x - 1)),$((y - 1)) $((x + w)),$((y + h))"
        x=$((x + step)); i=$((i + 1))
    done
    echo "$out"
}

film() { # out W H frameX frameY n
    out=$1; w=$2; h=$3; fx=$4; fy=$5; n=$6
    convert -size ${w}x${h} gradient:'#2a2b31-#17181c' \
        -fill '#0c0c0e' -draw "$(frames $fx $fy $n 48 47 36)" \
        -fill '#3b3d45' -stroke none -draw "$(frames $((fx + 1)) $((fy - 3)) $n 48 45 1)" \
        -fill '#d9d4c6' -draw "$(holes $w 5 7 16)" \
        -fill '#d9d4c6' -draw "$(holes $w $((h - 12)) 7 16)" \
        -fill '#50535c' -draw "line 0,1 $w,1" -draw "line 0,$((h - 2)) $w,$((h - 2))" \
        "$out"
}
film film_upper.png 638 68 8 18 13
film film_lower.png 391 72 13 18 5
# The part labels sit on a panel at the right of the lower strip.
convert film_lower.png -fill '#101114' -stroke '#50535c' \
    -draw "roundrectangle 276,16 384,55 4,4" film_lower.png

# Toolbar icons, drawn at four times their size and scaled down.
icon() { # out draw-args...
    out=$1; shift
    convert -size 64x64 xc:none "$@" -resize 16x16 "$out"
}
BLUE='#3d7fd9'
icon tool_down.png -fill $BLUE -stroke '#1d4f99' -strokewidth 3 \
    -draw "polygon 10,18 54,18 32,52"
icon tool_up.png -fill $BLUE -stroke '#1d4f99' -strokewidth 3 \
    -draw "polygon 10,46 54,46 32,12"
for n in 1 2 3 4 5; do
    icon tool_page$n.png -fill '#f4f1e8' -stroke '#5b5e66' -strokewidth 3 \
        -draw "roundrectangle 6,4 58,60 8,8" \
        -stroke none -fill '#2d3038' -font $FONT -pointsize 46 -gravity center \
        -annotate +0+2 "$n"
done
icon tool_time.png -fill '#f4f1e8' -stroke '#2d3038' -strokewidth 5 \
    -draw "circle 32,32 32,6" -strokewidth 6 -draw "line 32,32 32,14" \
    -draw "line 32,32 46,38"
icon tool_size.png -fill none -stroke '#2d3038' -strokewidth 5 \
    -draw "rectangle 8,14 56,50" -fill $BLUE -stroke none \
    -draw "polygon 14,20 28,20 14,32" -draw "polygon 50,44 36,44 50,32"
icon tool_codec.png -fill '#4a9a5c' -stroke '#245c31' -strokewidth 3 \
    -draw "roundrectangle 14,14 50,50 4,4" -stroke '#245c31' -strokewidth 5 \
    -draw "line 22,4 22,14" -draw "line 32,4 32,14" -draw "line 42,4 42,14" \
    -draw "line 22,50 22,60" -draw "line 32,50 32,60" -draw "line 42,50 42,60" \
    -draw "line 4,22 14,22" -draw "line 4,32 14,32" -draw "line 4,42 14,42" \
    -draw "line 50,22 60,22" -draw "line 50,32 60,32" -draw "line 50,42 60,42"

# Action buttons under the preview: a dark rounded key with a light symbol.
button() { # out draw-args...
    out=$1; shift
    convert -size 112x112 xc:none -fill '#3a3c44' -stroke '#5d606a' -strokewidth 3 \
        -draw "roundrectangle 4,4 107,107 16,16" -stroke none "$@" -resize 28x28 "$out"
}
LIGHT='#e8e6e0'
button action_fullscreen.png -fill $LIGHT \
    -draw "polygon 22,22 50,22 22,50" -draw "polygon 90,22 62,22 90,50" \
    -draw "polygon 22,90 50,90 22,62" -draw "polygon 90,90 62,90 90,62"
button action_controls.png -fill none -stroke $LIGHT -strokewidth 7 \
    -draw "line 22,36 90,36" -draw "line 22,56 90,56" -draw "line 22,76 90,76" \
    -fill $LIGHT -stroke none -draw "circle 40,36 40,46" -draw "circle 70,56 70,66" \
    -draw "circle 52,76 52,86"
button action_web.png -fill none -stroke $LIGHT -strokewidth 6 \
    -draw "circle 56,56 56,22" -draw "ellipse 56,56 14,34 0,360" \
    -draw "line 22,56 90,56" -draw "line 28,40 84,40" -draw "line 28,72 84,72"
button action_folder.png -fill '#e0b54a' -stroke none \
    -draw "roundrectangle 20,34 92,84 5,5" -draw "roundrectangle 20,28 50,40 4,4" \
    -fill '#f3cc62' -draw "roundrectangle 20,44 92,84 5,5"

# The preview's frame: a dark bezel around the video area, and the picture shown there while
# no movie is loaded.
convert -size 237x321 xc:none -fill '#0b0b0d' -stroke '#5a5d66' -strokewidth 1 \
    -draw "roundrectangle 0,0 236,320 6,6" -fill none -stroke '#24252a' \
    -draw "roundrectangle 2,2 234,318 5,5" preview_frame.png
convert -size 384x288 xc:none -fill none -stroke '#4b4e57' -strokewidth 10 \
    -draw "roundrectangle 64,40 320,200 18,18" -fill '#4b4e57' -stroke none \
    -draw "polygon 168,86 168,154 228,120" \
    -draw "$(for x in 84 124 164 204 244 284; do printf 'rectangle %d,22 %d,32 rectangle %d,208 %d,218 ' $x $((x + 16)) $x $((x + 16)); done)" \
    -font $FONT -pointsize 34 -fill '#5c5f69' -gravity south -annotate +0+14 'ORVO' \
    -resize 96x72 preview_idle.png

# The program icon.
convert -size 256x256 xc:none -fill '#202228' -stroke '#5d606a' -strokewidth 6 \
    -draw "roundrectangle 8,8 247,247 40,40" -stroke none -fill '#d9d4c6' \
    -draw "$(for y in 40 84 128 172; do printf 'roundrectangle 28,%d 52,%d 5,5 roundrectangle 204,%d 228,%d 5,5 ' $y $((y + 30)) $y $((y + 30)); done)" \
    -fill '#3d7fd9' -draw "polygon 96,70 96,186 190,128" -resize 64x64 orvo.png
