#!/usr/bin/env bash
# Installs the Debian packages the project needs, skipping what is present, and enables the
# Japanese locale one test suite runs under. Runs as root, or through sudo.
set -euo pipefail

packages=(
    cmake ninja-build g++ pkg-config git
    qt6-base-dev qt6-base-dev-tools libqt6opengl6-dev libgl-dev
    libmpv-dev libavformat-dev libavcodec-dev libswscale-dev libavutil-dev ffmpeg
    libgtest-dev libgmock-dev clang-format clang-tidy dpkg-dev desktop-file-utils
    clang libclang-rt-14-dev
    libxrandr-dev libxss-dev dbus ffmpegthumbnailer
    xvfb xauth imagemagick fonts-noto-cjk locales qt6-translations-l10n
    xserver-xorg-core xserver-xorg-video-dummy mpv
    patchelf fonts-vlgothic mmdebstrap x11-utils openbox
    at-spi2-core python3-gi gir1.2-atspi-2.0 python3-pyatspi
    libisofs-dev libburn-dev xorriso genisoimage chromium chromium-driver
)
# The Linux player's runtime for discs, built from Debian's sources
# (scripts/build-runtime-libs.sh): FFmpeg, libmpv, and Qt without ICU.
packages+=(
    dpkg-dev nasm meson zlib1g-dev libdav1d-dev
    libass-dev liblua5.2-dev libpulse-dev libasound2-dev
    libglib2.0-dev libdbus-1-dev libpcre2-dev libdouble-conversion-dev libb2-dev libzstd-dev
    libmd4c-dev libmd4c-html0-dev libfontconfig-dev libfreetype-dev libharfbuzz-dev
    libpng-dev libjpeg-dev libegl-dev libgl-dev libvulkan-dev libatspi2.0-dev
    libxkbcommon-dev libxkbcommon-x11-dev libx11-xcb-dev libxcb-glx0-dev libxcb-icccm4-dev
    libxcb-image0-dev libxcb-keysyms1-dev libxcb-randr0-dev libxcb-render-util0-dev
    libxcb-render0-dev libxcb-shape0-dev libxcb-shm0-dev libxcb-sync-dev libxcb-util-dev
    libxcb-xfixes0-dev libxcb-xinerama0-dev libxcb-xinput-dev libxcb-xkb-dev
)
# The Windows player, Orvo.exe: the cross compiler and GoogleTest's sources for its tests;
# Wine to run them, with GStreamer for the media Wine plays and PulseAudio for a sound device
# of each run's own (scripts/wine-run.sh); xdotool to drive its windows.
windows_player_packages=(
    g++-mingw-w64-x86-64-posix googletest
    wine wine64 gstreamer1.0-libav gstreamer1.0-plugins-good gstreamer1.0-plugins-bad xdotool
    pulseaudio pulseaudio-utils
)
packages+=("${windows_player_packages[@]}")

if [ "$(id -u)" -eq 0 ]; then SUDO=(); else SUDO=(sudo); fi

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
        missing+=("$p")
    fi
done
if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    "${SUDO[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -q
    "${SUDO[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

if ! locale -a 2>/dev/null | grep -qi '^ja_JP\.utf-\?8$'; then
    "${SUDO[@]}" sed -i 's/^# *\(ja_JP\.UTF-8 UTF-8\)/\1/' /etc/locale.gen
    grep -q '^ja_JP\.UTF-8 UTF-8' /etc/locale.gen || echo 'ja_JP.UTF-8 UTF-8' | "${SUDO[@]}" tee -a /etc/locale.gen >/dev/null
    "${SUDO[@]}" locale-gen
fi

# The runtime's libraries, once per machine (each build prints its time).
"${SUDO[@]}" "$(dirname "$0")/build-runtime-libs.sh" >/dev/null
# The Windows player's Qt, built once per machine from Debian's source (minutes; the time is
# printed), kept in the source-build cache.
"${SUDO[@]}" "$(dirname "$0")/build-qt-windows.sh" >/dev/null
