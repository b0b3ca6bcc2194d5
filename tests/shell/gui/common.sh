# What the window tests share (sourced by each window test with its arguments): the virtual
# display, a home folder of the test's own, starting the program and finding its window, quitting it, screenshots
# until they show what they should, and checks of a screenshot against the pictures the build generated.
#
# The sourcing script sets name (its name in messages) and, for screenshots in a folder of their own under
# <build>/artefacts/, folder. This file sets build, artefacts, app, xdrive, statedump, images, catalogue, home,
# settings, pid, pids, wx wy ww wh and menubar (by start_program), and why (the reason a check gave).

build="$(cd "${1:-build}" && pwd)"
if [ "${2:-}" != "--on-display" ]; then
    # -noreset: the atoms that tonzik_xdrive prepares must outlive its own connection.
    display=(xvfb-run -a -s "-noreset -screen 0 1600x900x24" bash "$0" "$build" --on-display)
    # Every JACK server of the machine registers in one table in /dev/shm that holds 8, and one that was killed
    # keeps its place there: a script that starts its own server (own_shm set) gets a /dev/shm of its own where
    # the system lets it, so that neither leftovers nor other tests' servers can stop it.
    if [ -n "${own_shm:-}" ] && unshare -m --propagation private true 2> /dev/null; then
        exec unshare -m --propagation private bash -c 'mount -t tmpfs -o mode=1777 tmpfs /dev/shm && exec "$@"' \
            bash "${display[@]}"
    fi
    exec "${display[@]}"
fi
artefacts="$build/artefacts${folder:+/$folder}"
app="$build/shell/TonzikAmp"
xdrive="$build/shell/tonzik_xdrive"
statedump="$build/shell/tonzik_statedump"
images="$build/share/Brivon/TonzikAmp/Images@1x"
catalogue="$build/share/Brivon/TonzikAmp/TonzikAmp.xml"
mkdir -p "$artefacts"
[ -x "$app" ] || { echo "$name: $app is missing (build first)"; exit 1; }
[ -x "$xdrive" ] || { echo "$name: $xdrive is missing (it is built when libxtst-dev is installed)"; exit 1; }

source "$(dirname "${BASH_SOURCE[0]}")/../processes.sh"

home="$(mktemp -d "/tmp/tonzik-$name-XXXXXX")"
pid=""
pids=()
why=""
cleanup() {
    # The program first, then the rest last started first (the JACK server, started first, goes last).
    local all=("${pids[@]}")
    if [ -n "$pid" ]; then all+=("$pid"); fi
    stop_processes "${all[@]}"
    rm -rf "$home"
}
trap cleanup EXIT
mkdir -p "$home/.config" "$home/.local/share" "$home/.cache" "$home/Documents"
echo 'XDG_DOCUMENTS_DIR="$HOME/Documents"' > "$home/.config/user-dirs.dirs"
export HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_DATA_HOME="$home/.local/share" XDG_CACHE_HOME="$home/.cache"
unset XDG_DOCUMENTS_DIR
# No sound card or sound server of this machine may play what the program outputs: ALSA gets a configuration that
# defines no device at all, and the runtime folder where sound servers keep their sockets is the scratch home's.
# JACK is the sourcing script's choice: a server name nobody runs, or the test's own server.
: > "$home/alsa.conf"
mkdir -m 700 "$home/run"
export ALSA_CONFIG_PATH="$home/alsa.conf" JACK_NO_START_SERVER=1 XDG_RUNTIME_DIR="$home/run"
unset PIPEWIRE_REMOTE PULSE_SERVER
settings="$home/.config/TonzikAmp/TonzikAmpStandalone.settings"

fail() {
    echo "$name: FAILED: $*"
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
# Screenshot $shot shows at editor (x, y) the generated picture NAME's pixel (px, py) (give or take a step of
# rounding), seen through OPACITY/255; otherwise says why (in $why) and fails.
shows() {
    local what="$1" x="$2" y="$3" picture="$4" px="$5" py="$6" opacity="${7:-255}"
    local r1 g1 b1 r2 g2 b2
    read -r r1 g1 b1 <<< "$(rgb "$shot" "$x" $((y + menubar)))"
    read -r r2 g2 b2 <<< "$(rgb "$images/$picture" "$px" "$py" "$opacity")"
    for d in $((r1 - r2)) $((g1 - g2)) $((b1 - b2)); do
        [ "${d#-}" -le 4 ] || { why="$what: ($x, $y) is $r1 $g1 $b1, $picture ($px, $py) is $r2 $g2 $b2"; return 1; }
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
    local target="$1" check="$3" x y w h
    read -r x y w h <<< "$2"
    for _ in $(seq 300); do
        import -window root -crop "${w}x${h}+${x}+${y}" +repage "$target"
        "$check" "$target" && return 0
        sleep 0.1
    done
    return 1
}
# Takes screenshot $1 of the program's window until check $2 passes on it, or fails with its reason.
shoot_window() { shoot_until "$artefacts/$1" "$wx $wy $ww $wh" "$2" || fail "$1: $why"; }

# Starts the program and waits for its window of 1200 x 620 and a menu bar.
start_program() {
    "$xdrive" prepare
    "$app" > "$artefacts/$name.log" 2>&1 &
    pid=$!

    local geometry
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
}

# A click at editor coordinates (x, y); a third argument holds the button that many ms (see tonzik_xdrive).
click_editor() { "$xdrive" click $((wx + $1)) $((wy + menubar + $2)) ${3:+"$3"}; }

# Waits up to $2 s for the program to end, then checks that it ended with status 0 and wrote its settings; $1 says
# what ended it, in the messages.
await_clean_end() {
    for _ in $(seq $(($2 * 10))); do
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
    done
    kill -0 "$pid" 2>/dev/null && fail "the program did not end within $2 s of $1"
    local status=0
    wait "$pid" || status=$?
    pid=""
    [ "$status" -eq 0 ] || fail "$1 ended the program with status $status"
    [ -f "$settings" ] || fail "$1: no standalone settings file was written"
}

# Asks the program to quit as the window's close button does and waits for it to end well and save.
quit_program() {
    "$xdrive" close "Tonzik Amp" || fail "could not ask the window to close"
    await_clean_end "closing the window" 20
}

# The id of the amplifier of that name in the catalogue.
amp_id() { grep -o "<Amp Name=\"$1\" ID=\"[0-9]*\"" "$catalogue" | grep -o '[0-9]*"$' | tr -d '"'; }
# The thumbnail a tile shows for the catalogue entry of id $1 (an amplifier or a cabinet): its picture's name with
# the folder of thumbnails.
thumbnail_of() {
    tr '\n' ' ' < "$catalogue" | grep -o "<[A-Za-z]* Name=\"[^\"]*\" ID=\"$1\"[^>]*Bkgd=\"[^\"]*\"" \
        | sed 's/.*Bkgd="//; s/"$//; s|^Amp/|Amp-Thumb/|; s|^Cab/|Cab-Thumb/|'
}
# Screenshot $shot's amplifier tile shows the thumbnail of amplifier $1 (112 x 53, centred in the tile's 130 x 53
# picture area).
amp_tile_shows() { shows "amplifier tile" 335 90 "$(thumbnail_of "$1")" 56 26; }
