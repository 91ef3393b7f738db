#!/usr/bin/env bash
# Makes the two Debian packages from a build folder (bexel: the programs; bexel-disc-runtime:
# the player's runtime for discs), installs both, checks that the desktop entries are valid,
# that the installed player uses the system's libraries and shows a menu disc given on its
# command line, and that the installed editor builds a disc folder with the runtime and, when
# the build made it, the Windows player; then
# removes both packages again.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/release}
if [ "$(id -u)" -eq 0 ]; then SUDO=(); else SUDO=(sudo); fi
packages=(bexel bexel-disc-runtime)
lib=/usr/lib/bexel

rm -f "$build"/bexel_*.deb "$build"/bexel-disc-runtime_*.deb "$build"/bexel-dbgsym_*.ddeb
# What a program run from the build folder leaves beside it: a variation saved into a skin set,
# projects, the catalogue and the work folder. None of it may go into a package. (Only what is
# not there already is made here, and removed again.)
appdir=$build/AppDir
planted=()
plant() { # plant ENTRY [FILE]: ENTRY made (a file, or a folder holding FILE) unless it is there
    local top=$appdir/$1
    [ -e "$top" ] && return
    if [ -n "${2:-}" ]; then
        mkdir -p "$(dirname "$top/$2")"
        echo left >"$top/$2"
    else
        echo left >"$top"
    fi
    planted+=("$top")
}
plant "Skin/ORVO/私の版" Film
plant Title 旅行/data/Movie.ini
plant edit.dat
plant '$Temp' Skin/Film
remove_planted() { rm -rf "${planted[@]}"; }
trap remove_planted EXIT
(cd "$build" && cpack -G DEB >/dev/null)
remove_planted
trap - EXIT
debs=()
for name in "${packages[@]}"; do
    deb=$(ls "$build/${name}"_*.deb 2>/dev/null) || {
        echo "No package $name in $build (the runtime needs BEXEL_PLAYER_RUNTIME)" >&2
        exit 1
    }
    echo "Package: $deb"
    dpkg-deb --field "$deb" Depends | tr ',' '\n' | sed 's/^ */  depends: /'
    debs+=("$PWD/$deb")
done

# The package holds what the build made: no user data, the built-in sets as they were drawn.
contents=$(dpkg-deb -c "${debs[0]}")
for unwanted in 私の版 /Title/ edit.dat '$Temp'; do
    if grep -qF "$unwanted" <<<"$contents"; then
        echo "bexel holds user data ($unwanted):" >&2
        grep -F "$unwanted" <<<"$contents" >&2
        exit 1
    fi
done
# The programs stripped, their debug information in the dbgsym package beside them.
ls "$build"/bexel-dbgsym_*.ddeb >/dev/null

# The runtime is copied onto discs, never run here: it asks for nothing a bare system lacks.
runtime_deb=${debs[1]}
extra=$(dpkg-deb --field "$runtime_deb" Depends | tr ',' '\n' | sed 's/^ *//; s/ .*//' |
    grep -vxE 'libc6|libgcc-s1|libstdc\+\+6' || true)
if [ -n "$extra" ]; then
    echo "bexel-disc-runtime depends on more than a bare system has: $extra" >&2
    exit 1
fi
case "$(dpkg-deb --field "${debs[0]}" Recommends)" in
*bexel-disc-runtime*) ;;
*)
    echo "bexel does not recommend bexel-disc-runtime" >&2
    exit 1
    ;;
esac

# The Windows player the build made goes with the runtime, where the disc build looks for it.
windows=()
if [ -f "$appdir/Menu/Orvo.exe" ]; then
    if ! grep -qE ' \./usr/lib/bexel/Menu/Orvo\.exe$' <<<"$(dpkg-deb -c "$runtime_deb")"; then
        echo "bexel-disc-runtime does not hold Menu/Orvo.exe" >&2
        exit 1
    fi
    windows=(--windows)
fi

work=$(mktemp -d)
cleanup() {
    rm -rf "$work"
    "${SUDO[@]}" env DEBIAN_FRONTEND=noninteractive apt-get remove -y -q "${packages[@]}" >/dev/null
}
"${SUDO[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q "${debs[@]}" >/dev/null
trap cleanup EXIT

desktop-file-validate /usr/share/applications/bexel.desktop /usr/share/applications/orvo.desktop
test -x /usr/bin/bexel
for program in "$lib/bexel" "$lib/Menu/orvo" "$lib/Menu/orvo_preview.so"; do
    if readelf -S --wide "$program" | grep -qE '\.debug_info|\.symtab'; then
        echo "$program is installed with its debug information or symbol table" >&2
        exit 1
    fi
done
for name in "${packages[@]}"; do
    if [ ! -s "/usr/share/doc/$name/copyright" ]; then
        echo "$name has no copyright file" >&2
        exit 1
    fi
done

# The runtime lies in its own folder, so the installed player keeps the system's libraries
# and plugins (its RPATH is $ORIGIN/lib, and Qt reads a qt.conf beside it).
for entry in lib plugins qt.conf; do
    if [ -e "$lib/Menu/$entry" ]; then
        echo "$lib/Menu/$entry is installed beside the player" >&2
        exit 1
    fi
done
test -f "$lib/runtime/qt.conf" -a -d "$lib/runtime/lib"
if ldd "$lib/Menu/orvo" | grep -F "$lib/"; then
    echo "The installed player loads libraries of the runtime" >&2
    exit 1
fi

disc=$work/disc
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

# The installed editor's disc build with the runtime: the player at the disc root and the
# runtime beside it, which the player on the disc then loads.
project=$work/project
mkdir -p "$project/data"
printf '[Title]\r\nTitle=Package check\r\nFileNum=0\r\n' >"$project/data/Movie.ini"
if ! log=$(QT_QPA_PLATFORM=offscreen timeout 120 /usr/bin/bexel --build-disc "$project" --runtime "${windows[@]}" 2>&1); then
    echo "The installed editor's disc build failed: $log" >&2
    exit 1
fi
entries=(orvo orvo_preview.so autorun.sh lib plugins/platforms/libqxcb.so fonts translations qt.conf)
[ ${#windows[@]} -eq 0 ] || entries+=(Orvo.exe)
for entry in "${entries[@]}"; do
    if [ ! -e "$project/$entry" ]; then
        echo "The disc built by the installed editor has no $entry: $log" >&2
        exit 1
    fi
done
if ! grep -qF "=> $project/lib/libQt6Core" <<<"$(ldd "$project/orvo")"; then
    echo "The player on the disc does not load the runtime's libraries" >&2
    exit 1
fi
echo "The installed editor built a disc with the runtime ($(grep -o 'ランタイム：.*' <<<"$log"))${windows:+ and Orvo.exe}."
