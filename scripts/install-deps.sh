#!/usr/bin/env bash
# Installs the Debian packages the project needs, skipping what is present, and enables the
# Japanese locale one test suite runs under. Runs as root, or through sudo.
set -euo pipefail

packages=(
    cmake ninja-build g++ pkg-config git
    qt6-base-dev qt6-base-dev-tools libqt6opengl6-dev libgl-dev
    libmpv-dev libavformat-dev libavcodec-dev libswscale-dev libavutil-dev ffmpeg
    libgtest-dev libgmock-dev clang-format clang-tidy dpkg-dev desktop-file-utils
    libxrandr-dev libxss-dev dbus ffmpegthumbnailer
    xvfb xauth imagemagick fonts-noto-cjk locales qt6-translations-l10n
    xserver-xorg-core xserver-xorg-video-dummy mpv
    patchelf fonts-vlgothic mmdebstrap x11-utils
    at-spi2-core python3-gi gir1.2-atspi-2.0 python3-pyatspi
    libisofs-dev libburn-dev xorriso genisoimage chromium chromium-driver
)
# The Windows player, Orvo.exe: the cross compiler and GoogleTest's sources for its tests;
# Wine to run them, with GStreamer for the media Wine plays; xdotool to drive its windows.
windows_player_packages=(
    g++-mingw-w64-x86-64-posix googletest
    wine wine64 gstreamer1.0-libav gstreamer1.0-plugins-good gstreamer1.0-plugins-bad xdotool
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

# The Windows player's Qt, built once per machine from Debian's source (minutes; the time is
# printed), kept in the source-build cache.
"${SUDO[@]}" "$(dirname "$0")/build-qt-windows.sh" >/dev/null
