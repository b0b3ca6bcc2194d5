#!/usr/bin/env bash
# Window smoke test of the real program: starts build/shell/TonzikAmp on a virtual display with a home folder of
# its own and no audio device within its reach, checks that it says so and that the window shows the 1200 x 620
# editor below the menu bar (the tool bar, the tiles with their thumbnails and names, the effect chooser's grid, the
# default amplifier's panel and the bottom bar, at sample pixels against the generated pictures), opens "Audio
# Settings" from the menu with real clicks, asks the program to quit while the dialog is still open, and checks
# what it saved. Screenshots and the program's output go to <build>/artefacts/.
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
# The colour at (x, y) of a picture as "R G B", 0 to 255, each scaled by SCALE/255 (a picture drawn at that opacity
# over black).
rgb() {
    local scale="${4:-255}"
    convert "$1" -format "%[fx:round(255*p{$2,$3}.r*$scale/255)] %[fx:round(255*p{$2,$3}.g*$scale/255)] %[fx:round(255*p{$2,$3}.b*$scale/255)]" info:
}
images="$build/share/Brivon/TonzikAmp/Images@1x"
why=""
# Screenshot $shot shows at editor (x, y) the generated picture NAME's pixel (px, py) (give or take a step of
# rounding), seen through OPACITY/255; otherwise says why (in $why) and fails.
shows() {
    local what="$1" x="$2" y="$3" name="$4" px="$5" py="$6" opacity="${7:-255}"
    local r1 g1 b1 r2 g2 b2
    read -r r1 g1 b1 <<< "$(rgb "$shot" "$x" $((y + menubar)))"
    read -r r2 g2 b2 <<< "$(rgb "$images/$name" "$px" "$py" "$opacity")"
    for d in $((r1 - r2)) $((g1 - g2)) $((b1 - b2)); do
        [ "${d#-}" -le 4 ] || { why="$what: ($x, $y) is $r1 $g1 $b1, $name ($px, $py) is $r2 $g2 $b2"; return 1; }
    done
}
# Light text on a dark strip of $shot: some of the strip at editor (x, y, w, h) is light, most of it not.
hasText() {
    local what="$1" light
    light="$(convert "$shot" -crop "${4}x${5}+${2}+$(($3 + menubar))" +repage -colorspace Gray \
        -threshold 60% -format "%[fx:mean]" info:)"
    awk -v m="$light" 'BEGIN { exit !(m > 0.02 && m < 0.5) }' || { why="$what: no text on the strip ($light light)"; return 1; }
}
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

# Sample points, in editor coordinates below the menu bar. With no device the processor is never prepared, so the
# editor shows the sound state it is made with: amplifier 901, cabinet 810, pedal 1002, preset "Default". The
# amplifier's "on" picture fades in over the second after the panel is made.
editor_shown() {
    shot="$1"
    [ "$(pixel "$shot" 600 $((menubar / 2)))" != "0B0B0B" ] || { why="no menu bar above the editor"; return 1; }
    shows "tool bar (logo)" 35 22 Panel/top.png 35 22 || return 1
    shows "tool bar (title)" 790 18 Panel/top.png 790 18 || return 1
    shows "working area" 10 470 Background.png 10 426 || return 1
    [ "$(pixel "$shot" 228 $((menubar + 88)))" = "FFFFFF" ] || { why="signal-flow mark missing"; return 1; }
    # Tiles: 112 x 53 thumbnails centred in their 130 x 53 picture area, the names on the strips below.
    shows "pedal tile" 135 90 Booster-Thumb/signal-enhancer.png 56 26 || return 1
    shows "amplifier tile" 335 84 Amp-Thumb/british-lead-800.png 56 20 || return 1
    shows "cabinet tile" 569 90 Cab-Thumb/810.png 40 26 || return 1
    hasText "pedal tile name" 70 117 130 24 || return 1
    hasText "cabinet tile name" 520 117 130 24 || return 1
    # The chooser's first cell ("American Lead 2CH"), its thumbnail drawn at the name colour's opacity (0xdd).
    shows "amplifier grid" 988 102 Amp-Thumb/american-lead-2ch.png 56 20 221 || return 1
    hasText "amplifier grid names" 932 135 112 16 || return 1
    # The amplifier panel (860 x 330, centred at 32, 151) with its "on" picture, and the bottom bar.
    shows "amplifier panel" 462 251 Amp/british-lead-800-lit.png 430 100 || return 1
    shows "bottom bar" 305 605 Panel/bottom.png 305 100
}
shoot_until "$artefacts/window.png" "$wx $wy $ww $wh" editor_shown || fail "$why"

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
