#!/usr/bin/env bash
# Makes the Debian package from a build folder, installs it, checks that the installed player
# shows a menu disc given on its command line and that the desktop entries are valid, and
# removes the package again.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/release}
if [ "$(id -u)" -eq 0 ]; then SUDO=(); else SUDO=(sudo); fi

rm -f "$build"/bexel_*.deb
(cd "$build" && cpack -G DEB >/dev/null)
deb=$(ls "$build"/bexel_*.deb)
echo "Package: $deb"
dpkg-deb --field "$deb" Depends | tr ',' '\n' | sed 's/^ */  depends: /'
"${SUDO[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q "$PWD/$deb" >/dev/null
trap '"${SUDO[@]}" env DEBIAN_FRONTEND=noninteractive apt-get remove -y -q bexel >/dev/null' EXIT

desktop-file-validate /usr/share/applications/bexel.desktop /usr/share/applications/orvo.desktop
test -x /usr/bin/bexel

disc=$(mktemp -d)
trap 'rm -rf "$disc"; "${SUDO[@]}" env DEBIAN_FRONTEND=noninteractive apt-get remove -y -q bexel >/dev/null' EXIT
mkdir -p "$disc/data"
printf '[Title]\r\nTitle=Package check\r\nFileNum=0\r\n' >"$disc/data/Movie.ini"
out=$(cd "$disc" && QT_QPA_PLATFORM=offscreen ORVO_QUIT_WHEN_SHOWN=1 timeout 30 /usr/bin/orvo "$disc")
case "$out" in
*shown*) echo "The installed player showed the menu of a disc folder." ;;
*)
    echo "The installed player did not show its menu: $out" >&2
    exit 1
    ;;
esac
