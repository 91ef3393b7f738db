#!/usr/bin/env bash
# Builds the Qt the Windows player is linked with, once per machine: qtbase from Debian's
# source package, cross-compiled with mingw-w64 (posix threads) as static libraries, with
# Debian's host Qt tools (moc, rcc, uic) and Qt's own copies of zlib, libpng, libjpeg,
# freetype, harfbuzz and pcre2. Static, so that Orvo.exe is one file at the disc's root.
# Prints the install folder (the cache folder) on stdout; everything else goes to stderr.
#
# Two things Debian's source needs: tablet support off (the wintab header is not in the
# source package) and OpenGL left on (the Windows platform plugin of 6.4.2 does not compile
# without it).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=source-cache.sh
. "$here/source-cache.sh"

qt_version=6.4.2
debian_version=6.4.2+dfsg-10
target=x86_64-w64-mingw32

options=(
    -DBUILD_SHARED_LIBS=OFF
    -DCMAKE_BUILD_TYPE=Release
    -DQT_BUILD_EXAMPLES=OFF
    -DQT_BUILD_TESTS=OFF
    -DFEATURE_system_zlib=OFF
    -DFEATURE_system_png=OFF
    -DFEATURE_system_jpeg=OFF
    -DFEATURE_system_freetype=OFF
    -DFEATURE_system_harfbuzz=OFF
    -DFEATURE_system_pcre2=OFF
    -DFEATURE_freetype=ON
    -DFEATURE_harfbuzz=ON
    -DFEATURE_tabletevent=OFF
    -DFEATURE_opengl=ON
    -DFEATURE_vulkan=OFF
    -DFEATURE_dbus=OFF
    -DFEATURE_network=OFF
    -DFEATURE_sql=OFF
    -DFEATURE_xml=OFF
    -DFEATURE_printsupport=OFF
    -DFEATURE_testlib=ON
    -DFEATURE_concurrent=ON
    -DFEATURE_openssl=OFF
    -DFEATURE_icu=OFF
    -DFEATURE_accessibility=ON
    -DFEATURE_ltcg=OFF
    "compiler=$target-g++-posix"
)

dir=$(source_cache_dir qtbase-mingw "$debian_version" "${options[@]}")

build_qt() {
    local staging=$1 work=$2
    local src
    src=$(debian_source_fetch qt6-base "$debian_version" "$work") || return 1
    cat >"$work/toolchain.cmake" <<EOF
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_C_COMPILER $target-gcc-posix)
set(CMAKE_CXX_COMPILER $target-g++-posix)
set(CMAKE_RC_COMPILER $target-windres)
set(CMAKE_FIND_ROOT_PATH /usr/$target)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
EOF
    local t0=$SECONDS
    # The cmake options minus the last entry, which only keys the cache by compiler.
    cmake -G Ninja -S "$src" -B "$work/build" \
        -DCMAKE_TOOLCHAIN_FILE="$work/toolchain.cmake" \
        -DCMAKE_INSTALL_PREFIX="$staging" \
        -DQT_HOST_PATH=/usr \
        -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
        "${options[@]:0:${#options[@]}-1}" >&2 || return 1
    echo "qtbase for Windows: configured in $((SECONDS - t0)) s" >&2
    t0=$SECONDS
    cmake --build "$work/build" -j "$(nproc)" >&2 || return 1
    echo "qtbase for Windows: built in $((SECONDS - t0)) s" >&2
    cmake --install "$work/build" >&2 || return 1
}

command -v "$target-g++-posix" >/dev/null ||
    { echo "build-qt-windows: $target-g++-posix is missing (scripts/install-deps.sh)" >&2; exit 1; }
source_cache_build "$dir" build_qt
echo "$dir"
