#!/usr/bin/env bash
# Makes the small test clips the suites use, with the ffmpeg command, into <outdir>:
#
#   clip_4x3.mp4        320x240, 3 s, 25 fps, H.264 + AAC; tags title "テスト動画",
#                       artist "Bexel Author", copyright "(c) Bexel Test", comment "MP4 comment"
#   clip_16x9.mp4       320x180, 3 s, 25 fps, H.264 + AAC, no tags
#   clip_mpeg4.avi      320x240, 3 s, 25 fps, MPEG-4 + PCM; tags title "AVI Title",
#                       artist "AVI Author", copyright "AVI Copyright", comment "AVI comment"
#   clip_mjpeg.avi      320x180, 2 s, 25 fps, MJPEG (full-range yuvj420p) + PCM
#   日本語の動画.mp4    320x240, 2 s, 25 fps, H.264 + AAC
#   clip_hd.mp4         1280x720, 2 s, 25 fps, H.264, colour space tagged bt709
#   clip_hd_long.mp4    1280x720, 30 s, 25 fps, H.264 + AAC (seeks while a real picture plays)
#   notes.txt           a text file (not media)
#   text_as_movie.avi   a text file with a movie's name
#   empty.mp4           an empty file
#   still.jpg           a JPEG picture, 320x240
#   still.png           a PNG picture, 320x240
#   audio_only.m4a      2 s of AAC sound, no picture
#   folder/             a folder holding one clip (a player would play it as a playlist)
#   scenes.mp4          160x120, 200 s, 10 fps, H.264 with a keyframe every 7 s; three scenes
#                       (testsrc2, testsrc from 70 s, negated testsrc2 from 140 s)
#   cuts40.mp4          160x120, 40 s, 10 fps, H.264; cuts at 10, 20 and 30 s (testsrc2,
#                       testsrc, negated testsrc2, colour bars)
#   red.mp4 green.mp4 blue.mp4 white.mp4
#                       160x120, 2 s, 25 fps, H.264, each one plain colour
#   formats/            320x240, 2 s, 25 fps, a clip of each format the disc's player plays
#                       beyond those above: h265_aac.mp4 (H.265 + AAC), vp9_opus.webm,
#                       av1_aac.mp4, mpeg2_ps.mpg (MPEG-2 + MPEG audio layer II, program
#                       stream), wmv2_wma.wmv (WMV2 + WMA2), mpeg4_mp3.avi (MPEG-4 Part 2 + MP3);
#                       and the pictures it reads: still.bmp, still.gif, still.ico (64x48)
#
# Runs only once per folder: a stamp file records that everything is there.
set -euo pipefail

