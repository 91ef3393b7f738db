#!/usr/bin/env bash
# A disc built from the test clips, its index.html opened in headless Chromium from file://
# (browser_check.py beside this script says what is checked). The screenshots stay in OUTDIR.
#
# usage: browser-test.sh folder|image APPDIR MAKE_SAMPLE_PROJECT MEDIA_DIR OUTDIR
# folder: the disc folder build, the videos then put beside it as the user burns them;
# image: the disc image, its files taken out of it as a computer reads the disc.
# Exits 77 (skipped) only where a program it needs is not installed.
set -uo pipefail

mode=$1
appdir=$2
make_sample=$3
media=$4
out=$5/$mode
here=$(cd "$(dirname "$0")" && pwd)

tools=(chromium chromedriver python3)
[ "$mode" = image ] && tools+=(xorriso)
for tool in "${tools[@]}"; do
    if ! command -v "$tool" >/dev/null; then
        echo "SKIPPED: $tool is not installed (scripts/install-deps.sh)"
        exit 77
    fi
done
fail() {
    echo "FAILED: $*"
    exit 1
}

mkdir -p "$out" "${HOME:-$out}"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Two clips the browser plays (one with a Japanese name) and one it does not, under a Japanese
# project name and a menu title with markup characters.
title='旅の<メニュー> & "夏"'
clips=("$media/clip_4x3.mp4" "$media/日本語の動画.mp4" "$media/clip_mpeg4.avi")
project=$work/Title/ディスク
"$make_sample" "$project" "$title" "${clips[@]}" >"$out/make.log" 2>&1 ||
    fail "the sample project could not be made: $(cat "$out/make.log")"

case $mode in
folder)
    "$appdir/bexel" --build-disc "$project" >"$out/build.log" 2>&1 ||
        fail "the disc build failed: $(cat "$out/build.log")"
    # The user burns the videos with the folder: put them where their disc paths say.
    mkdir -p "$project/movie" && cp "${clips[@]}" "$project/movie/"
    disc=$project
    ;;
image)
    "$appdir/bexel" --build-image "$project" "$work/disc.iso" >"$out/build.log" 2>&1 ||
        fail "the image build failed: $(cat "$out/build.log")"
    disc=$work/disc
    xorriso -osirrox on -indev "$work/disc.iso" -extract / "$disc" >"$out/extract.log" 2>&1 ||
        fail "the image could not be read: $(cat "$out/extract.log")"
    ;;
*)
    fail "usage: $0 folder|image APPDIR MAKE_SAMPLE_PROJECT MEDIA_DIR OUTDIR"
    ;;
esac

python3 "$here/browser_check.py" "$disc/index.html" "$out/index.png" "$title" \
    clip_4x3 日本語の動画 clip_mpeg4
