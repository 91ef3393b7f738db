#!/usr/bin/env bash
# Installs what is missing, builds, and starts Bexel from its portable program folder.
# Without a display it starts Bexel under Xvfb, saves a screenshot of its first window and
# prints the screenshot's path.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh release
appdir=build/release/AppDir

if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
    exec "$appdir/bexel" "$@"
fi

shots=$PWD/build/screenshots
mkdir -p "$shots"
display=:$((90 + RANDOM % 100))
Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'kill "$bexel" 2>/dev/null || true; kill "$xvfb" 2>/dev/null || true' EXIT
sleep 1
DISPLAY=$display "$appdir/bexel" "$@" &
bexel=$!
sleep 4
shot=$shots/bexel.png
DISPLAY=$display import -window root "$shot"
echo "Bexel ran under Xvfb; screenshot: $shot"
