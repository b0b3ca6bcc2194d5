#!/usr/bin/env bash
# The signals that ask the real program to end: started on a virtual display with a home folder of its own and no
# audio device within its reach, it must take each as its close button's quit request, with whatever is open
# dismissed first: exit status 0 and the standalone settings written with the sound last played. Each run chooses
# another amplifier from the side panel, then ends on Ctrl+C (SIGINT) with the pedal chooser open, on SIGTERM
# (log-out, shutdown, a service manager) while the cabinet tile's menu runs, or on SIGHUP (a closed terminal).
# Screenshots and the program's output go to <build>/artefacts/signals/.
#
#   bash tests/shell/gui/signals.sh [BUILD_DIR]        (default: build)
set -euo pipefail

name=signals
folder=signals
source "$(dirname "$0")/common.sh" "$@"
rm -f "$artefacts"/*
[ -x "$statedump" ] || { echo "$name: $statedump is missing (build first)"; exit 1; }
# No JACK server either: a name nobody runs.
export JACK_DEFAULT_SERVER="tonzik-signals-none-$$"

# The start's message that no device could be opened, closed as a user would.
dismiss_notice() {
    "$xdrive" find "Audio Device" 20 > /dev/null || fail "the program did not say that it has no audio device"
    for _ in $(seq 10); do
        "$xdrive" key Return
        ! "$xdrive" gone "Audio Device" 1 || return 0
    done
    fail "the audio device message did not close"
}

# Chooses the amplifier named $1 in the chooser's cell at editor (x, y), and waits until its tile shows it.
choose_amp() {
    chosen_id="$(amp_id "$1")"
    [ -n "$chosen_id" ] || fail "no amplifier \"$1\" in the catalogue"
    click_editor "$2" "$3"
    amp_chosen() { shot="$1"; amp_tile_shows "$chosen_id"; }
    shoot_window "$4" amp_chosen
}

# Sends signal $1 and waits for the program to end with status 0, having written the settings.
end_with() {
    kill -"$1" "$pid"
    await_clean_end "SIG$1" 30
    cp "$settings" "$artefacts/after-SIG$1.settings"
}

# The saved sound plays amplifier $1; the window's place is saved too.
saved_amp_is() {
    local state
    state="$("$statedump" "$settings")" || fail "$2: the saved filterState cannot be read"
    grep -qF "<AmpEffectID Value=\"$1\"/>" <<< "$state" \
        || fail "$2: the saved sound does not play amplifier $1 (see $artefacts/after-$2.settings)"
    grep -q 'name="windowX"' "$settings" || fail "$2: no windowX saved"
}

# Ctrl+C with the pedal chooser's call-out open over the editor.
start_program
dismiss_notice
choose_amp "American Lead 2CH" 988 108 int-amplifier.png
click_editor 135 95
chooser_open() {
    shot="$1"
    # The call-out shows the pedal's picture (240 x 340) beside the pedal tile, at (246, 32).
    shows "pedal chooser" 366 202 Booster/signal-enhancer.png 120 170 \
        && shows "pedal chooser" 306 282 Booster/signal-enhancer.png 60 250
}
shoot_window int-chooser.png chooser_open
end_with INT
saved_amp_is "$chosen_id" SIGINT

# SIGTERM while the cabinet tile's menu runs its own event loop, into a new settings file.
rm -f "$settings"
start_program
dismiss_notice
choose_amp "Bavarian Lead 4" 1128 108 term-amplifier.png
menu_open=0
for _ in 1 2 3; do
    click_editor 585 129
    if "$xdrive" find menu 5 > /dev/null; then
        menu_open=1
        break
    fi
done
[ "$menu_open" -eq 1 ] || fail "the cabinet menu did not open"
import -window root -crop "${ww}x${wh}+${wx}+${wy}" +repage "$artefacts/term-menu.png"
end_with TERM
saved_amp_is "$chosen_id" SIGTERM

# SIGHUP on another sound, with nothing open.
rm -f "$settings"
start_program
dismiss_notice
choose_amp "Blackface Reverb 22" 988 196 hup-amplifier.png
end_with HUP
saved_amp_is "$chosen_id" SIGHUP

echo "$name: OK (screenshots in $artefacts/)"
