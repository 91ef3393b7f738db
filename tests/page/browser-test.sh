#!/usr/bin/env bash
# A disc built from the test clips, its index.html opened in headless Chromium from file://
# (browser_check.py beside this script says what is checked). The screenshots stay in OUTDIR.
#
# usage: browser-test.sh APPDIR MAKE_SAMPLE_PROJECT MEDIA_DIR OUTDIR
# Exits 77 (skipped) only where Chromium or its WebDriver is not installed.
set -uo pipefail

appdir=$1
make_sample=$2
media=$3
out=$4
here=$(cd "$(dirname "$0")" && pwd)

for tool in chromium chromedriver python3; do
    if ! command -v "$tool" >/dev/null; then
        echo "SKIPPED: $tool is not installed (scripts/install-deps.sh)"
        exit 77
    fi
done

mkdir -p "$out" "${HOME:-$out}"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Two clips the browser plays (one with a Japanese name) and one it does not, under a Japanese
# project name and a menu title with markup characters.
title='旅の<メニュー> & "夏"'
clips=("$media/clip_4x3.mp4" "$media/日本語の動画.mp4" "$media/clip_mpeg4.avi")
project=$work/Title/ディスク
"$make_sample" "$project" "$title" "${clips[@]}" >"$out/make.log" 2>&1 || {
    echo "FAILED: the sample project could not be made: $(cat "$out/make.log")"
    exit 1
}
"$appdir/bexel" --build-disc "$project" >"$out/build.log" 2>&1 || {
    echo "FAILED: the disc build failed: $(cat "$out/build.log")"
    exit 1
}
# The user burns the videos with the folder: put them where their disc paths say.
mkdir -p "$project/movie" && cp "${clips[@]}" "$project/movie/"

python3 "$here/browser_check.py" "$project/index.html" "$out/index.png" "$title" \
    clip_4x3 日本語の動画 clip_mpeg4
