#!/usr/bin/env bash
# Window smoke test of the real program: starts build/shell/TonzikAmp on a virtual display with a home folder of
# its own and no audio device within its reach, checks that it says so and that the window shows the 1200 x 620
# editor below the menu bar (the tool bar, the tiles with their thumbnails and names, the effect chooser's grid, the
# default amplifier's panel and the bottom bar, at sample pixels against the generated pictures), checks that Return
# presses no button clicked before, opens "Audio Settings" from the menu with real clicks, asks the program to quit
# while the dialog is still open, and checks what it saved; then starts it on a preset database that cannot be read,
# which it replaces and says so once. Screenshots and the program's output go to <build>/artefacts/.
#
#   bash tests/shell/gui/smoke.sh [BUILD_DIR]        (default: build)
set -euo pipefail

name=smoke
source "$(dirname "$0")/common.sh" "$@"
rm -f "$artefacts"/window.png "$artefacts"/focus-*.png "$artefacts"/audio-settings.png "$artefacts"/failure.png \
    "$artefacts"/filterState.xml
# No JACK server either: a name nobody runs.
export JACK_DEFAULT_SERVER="tonzik-smoke-none-$$"

start_program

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
shoot_window window.png editor_shown

# Return presses nothing the user cannot see is focused. The amplifier tile's power switch clicked twice (off, then
# on again) and Return; SAVE AS, its Cancel, and Return. Then a click on the cabinet tile: once its panel shows,
# both Returns have been handled (X delivers input in order), and neither may have turned the amplifier off or
# opened the MIDI settings, whose overlay would also have kept the click from the tile.
click_editor 700 30
click_editor 256 127
click_editor 256 127
"$xdrive" key Return
click_editor 397 22
save_as_open() { [ "$(pixel "$1" 450 $((menubar + 215)))" = "1B1B1F" ] || { why="no Save As window"; return 1; }; }
shoot_window focus-save-as.png save_as_open
click_editor 653 407
save_as_closed() { [ "$(pixel "$1" 450 $((menubar + 215)))" != "1B1B1F" ] || { why="the Save As window stays"; return 1; }; }
shoot_window focus-save-as-closed.png save_as_closed
"$xdrive" key Return
click_editor 585 90
nothing_pressed() {
    shot="$1"
    [ "$(pixel "$shot" 395 $((menubar + 90)))" != "16161B" ] || { why="Return opened the MIDI settings"; return 1; }
    shows "cabinet panel" 100 180 Cab/810.png 38 29
}
shoot_window focus-returns.png nothing_pressed

# Settings > Audio Settings, with real clicks (the first one makes the window active; it lands on the bare working
# area left of the amplifier panel, so it changes nothing of the sound).
# On a loaded machine a click can land before the menu takes clicks: a user would simply try again.
opened=0
for _ in 1 2 3; do
    "$xdrive" click $((wx + 10)) $((wy + menubar + 470))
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
quit_program
grep -q "name=\"windowX\" val=\"$wx\"" "$settings" || fail "windowX is not $wx"
grep -q "name=\"windowY\" val=\"$wy\"" "$settings" || fail "windowY is not $wy"
state="$("$statedump" "$settings")" || fail "no filterState saved in the program's own form (the reason above)"
echo "$state" > "$artefacts/filterState.xml"
# The sound it started with, as the editor showed it, in the state form (with the gains, the noise gate and the
# preset id): no device, so no preset was ever applied; the amplifier switched off and on again is on, and edited.
[ "$(head -1 <<< "$state")" = '<PluginState Version="1">' ] \
    || fail "the saved state is not a PluginState document of version 1 (see $artefacts/filterState.xml)"
for element in '<AmpEffectID Value="901"/>' '<CabEffectID Value="810"/>' '<PedalEffectID Value="1002"/>' \
    '<CurrentPresetIndex Value="0"/>' '<PresetEdited Value="1"/>' '<AmpBypass Value="0"/>' \
    '<InputGain Value="0.00"/>' '<OutputGain Value="0.00"/>'; do
    grep -qF "$element" <<< "$state" || fail "the saved state lacks $element (see $artefacts/filterState.xml)"
done
grep -q 'name="audioSetup"' "$settings" || fail "no audioSetup saved"

# A preset database that cannot be read is moved aside for the factory one, and the program says so, once, naming
# the file that keeps it; the next start, on the fresh database, says nothing.
presets_db="$home/Documents/Brivon/TonzikAmp/Presets/Presets.db"
echo "not a preset database" > "$presets_db"
# Returns until no window of these names is left (each box takes the keyboard focus in turn).
dismiss() {
    for _ in $(seq 20); do
        local open=0
        for box in "$@"; do "$xdrive" gone "$box" 0 > /dev/null || open=1; done
        [ "$open" -eq 1 ] || return 0
        "$xdrive" key Return
        sleep 0.5
    done
    return 1
}
start_program
"$xdrive" find "Presets" 20 > /dev/null || fail "the program did not say that the preset database was replaced"
kept=("$home"/Documents/Brivon/TonzikAmp/Presets/Presets-unreadable-*.db)
[ -f "${kept[0]}" ] && [ "$(cat "${kept[0]}")" = "not a preset database" ] || fail "the unreadable database was not kept"
dismiss "Presets" "Audio Device" || fail "the presets and audio device messages did not close"
quit_program
start_program
"$xdrive" find "Audio Device" 20 > /dev/null || fail "the second start did not report the missing audio device"
"$xdrive" gone "Presets" 0 > /dev/null || fail "the replaced database was reported again"
dismiss "Audio Device" || fail "the audio device message did not close"
quit_program

echo "smoke: OK (screenshots in $artefacts/)"