if [ $# -ne 1 ]; then
    echo "usage: $0 <outdir>" >&2
    exit 2
fi
out=$1
stamp="$out/.made-v4"
if [ -f "$stamp" ]; then
    exit 0
fi
mkdir -p "$out/folder" "$out/formats"
cd "$out"

ff=(ffmpeg -hide_banner -loglevel error -nostdin -y)
video() { echo "testsrc2=size=$1:rate=25:duration=$2"; }
sound() { echo "sine=frequency=440:sample_rate=44100:duration=$1"; }

"${ff[@]}" -f lavfi -i "$(video 320x240 3)" -f lavfi -i "$(sound 3)" \
    -c:v libx264 -preset ultrafast -pix_fmt yuv420p -c:a aac -shortest \
    -metadata title="テスト動画" -metadata artist="Bexel Author" \
    -metadata copyright="(c) Bexel Test" -metadata comment="MP4 comment" clip_4x3.mp4 &
"${ff[@]}" -f lavfi -i "$(video 320x180 3)" -f lavfi -i "$(sound 3)" \
    -c:v libx264 -preset ultrafast -pix_fmt yuv420p -c:a aac -shortest clip_16x9.mp4 &
"${ff[@]}" -f lavfi -i "$(video 320x240 3)" -f lavfi -i "$(sound 3)" \
    -c:v mpeg4 -q:v 5 -c:a pcm_s16le -shortest \
    -metadata title="AVI Title" -metadata artist="AVI Author" \
    -metadata copyright="AVI Copyright" -metadata comment="AVI comment" clip_mpeg4.avi &
"${ff[@]}" -f lavfi -i "$(video 320x180 2)" -f lavfi -i "$(sound 2)" \
    -c:v mjpeg -pix_fmt yuvj420p -q:v 5 -c:a pcm_s16le -shortest clip_mjpeg.avi &
"${ff[@]}" -f lavfi -i "$(video 320x240 2)" -f lavfi -i "$(sound 2)" \
    -c:v libx264 -preset ultrafast -pix_fmt yuv420p -c:a aac -shortest "日本語の動画.mp4" &
"${ff[@]}" -f lavfi -i "$(video 1280x720 2)" \
    -vf "scale=out_color_matrix=bt709:out_range=tv" -c:v libx264 -preset ultrafast \
    -pix_fmt yuv420p -colorspace bt709 -color_primaries bt709 -color_trc bt709 \
    -color_range tv clip_hd.mp4 &
"${ff[@]}" -f lavfi -i "$(video 1280x720 30)" -f lavfi -i "$(sound 30)" \
    -c:v libx264 -preset ultrafast -pix_fmt yuv420p -c:a aac -shortest clip_hd_long.mp4 &
"${ff[@]}" -f lavfi -i "$(video 320x240 1)" -frames:v 1 still.jpg &
"${ff[@]}" -f lavfi -i "$(video 320x240 1)" -frames:v 1 still.png &
"${ff[@]}" -f lavfi -i "$(sound 2)" -c:a aac audio_only.m4a &
"${ff[@]}" -f lavfi -i "$(video 160x120 1)" -c:v libx264 -preset ultrafast -pix_fmt yuv420p \
    folder/inside.mp4 &

"${ff[@]}" -f lavfi -i "testsrc2=size=160x120:rate=10:duration=70" \
    -f lavfi -i "testsrc=size=160x120:rate=10:duration=70" \
    -f lavfi -i "testsrc2=size=160x120:rate=10:duration=60,negate" \
    -filter_complex "[0][1][2]concat=n=3:v=1:a=0" -c:v libx264 -preset ultrafast \
    -x264-params keyint=70:min-keyint=70:scenecut=0 -pix_fmt yuv420p scenes.mp4 &
"${ff[@]}" -f lavfi -i "testsrc2=size=160x120:rate=10:duration=10" \
    -f lavfi -i "testsrc=size=160x120:rate=10:duration=10" \
    -f lavfi -i "testsrc2=size=160x120:rate=10:duration=10,negate" \
    -f lavfi -i "smptebars=size=160x120:rate=10:duration=10" \
    -filter_complex "[0][1][2][3]concat=n=4:v=1:a=0" -c:v libx264 -preset ultrafast \
    -x264-params keyint=50:min-keyint=50:scenecut=0 -pix_fmt yuv420p cuts40.mp4 &
for colour in red green blue white; do
    "${ff[@]}" -f lavfi -i "color=c=$colour:size=160x120:rate=25:duration=2" -c:v libx264 \
        -preset ultrafast -pix_fmt yuv420p "$colour.mp4" &
done

clip() { "${ff[@]}" -f lavfi -i "$(video 320x240 2)" -f lavfi -i "$(sound 2)" "$@" -shortest; }
clip -c:v libx265 -preset ultrafast -x265-params log-level=error -tag:v hvc1 -pix_fmt yuv420p \
    -c:a aac formats/h265_aac.mp4 &
clip -c:v libvpx-vp9 -deadline realtime -cpu-used 8 -b:v 300k -c:a libopus formats/vp9_opus.webm &
clip -c:v libaom-av1 -cpu-used 8 -row-mt 1 -b:v 200k -c:a aac formats/av1_aac.mp4 &
clip -c:v mpeg2video -q:v 5 -c:a mp2 -f vob formats/mpeg2_ps.mpg &
clip -c:v wmv2 -q:v 5 -c:a wmav2 formats/wmv2_wma.wmv &
clip -c:v mpeg4 -q:v 5 -c:a libmp3lame formats/mpeg4_mp3.avi &
for picture in still.bmp still.gif; do
    "${ff[@]}" -f lavfi -i "$(video 320x240 1)" -frames:v 1 "formats/$picture" &
done
"${ff[@]}" -f lavfi -i "$(video 64x48 1)" -frames:v 1 formats/still.ico &

printf 'これは動画ではありません。\nThis is not a movie.\n' >notes.txt
printf 'This text only has the name of a movie.\n' >text_as_movie.avi
: >empty.mp4

failed=0
for job in $(jobs -p); do
    wait "$job" || failed=1
done
if [ "$failed" -ne 0 ]; then
    echo "make-test-media: ffmpeg failed" >&2
    exit 1
fi
touch "${stamp##*/}"
