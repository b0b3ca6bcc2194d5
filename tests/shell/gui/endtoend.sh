#!/usr/bin/env bash
# End-to-end test of the real program with real X input: starts build/shell/TonzikAmp on a virtual display with a
# home folder of its own, playing into a JACK server of the test's own on the dummy driver (so the processor runs
# and its first preparation applies the first preset), then, as a guitarist would: steps to the next preset and
# back, opens the cabinet tile's menu and chooses "IR Loader", saves the sound with SAVE AS under a typed name and a
# new category, chooses another amplifier in the side panel and SAVEs it over the new preset (OK), drags one of its
# knobs and SAVEs again (OK), answers DELETE's question with Cancel, maps a MIDI program to a preset in the MIDI
# settings and presses OK, opens the about panel and closes it, and quits. Each step is checked on a screenshot
# against the pictures the build generated, and what it stored where it stores it: the preset database's rows
# (read with sqlite3) as each SAVE AS and SAVE leaves them, the application settings the MIDI mapping, and the sound
# state the program saved ("filterState") the outcome. Screenshots of every step go to
# <build>/artefacts/endtoend/. Skips (exit 0, with a message) where no JACK server can be started.
#
#   bash tests/shell/gui/endtoend.sh [BUILD_DIR]        (default: build)
set -euo pipefail

