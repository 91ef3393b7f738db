#!/usr/bin/env bash
# Builds the libraries the Linux player's runtime on a disc carries, from Debian's source
# packages of the versions this machine has, into the source-build cache (once per machine;
# reused while version and options stay the same):
#
#   ffmpeg  decode-only: decoders, demuxers, parsers, the few filters libmpv's playback puts
#           in its chains; no encoders, muxers, devices, network or outside libraries but zlib
#           and dav1d (FFmpeg's own AV1 decoder needs a hardware decoder)
#   mpv     libmpv against that FFmpeg, for what the programs use: the render API (OpenGL and
#           the software renderer), PulseAudio and ALSA output, Lua for the on-screen
#           controller; no player program, JavaScript, discs, archives or network streams
#   qt      the Qt libraries and plugins of the runtime without ICU (Qt's own Unicode and
#           locale tables serve the player), otherwise as Debian configures them, so that a
#           player linked against Debian's Qt of the same version loads them
#
# Prints NAME=DIR for each, DIR holding lib/ (and plugins/ for qt). Each build's time is
# printed to stderr when it runs. The desktop programs and their package keep Debian's
# libraries; only scripts/make-runtime.sh uses these.
#
# usage: build-runtime-libs.sh [ffmpeg|mpv|qt]...   (all three when none is named)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=source-cache.sh
source "$here/source-cache.sh"

jobs=$(nproc)
installed_version() { dpkg-query -W -f='${Version}' "$1"; }

ffmpeg_version=$(installed_version libavcodec-dev)
mpv_version=$(installed_version libmpv-dev)
qt_version=$(installed_version qt6-base-dev)

# --- FFmpeg ----------------------------------------------------------------------------------
# The filters libmpv's playback chains can hold: its lavfi bridges and the conversions
# FFmpeg's graph inserts between them.
ffmpeg_filters=buffer,buffersink,abuffer,abuffersink,format,aformat,null,anull,scale,aresample
ffmpeg_options=(
    --toolchain=hardened --enable-shared --disable-static
    --disable-programs --disable-doc --disable-debug
    --disable-autodetect --enable-pthreads --enable-zlib --enable-libdav1d
    --disable-avdevice --disable-postproc --disable-network --disable-devices
    --disable-encoders --disable-muxers --disable-hwaccels
    --disable-filters "--enable-filter=$ffmpeg_filters"
)
# The folders are named without the versions' epochs: a colon would split LD_LIBRARY_PATH.
ffmpeg_dir=$(source_cache_dir ffmpeg "${ffmpeg_version#*:}" "${ffmpeg_options[@]}")

