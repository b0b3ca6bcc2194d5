# A JACK server of the test's own on the dummy driver (48000 Hz, 128 frames, two channels each way, no sound card
# needed), for the tests that play the program into one (sourced by jack.sh and gui/endtoend.sh). The sourcing
# script sets name (its name in messages), artefacts (where jackd.log goes) and the array pids (killed at its end).

# Polls for a JACK port for up to $2 seconds.
wait_port() {
    for _ in $(seq $(($2 * 10))); do
        jack_lsp 2> /dev/null | grep -qx "$1" && return 0
        sleep 0.1
    done
    return 1
}

# Starts the server as the program's JACK server (JACK_DEFAULT_SERVER). Where a tool of those named is missing or
# no server can be started, the test is skipped: exit 0 with a message.
start_jack_server() {
    for tool in jackd jack_lsp "$@"; do
        command -v "$tool" > /dev/null || { echo "$name: SKIPPED: $tool is missing (package jackd2)"; exit 0; }
    done
    server="tonzik-$name-$$"
    export JACK_DEFAULT_SERVER="$server" JACK_NO_AUDIO_RESERVATION=1
    jackd --no-realtime -n "$server" -d dummy -r 48000 -p 128 -C 2 -P 2 > "$artefacts/jackd.log" 2>&1 &
    pids+=($!)
    if ! wait_port "system:playback_1" 10; then
        echo "$name: SKIPPED: no JACK server could be started here:"
        tail -5 "$artefacts/jackd.log"
        exit 0
    fi
}