name=endtoend
folder=endtoend
own_shm=1
source "$(dirname "$0")/common.sh" "$@"
rm -f "$artefacts"/*
[ -x "$statedump" ] || { echo "$name: $statedump is missing (build first)"; exit 1; }
source "$(dirname "$0")/../jack/server.sh"
start_jack_server

# How many pixels of region $3 (x y w h, editor coordinates) differ between screenshots $1 and $2.
differing_pixels() {
    local x y w h
    read -r x y w h <<< "$3"
    convert "$1" -crop "${w}x${h}+${x}+$((y + menubar))" +repage "$home/region-a.png"
    convert "$2" -crop "${w}x${h}+${x}+$((y + menubar))" +repage "$home/region-b.png"
    compare -metric AE "$home/region-a.png" "$home/region-b.png" null: 2>&1 || true
}
# Whether screenshot $shot shows at editor (x, y) colour $4, the band of the dialog named $1; says why when not. With
# "gone" first, whether it does not.
dialog_at() {
    if [ "$1" = gone ]; then
        shift
        [ "$(pixel "$shot" "$2" $(($3 + menubar)))" != "$4" ] || { why="the $1 is still open"; return 1; }
    else
        [ "$(pixel "$shot" "$2" $(($3 + menubar)))" = "$4" ] || { why="no $1"; return 1; }
    fi
}
preset_name="72 10 180 24"
knob="166 365 45 45"   # the first knob of amplifier 914's panel (860 x 330 at 32, 151), its parameter 2
bubble="150 320 80 45" # where that knob shows its value while it is held

# The preset database. The program takes no wait for a lock, so the test reads copies and never locks the file
# while the program may write it; a copy taken in the middle of a write reads as nothing, and the poll goes on.
database="$home/Documents/Brivon/TonzikAmp/Presets/Presets.db"
query() {
    { cp "$database" "$home/presets-copy.db" && sqlite3 "$home/presets-copy.db" "$1"; } 2> /dev/null || true
}
# Polls check $1 for up to 30 s (the rows are written on the program's own time) or fails with its reason.
wait_for() {
    for _ in $(seq 300); do
        "$1" && return 0
        sleep 0.1
    done
    fail "$why"
}
# The value of amplifier knob $2 in sound-state document $1 (either form, on one line or many); empty when none.
amp_knob() {
    tr '\n' ' ' <<< "$1" | grep -o '<AmpKnobValues>.*</AmpKnobValues>' | grep -o "<Knob Index=\"$2\" Value=\"[^\"]*\"" \
        | sed 's/.*Value="//; s/"$//' || true
}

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

# The next preset and back: the tool bar's triangles under the name.
click_editor 264 28
next_preset() {
    shot="$1"
    amp_tile_shows 908 || return 1
    [ "$(differing_pixels "$shot" "$artefacts/1-start.png" "$preset_name")" -gt 50 ] || { why="the preset name did not change"; return 1; }
}
shoot_window 2-next-preset.png next_preset
click_editor 264 16
back_again() {
    shot="$1"
    amp_tile_shows 905 || return 1
    [ "$(differing_pixels "$shot" "$artefacts/1-start.png" "$preset_name")" -eq 0 ] || { why="not the first preset's name"; return 1; }
}
shoot_window 3-previous-preset.png back_again

# Clicks editor (x, y) and waits for a menu window to open there: its place in px, py, pw, ph.
open_menu() {
    click_editor "$1" "$2"
    popup="$("$xdrive" find menu 5)" || return 1
    read -r px py pw ph <<< "$popup"
    sleep 0.5 # a menu takes no click in its first moments
}

# The cabinet tile's menu ("Cabinets", then "IR Loader", 20 px each), and its second item.
chosen=0
for _ in 1 2 3; do
    open_menu 585 129 || continue
    import -window root -crop "${ww}x${wh}+${wx}+${wy}" +repage "$artefacts/4-cabinet-menu.png"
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
shoot_window 5-ir-loader.png loader_shown

# SAVE AS: a name typed, a new category typed into the category box, OK. The window darkens the editor with its box
# (320 x 237) in the middle, at (440, 191).
click_editor 397 22
save_as_open() {
    shot="$1"
    dialog_at "Save As window" 450 215 1B1B1F && hasText "Save As title" 560 195 80 26
}
shoot_window 6-save-as.png save_as_open
# The category box's text field opens on a click short enough not to count as a drag.
click_editor 640 273 60
"$xdrive" type "Gig Crunch 2"
click_editor 600 327 60
"$xdrive" type "Friday Set"
"$xdrive" key Return
save_as_filled() {
    shot="$1"
    hasText "preset name field" 545 261 190 24 && hasText "category field" 545 315 150 24
}
shoot_window 7-save-as-filled.png save_as_filled
click_editor 721 407
saved_as() {
    shot="$1"
    # The window has gone, and the tool bar shows the new name unmarked.
    dialog_at gone "Save As window" 450 215 1B1B1F || return 1
    [ "$(differing_pixels "$shot" "$artefacts/5-ir-loader.png" "$preset_name")" -gt 50 ] \
        || { why="the preset name did not change"; return 1; }
}
shoot_window 8-saved-as.png saved_as
# The new row holds the sound as it was: the first preset's amplifier with the user's response.
new_row() {
    row="$(query "SELECT id || '|' || catalog || '|' || content FROM presets WHERE name = 'Gig Crunch 2'")"
    new_id="${row%%|*}"
    [[ "$row" =~ ^[0-9]+\|Friday\ Set\|.*'<CabEffectID Value="-1"/>'.*'<AmpEffectID Value="905"/>' ]] \
        || { why="Presets.db holds no 'Gig Crunch 2' in 'Friday Set' with the sound saved (found '${row:0:200}')"; return 1; }
}
wait_for new_row

# The tool bar's name, marked as edited ($1 = marked) or as right after SAVE AS (unmarked).
name_marked() {
    local differing
    differing="$(differing_pixels "$shot" "$artefacts/8-saved-as.png" "$preset_name")"
    if [ "$1" = marked ]; then
        [ "$differing" -gt 0 ] || { why="the preset is not marked as edited"; return 1; }
    else
        [ "$differing" -eq 0 ] || { why="the preset is still marked as edited"; return 1; }
    fi
}

# Answers the question just asked (a window of its own, "Warning") with key $1; $2 names its screenshot.
answer_question() {
    local key="$1" shot_name="$2"
    "$xdrive" find Warning 10 > /dev/null || fail "the $shot_name question did not open"
    read -r qx qy qw qh <<< "$("$xdrive" find Warning 1)"
    question_painted() { hasText "question" 0 $((-menubar)) "$qw" "$qh"; }
    shoot_until "$artefacts/$shot_name.png" "$qx $qy $qw $qh" question_painted || fail "$shot_name: $why"
    for _ in $(seq 10); do
        "$xdrive" key "$key"
        ! "$xdrive" gone Warning 1 || return 0
    done
    fail "the $shot_name question did not close"
}

# An edit of the new preset: another amplifier from the side panel, the first cell, "American Lead 2CH" (914). Its
# panel fades to "on"; the name is marked.
click_editor 988 108
amplifier_chosen() {
    shot="$1"
    amp_tile_shows 914 && shows "amplifier panel" 462 251 Amp/american-lead-2ch-lit.png 430 100 && name_marked marked
}
shoot_window 9-amplifier.png amplifier_chosen
# SAVE now asks about the new preset; OK (Return) overwrites its row with the sound as it is now.
click_editor 317 22
answer_question Return 10-save-question
unmarked() {
    shot="$1"
    name_marked unmarked
}
shoot_window 11-saved.png unmarked
amplifier_stored() {
    row="$(query "SELECT content FROM presets WHERE id = $new_id")"
    knob_before="$(amp_knob "$row" 2)"
    [[ "$row" == *'<AmpEffectID Value="914"/>'* && "$row" == *'<CabEffectID Value="-1"/>'* && -n "$knob_before" ]] \
        || { why="SAVE's OK did not store the amplifier chosen in preset $new_id (its row holds '${row:0:200}...')"; return 1; }
}
wait_for amplifier_stored

# Its first knob dragged up: the knob turns, and its value bubble shows while it is held and goes once it is let go.
"$xdrive" drag $((wx + 188)) $((wy + menubar + 387)) $((wx + 188)) $((wy + menubar + 317))
knob_turned() {
    shot="$1"
    [ "$(differing_pixels "$shot" "$artefacts/11-saved.png" "$knob")" -gt 50 ] || { why="the knob did not turn"; return 1; }
    [ "$(differing_pixels "$shot" "$artefacts/11-saved.png" "$bubble")" -lt 20 ] || { why="the value bubble stays"; return 1; }
    name_marked marked
}
shoot_window 12-knob.png knob_turned
# SAVE and OK again: the row takes the knob's new value, higher than the one the amplifier came with.
click_editor 317 22
answer_question Return 13-save-question
shoot_window 14-saved-again.png unmarked
knob_stored() {
    row="$(query "SELECT content FROM presets WHERE id = $new_id")"
    knob_after="$(amp_knob "$row" 2)"
    [ -n "$knob_after" ] && [ "$knob_after" != "$knob_before" ] \
        || { why="SAVE's OK did not store the knob turned (knob 2 of preset $new_id is '$knob_after', was $knob_before)"; return 1; }
}
wait_for knob_stored
awk -v before="$knob_before" -v after="$knob_after" 'BEGIN { exit !(after > before) }' \
    || fail "the knob dragged up went down: from $knob_before to $knob_after"

# DELETE asks too; Cancel (Escape) keeps the preset.
click_editor 477 22
answer_question Escape 15-delete-question

# The MIDI settings: program 6 mapped through its preset cell's menu (the first catalog's submenu, its second
# preset), then OK. The dialog (430 x 456) lies centred, at (385, 82); the table's rows are 24 high from 177.
click_editor 1090 21
midi_open() {
    shot="$1"
    dialog_at "MIDI Settings dialog" 395 90 16161B && hasText "program table" 397 177 50 140
}
shoot_window 16-midi-settings.png midi_open
# The submenu: the menu window right of the first, once it is open.
submenu_open() {
    submenu="$("$xdrive" list | awk -v x="$px" '$NF == "menu" && $2 > x { print $2, $3, $4, $5; exit }')"
    [ -n "$submenu" ]
}
mapped=0
for _ in 1 2 3; do
    open_menu 620 333 || continue
    "$xdrive" click $((px + pw / 2)) $((py + 10))
    for _ in $(seq 50); do
        ! submenu_open || break
        sleep 0.1
    done
    if [ -n "$submenu" ]; then
        read -r sx sy sw sh <<< "$submenu"
        sleep 0.5 # like any menu, it takes no click in its first moments
        import -window root -crop "${ww}x${wh}+${wx}+${wy}" +repage "$artefacts/17-midi-preset-menu.png"
        "$xdrive" click $((sx + sw / 2)) $((sy + 30))
        if "$xdrive" gone menu 5; then
            mapped=1
            break
        fi
    fi
    "$xdrive" key Escape
    "$xdrive" key Escape
done
[ "$mapped" -eq 1 ] || fail "the preset menu of the program table did not open or close"
program_mapped() {
    shot="$1"
    hasText "preset of program 6" 450 322 340 22
}
shoot_window 18-midi-mapped.png program_mapped
click_editor 778 517
midi_closed() {
    shot="$1"
    dialog_at gone "MIDI Settings dialog" 395 90 16161B
}
shoot_window 19-midi-closed.png midi_closed
# The application settings keep a value that is an XML document as an element of its own.
cp "$home/.config/TonzikAmp/TonzikAmp.settings" "$artefacts/TonzikAmp.settings" 2> /dev/null \
    || fail "OK wrote no application settings file"
grep -A1 '<VALUE name="MIDISettings">' "$artefacts/TonzikAmp.settings" | grep -q '<MIDISettings>' \
    || fail "no MIDISettings value in the application settings (see $artefacts/TonzikAmp.settings)"
grep -qF '<PC Number="6" Preset="2"/>' "$artefacts/TonzikAmp.settings" \
    || fail "MIDISettings does not map program 6 to preset 2 (see $artefacts/TonzikAmp.settings)"

# The about panel (525 x 300 at 338, 160), then its close button.
click_editor 1150 21
about_open() {
    shot="$1"
    dialog_at "about panel" 345 200 2E3238 && hasText "about text" 486 233 330 120
}
shoot_window 20-about.png about_open
click_editor 845 177
about_closed() {
    shot="$1"
    dialog_at gone "about panel" 345 200 2E3238 || return 1
    [ "$(differing_pixels "$shot" "$artefacts/14-saved-again.png" "0 44 924 461")" -lt 100 ] \
        || { why="the editor did not come back as it was"; return 1; }
}
shoot_window 21-about-closed.png about_closed

quit_program
[ -f "$database" ] || fail "no preset database at $database"
saved="$(sqlite3 "$database" "SELECT id || '|' || catalog FROM presets WHERE name = 'Gig Crunch 2'")"
[ "$saved" = "$new_id|Friday Set" ] || fail "Presets.db no longer holds 'Gig Crunch 2' in 'Friday Set' as $new_id (found '$saved')"
state="$("$statedump" "$settings")" || fail "no filterState saved in the program's own form (the reason above)"
echo "$state" > "$artefacts/filterState.xml"
# The sound saved as the new preset: the amplifier chosen, its knob as dragged, the user's response, nothing edited
# since.
for element in "<CurrentPresetIndex Value=\"$new_id\"/>" '<AmpEffectID Value="914"/>' '<CabEffectID Value="-1"/>' \
    '<PresetEdited Value="0"/>'; do
    grep -qF "$element" <<< "$state" || fail "the saved state lacks $element (see $artefacts/filterState.xml)"
done
[ "$(amp_knob "$state" 2)" = "$knob_after" ] \
    || fail "the saved state's knob 2 is '$(amp_knob "$state" 2)', not the $knob_after dragged to (see $artefacts/filterState.xml)"

echo "$name: OK (screenshots in $artefacts/)"