# Makes the pkg-config files of an installed prefix relocatable.
relocatable_pc() {
    sed -i 's#^prefix=.*#prefix=${pcfiledir}/../..#' "$1"/lib/pkgconfig/*.pc
}

build_ffmpeg() {
    local staging=$1 parent=$2 src
    src=$(debian_source_fetch ffmpeg "$ffmpeg_version" "$parent")
    # (set -e does not hold in a builder, which runs as a condition: each step is checked.)
    cd "$src" &&
        ./configure --prefix="$staging" --libdir="$staging/lib" "${ffmpeg_options[@]}" >&2 &&
        make -j "$jobs" >&2 &&
        make install >&2 || return 1
    relocatable_pc "$staging"
    rm -rf "$staging/share"
}

# --- libmpv ----------------------------------------------------------------------------------
mpv_options=(
    --buildtype=release -Dstrip=true -Ddefault_library=shared
    -Dlibmpv=true -Dcplayer=false -Dbuild-date=false -Dtests=false
    -Dmanpage-build=disabled -Dhtml-build=disabled -Dpdf-build=disabled
    -Dlua=enabled -Djavascript=disabled -Dcplugins=disabled
    -Dlibavdevice=disabled -Dlibarchive=disabled -Dlibbluray=disabled -Ddvdnav=disabled
    -Dcdda=disabled -Ddvbin=disabled -Duchardet=disabled -Drubberband=disabled
    -Dlcms2=disabled -Dzimg=disabled -Dvapoursynth=disabled -Djpeg=disabled
    -Dsdl2=disabled -Dsdl2-audio=disabled -Dsdl2-video=disabled -Dsdl2-gamepad=disabled
    -Dpulse=enabled -Dalsa=enabled -Dpipewire=disabled -Djack=disabled -Dopenal=disabled
    -Doss-audio=disabled -Dsndio=disabled
    -Dgl=enabled -Dplain-gl=enabled -Dlibplacebo=disabled -Dvulkan=disabled
    -Dshaderc=disabled -Dspirv-cross=disabled -Dx11=disabled -Dxv=disabled
    -Dwayland=disabled -Degl=disabled -Degl-x11=disabled -Degl-wayland=disabled
    -Degl-drm=disabled -Dgbm=disabled -Ddrm=disabled -Dgl-x11=disabled
    -Dvaapi=disabled -Dvdpau=disabled -Dcaca=disabled -Dsixel=disabled
    -Dcuda-hwaccel=disabled -Dcuda-interop=disabled
)
mpv_dir=$(source_cache_dir mpv "${mpv_version#*:}" "$ffmpeg_dir" "${mpv_options[@]}")

build_mpv() {
    local staging=$1 parent=$2 src
    src=$(debian_source_fetch mpv "$mpv_version" "$parent")
    cd "$src" &&
        PKG_CONFIG_PATH=$ffmpeg_dir/lib/pkgconfig meson setup build --prefix="$staging" \
            --libdir=lib "${mpv_options[@]}" >&2 &&
        meson compile -C build -j "$jobs" >&2 &&
        meson install -C build >&2 || return 1
    relocatable_pc "$staging"
    rm -rf "$staging/share" "$staging/bin"
}

# --- Qt --------------------------------------------------------------------------------------
# The libraries the player links and those its plugins need; built with everything else off.
qt_targets=(Core Gui Widgets OpenGL OpenGLWidgets DBus XcbQpaPrivate Concurrent
    QXcbIntegrationPlugin QXcbEglIntegrationPlugin QJpegPlugin QGifPlugin QICOPlugin
    QComposePlatformInputContextPlugin)
multiarch=$(dpkg-architecture -qDEB_HOST_MULTIARCH)
qt_options=(
    -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=ON
    -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF -DFEATURE_icu=OFF
    # The rest as Debian's own build (debian/rules), whose library the player is linked
    # against: the same paths compiled in, the same features.
    -DCMAKE_INSTALL_PREFIX=/usr -DINSTALL_BINDIR=lib/qt6/bin
    -DINSTALL_LIBDIR=lib/$multiarch -DINSTALL_LIBEXECDIR=lib/qt6/libexec
    -DINSTALL_ARCHDATADIR=lib/$multiarch/qt6 -DINSTALL_DATADIR=share/qt6
    -DINSTALL_SYSCONFDIR=/etc/xdg -DINSTALL_PLUGINDIR=lib/$multiarch/qt6/plugins
    -DINSTALL_TRANSLATIONDIR=share/qt6/translations
    -DFEATURE_mimetype_database=OFF -DFEATURE_dbus_linked=ON -DFEATURE_accessibility=ON
    -DFEATURE_doubleconversion=ON -DFEATURE_glib=ON -DFEATURE_pcre2=ON
    -DFEATURE_system_pcre2=ON -DFEATURE_zlib=ON -DFEATURE_fontconfig=ON
    -DFEATURE_freetype=ON -DFEATURE_harfbuzz=ON -DFEATURE_jpeg=ON -DFEATURE_system_jpeg=ON
    -DFEATURE_png=ON -DFEATURE_system_png=ON -DFEATURE_system_libb2=ON
    -DFEATURE_rpath=OFF -DFEATURE_relocatable=OFF
    # What the runtime does not hold.
    -DFEATURE_sql=OFF -DFEATURE_printsupport=OFF -DFEATURE_gtk3=OFF -DFEATURE_testlib=OFF
)
qt_dir=$(source_cache_dir qtbase-linux "${qt_version#*:}" "${qt_options[@]}" "${qt_targets[@]}")

build_qt() {
    local staging=$1 parent=$2 src
    src=$(debian_source_fetch qt6-base "$qt_version" "$parent")
    mkdir -p "$parent/build" && cd "$parent/build" &&
        cmake "$src" "${qt_options[@]}" >&2 &&
        cmake --build . --parallel "$jobs" --target "${qt_targets[@]}" >&2 &&
        mkdir -p "$staging/lib" "$staging/plugins" &&
        cp -a "lib/$multiarch"/libQt6*.so.6* "$staging/lib/" &&
        cp -a "lib/$multiarch/qt6/plugins/." "$staging/plugins/" &&
        strip --strip-unneeded "$staging"/lib/*.so.6.* "$staging"/plugins/*/*.so || return 1
    # No search path into the build folder: as Debian's, they are found by the player's.
    local f
    for f in "$staging"/lib/*.so.6.* "$staging"/plugins/*/*.so; do
        patchelf --remove-rpath "$f" || return 1
    done
}

# Builds NAME's cache when missing; prints NAME=DIR, and its libraries' size to stderr.
cached() {
    local name=$1 dir=$2 builder=$3
    source_cache_build "$dir" "$builder" || return 1
    echo "$name: $(du -sm --apparent-size "$dir/lib" | cut -f1) MiB of libraries in $dir" >&2
    echo "$name=$dir"
}

names=("$@")
[ ${#names[@]} -gt 0 ] || names=(ffmpeg mpv qt)
for name in "${names[@]}"; do
    case $name in
    ffmpeg) cached ffmpeg "$ffmpeg_dir" build_ffmpeg ;;
    mpv) source_cache_build "$ffmpeg_dir" build_ffmpeg && cached mpv "$mpv_dir" build_mpv ;;
    qt) cached qt "$qt_dir" build_qt ;;
    *)
        echo "usage: $0 [ffmpeg|mpv|qt]..." >&2
        exit 2
        ;;
    esac
done
