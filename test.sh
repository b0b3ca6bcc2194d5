#!/usr/bin/env bash
# Sets up, builds and passes every test: the Release build in build/, the program's window smoke test, its
# end-to-end test and the tests of how it ends under xvfb-run and the program as a JACK client, then the same
# suite built with AddressSanitizer and UBSan in build-asan/, then the suites where threads meet under
# ThreadSanitizer in build-tsan/. Exits non-zero if anything fails.
set -euo pipefail
cd "$(dirname "$0")"

bash ./setup.sh

JOBS="$(nproc)"
status=0

echo "== Release build (build/)"
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release
cmake --build build -j"$JOBS"
ctest --test-dir build --output-on-failure -j"$JOBS" || status=1

echo "== Window smoke test of the program on a virtual display (screenshots in build/artefacts/)"
bash tests/shell/gui/smoke.sh build || status=1

echo "== The program as a JACK client on a dummy JACK server (recording in build/artefacts/jack/)"
bash tests/shell/jack/jack.sh build || status=1

echo "== End-to-end test of the program with real X input (screenshots in build/artefacts/endtoend/)"
bash tests/shell/gui/endtoend.sh build || status=1

echo "== How the program ends: signals, and a JACK server that goes away (build/artefacts/signals/, jackloss/)"
bash tests/shell/gui/signals.sh build || status=1
bash tests/shell/gui/jackloss.sh build || status=1

echo "== Sanitizer build (build-asan/)"
# Leak checking is on wherever LeakSanitizer can run; it cannot under ptrace or in some containers, where it stops
# the program it was meant to check. TONZIK_LEAK_CHECK=on or off decides; unset, a known leak decides: when the
# checker reports it, it is on. Every test runs with no leak excused, but for the display tests, whose Xlib tables
# are excused by tests/lsan.supp. The options are exported before building, since test discovery runs the
# instrumented programs.
leaks=0
case "${TONZIK_LEAK_CHECK:-}" in
    on) leaks=1; why="TONZIK_LEAK_CHECK=on" ;;
    off) why="TONZIK_LEAK_CHECK=off" ;;
    *)
        probe="$(mktemp -d)"
        printf '#include <cstdlib>\nint main() { void* volatile p = std::malloc (33); p = nullptr; return 0; }\n' \
            > "$probe/leak.cpp"
        report=""
        if g++ -fsanitize=address -g "$probe/leak.cpp" -o "$probe/leak" 2>/dev/null; then
            report="$(ASAN_OPTIONS=detect_leaks=1 "$probe/leak" 2>&1 || true)"
        fi
        rm -rf "$probe"
        if grep -q "detected memory leaks" <<< "$report"; then
            leaks=1; why="LeakSanitizer found the known leak"
        else
            why="LeakSanitizer cannot run here (it missed a known leak)"
        fi
        ;;
esac
echo "== Leak checking: $([ "$leaks" = 1 ] && echo on || echo off): $why"
export ASAN_OPTIONS="detect_leaks=$leaks"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1:suppressions=$PWD/tests/ubsan.supp"

# The artwork is drawn by the Release build's generator: the same pictures, minutes sooner than under ASan.
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTONZIK_SANITIZE=ON -DTONZIK_BUILD_BENCH=OFF \
    -DTONZIK_ARTWORK_GENERATOR="$PWD/build/tools/artwork/artwork_generator"
cmake --build build-asan -j"$JOBS"
ctest --test-dir build-asan --output-on-failure -j"$JOBS" || status=1

echo "== ThreadSanitizer build of the suites where threads meet (build-tsan/)"
# The processor is the one place where the message thread and the audio thread meet; its tests include states
# applied while blocks run on another thread, the MIDI tests preset loads and volume changes on the audio thread
# while the message thread moves every setter, saves the state, reloads the MIDI tables and places and withdraws
# MIDI-learn requests. The shell's host tests run the processor on a device thread of their own; the settings'
# concurrent saves and the catalogue's singletons are made from many threads at once. The MIDI settings dialog
# places and withdraws learn requests while controllers arrive on another thread; the about panel's check reports
# from its worker. The editor writes into the sound state and the stages while MIDI program changes apply presets
# on the audio thread. The dialog and editor tests need the editor and with it the logo: drawn by the Release
# build's generator. The update check reports from its worker, also while it is cancelled and destroyed.
cmake -S . -B build-tsan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTONZIK_TSAN=ON -DTONZIK_BUILD_BENCH=OFF \
    -DTONZIK_ARTWORK_GENERATOR="$PWD/build/tools/artwork/artwork_generator"
cmake --build build-tsan -j"$JOBS" --target test_processor test_midi test_dialogs test_shell test_update \
    test_settings test_catalogue test_editor
tsan() {
    TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 suppressions=$PWD/tests/tsan.supp" \
        "build-tsan/tests/$1" --gtest_brief=1 ${2:+--gtest_filter="$2"} || status=1
}
tsan test_processor
tsan test_midi
tsan test_dialogs
tsan test_shell
tsan test_update
tsan test_settings 'AppConfigTest.ThreadsSavingAtOnceLoseNothing'
tsan test_catalogue 'CatalogueTest.SingletonsAreCreatedOnceAcrossThreadsAndClearedWhenDeleted'
tsan test_editor 'EditorThreads.*:EditorRoutingTest.*:EditorImpulseResponseTest.*:EditorPresetFlowsTest.*'

if [ "$status" -ne 0 ]; then
    echo "== FAILED: see the test output above"
fi
exit "$status"
