#!/usr/bin/env bash
# Sets up, builds the Release configuration into build/ and starts the program. Without a display (no $DISPLAY,
# as on a server or in a container) it starts on a virtual one instead, and says so.
set -euo pipefail
cd "$(dirname "$0")"

bash ./setup.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release
cmake --build build -j"$(nproc)"

if [ -n "${DISPLAY:-}" ]; then
    exec build/shell/TonzikAmp
fi

echo "No display found (DISPLAY is not set): starting Tonzik Amp on a virtual display (xvfb-run)."
echo "Its window cannot be seen there. Press Ctrl+C to quit; the program saves its settings as on a normal quit."
# Ctrl+C must reach the program alone: the virtual display going first would end it before it can save. Job
# control gives the background job a process group of its own, outside the terminal's Ctrl+C.
set -m
xvfb-run -a -s "-screen 0 1600x900x24" build/shell/TonzikAmp &
runner=$!
quit() {
    local app
    app="$(pgrep -P "$runner" -x TonzikAmp || true)"
    if [ -n "$app" ]; then kill -INT "$app"; fi
}
trap quit INT TERM
while kill -0 "$runner" 2>/dev/null; do
    wait "$runner" || true
done
