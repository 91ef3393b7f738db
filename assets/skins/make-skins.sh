#!/bin/sh
# Draws the built-in skin sets with ImageMagick and writes their Skin.dat and Save.dat with
# skin_table:  make-skins.sh SKIN_FOLDER SKIN_TABLE_PROGRAM
# Each set gets its page background "Back" (the player's menu page), the film strip "Film"
# the player paints behind its strips, the splash "Main" it shows at start-up, and the saved
# variation "標準" holding Film and Main. The variations the user saves go into the user's own
# copy of the set, never here.
set -e
out=$1
table=$2
here=$(cd "$(dirname "$0")" && pwd)
player="$here/../player"
FONT=DejaVu-Sans-Bold
STANDARD=標準

# tone IN OUT DARK LIGHT: the picture in two colours, black to DARK and white to LIGHT.
tone() {
    if [ "$3" = none ]; then cp "$1" "$2"; else convert "$1" +level-colors "$3","$4" "$2"; fi
}

# page OUT WORK DARK LIGHT ACCENT: the menu page at 640 × 480 as the player lays it out.
page() {
    o=$1; w=$2; dark=$3; light=$4; accent=$5
    tone "$player/film_upper.png" "$w/upper.png" "$dark" "$light"
    tone "$player/film_lower.png" "$w/lower.png" "$dark" "$light"
    rows=""
    y=90
    while [ $y -lt 360 ]; do
        rows="$rows line 249,$y 636,$y"
        y=$((y + 21))
    done
    convert -size 640x480 xc:'#26282e' \
        "$w/upper.png" -geometry +0+0 -composite \
        "$player/preview_frame.png" -geometry +4+72 -composite \
        \( "$player/preview_idle.png" -resize 160x120 \) -geometry +42+160 -composite \
        "$player/action_fullscreen.png" -geometry +8+396 -composite \
        "$player/action_controls.png" -geometry +40+396 -composite \
        "$player/action_web.png" -geometry +72+396 -composite \
        "$player/action_folder.png" -geometry +104+396 -composite \
        -fill '#18191d' -stroke '#50535c' -draw "rectangle 248,68 636,368" \
        -fill '#2c2e35' -stroke none -draw "rectangle 249,69 635,89" \
        -stroke '#34363d' -draw "$rows" -stroke none \
        -fill '#e8e8ec' -font $FONT -pointsize 11 \
        -annotate +268+83 'Title' -annotate +520+83 'Time' -annotate +584+83 'Size' \
        -fill "$accent" -draw "rectangle 249,91 635,110" \
        -fill '#343640' -draw "rectangle 300,371 636,391" \
        "$w/lower.png" -geometry +247+392 -composite \
        -fill '#50535c' -draw "rectangle 36,468 128,470" \
        -fill '#e8e6e0' -draw "circle 82,469 82,474" \
        -quality 92 "jpg:$o"
}

# splash OUT TOP BOTTOM INK TEXT SUBTEXT SHAPES: the start-up picture, 400 × 300.
splash() {
    o=$1; top=$2; bottom=$3; ink=$4; text=$5; sub=$6; shapes=$7
    convert -size 400x300 gradient:"$top-$bottom" \
        -fill "$ink" -stroke none -draw "$shapes" \
        -fill '#f4f1e8' -font $FONT -pointsize 64 -gravity center -annotate +0-18 "$text" \
        -pointsize 16 -annotate +0+36 "$sub" \
        -gravity south -pointsize 11 -fill '#d9d4c6' -annotate +0+46 'MENU PLAYER' \
        -quality 92 "jpg:$o"
}

# set NAME DARK LIGHT ACCENT SPLASH-ARGS...
make_set() {
    name=$1; dark=$2; light=$3; accent=$4; shift 4
    d="$out/$name"
    w=$(mktemp -d)
    mkdir -p "$d/$STANDARD"
    page "$d/Back" "$w" "$dark" "$light" "$accent"
    tone "$player/film_upper.png" "$w/film.png" "$dark" "$light"
    convert "$w/film.png" "BMP3:$d/Film"
    splash "$d/Main" "$@"
    cp "$d/Film" "$d/Main" "$d/$STANDARD/"
    # The strips' rectangles are four fifths of the page's: the upper strip at 0, 0, 638 × 68
    # and the lower one at 247, 392, 391 × 72; the player shows "Film" in both.
    "$table" table "$d/Skin.dat" \
        背景 0 0 512 384 Back Page \
        フィルム（上） 0 0 510 54 Film GRA \
        フィルム（下） 198 314 313 58 Film GRA \
        スプラッシュ 0 0 0 0 Main SPR
    "$table" saves "$d/Save.dat" "$STANDARD"
    rm -rf "$w"
}

holes=""
for x in 24 64 104 144 184 224 264 304 344; do
    holes="$holes roundrectangle $x,18 $((x + 16)),34 3,3 roundrectangle $x,266 $((x + 16)),282 3,3"
done
make_set ORVO none none '#3d7fd9' '#2f3440' '#111216' '#3d7fd9' ORVO 'Movie menu' "$holes"

petals=""
for c in "60,70" "330,60" "90,240" "310,230" "200,40" "350,150"; do
    x=${c%,*}; y=${c#*,}
    petals="$petals ellipse $x,$y 22,12 0,360 ellipse $x,$y 12,22 0,360"
done
make_set SAKURA '#2a1620' '#ffd6e4' '#d95b8a' '#e889ad' '#6b2340' '#f7b5cd' SAKURA 'Spring menu' "$petals"

waves=""
for y in 36 84 214 280; do
    waves="$waves ellipse 100,$y 90,10 180,360 ellipse 300,$y 90,10 0,180"
done
make_set UMI '#0e1e2a' '#cdeeff' '#2aa3c9' '#3c8fc4' '#0b2a44' '#9fd8f2' UMI 'Ocean menu' "$waves"
