#!/usr/bin/env bash
# Lays out the player's runtime beside it, for discs that must play on systems without Qt,
# mpv or FFmpeg:
#   lib/           every library of the player's ldd closure (its preview module and the Qt
#                  plugins below included) except glibc, libstdc++ and libgcc_s, which every
#                  system has and which must match its loader, and the GL drivers, which must
#                  match its graphics hardware (they are loaded at run time, never linked).
#                  FFmpeg, libmpv and Qt are those built for the disc from Debian's sources
#                  (scripts/build-runtime-libs.sh: decode-only, no ICU), in place of the
#                  system's, which the player itself is linked against and runs with
#   plugins/       the Qt plugins the player uses: the xcb platform, the JPEG, GIF and ICO
#                  readers, the compose input context and the EGL GL integration only (with
#                  the GLX one and no GL driver Qt aborts instead of falling back)
#   fonts/         a Japanese font: a bare system has none; and fonts.conf (runtime-fonts.conf
#                  beside this script), which the player points fontconfig at, since a bare
#                  system has no configuration either
#   translations/  Qt's Japanese texts for the standard buttons
#   qt.conf        points Qt at plugins/ beside the player
# The player is linked with RPATH $ORIGIN/lib. Libraries that carry a RUNPATH of their own
# (libpulse) get $ORIGIN instead, so they find their neighbours in lib/ too.
#
# usage: make-runtime.sh MENU_DIR QT_TRANSLATIONS_DIR PROGRAM...
# Runs again after every link of the player; libraries that did not change are kept.
set -euo pipefail

menu=$1
qt_translations=$2
shift 2
programs=("$@")
here=$(cd "$(dirname "$0")" && pwd)

plugins=(
    platforms/libqxcb.so
    imageformats/libqjpeg.so
    imageformats/libqgif.so
    imageformats/libqico.so
    platforminputcontexts/libcomposeplatforminputcontextplugin.so
    xcbglintegrations/libqxcb-egl-integration.so
)
fonts=(
    /usr/share/fonts/truetype/vlgothic/VL-Gothic-Regular.ttf
)
# glibc (its loader, libc and the libraries built with it), the C++ runtime of the compiler.
excluded='^(ld-linux[-a-z0-9_]*|libc|libm|libdl|libpthread|librt|libresolv|libutil|libanl|libmvec|libBrokenLocale|libthread_db|libc_malloc_debug|libnss_[a-z0-9_]+|libstdc\+\+|libgcc_s)\.so'
# GL drivers, should one ever be linked: they belong to the system's graphics stack.
drivers='(_mesa|_nvidia|^libnvidia-|_dri)\.so'

command -v patchelf >/dev/null || { echo "make-runtime: patchelf is missing (scripts/install-deps.sh)" >&2; exit 1; }

# The libraries built for the disc; made here when scripts/install-deps.sh has not made them.
if ! built=$("$here/build-runtime-libs.sh"); then
    echo "make-runtime: the runtime's FFmpeg, libmpv and Qt could not be built" \
        "(scripts/install-deps.sh as root builds them; -DBEXEL_PLAYER_RUNTIME=OFF leaves the runtime out)" >&2
    exit 1
fi
built_dir() { sed -n "s/^$1=//p" <<<"$built"; }
qt_plugins=$(built_dir qt)/plugins
search=$(built_dir qt)/lib:$(built_dir mpv)/lib:$(built_dir ffmpeg)/lib

mkdir -p "$menu"
lib=$menu/lib
previous=$menu/.lib.previous
rm -rf "$previous"
# The closure is taken from the system's libraries, not from an earlier lib/ (which the
# player's RPATH would find first).
[ -d "$lib" ] && mv "$lib" "$previous"
mkdir -p "$lib"

roots=("${programs[@]}")
for p in "${plugins[@]}"; do
    [ -f "$qt_plugins/$p" ] || { echo "make-runtime: Qt plugin $qt_plugins/$p is missing" >&2; exit 1; }
    roots+=("$qt_plugins/$p")
done

# The player's RPATH ($ORIGIN/lib, empty now) comes first, then the libraries built for the
# disc, then the system's.
closure=$(LD_LIBRARY_PATH=$search ldd "${roots[@]}" | awk '$2 == "=>" { print $1, $3 }' | sort -u)
if grep -q ' not$' <<<"$closure"; then
    echo "make-runtime: libraries not found:" >&2
    grep ' not$' <<<"$closure" >&2
    exit 1
fi
# The player is linked against the system's Qt, FFmpeg and libmpv: everything it takes from
# them must be in those built for the disc.
undefined=$(LD_LIBRARY_PATH=$search ldd -r "${programs[@]}" 2>&1 | grep 'undefined symbol' || true)
if [ -n "$undefined" ]; then
    echo "make-runtime: the runtime's libraries lack what the player uses:" >&2
    echo "$undefined" >&2
    exit 1
fi

# Sets the search path of one copied file; a file without one keeps none.
relink() {
    local file=$1 origin=$2
    if [ -n "$(patchelf --print-rpath "$file" 2>/dev/null)" ]; then
        patchelf --set-rpath "$origin" "$file"
    fi
}

while read -r name path; do
    [ -n "$name" ] || continue
    if [[ $name =~ $excluded ]] || [[ $name =~ $drivers ]]; then
        continue
    fi
    kept=$previous/$name
    # A copy carries its source's time: kept while that is the same (the source may now be
    # another file, older or newer: the system's or the one built for the disc).
    if [ -f "$kept" ] && ! [ "$path" -nt "$kept" ] && ! [ "$path" -ot "$kept" ]; then
        mv "$kept" "$lib/$name"
        continue
    fi
    cp -L "$path" "$lib/$name.tmp"
    chmod 644 "$lib/$name.tmp"
    relink "$lib/$name.tmp" '$ORIGIN'
    touch -r "$path" "$lib/$name.tmp"
    mv "$lib/$name.tmp" "$lib/$name"
done <<<"$closure"
rm -rf "$previous"

rm -rf "$menu/plugins"
for p in "${plugins[@]}"; do
    mkdir -p "$menu/plugins/$(dirname "$p")"
    cp -L "$qt_plugins/$p" "$menu/plugins/$p"
    relink "$menu/plugins/$p" '$ORIGIN/../../lib'
done

rm -rf "$menu/fonts"
mkdir -p "$menu/fonts"
for f in "${fonts[@]}"; do
    if [ -f "$f" ]; then
        cp -L "$f" "$menu/fonts/"
    else
        echo "make-runtime: warning: $f is missing (fonts-vlgothic): the runtime has no Japanese font" >&2
    fi
done
cp "$(dirname "$0")/runtime-fonts.conf" "$menu/fonts/fonts.conf"

rm -rf "$menu/translations"
mkdir -p "$menu/translations"
if [ -f "$qt_translations/qtbase_ja.qm" ]; then
    cp -L "$qt_translations/qtbase_ja.qm" "$menu/translations/"
fi

printf '[Paths]\nPrefix = .\nPlugins = plugins\n' >"$menu/qt.conf.tmp"
mv "$menu/qt.conf.tmp" "$menu/qt.conf"

count=$(find "$lib" -type f | wc -l)
size=$(du -s --apparent-size --block-size=1 "$lib" "$menu/plugins" "$menu/fonts" "$menu/translations" |
    awk '{ s += $1 } END { printf "%.1f", s / 1048576 }')
echo "make-runtime: $count libraries, $size MiB in $menu"
