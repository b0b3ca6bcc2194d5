#!/usr/bin/env bash
# The JACK server going away under the real program: started on a virtual display with a home folder of its own,
# playing into a JACK server of the test's own on the dummy driver with a click track on its input, the server is
# then stopped with SIGTERM. The program must say so once, as at a start without a device, and the audio settings
# must open. Then, as a user would go on: the first amplifier of the side panel is chosen, the server is started
# again with a client on it, its device is chosen again as output in the audio settings (the program must then
# play into it), and the window is closed. The program must end with status 0 and save the sound chosen after the
# loss, and the next start must play through the server again with that sound. Screenshots and the program's
# output go to <build>/artefacts/jackloss/. Skips (exit 0, with a message) where no JACK server can be started.
#
#   bash tests/shell/gui/jackloss.sh [BUILD_DIR]        (default: build)
set -euo pipefail

name=jackloss
folder=jackloss
own_shm=1
source "$(dirname "$0")/common.sh" "$@"
rm -f "$artefacts"/*
[ -x "$statedump" ] || { echo "$name: $statedump is missing (build first)"; exit 1; }
source "$(dirname "$0")/../jack/server.sh"
# The click sources go first, and outright: a JACK client told to end while its server ends too can wait for that
# server for ever.
clients=()
trap 'for c in "${clients[@]}"; do kill -KILL "$c" 2> /dev/null || true; done; cleanup' EXIT
start_jack_server jack_connect jack_metro

# A click source on the program's first input, as a guitar played into it.
play_into_program() {
    jack_metro -n clicks -b 300 > "$artefacts/metro-$1.log" 2>&1 &
    clients+=($!)
    wait_port "clicks:300_bpm" 10 || fail "the click source did not start"
}

# Settings > Audio Settings through the menu bar, with real clicks; waits for the dialog. A click can land before
# the menu takes clicks on a loaded machine: a user would simply try again.
open_audio_settings() {
    for _ in 1 2 3; do
        "$xdrive" click $((wx + 30)) $((wy + menubar / 2))
        local popup px py pw ph
        popup="$("$xdrive" find menu 5)" || continue
        read -r px py pw ph <<< "$popup"
        # A menu takes no click in its first moments, so that a double click cannot pick an item by accident.
        sleep 0.5
        "$xdrive" click $((px + pw / 2)) $((py + ph / 2))
        "$xdrive" find "Audio Settings" 10 > /dev/null && return 0
        "$xdrive" key Escape
    done
    fail "the Audio Settings dialog did not open"
}
close_audio_settings() {
    for _ in $(seq 10); do
        "$xdrive" key Escape
        ! "$xdrive" gone "Audio Settings" 1 || return 0
    done
    fail "the Audio Settings dialog did not close"
}

start_program
wait_port "TonzikAmp:out_1" 30 || fail "the program does not play into the test's JACK server"
wait_port "TonzikAmp:in_1" 5 || fail "the program has no input port"
play_into_program 1
jack_connect "clicks:300_bpm" "TonzikAmp:in_1"
"$xdrive" gone "Audio Device" 0 || fail "the program says it has no audio device"

# The server goes away, its clients with it.
server_pid="${pids[0]}"
kill -TERM "$server_pid"
wait "$server_pid" 2> /dev/null || true
"$xdrive" find "Audio Device" 30 > /dev/null || fail "the program did not say that its audio device stopped"
read -r nx ny nw nh <<< "$("$xdrive" find "Audio Device" 1)"
notice_painted() { shot="$1"; hasText "notice" 0 $((-menubar)) "$nw" "$nh"; }
shoot_until "$artefacts/1-notice.png" "$nx $ny $nw $nh" notice_painted || fail "1-notice.png: $why"
for _ in $(seq 10); do
    "$xdrive" key Return
    ! "$xdrive" gone "Audio Device" 1 || break
done
"$xdrive" gone "Audio Device" 0 || fail "the message about the stopped device did not close"

# Where the message sends the user; by the time it is open, the loss has long been handled: said once.
open_audio_settings
"$xdrive" gone "Audio Device" 0 || fail "the program said twice that its audio device stopped"
read -r dx dy dw dh <<< "$("$xdrive" find "Audio Settings" 1)"
import -window root -crop "${dw}x${dh}+${dx}+${dy}" +repage "$artefacts/2-audio-settings.png"
close_audio_settings

# A sound chosen while nothing plays, then the server is back with a client on it.
chosen_id="$(amp_id "American Lead 2CH")"
click_editor 988 108
amplifier_chosen() { shot="$1"; amp_tile_shows "$chosen_id"; }
shoot_window 3-amplifier.png amplifier_chosen
start_jack_server
play_into_program 2

# The user chooses the server's device again as output: the program is its client once more.
open_audio_settings
read -r dx dy dw dh <<< "$("$xdrive" find "Audio Settings" 1)"
chosen=0
for _ in 1 2 3; do
    # The output device's box; its menu lists "system" first, then "<< none >>".
    "$xdrive" click $((dx + 306)) $((dy + 70))
    menu="$("$xdrive" find menu 5)" || continue
    read -r mx my mw mh <<< "$menu"
    sleep 0.5
    "$xdrive" click $((mx + mw / 2)) $((my + 11))
    if "$xdrive" gone menu 5; then
        chosen=1
        break
    fi
    "$xdrive" key Escape
done
[ "$chosen" -eq 1 ] || fail "the output device's menu did not open or close"
wait_port "TonzikAmp:out_1" 30 || fail "the device chosen again does not play into the server"
import -window root -crop "${dw}x${dh}+${dx}+${dy}" +repage "$artefacts/4-chosen-again.png"
close_audio_settings
"$xdrive" gone "Audio Device" 0 || fail "the program said again that its audio device stopped"

quit_program
state="$("$statedump" "$settings")" || fail "the saved filterState cannot be read"
grep -qF "<AmpEffectID Value=\"$chosen_id\"/>" <<< "$state" || fail "the saved sound is not the amplifier chosen last"

# The next start plays through the server again, with that sound.
start_program
wait_port "TonzikAmp:out_1" 30 || fail "the next start does not play into the JACK server"
"$xdrive" gone "Audio Device" 0 || fail "the next start says it has no audio device"
shoot_window 5-next-start.png amplifier_chosen
quit_program

echo "$name: OK (screenshots in $artefacts/)"
