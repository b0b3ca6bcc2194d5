#!/usr/bin/env bash
# Which part of the tree may include which: models/ and dsp/ are plain C++ (no JUCE), and nothing includes a
# part above its own (models and dsp < core < update < editor < shell). Run by ctest; prints every offending
# line and fails when there is one.
set -euo pipefail
cd "${1:-$(dirname "$0")/../..}"

status=0
# check FOLDER PATTERN WHY: no file under FOLDER may have an include line matching PATTERN.
check() {
    local hits
    hits="$(grep -rnE --include='*.h' --include='*.cpp' "^[[:space:]]*#[[:space:]]*include[[:space:]]*[<\"]($2)" "$1" || true)"
    if [ -n "$hits" ]; then
        echo "$1 must not include $3:"
        echo "$hits"
        status=1
    fi
}

check models 'juce|core/|dsp/|update/|editor/|shell/' "JUCE or any other part of the tree"
check dsp 'juce|core/|models/|update/|editor/|shell/' "JUCE or any other part of the tree"
check core 'update/|editor/|shell/' "the update check, the editor or the shell"
check update 'editor/|shell/' "the editor or the shell"
check editor 'shell/' "the shell"

[ "$status" -eq 0 ] && echo "includes follow the layout"
exit "$status"
