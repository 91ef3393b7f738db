#!/usr/bin/env bash
# Installs what is missing, builds, and starts Bexel from its portable program folder.
# Without a display it starts Bexel under Xvfb, saves a screenshot of its first window and
# prints the screenshot's path.
#
# scripts/run.sh --sample: makes a sample project of three generated clips (one with a
# Japanese name, five parts each), builds its disc folder with the player's runtime, puts the
# clips where the disc expects them (as burning would) and starts Orvo from the disc folder.
set -euo pipefail
cd "$(dirname "$0")/.."
sample=
if [ "${1:-}" = "--sample" ]; then
    sample=1
    shift
fi
scripts/install-deps.sh
scripts/build.sh release
appdir=build/release/AppDir
program=$appdir/bexel
name=bexel

if [ -n "$sample" ]; then
    work=$PWD/build/sample
    clips=$work/clips
    project=$work/Title/Sample
    rm -rf "$work"
    mkdir -p "$clips"
    ff=(ffmpeg -hide_banner -loglevel error -nostdin -y)
    "${ff[@]}" -f lavfi -i testsrc2=size=320x240:rate=25:duration=6 -f lavfi -i sine=frequency=440:duration=6 \
        -c:v libx264 -preset veryfast -pix_fmt yuv420p -c:a aac -shortest "$clips/海辺の散歩.mp4"
    "${ff[@]}" -f lavfi -i smptebars=size=320x240:rate=25:duration=5 -f lavfi -i sine=frequency=660:duration=5 \
        -c:v libx264 -preset veryfast -pix_fmt yuv420p -c:a aac -shortest "$clips/Colour bars.mp4"
    "${ff[@]}" -f lavfi -i mandelbrot=size=320x240:rate=25 -t 5 -f lavfi -i sine=frequency=330:duration=5 \
        -c:v libx264 -preset veryfast -pix_fmt yuv420p -c:a aac -shortest "$clips/Mandelbrot.mp4"
    build/release/tests/build/make_sample_project "$project" "サンプルのメニュー" \
        "$clips/海辺の散歩.mp4" "$clips/Colour bars.mp4" "$clips/Mandelbrot.mp4" >/dev/null
    # The built-in skin's splash and film strip, as the skin tab's work copy would hold them.
    mkdir -p "$project/data/Skin"
    for picture in Main Film; do
        [ -f "$appdir/Skin/ORVO/$picture" ] && cp "$appdir/Skin/ORVO/$picture" "$project/data/Skin/"
    done
    "$program" --build-disc "$project" --runtime
    mkdir -p "$project/movie"
    cp "$clips"/*.mp4 "$project/movie/"
    echo "Disc folder: $project"
    program=$project/orvo
    name=orvo
fi

if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
    exec "$program" "$@"
fi

shots=$PWD/build/screenshots
mkdir -p "$shots"
display=:$((90 + RANDOM % 100))
Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'kill "$running" 2>/dev/null || true; kill "$xvfb" 2>/dev/null || true' EXIT
sleep 1
DISPLAY=$display "$program" "$@" &
running=$!
sleep 6
shot=$shots/$name.png
DISPLAY=$display import -window root "$shot"
echo "$name ran under Xvfb; screenshot: $shot"
