#!/usr/bin/env bash
# The player of a disc built with the runtime, run inside a bare Debian 12 system (mmdebstrap
# minbase: no Qt, mpv, FFmpeg, X libraries or fonts), from the disc mounted read-only in a
# private mount namespace, drawing on an Xvfb of this machine through its shared X socket.
# Passes when the menu window shows with its Japanese title, the thumbnails' pictures are read
# whatever their format, every movie of the table below plays (its decoders chosen, frames
# drawn, the position advancing), and every library the player maps comes from the disc,
# except the base system's glibc, libstdc++ and libgcc_s.
#
# usage: bare-root-test.sh APPDIR MAKE_SAMPLE_PROJECT MEDIA_DIR OUTDIR
#        (MEDIA_DIR as scripts/make-test-media.sh makes it)
# Exits 77 (skipped) with the reason when the bare root cannot be made or entered.
set -uo pipefail

appdir=$1
make_sample=$2
media=$3
out=$4

# The movies of the disc: clip, and the first word of the video and sound decoders mpv must
# choose for it.
movies=(
    "日本語の動画.mp4 h264 aac"
    "formats/h265_aac.mp4 hevc aac"
    "formats/vp9_opus.webm vp9 opus"
    "formats/av1_aac.mp4 libdav1d aac"
    "formats/mpeg2_ps.mpg mpeg2video mp2"
    "clip_mpeg4.avi mpeg4 pcm_s16le"
    "formats/wmv2_wma.wmv wmv2 wmav2"
    "clip_mjpeg.avi mjpeg pcm_s16le"
    "formats/mpeg4_mp3.avi mpeg4 mp3float"
)
# Thumbnails whose picture is replaced by one of another format under the same name (the
# player reads pictures by their content): number, picture, the size it must be read at (one
# much larger than a thumbnail is read no larger than the player needs for it).
pictures=(
    "2 formats/still.bmp 256x192"
    "3 formats/still.gif 256x192"
    "4 formats/still.ico 64x48"
)
here=$(cd "$(dirname "$0")" && pwd)
scripts=$here/../../scripts

skip() {
    echo "SKIPPED: $*"
    exit 77
}
fail() {
    echo "FAILED: $*"
    exit 1
}

[ "$(id -u)" -eq 0 ] || skip "a private mount namespace and chroot need root"
for tool in unshare chroot Xvfb xwininfo xprop; do
    command -v "$tool" >/dev/null || skip "$tool is not installed (scripts/install-deps.sh)"
done
[ -f "$appdir/Menu/qt.conf" ] || fail "the player's runtime is not in $appdir/Menu (BEXEL_PLAYER_RUNTIME)"
root=$("$scripts/make-test-root.sh") || skip "the bare Debian 12 root could not be made"
[ -f "$root/.complete" ] || skip "the bare root at $root is not complete"
# The root must really be bare: no Qt, no mpv.
if compgen -G "$root/usr/lib/x86_64-linux-gnu/libQt6Core.so*" >/dev/null ||
    compgen -G "$root/usr/lib/x86_64-linux-gnu/libmpv.so*" >/dev/null; then
    fail "the root at $root is not bare"
fi

