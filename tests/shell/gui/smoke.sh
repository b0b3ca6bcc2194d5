#!/usr/bin/env bash
# Window smoke test of the real program: starts build/shell/TonzikAmp on a virtual display with a home folder of
# its own and no audio device within its reach, checks that it says so and that the window shows the 1200 x 620
# editor below the menu bar, opens "Audio Settings" from the menu with real clicks, asks the program to quit while
# the dialog is still open, and checks what it saved. Screenshots and the program's output go to
# <build>/artefacts/.
#
#   bash tests/shell/gui/smoke.sh [BUILD_DIR]        (default: build)
set -euo pipefail

build="$(cd "${1:-build}" && pwd)"
if [ "${2:-}" != "--on-display" ]; then
    # -noreset: the atoms that tonzik_xdrive prepares must outlive its own connection.
    exec xvfb-run -a -s "-noreset -screen 0 1600x900x24" bash "$0" "$build" --on-display
fi

app="$build/shell/TonzikAmp"
xdrive="$build/shell/tonzik_xdrive"
artefacts="$build/artefacts"
mkdir -p "$artefacts"
rm -f "$artefacts"/window.png "$artefacts"/audio-settings.png "$artefacts"/failure.png
[ -x "$app" ] || { echo "smoke: $app is missing (build first)"; exit 1; }
[ -x "$xdrive" ] || { echo "smoke: $xdrive is missing (it is built when libxtst-dev is installed)"; exit 1; }

home="$(mktemp -d /tmp/tonzik-smoke-XXXXXX)"
pid=""
cleanup() {
    if [ -n "$pid" ]; then kill "$pid" 2>/dev/null || true; fi
    rm -rf "$home"
}
trap cleanup EXIT
mkdir -p "$home/.config" "$home/.local/share" "$home/.cache" "$home/Documents"
echo 'XDG_DOCUMENTS_DIR="$HOME/Documents"' > "$home/.config/user-dirs.dirs"
export HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_DATA_HOME="$home/.local/share" XDG_CACHE_HOME="$home/.cache"
unset XDG_DOCUMENTS_DIR
# No sound card, sound server or JACK server of this machine may play what the program outputs: ALSA gets a
# configuration that defines no device at all, JACK a server name nobody runs and no server of its own, and the
# runtime folder where sound servers keep their sockets is the scratch home's.
: > "$home/alsa.conf"
mkdir -m 700 "$home/run"
export ALSA_CONFIG_PATH="$home/alsa.conf" JACK_DEFAULT_SERVER="tonzik-smoke-none-$$" JACK_NO_START_SERVER=1 \
    XDG_RUNTIME_DIR="$home/run"
unset PIPEWIRE_REMOTE PULSE_SERVER

fail() {
    echo "smoke: FAILED: $*"
    "$xdrive" list || true
    import -window root "$artefacts/failure.png" 2>/dev/null || true
    exit 1
}
# The colour at (x, y) of a screenshot as RRGGBB.
pixel() { convert "$1" -format "%[hex:p{$2,$3}]" info: | cut -c1-6; }
# Takes screenshot $1 of the window at $2 (x y w h) until check $3 passes on it, for up to 30 s (a sanitizer build
# on a loaded machine paints slowly).
shoot_until() {
    local shot="$1" check="$3" x y w h
    read -r x y w h <<< "$2"
    for _ in $(seq 300); do
        import -window root -crop "${w}x${h}+${x}+${y}" +repage "$shot"
        "$check" "$shot" && return 0
        sleep 0.1
    done
    return 1
}

"$xdrive" prepare
"$app" > "$artefacts/app.log" 2>&1 &
pid=$!

geometry="$("$xdrive" find "Tonzik Amp" 60)" || fail "the main window did not appear"
# A slow build (the sanitizers) may show the window before its first layout: give it time to settle.
for _ in $(seq 100); do
    read -r wx wy ww wh <<< "$geometry"
    [ "$ww" -ne 1200 ] || break
    sleep 0.1
    geometry="$("$xdrive" find "Tonzik Amp" 1)" || fail "the main window went away"
done
menubar=$((wh - 620))
[ "$ww" -eq 1200 ] && [ "$menubar" -gt 0 ] && [ "$menubar" -lt 60 ] \
    || fail "window is ${ww}x${wh}: expected 1200 wide and 620 plus a menu bar high"

