#!/usr/bin/env bash
# Runs a Windows program under Wine as the tests of the Windows player need it: in a Wine
# prefix of its own, made in a temporary folder and removed afterwards, on an X display of its
# own (Xvfb, 1280x1024, 24 bits) unless DISPLAY is set already, with a sound device of its own
# (a PulseAudio server with one null sink, for Wine's PulseAudio driver). Its exit status is
# the program's.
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

# Sound: Wine's media APIs render a movie's sound only to a sound device, and Media
# Foundation plays nothing without one. The run's own PulseAudio server plays to a null sink;
# its socket, state and log stay in the temporary folder, and it ends with this script (also
# when the script is killed: its parent's death signal). The clients here never start a
# server of their own. When the server does not come up, the run goes on without sound.
sound=$tmp/sound
mkdir -m 700 "$sound"
printf 'autospawn = no\n' >"$sound/client.conf"
export PULSE_CLIENTCONFIG=$sound/client.conf PULSE_COOKIE=$sound/cookie
unset PULSE_SERVER
sound_pid=
start_sound() {
    if ! command -v pulseaudio >/dev/null || ! command -v pactl >/dev/null; then
        echo "wine-run: no sound device (pulseaudio is missing: scripts/install-deps.sh)" >&2
        return
    fi
    HOME=$sound XDG_RUNTIME_DIR=$sound XDG_CONFIG_HOME=$sound/config \
        PULSE_RUNTIME_PATH=$sound/run PULSE_STATE_PATH=$sound/state \
        DBUS_SESSION_BUS_ADDRESS=unix:path=$sound/no-bus \
        setpriv --pdeathsig TERM -- pulseaudio -n --daemonize=no --use-pid-file=no \
        --exit-idle-time=-1 --disallow-exit --no-cpu-limit --realtime=no --high-priority=no \
        --log-target="file:$sound/log" \
        --load="module-null-sink sink_name=wine_run" \
        --load="module-native-protocol-unix socket=$sound/socket auth-anonymous=1" \
        </dev/null >/dev/null 2>&1 &
    sound_pid=$!
    local tries
    for ((tries = 0; tries < 50; tries++)); do
        if ! kill -0 "$sound_pid" 2>/dev/null; then
            break
        fi
        if [ -S "$sound/socket" ] &&
            PULSE_SERVER=unix:$sound/socket timeout 2 pactl info >/dev/null 2>&1; then
            export PULSE_SERVER=unix:$sound/socket
            return
        fi
        sleep 0.1
    done
    local why
    why=$(tail -n 1 "$sound/log" 2>/dev/null || true)
    echo "wine-run: no sound device (the PulseAudio server did not start${why:+: $why})" >&2
    stop_sound
}
stop_sound() {
    if [ -n "$sound_pid" ]; then
        kill "$sound_pid" 2>/dev/null || true
        wait "$sound_pid" 2>/dev/null || true
        sound_pid=
    fi
}

cleanup() {
    wineserver -k 2>/dev/null || true
    stop_sound
    rm -rf "$tmp"
}
trap cleanup EXIT

start=$SECONDS
start_sound
wineboot -i >/dev/null 2>&1
wineserver -w
echo "wine-run: prefix made in $((SECONDS - start)) s${PULSE_SERVER:+, with a sound device}" >&2

status=0
if [ "$1" = "--shell" ]; then
    shift
    "$@" || status=$?
else
    wine "$@" || status=$?
fi
exit $status