mkdir -p "$out"
work=$(mktemp -d)
xvfb=
player=
cleanup() {
    [ -n "$player" ] && kill "$player" 2>/dev/null
    [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null
    wait 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

# A project of the table's clips with a Japanese title, built into a disc with the runtime.
project=$work/Title/ディスク
clips=()
for m in "${movies[@]}"; do
    read -r clip _ <<<"$m"
    clips+=("$media/$clip")
done
"$make_sample" "$project" "旅のメニュー" "${clips[@]}" >/dev/null || fail "the sample project could not be made"
"$appdir/bexel" --build-disc "$project" --runtime >"$out/build.log" 2>&1 ||
    fail "the disc build failed: $(cat "$out/build.log")"
mkdir -p "$project/movie" && cp "${clips[@]}" "$project/movie/"
for p in "${pictures[@]}"; do
    read -r k picture _ <<<"$p"
    [ -f "$project/data/ディスク$k.jpg" ] || fail "the disc has no picture data/ディスク$k.jpg"
    cp "$media/$picture" "$project/data/ディスク$k.jpg"
done

display=$((200 + RANDOM % 300))
Xvfb ":$display" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
for _ in $(seq 50); do [ -S "/tmp/.X11-unix/X$display" ] && break; sleep 0.1; done
[ -S "/tmp/.X11-unix/X$display" ] || skip "Xvfb did not start"

# Inside: the bare root read-only, the disc read-only at /mnt, a fresh /tmp with the X socket.
inside='
set -e
root=$1 disc=$2 display=$3
mount --make-rprivate /
mount --bind "$root" "$root"
mount --bind "$disc" "$root/mnt"
mount -o remount,bind,ro "$root/mnt"
mount -t proc proc "$root/proc"
mount --rbind /dev "$root/dev"
mount -t tmpfs tmpfs "$root/tmp"
mkdir -p "$root/tmp/.X11-unix"
mount --bind /tmp/.X11-unix "$root/tmp/.X11-unix"
mount -o remount,bind,ro "$root"
exec chroot "$root" /usr/bin/env -i DISPLAY=":$display" HOME=/tmp LANG=C.UTF-8 \
    PATH=/usr/bin:/bin ORVO_PLAY_ALL=1 /mnt/orvo
'
timeout 180 unshare --mount sh -c "$inside" inside "$root" "$project" "$display" >"$out/player.log" 2>&1 &
player=$!

# The menu's window, found by its title.
window=
for _ in $(seq 150); do
    sleep 0.2
    kill -0 "$player" 2>/dev/null || break
    for id in $(DISPLAY=":$display" xwininfo -root -children 2>/dev/null | awk '/^ +0x/ { print $1 }'); do
        if DISPLAY=":$display" xprop -id "$id" _NET_WM_NAME 2>/dev/null | grep -q '"旅のメニュー"'; then
            window=$id
        fi
    done
    [ -n "$window" ] && break
done
[ -n "$window" ] || fail "no window titled 旅のメニュー; the player said: $(cat "$out/player.log")"
# The preview module loads once the menu is on screen; then every movie plays in turn.
for _ in $(seq 120); do
    [ "$(grep -c '^played ' "$out/player.log")" -ge ${#movies[@]} ] && break
    kill -0 "$player" 2>/dev/null || break
    sleep 1
done
DISPLAY=":$display" import -window root "$out/bare-root.png" 2>/dev/null || true

for p in "${pictures[@]}"; do
    read -r k picture size <<<"$p"
    grep -q "^thumbnail $k $size\$" "$out/player.log" ||
        fail "thumbnail $k ($picture) was not read at $size: $(grep '^thumbnail' "$out/player.log")"
done
for m in "${movies[@]}"; do
    read -r clip video audio <<<"$m"
    line=$(grep "^played $(basename "$clip") " "$out/player.log" || true)
    [ -n "$line" ] || fail "$clip did not play: $(cat "$out/player.log")"
    [[ $line == *" video=$video "* ]] || fail "$clip: not decoded by $video: $line"
    [[ $line == *" audio=$audio "* ]] || fail "$clip: sound not decoded by $audio: $line"
    frames=$(sed -n 's/.* frames=\([0-9]*\) .*/\1/p' <<<"$line")
    [ "${frames:-0}" -ge 10 ] || fail "$clip: only ${frames:-0} frames drawn in its first second: $line"
    echo "plays: $line"
done

# The libraries of the running player, as the player sees their paths.
pid=$(pgrep -f -n '^/mnt/orvo' || true)
[ -n "$pid" ] || fail "the player ended: $(cat "$out/player.log")"
# Seen from here, the paths carry the root's own path in front.
awk '$6 ~ /\.so/ { print $6 }' "/proc/$pid/maps" | sed "s#^$root/#/#" | sort -u >"$out/maps.txt"
grep -q '^/mnt/orvo_preview.so$' "$out/maps.txt" || fail "the preview module was not loaded: $(cat "$out/player.log")"
grep -q '^/mnt/lib/libmpv.so' "$out/maps.txt" || fail "libmpv was not loaded from the disc"
# The thumbnails are JPEG: read through the disc's plugin; the Japanese text through its font.
grep -q '^/mnt/plugins/imageformats/libqjpeg.so$' "$out/maps.txt" ||
    fail "the JPEG reader was not loaded from the disc"
grep -q ' /mnt/fonts/' <(sed "s# $root/# /#" "/proc/$pid/maps") ||
    fail "the disc's Japanese font was not loaded"
# glibc's own: its loader, its libraries and its character set converters (gconv).
base='/gconv/|/(ld-linux[-a-z0-9_]*|libc|libm|libdl|libpthread|librt|libresolv|libutil|libanl|libmvec|libnss_[a-z0-9_]+|libstdc\+\+|libgcc_s)\.so'
outside=$(grep -v '^/mnt/' "$out/maps.txt" | grep -Ev "$base" || true)
[ -z "$outside" ] || fail "libraries from outside the disc: $outside"
echo "the menu showed in the bare root ($root); $(grep -c '^/mnt/' "$out/maps.txt") libraries from the disc; screenshot $out/bare-root.png"
