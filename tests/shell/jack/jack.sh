#!/usr/bin/env bash
# The program as a JACK client: starts a JACK server of its own on the dummy driver (48000 Hz, 128 frames, no sound
# card needed), starts build/shell/TonzikAmp on a virtual display with a home folder of its own, checks that it
# registers as "TonzikAmp", feeds a click track into both its inputs, records the click track and both outputs in
# the same cycles for a few seconds and checks that each output is finite and carries the click track as the first
# start's sound shapes it (no copy of it, a spectrum of its own). A server without real-time scheduling on a shared
# machine misses cycles whatever its clients do: the xruns it reports are counted and written down, never judged.
# Skips (exit 0, with a message) where no JACK server can be started. The recording and the logs go to
# <build>/artefacts/jack/.
#
#   bash tests/shell/jack/jack.sh [BUILD_DIR]        (default: build)
set -euo pipefail

build="$(cd "${1:-build}" && pwd)"
# JACK keeps its servers in a registry under /dev/shm that every server of the machine shares (eight at most, and
# killed ones can stay in it): where we may, the test runs with a /dev/shm of its own.
if [ -z "${TONZIK_JACK_OWN_SHM:-}" ] && [ "$(id -u)" = 0 ] && unshare -m true 2> /dev/null; then
    export TONZIK_JACK_OWN_SHM=1
    exec unshare -m bash -c 'mount -t tmpfs -o size=256m tmpfs /dev/shm && exec bash "$@"' bash "$0" "$@"
fi
if [ "${2:-}" != "--on-display" ]; then
    exec xvfb-run -a -s "-screen 0 1600x900x24" bash "$0" "$build" --on-display
fi

name=jack
app="$build/shell/TonzikAmp"
wavcheck="$build/shell/tonzik_wavcheck"
artefacts="$build/artefacts/jack"
mkdir -p "$artefacts"
rm -f "$artefacts"/*
[ -x "$app" ] && [ -x "$wavcheck" ] || { echo "jack: $app or $wavcheck is missing (build first)"; exit 1; }
source "$(dirname "$0")/server.sh"
source "$(dirname "$0")/../processes.sh"

home="$(mktemp -d /tmp/tonzik-jack-XXXXXX)"
pids=()
cleanup() {
    stop_processes "${pids[@]}"
    rm -rf "$home"
}
trap cleanup EXIT
mkdir -p "$home/.config" "$home/Documents"
export HOME="$home" XDG_CONFIG_HOME="$home/.config"
# The program must find our server and nothing else: ALSA gets a configuration that defines no device at all, so
# no sound card of this machine is chosen first, and no sound server is reachable.
: > "$home/alsa.conf"
export ALSA_CONFIG_PATH="$home/alsa.conf"
unset PIPEWIRE_REMOTE PULSE_SERVER

fail() { echo "jack: FAILED: $*"; exit 1; }
# The server logs a line for every cycle a client missed; ours is named in those that are its own.
xruns() { grep -c "XRun" "$artefacts/jackd.log" || true; }
own_xruns() { grep "XRun" "$artefacts/jackd.log" | grep -c "TonzikAmp" || true; }
start_jack_server jack_connect jack_metro jack_rec

"$app" > "$artefacts/app.log" 2>&1 &
pids+=($!)
wait_port "TonzikAmp:out_1" 60 || { jack_lsp || true; fail "the program did not register as the JACK client \"TonzikAmp\""; }
wait_port "TonzikAmp:in_1" 5 || fail "the program has no input port"
wait_port "TonzikAmp:in_2" 5 || fail "the program has no second input port"

jack_metro -n clicks -b 300 > "$artefacts/metro.log" 2>&1 &
pids+=($!)
wait_port "clicks:300_bpm" 10 || { jack_lsp || true; fail "the click source did not start"; }
jack_connect "clicks:300_bpm" "TonzikAmp:in_1"
jack_connect "clicks:300_bpm" "TonzikAmp:in_2"
before="$(xruns)"
jack_rec -f "$artefacts/output.wav" -d 4 clicks:300_bpm TonzikAmp:out_1 TonzikAmp:out_2 > "$artefacts/rec.log" 2>&1 \
    || fail "recording failed: $(cat "$artefacts/rec.log")"
after="$(xruns)"

report="xruns before the recording: $before, during it: $((after - before)) (naming the program: $(own_xruns) in all)"
echo "jack: $report"
echo "$report" > "$artefacts/xruns.txt"
"$wavcheck" --processed "$artefacts/output.wav" || fail "the outputs do not carry the processed click track"
echo "jack: passed"
