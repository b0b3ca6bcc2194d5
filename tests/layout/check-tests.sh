#!/usr/bin/env bash
# The tests mirror the tree: tests/NAME holds the tests of the source folder NAME (core/stages for tests/stages,
# dsp/ for tests/dsp, models/ with those of its folders that have no test folder of their own for tests/models).
# Where several folders share a name, the ones nearest the top count (dsp/ before models/dsp/). Run by ctest;
# prints every test out of place and fails when there is one.
# - Every folder of tests/ with sources is named after a source folder; tests/common is the shared harness, and
#   tests/harness tests it.
# - A test file or test suite named after a header of the tree (IRLoaderTest.cpp, TEST (IRLoader, ...),
#   AppConfigTest) sits in the test folder of that header's folder.
set -euo pipefail
cd "${1:-$(dirname "$0")/../..}"

parts=(models dsp core update editor shell tools)
folders="$(find "${parts[@]}" -type d -printf '%d %p\n' | sort -n)"
headers="$(find "${parts[@]}" -name '*.h')"
status=0

# The source folders named $1 nearest the top of the tree.
named() {
    awk -v name="$1" '{ n = split ($2, path, "/") } path[n] == name && (top == "" || $1 == top) { top = $1; print $2 }' \
        <<< "$folders"
}

# The test folder that holds the tests of source folder $1: that of the nearest folder up from it that a test
# folder is named after.
owner() {
    local dir="$1" name
    while [ "$dir" != "." ]; do
        name="$(basename "$dir")"
        if [ -d "tests/$name" ] && grep -qx "$dir" <<< "$(named "$name")"; then
            echo "$name"
            return
        fi
        dir="$(dirname "$dir")"
    done
}

for folder in tests/*/; do
    folder="${folder%/}"
    name="$(basename "$folder")"
    compgen -G "$folder/*.cpp" > /dev/null || continue
    case "$name" in common | harness) continue ;; esac
    if [ -z "$(named "$name")" ]; then
        echo "$folder mirrors no source folder: no folder of ${parts[*]} is called $name"
        status=1
    fi
done

for file in tests/*/*Test.cpp; do
    folder="$(basename "$(dirname "$file")")"
    case "$folder" in common | harness) continue ;; esac
    stem="$(basename "$file" .cpp)"
    subjects="$(
        echo "${stem%Test}"
        grep -ohE '^[[:space:]]*(TYPED_)?TEST(_F|_P)?[[:space:]]*\([[:space:]]*[A-Za-z0-9_]+' "$file" \
            | sed -E 's/.*\([[:space:]]*//; s/Test$//' || true
    )"
    while read -r subject; do
        found="$(grep -E "(^|/)$subject\.h$" <<< "$headers" || true)"
        [ -n "$found" ] || continue
        owners="$(for header in $found; do owner "$(dirname "$header")"; done | sort -u)"
        if ! grep -qx "$folder" <<< "$owners"; then
            where="${owners:+tests/$(head -n 1 <<< "$owners")}"
            echo "$file tests $subject (${found//$'\n'/ }): its tests belong in ${where:-a test folder of their own}"
            status=1
        fi
    done < <(sort -u <<< "$subjects")
done

[ "$status" -eq 0 ] && echo "the tests mirror the tree"
exit "$status"
