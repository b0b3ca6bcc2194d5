#!/usr/bin/env bash
# End-to-end test of the real program with real X input: starts build/shell/TonzikAmp on a virtual display with a
# home folder of its own, playing into a JACK server of the test's own on the dummy driver (so the processor runs
# and its first preparation applies the first preset), then, as a guitarist would: chooses another amplifier in
# the side panel, drags one of its knobs, steps to the next preset and back, opens the cabinet tile's menu and
# chooses "IR Loader", and quits. Each step is checked on a screenshot against the pictures the build generated;
# the sound state the program saved ("filterState") must hold the outcome. Screenshots of every step go to
# <build>/artefacts/endtoend/. Skips (exit 0, with a message) where no JACK server can be started.
#
#   bash tests/shell/gui/endtoend.sh [BUILD_DIR]        (default: build)
set -euo pipefail

name=endtoend
folder=endtoend
source "$(dirname "$0")/common.sh" "$@"
rm -f "$artefacts"/*
[ -x "$statedump" ] || { echo "$name: $statedump is missing (build first)"; exit 1; }
source "$(dirname "$0")/../jack/server.sh"
start_jack_server

# The thumbnail of a catalogue entry: its picture's name with the folder of thumbnails.
catalogue="$build/share/Brivon/TonzikAmp/TonzikAmp.xml"
thumbnail_of() {
    tr '\n' ' ' < "$catalogue" | grep -o "<[A-Za-z]* Name=\"[^\"]*\" ID=\"$1\"[^>]*Bkgd=\"[^\"]*\"" \
        | sed 's/.*Bkgd="//; s/"$//; s|^Amp/|Amp-Thumb/|; s|^Cab/|Cab-Thumb/|'
}
# The amplifier tile shows the thumbnail of amplifier $1 (112 x 53, centred in the tile's 130 x 53 picture area).
amp_tile_shows() { shows "amplifier tile" 335 90 "$(thumbnail_of "$1")" 56 26; }
# How many pixels of region $3 (x y w h, editor coordinates) differ between screenshots $1 and $2.
differing_pixels() {
    local x y w h
    read -r x y w h <<< "$3"
    convert "$1" -crop "${w}x${h}+${x}+$((y + menubar))" +repage "$home/region-a.png"
    convert "$2" -crop "${w}x${h}+${x}+$((y + menubar))" +repage "$home/region-b.png"
    compare -metric AE "$home/region-a.png" "$home/region-b.png" null: 2>&1 || true
}
preset_name="72 10 180 24"
knob="166 365 45 45" # the first knob of amplifier 914's panel (860 x 330 at 32, 151)

start_program
wait_port "TonzikAmp:out_1" 30 || fail "the program does not play into the test's JACK server"
"$xdrive" gone "Audio Device" 0 || fail "the program says it has no audio device"

# The first preparation applied the first preset, "Country Clean", with amplifier 905.
started() {
    shot="$1"
    amp_tile_shows 905 || return 1
    [ "$(pixel "$shot" 76 $((menubar + 22)))" = "956D18" ] || { why="no preset name on its gold bar"; return 1; }
}
shoot_window 1-start.png started

# Another amplifier from the side panel: the first cell, "American Lead 2CH" (914). Its panel fades to "on".
click_editor 988 108
amplifier_chosen() {
    shot="$1"
    amp_tile_shows 914 && shows "amplifier panel" 462 251 Amp/american-lead-2ch-lit.png 430 100
}
shoot_window 2-amplifier.png amplifier_chosen

# One of its knobs dragged up: the knob turns, and its value bubble shows while it is held.
"$xdrive" drag $((wx + 188)) $((wy + menubar + 387)) $((wx + 188)) $((wy + menubar + 317))
knob_turned() {
    shot="$1"
    [ "$(differing_pixels "$shot" "$artefacts/2-amplifier.png" "$knob")" -gt 50 ] || { why="the knob did not turn"; return 1; }
}
shoot_window 3-knob.png knob_turned

# The next preset and back: the tool bar's triangles under the name.
click_editor 264 28
next_preset() {
    shot="$1"
    amp_tile_shows 908 || return 1
    [ "$(differing_pixels "$shot" "$artefacts/1-start.png" "$preset_name")" -gt 50 ] || { why="the preset name did not change"; return 1; }
}
shoot_window 4-next-preset.png next_preset
click_editor 264 16
back_again() {
    shot="$1"
    amp_tile_shows 905 || return 1
    [ "$(differing_pixels "$shot" "$artefacts/1-start.png" "$preset_name")" -eq 0 ] || { why="not the first preset's name"; return 1; }
}
shoot_window 5-previous-preset.png back_again

# The cabinet tile's menu ("Cabinets", then "IR Loader", 20 px each), and its second item.
chosen=0
for _ in 1 2 3; do
    click_editor 585 129
    popup="$("$xdrive" find menu 5)" || continue
    read -r px py pw ph <<< "$popup"
    sleep 0.5 # a menu takes no click in its first moments
    import -window root -crop "${ww}x${wh}+${wx}+${wy}" +repage "$artefacts/6-cabinet-menu.png"
    "$xdrive" click $((px + pw / 2)) $((py + ph / 2 + 10))
    if "$xdrive" gone menu 5; then
        chosen=1
        break
    fi
    "$xdrive" key Escape
done
[ "$chosen" -eq 1 ] || fail "the cabinet menu did not open or close"
loader_shown() {
    shot="$1"
    shows "cabinet tile" 569 90 IRLoader/thumb.png 40 26 || return 1
    # The impulse-response panel (800 x 345 at 28, 151), where nothing covers its picture.
    shows "impulse-response panel" 48 171 IRLoader/IRLoader.png 20 20
}
shoot_window 7-ir-loader.png loader_shown

quit_program
state="$("$statedump" "$settings")" || fail "the saved filterState cannot be read"
echo "$state" > "$artefacts/filterState.xml"
# Back at the first preset, edited since by the choice of the user's response.
for element in '<CurrentPresetIndex Value="1"/>' '<AmpEffectID Value="905"/>' '<CabEffectID Value="-1"/>' \
    '<PresetEdited Value="1"/>'; do
    grep -qF "$element" <<< "$state" || fail "the saved state lacks $element (see $artefacts/filterState.xml)"
done

echo "$name: OK (screenshots in $artefacts/)"
