#!/usr/bin/env bash
# Runs a Windows program under Wine as the tests of the Windows player need it: in a Wine
# prefix of its own, made in a temporary folder and removed afterwards, on an X display of its
# own (Xvfb, 1280x1024, 24 bits) unless DISPLAY is set already. Its exit status is the
# program's.
#
#   wine-run.sh PROGRAM.exe [ARGS...]
#   wine-run.sh --shell COMMAND...     runs COMMAND with the prefix set up (WINEPREFIX
#                                      exported, wineboot done), e.g. a test driving wine
set -euo pipefail
if [ $# -lt 1 ]; then
    echo "usage: $0 PROGRAM.exe [ARGS...] | --shell COMMAND..." >&2
    exit 2
fi
command -v wine >/dev/null || { echo "wine-run: wine is missing (scripts/install-deps.sh)" >&2; exit 1; }

if [ -z "${DISPLAY:-}" ]; then
    exec xvfb-run -a -s "-screen 0 ${WINE_RUN_SCREEN:-1280x1024x24}" "$0" "$@"
fi

tmp=$(mktemp -d)
export WINEPREFIX=$tmp/prefix WINEARCH=win64
# No Mono or Gecko installers at the first start, no debug chatter; no desktop integration
# of the prefix (menus, file associations) on this machine.
export WINEDLLOVERRIDES="mscoree=;mshtml=;winemenubuilder.exe=d"
export WINEDEBUG=${WINEDEBUG:--all}

cleanup() {
    wineserver -k 2>/dev/null || true
    rm -rf "$tmp"
}
trap cleanup EXIT

start=$SECONDS
wineboot -i >/dev/null 2>&1
wineserver -w
echo "wine-run: prefix made in $((SECONDS - start)) s" >&2

status=0
if [ "$1" = "--shell" ]; then
    shift
    "$@" || status=$?
else
    wine "$@" || status=$?
fi
exit $status