# With no device in reach the program says so once; dismiss it like a user would. Its absence means the program
# found a device after all, and would play through it.
"$xdrive" find "Audio Device" 20 > /dev/null || fail "the program did not report that no audio device could be opened"
# Return presses its OK button once it has the keyboard focus, which a slow build may take a while to give it.
for _ in $(seq 10); do
    "$xdrive" key Return
    ! "$xdrive" gone "Audio Device" 1 || break
done
"$xdrive" gone "Audio Device" 0 || fail "the audio device message did not close"

# Sample points: the menu bar, the editor's own fill right of the working area, and the first signal-flow mark.
window_painted() {
    [ "$(pixel "$1" 600 $((menubar / 2)))" != "0B0B0B" ] && [ "$(pixel "$1" 1100 $((menubar + 300)))" = "0B0B0B" ] \
        && [ "$(pixel "$1" 1199 $((wh - 1)))" = "0B0B0B" ] && [ "$(pixel "$1" 228 $((menubar + 88)))" = "FFFFFF" ]
}
if ! shoot_until "$artefacts/window.png" "$wx $wy $ww $wh" window_painted; then
    [ "$(pixel "$artefacts/window.png" 600 $((menubar / 2)))" != "0B0B0B" ] || fail "no menu bar above the editor"
    [ "$(pixel "$artefacts/window.png" 1100 $((menubar + 300)))" = "0B0B0B" ] || fail "editor background not painted"
    [ "$(pixel "$artefacts/window.png" 1199 $((wh - 1)))" = "0B0B0B" ] || fail "editor does not reach the window's corner"
    fail "signal-flow mark missing"
fi

# Settings > Audio Settings, with real clicks (the first one makes the window active).
# On a loaded machine a click can land before the menu takes clicks: a user would simply try again.
opened=0
for _ in 1 2 3; do
    "$xdrive" click $((wx + 1100)) $((wy + menubar + 300))
    "$xdrive" click $((wx + 30)) $((wy + menubar / 2))
    popup="$("$xdrive" find menu 5)" || continue
    read -r px py pw ph <<< "$popup"
    sleep 0.5 # a menu takes no click in its first moments, so a double click cannot pick an item by accident
    "$xdrive" click $((px + pw / 2)) $((py + ph / 2))
    if "$xdrive" find "Audio Settings" 10 > /dev/null; then
        opened=1
        break
    fi
    "$xdrive" key Escape
    sleep 0.5
done
[ "$opened" -eq 1 ] || fail "the Audio Settings dialog did not open"
# The dialog's own fill along its bottom edge, below the device selector and left of its OK button.
dialog="$("$xdrive" find "Audio Settings" 5)" || fail "the Audio Settings dialog went away"
read -r dx dy dw dh <<< "$dialog"
dialog_painted() { [ "$(pixel "$1" 10 $((dh - 5)))" = "2E2E31" ]; }
shoot_until "$artefacts/audio-settings.png" "$dx $dy $dw $dh" dialog_painted || fail "the Audio Settings dialog is not painted"
"$xdrive" gone "Audio Device" 0 || fail "the audio device message came back"

# A quit request with the dialog open: the dialog closes, the program quits shortly after and saves.
"$xdrive" close "Tonzik Amp" || fail "could not ask the window to close"
for _ in $(seq 200); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
done
kill -0 "$pid" 2>/dev/null && fail "the program did not quit within 20 s"
status=0
wait "$pid" || status=$?
pid=""
[ "$status" -eq 0 ] || fail "the program exited with status $status"

settings="$home/.config/TonzikAmp/TonzikAmpStandalone.settings"
[ -f "$settings" ] || fail "no standalone settings file was written"
grep -q "name=\"windowX\" val=\"$wx\"" "$settings" || fail "windowX is not $wx"
grep -q "name=\"windowY\" val=\"$wy\"" "$settings" || fail "windowY is not $wy"
grep -Eq 'name="filterState" val="[0-9]+\.[^"]+"' "$settings" || fail "no filterState saved"
grep -q 'name="audioSetup"' "$settings" || fail "no audioSetup saved"

echo "smoke: OK (screenshots in $artefacts/)"
