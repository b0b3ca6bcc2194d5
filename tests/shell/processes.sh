# Sourced by the scripts that start processes of their own.

# Ends the processes in $@ last started first, so that JACK's clients go before their server: a client whose server
# is gone can wait for it for ever. Whatever has not ended after 10 s is killed.
stop_processes() {
    local p i
    for ((i = $#; i > 0; i--)); do kill "${!i}" 2> /dev/null || true; done
    for _ in $(seq 100); do
        local alive=0
        for p in "$@"; do running "$p" && alive=1; done
        [ "$alive" = 0 ] && break
        sleep 0.1
    done
    for p in "$@"; do kill -KILL "$p" 2> /dev/null || true; done
    wait "$@" 2> /dev/null || true
}

# Whether the process runs still (one that ended but was not waited for yet does not).
running() { [ -r "/proc/$1/status" ] && ! grep -q '^State:[[:space:]]*Z' "/proc/$1/status" 2> /dev/null; }
